// The main window driven on the offscreen platform: modes, splitters, keys, wheel, accessibility.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QSplitterHandle>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>

#include "TestSupport.h"
#include "app/ReportsForm.h"
#include "support/Messenger.h"
#include "ui/preview/PreviewPane.h"
#include "ui/reportlist/ReportListPane.h"
#include "ui/ribbon/ApplicationMenu.h"
#include "ui/ribbon/RibbonBar.h"
#include "ui/widgets/BoundedSplitter.h"

using namespace orvel;

namespace {

class ReportsWindow : public testing::Test {
protected:
    // Each test gets a fresh form on cleared settings, with the splash off and messages recorded
    // rather than shown. The form is shown normal at 1280×800 and made active, so key clicks reach
    // it.
    void SetUp() override {
        test::ClearSettings();
        app_.withSplash = false;
        form_ = std::make_unique<TReportsForm>(&app_, &messages_);
        form_->start();
        form_->showNormal();
        form_->resize(1280, 800);
        QApplication::setActiveWindow(form_.get());
        // An ASSERT in SetUp stops the test body if the window never becomes exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    }

    // A control found the way a screen reader finds it: by its accessible name.
    static QAccessibleInterface* FindByName(QAccessibleInterface* root, const QString& name) {
        if (!root)
            return nullptr;
        if (root->text(QAccessible::Name) == name && !root->state().invisible)
            return root;
        for (int i = 0; i < root->childCount(); ++i)
            if (QAccessibleInterface* hit = FindByName(root->child(i), name))
                return hit;
        return nullptr;
    }
    QAccessibleInterface* Find(const QString& name) {
        return FindByName(QAccessible::queryAccessibleInterface(form_.get()), name);
    }

    AppSettings app_;
    RecordingMessenger messages_;
    std::unique_ptr<TReportsForm> form_;
};

}  // namespace

TEST_F(ReportsWindow, TabSwitchBothWays) {
    int entered = 0, left = 0;
    std::vector<int> zooms;
    form_->hooks().enterDesigner = [&] { ++entered; };
    form_->hooks().leaveDesigner = [&] { ++left; };
    form_->hooks().setZoom = [&](int z) { zooms.push_back(z); };
    EXPECT_EQ(form_->pcMain()->currentWidget()->objectName(), "tsReportsList");
    EXPECT_FALSE(form_->ribbon()->isTabVisible(1));

    // Set before entering so the title can show the file name.
    form_->setCurrentReportFile("/lib/Reports/Платежи за месяц.xml");
    // QAction::trigger does nothing on a disabled action, so Zoom50 is enabled first. The zoom of
    // 50 lets the check below show that entering sets 100 through the hook.
    form_->commands()[Cmd::Zoom50]->setEnabled(true);
    form_->commands()[Cmd::Zoom50]->trigger();
    form_->EnterDesignerMode();
    EXPECT_EQ(form_->activeTab(), RibbonTab::Edit);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(form_->ribbon()->isTabVisible(1));
    EXPECT_EQ(form_->pcMain()->currentWidget()->objectName(), "tsReportGrid");
    EXPECT_EQ(form_->pcMain()->currentWidget()->windowTitle(), QString::fromUtf8("Отч\x65т"));
    EXPECT_EQ(form_->pcTemplate()->currentWidget(), form_->gridTemplateSlot());
    EXPECT_EQ(form_->pcFilterChooser()->currentWidget(), form_->fieldListSlot());
    EXPECT_FALSE(form_->pcFilterChooser()->isTabVisible(2));  // "SQL"
    EXPECT_EQ(form_->previewSlot()->parentWidget()->objectName(), "tsPreviewTemplate");
    EXPECT_EQ(form_->windowTitle(), "Отчеты OrvelPro - Платежи за месяц.xml");
    EXPECT_EQ(form_->statusPanel(0)->text(), "");
    EXPECT_FALSE(form_->statusScale()->isVisible());
    EXPECT_EQ(zooms.back(), 100);
    EXPECT_FALSE(form_->ribbon()->applicationButton()->isEnabled());

    form_->commands()[Cmd::SaveCancel]->trigger();  // "Выйти"
    EXPECT_EQ(form_->activeTab(), RibbonTab::Main);
    EXPECT_EQ(left, 1);
    EXPECT_FALSE(form_->ribbon()->isTabVisible(1));
    EXPECT_EQ(form_->pcMain()->currentWidget()->objectName(), "tsReportsList");
    // On leaving, the preview goes back into the report list splitter.
    EXPECT_EQ(form_->previewSlot()->parentWidget(), form_->reportListSplitter());
    // Leaving clears the current file, so the title drops the file name.
    EXPECT_TRUE(form_->currentReportFile().isEmpty());
    EXPECT_EQ(form_->windowTitle(), "Отчеты OrvelPro");
    EXPECT_EQ(form_->statusPanel(0)->text(), "Отчеты : 0");
    EXPECT_EQ(form_->statusPanel(1)->text(), "Страница: 1 из 1");
    EXPECT_TRUE(form_->statusScale()->isVisible());
    EXPECT_TRUE(form_->ribbon()->applicationButton()->isEnabled());
}

TEST_F(ReportsWindow, FieldSplitterAcceptsOnly350To400) {
    form_->EnterDesignerMode();
    QTest::qWait(10);
    ui::BoundedSplitter* s = form_->fieldSplitter();
    // 311 is the width the pane has after entering. It lies below 350, so the first refused step
    // leaves it there; each later refused step keeps the last accepted width.
    EXPECT_EQ(s->leftWidth(), 311);
    struct Step {
        int to;
        bool accepted;
        int width;
    } steps[] = {{349, false, 311}, {350, true, 350}, {375, true, 375},
                 {401, false, 375}, {400, true, 400}, {20, false, 400}};
    for (const Step& st : steps) {
        // tryMoveHandle returns true for any collapse, so the refused 20 shows that this pane does
        // not take the collapse path.
        EXPECT_EQ(s->tryMoveHandle(st.to), st.accepted) << st.to;
        EXPECT_EQ(s->leftWidth(), st.width) << st.to;
    }
    // A real drag of the handle follows the same rule: to 340 refused, to 375 accepted.
    QSplitterHandle* h = s->handle(1);
    // The press at x = 1 sets the grab offset to 1, so moving to 1 + by puts the handle's edge at
    // 400 + by: 340 is refused and the width stays 400, then 375 is accepted.
    for (const auto& [by, width] : {std::pair{-60, 400}, std::pair{-25, 375}}) {
        QTest::mousePress(h, Qt::LeftButton, {}, QPoint(1, 5));
        QTest::mouseMove(h, QPoint(1 + by, 5));
        QTest::mouseRelease(h, Qt::LeftButton, {}, QPoint(1 + by, 5));
        EXPECT_EQ(s->leftWidth(), width) << by;
    }
}

TEST_F(ReportsWindow, ReportListSplitterStopsAt400AndCollapses) {
    ui::BoundedSplitter* s = form_->reportListSplitter();
    // The report list starts at 300. 400 is accepted and 401 is refused by the rule's upper bound.
    EXPECT_EQ(s->leftWidth(), 300);
    EXPECT_TRUE(s->tryMoveHandle(400));
    EXPECT_FALSE(s->tryMoveHandle(401));
    EXPECT_EQ(s->leftWidth(), 400);
    EXPECT_TRUE(form_->statusPanel(0)->isVisible());
    EXPECT_EQ(s->handle(1)->toolTip(), "Свернуть список отчетов");

    // 0 lies in the collapsing zone, so the left pane collapses without asking the rule. The form
    // then hides the first status panel and switches the handle's tooltip to the show text.
    EXPECT_TRUE(s->tryMoveHandle(0));
    EXPECT_TRUE(s->leftCollapsed());
    EXPECT_FALSE(form_->statusPanel(0)->isVisible());
    EXPECT_EQ(s->handle(1)->toolTip(), "Показать список отчетов");

    // Reopening returns to 400, the width the list had before it collapsed.
    form_->commands()[Cmd::ReportList]->trigger();  // "Список отчетов" opens it again
    EXPECT_EQ(s->leftWidth(), 400);
    EXPECT_TRUE(form_->statusPanel(0)->isVisible());
    form_->commands()[Cmd::ReportList]->trigger();
    EXPECT_TRUE(s->leftCollapsed());
    EXPECT_FALSE(form_->statusPanel(0)->isVisible());
}

TEST_F(ReportsWindow, F1AndF3OnlyWhileNoBuildRuns) {
    int help = 0, finds = 0;
    form_->hooks().openHelp = [&] { ++help; };
    form_->hooks().findNext = [&] { ++finds; };
    form_->state().previewPages = 3;
    QTest::keyClick(form_.get(), Qt::Key_F1);
    QTest::keyClick(form_.get(), Qt::Key_F3);
    EXPECT_EQ(help, 1);
    EXPECT_EQ(finds, 1);
    QTest::keyClick(form_.get(), Qt::Key_F1, Qt::ShiftModifier);  // only without modifiers
    EXPECT_EQ(help, 1);

    // While a build runs, both key commands are disabled, so neither hook is called.
    form_->setRunMode(true);
    QTest::keyClick(form_.get(), Qt::Key_F1);
    QTest::keyClick(form_.get(), Qt::Key_F3);
    EXPECT_EQ(help, 1);
    EXPECT_EQ(finds, 1);

    form_->setRunMode(false);
    form_->EnterDesignerMode();
    QTest::keyClick(form_.get(), Qt::Key_F3);  // consumed, nothing on the designer tab
    EXPECT_EQ(finds, 1);
}

TEST_F(ReportsWindow, RunButtonFoundAndPressedByItsAccessibleName) {
    int runs = 0, stops = 0;
    form_->hooks().runSelectedReport = [&] { ++runs; };
    form_->hooks().stopBuild = [&] { ++stops; };
    // The run surface is switched on by hand, and updateCommands reapplies the rules so the run
    // command becomes enabled.
    form_->state().surfaces.run = true;
    form_->updateCommands();

    QAccessibleInterface* run = Find("Выполнить");
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->role(), QAccessible::Button);
    ASSERT_NE(run->actionInterface(), nullptr);
    // Presses the button through its accessibility action, the way a screen reader would, instead
    // of with a mouse click.
    run->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 1);

    // In run mode the same button is named Прервать, and pressing it calls stopBuild, not
    // runSelectedReport.
    form_->setRunMode(true);
    EXPECT_EQ(form_->commands()[Cmd::RunReport]->toolTip(), "Прервать построение отчета");
    QAccessibleInterface* stop = Find("Прервать");
    ASSERT_NE(stop, nullptr);
    stop->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(runs, 1);

    // Groups and the other buttons are named by their captions too.
    for (const char* name : {"Действия", "Предварительный просмотр", "Печать", "Макет", "Масштаб",
                             "Поиск", "Настройки", "Экспорт"})
        EXPECT_NE(Find(QString::fromUtf8(name)), nullptr) << name;
}

