// The ribbon widget: tabs, a context tab, groups that shrink, wheel and accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "ui/ribbon/RibbonBar.h"
#include "ui/ribbon/RibbonButton.h"
#include "ui/ribbon/RibbonGroup.h"

using namespace orvel::ui;

namespace {

// Builds a window holding a ribbon with two tabs: the first has a group with one large split
// button tied to the menu and a group of six default-size buttons, and the second is hidden at
// once. Members initialise in declaration order, so the window exists before the ribbon and menu
// are parented to it. The window owns them and every action.
struct Fixture {
    QWidget window;
    RibbonBar* ribbon = new RibbonBar(&window);
    std::vector<QAction*> actions;
    QMenu* menu = new QMenu(QStringLiteral("Меню"), &window);

    // Names each action "ac" plus its index, read before push_back, so the first is "ac0". Because
    // the menu item is made first, actions[0] is that item and actions[1] is the large button's
    // action, which the accessibility test renames.
    QAction* make(const QString& text) {
        auto* a = new QAction(text, &window);
        a->setObjectName(QStringLiteral("ac%1").arg(actions.size()));
        actions.push_back(a);
        return a;
    }

    Fixture() {
        menu->addAction(make(QStringLiteral("Пункт меню")));
        ribbon->addTab(
            {QStringLiteral("MainTab"),
             QStringLiteral("Главная"),
             {},
             {{QStringLiteral("ModeBar"),
               QStringLiteral("Действия"),
               {{make(QStringLiteral("Печать")), ItemSize::Large, menu, ItemPopup::Split}}},
              {QStringLiteral("MainBar"),
               QStringLiteral("Предварительный просмотр"),
               {{make(QStringLiteral("Макет"))},
                {make(QStringLiteral("Масштаб"))},
                {make(QStringLiteral("Поиск"))},
                {make(QStringLiteral("Настройки"))},
                {make(QStringLiteral("Экспорт"))},
                {make(QStringLiteral("Выполнить"))}}}}});
        // Unlike the first tab, this description fills its third field. The tab sits at index 1.
        ribbon->addTab({QStringLiteral("EditTab"),
                        QStringLiteral("Шаблон"),
                        QStringLiteral("Конструктор шаблонов"),
                        {{QStringLiteral("EditBar"),
                          QStringLiteral("Выход"),
                          {{make(QStringLiteral("Сохранить"))}}}}});
        // Hidden rather than removed, so count() stays 2, as the first test checks.
        ribbon->setTabVisible(1, false);
        window.resize(1000, 200);
        // Full window width at the ribbon's preferred height gives the first refit room for every
        // group at full size.
        ribbon->resize(1000, ribbon->sizeHint().height());
        window.show();
    }
};

}  // namespace

TEST(RibbonBar, ContextTabIsHiddenNotRemovedAndWheelAndDoubleClickDoNothing) {
    Fixture f;
    EXPECT_EQ(f.ribbon->count(), 2);
    EXPECT_FALSE(f.ribbon->isTabVisible(1));
    f.ribbon->setTabVisible(1, true);
    f.ribbon->setCurrentTab(1);
    EXPECT_EQ(f.ribbon->currentTab(), 1);

    QTabBar* tabs = f.ribbon->tabBar();
    // The wheel event is aimed at the centre of the now-visible second tab. An angle delta of
    // (0,120) is one notch, which a QTabBar can otherwise use to switch tabs; the ribbon must keep
    // tab 1.
    const QPoint at = tabs->tabRect(1).center();
    QWheelEvent wheel(at, tabs->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(tabs, &wheel);
    EXPECT_EQ(f.ribbon->currentTab(), 1);
    // A double click must neither change the tab nor hide the ribbon.
    QTest::mouseDClick(tabs, Qt::LeftButton, {}, at);
    EXPECT_EQ(f.ribbon->currentTab(), 1);
    EXPECT_TRUE(f.ribbon->isVisible());

    // Switching to tab 0 before hiding tab 1 leaves the current tab on a visible one, and the
    // count stays 2.
    f.ribbon->setCurrentTab(0);
    f.ribbon->setTabVisible(1, false);
    EXPECT_EQ(f.ribbon->count(), 2);
    EXPECT_EQ(f.ribbon->currentTab(), 0);
}

TEST(RibbonBar, GroupsShrinkWhenNarrowAndGrowBack) {
    Fixture f;
    // At 1000 px, one step per group of the current tab: {0,0}, meaning both at full size.
    f.ribbon->refit();
    EXPECT_EQ(f.ribbon->lastFit().steps, (std::vector<int>{0, 0}));
    RibbonGroup* main = f.ribbon->group(QStringLiteral("MainBar"));
    ASSERT_NE(main, nullptr);
    // MainBar has three steps (0 as designed, 1 small buttons, 2 collapsed), and their widths must
    // strictly fall.
    const std::vector<int> widths = main->stepWidths();
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_GT(widths[0], widths[1]);  // small buttons in columns of three take less room
    EXPECT_GT(widths[1], widths[2]);

    // Room for each group at its narrowest only.
    const std::vector<int> mode = f.ribbon->group(QStringLiteral("ModeBar"))->stepWidths();
    // The narrowest ModeBar step plus MainBar collapsed plus 6 px of slack forces the rightmost
    // group to step 2 without scrolling. For example, step widths of 40 and 50 give 96.
    const int narrow = *std::min_element(mode.begin(), mode.end()) + widths[2] + 6;
    f.ribbon->resize(narrow, f.ribbon->height());
    f.ribbon->refit();
    EXPECT_EQ(f.ribbon->lastFit().steps.back(), 2);
    EXPECT_FALSE(f.ribbon->lastFit().scroll);
    // isVisibleTo(main) checks the button against its group, not the screen.
    EXPECT_TRUE(main->collapsedButton()->isVisibleTo(main));
    EXPECT_EQ(main->collapsedButton()->accessibleName(), "Предварительный просмотр");
    // Every command stays reachable through the collapsed group's menu.
    EXPECT_EQ(main->collapsedButton()->menu()->actions().size(), 6);

    // Widening and refitting restores {0,0} and hides the collapsed button again.
    f.ribbon->resize(1000, f.ribbon->height());
    f.ribbon->refit();
    EXPECT_EQ(f.ribbon->lastFit().steps, (std::vector<int>{0, 0}));
    EXPECT_FALSE(main->collapsedButton()->isVisibleTo(main));
}

TEST(RibbonBar, ButtonsAndGroupsCarryTheirCaptionsForScreenReaders) {
    Fixture f;
    RibbonGroup* group = f.ribbon->group(QStringLiteral("ModeBar"));
    // The group must expose the Grouping role and take its name from its caption.
    QAccessibleInterface* g = QAccessible::queryAccessibleInterface(group);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->role(), QAccessible::Grouping);
    EXPECT_EQ(g->text(QAccessible::Name), "Действия");
    // The first button of ModeBar is the large split button built from actions[1].
    RibbonButton* print = group->buttons().front();
    EXPECT_EQ(print->accessibleName(), "Печать");
    // A caption that changes (the run button) renames the button.
    f.actions[1]->setText(QStringLiteral("Прервать"));
    // The name follows the action's new text without any refit in between.
    EXPECT_EQ(print->accessibleName(), "Прервать");
    // Large buttons are sized from the font: the caption fits whole.
    EXPECT_GE(print->sizeFor(true).width(), print->fontMetrics().horizontalAdvance("Прервать"));
}