TEST_F(ReportsWindow, EveryCommandIsAnActionWithNameCaptionAndHint) {
    // Each command in the table must be a child QAction of the form, findable by its objectName,
    // and must have non-empty text.
    for (const CommandSpec& spec : CommandTable()) {
        QAction* a = form_->commands()[spec.id];
        EXPECT_EQ(a->objectName(), QString::fromLatin1(spec.objectName));
        EXPECT_FALSE(a->text().isEmpty()) << spec.objectName;
        EXPECT_EQ(form_->findChild<QAction*>(a->objectName()), a) << spec.objectName;
    }
    EXPECT_EQ(form_->commands()[Cmd::ReportPreview]->statusTip(),
              "Выполнить отчет и показать результаты отчета");
    // The context menu's captions come from contextAction: Выполнить for ReportPreview and
    // Редактировать for ReportEdit.
    EXPECT_EQ(form_->commands().contextAction(Cmd::ReportPreview)->text(), "Выполнить");
    EXPECT_EQ(form_->commands().contextAction(Cmd::ReportEdit)->text(), "Редактировать");
    EXPECT_EQ(form_->commands()[Cmd::HelpKey]->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_TRUE(form_->commands()[Cmd::Print]->toolTip().contains("Главное меню"));
    EXPECT_TRUE(form_->commands()[Cmd::Print]->toolTip().contains(
        "Для получения справки нажмите клавишу F1"));
    // Surfaces that are not there yet: their commands wait disabled.
    for (Cmd c : {Cmd::New, Cmd::PageSetup, Cmd::TitlesStyle, Cmd::SetParams, Cmd::ReportPreview})
        EXPECT_FALSE(form_->commands()[c]->isEnabled()) << static_cast<int>(c);
    // The help menu holds exactly these three entries, in this order.
    QStringList help;
    for (QAction* a : form_->helpMenu()->actions())
        help << a->text();
    EXPECT_EQ(help, (QStringList{"Справка", "Заставка", "О программе ..."}));
}

TEST_F(ReportsWindow, WheelOverTheWindowScrollsThePreviewNotOverTheRibbon) {
    std::vector<QPoint> wheels;
    form_->hooks().previewWheel = [&](QPoint d) { wheels.push_back(d); };
    // Sends a wheel event of −240 (two notches of 120) straight to a widget's centre, so the
    // widget receiving it is the one named.
    auto wheelAt = [](QWidget* w) {
        const QPoint at = w->rect().center();
        QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &e);
    };
    // Wheels over the report list slot and the status panel reach the preview hook unchanged.
    wheelAt(form_->reportListSlot());
    wheelAt(form_->statusPanel(1));
    ASSERT_EQ(wheels.size(), 2u);
    EXPECT_EQ(wheels[0], QPoint(0, -240));
    // Wheels over the ribbon's tab bar or the ribbon itself are swallowed, and the ribbon stays on
    // tab 0 instead of switching.
    wheelAt(form_->ribbon()->tabBar());
    wheelAt(form_->ribbon());
    EXPECT_EQ(wheels.size(), 2u);
    EXPECT_EQ(form_->ribbon()->currentTab(), 0);
}

TEST_F(ReportsWindow, DesignerReportPageNeedsColumns) {
    int rebuilt = 0;
    form_->hooks().rebuildPrintFromDesigner = [&] { ++rebuilt; };
    form_->EnterDesignerMode();
    // Index 1 is the Report page. With no master columns the switch is undone, one warning is
    // recorded, and nothing is rebuilt.
    form_->pcTemplate()->setCurrentIndex(1);
    EXPECT_EQ(form_->pcTemplate()->currentIndex(), 0);
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(messages_.messages()[0].caption, "Внимание");
    EXPECT_EQ(messages_.messages()[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages_.messages()[0].text,
              "Не сформирована детальная область данныx шаблона !\r\nПросмотр отчета невозможен.");
    EXPECT_EQ(rebuilt, 0);

    // With columns the switch sticks: the print is rebuilt once, the state records the Report
    // page, and Elements is disabled as on that page. No second warning appears.
    form_->state().masterColumns = 2;
    form_->pcTemplate()->setCurrentIndex(1);
    EXPECT_EQ(form_->pcTemplate()->currentIndex(), 1);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(form_->state().designerPage, DesignerPage::Report);
    EXPECT_FALSE(form_->commands()[Cmd::Elements]->isEnabled());
    EXPECT_EQ(messages_.messages().size(), 1u);
}

TEST_F(ReportsWindow, RecentReportsNewestFirstAtMostTenAndOpenedFromTheMenu) {
    QStringList opened;
    form_->hooks().openRecentReport = [&](const QString& name) { opened << name; };
    // Eleven reports are added and the newest ten are kept, so Отчет 1 drops off.
    for (int i = 1; i <= 11; ++i)
        form_->AddRecentReport(QStringLiteral("/lib/Reports/Отчет %1.xml").arg(i));
    // Re-adding a listed report leaves the order as it was: Отчет 11 stays first and Отчет 5 does
    // not move.
    form_->AddRecentReport("/lib/Reports/Отчет 5.xml");  // stays where it is
    const QStringList recent = form_->recentReports();
    ASSERT_EQ(recent.size(), 10);
    // Entries are stored as file names without their directory.
    EXPECT_EQ(recent.front(), "Отчет 11.xml");
    EXPECT_EQ(recent.back(), "Отчет 2.xml");
    EXPECT_EQ(form_->applicationMenu()->recentReports(), recent);

    form_->ribbon()->applicationButton()->click();
    EXPECT_TRUE(form_->applicationMenu()->isVisible());
    QListWidget* list = form_->applicationMenu()->recentList();
    EXPECT_EQ(list->accessibleName(), "Недавние отчеты");
    // item(1) is the second newest, Отчет 10.xml. Clicking it opens that report through the hook
    // and closes the menu.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(list->item(1)).center());
    EXPECT_EQ(opened, QStringList{"Отчет 10.xml"});
    EXPECT_FALSE(form_->applicationMenu()->isVisible());
}

TEST(ReportsWindowLibrary, TheReportListFillsTheStatusAndDrivesTheRules) {
    test::ClearSettings();
    QTemporaryDir home;
    QDir().mkpath(home.filePath("Reports"));
    // The sample reports are copied into a temporary home named by ORVEL_REPORTS_HOME, so the
    // delete below touches only the copy.
    const QDir samples(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
    for (const QString& name : samples.entryList({"*.xml"}))
        QFile::copy(samples.filePath(name), home.filePath("Reports/" + name));
    qputenv("ORVEL_REPORTS_HOME", home.path().toUtf8());
    AppSettings app;
    RecordingMessenger messages;
    TReportsForm form(&app, &messages);
    form.start();
    form.show();
    const int count = samples.entryList({"*.xml"}).size();
    ASSERT_GT(count, 0);
    EXPECT_EQ(form.statusPanel(0)->text(), QStringLiteral("Отчеты : %1").arg(count));
    EXPECT_EQ(form.state().listEntries, count);
    EXPECT_FALSE(form.commands()[Cmd::ReportDelete]->isEnabled());  // nothing selected yet

    ASSERT_TRUE(form.reportList()->selectEntryByCaption("Платежи за месяц"));
    EXPECT_TRUE(form.state().entrySelected);
    EXPECT_TRUE(form.commands()[Cmd::ReportDelete]->isEnabled());
    // The context menu shows the registry's own commands.
    EXPECT_EQ(form.reportList()->contextActions().remove, form.commands()[Cmd::ReportDelete]);
    EXPECT_EQ(form.reportList()->contextActions().run,
              form.commands().contextAction(Cmd::ReportPreview));

    // Deleting through the command asks, then the list and the status follow.
    messages.queueAnswer(MessageAnswer::Yes);
    form.commands()[Cmd::ReportDelete]->trigger();
    EXPECT_FALSE(QFile::exists(home.filePath("Reports/Платежи за месяц.xml")));
    EXPECT_EQ(form.statusPanel(0)->text(), QStringLiteral("Отчеты : %1").arg(count - 1));

    // The list look and the grouping are kept in the settings on close.
    form.commands()[Cmd::ListAsTabs]->trigger();
    EXPECT_TRUE(form.commands()[Cmd::ListAsTabs]->isChecked());
    EXPECT_EQ(form.reportList()->look(), 17);
    form.close();
    EXPECT_EQ(ReadMainListSettings().reportListViewStyle, 17);
    qunsetenv("ORVEL_REPORTS_HOME");
}

TEST_F(ReportsWindow, ZoomCommandsDriveThePreview) {
    // The hook forwards to the real preview, so the preview's checked zoom shows what the commands
    // did.
    form_->hooks().setZoom = [this](int n) { form_->preview()->SetZoom(n); };
    EXPECT_EQ(form_->commands()[Cmd::StatusZoom]->text(), "Масштаб 100%");
    form_->commands()[Cmd::StatusZoom]->trigger();  // NextZoom
    // From 100, StatusZoom steps to 150, and the check moves to Zoom150.
    EXPECT_EQ(form_->preview()->checkedZoom(), 150);
    EXPECT_EQ(form_->commands()[Cmd::StatusZoom]->text(), "Масштаб 150 %");
    EXPECT_TRUE(form_->commands()[Cmd::Zoom150]->isChecked());
    form_->commands()[Cmd::Zoom]->trigger();  // "Масштаб": back to 100 %
    EXPECT_EQ(form_->preview()->checkedZoom(), 100);
    EXPECT_EQ(form_->commands()[Cmd::StatusZoom]->text(), "Масштаб 100 %");
    EXPECT_TRUE(form_->commands()[Cmd::Zoom100]->isChecked());
}
