/*
 * Drives the about box and the splash through ShowAboutBox. ShowAboutBox runs the box modally and
 * calls the hook set by SetAboutBoxShownHook once it shows, so each test acts on the box from
 * inside that hook. The tests check that the splash counts timer ticks and closes itself at 1500
 * ms whatever the user does. They also check that the about box closes on a click on any part,
 * that a nested ShowAboutBox returns at once while a box is current, and the box's layout, texts
 * and close-mark hover colours.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLabel>
#include <QTest>

#include "TestSupport.h"
#include "support/VersionText.h"
#include "ui/dialogs/AboutBox.h"

using namespace orvel;

namespace {

// Runs ShowAboutBox with a hook that does `drive` inside the modal display. A box that the hook
// leaves open is closed after two seconds, so a failing test cannot hang.
int Show(bool splash, bool closeMark, const std::function<void(AboutBox&)>& drive) {
    // shown counts hook calls, so a caller can check that exactly one box appeared.
    int shown = 0;
    SetAboutBoxShownHook([&](AboutBox& box) {
        ++shown;
        // The timer has the box as its context, so it is dropped with the box and cannot fire into
        // a later test.
        QTimer::singleShot(2000, &box, [&box] {
            ADD_FAILURE() << "the box did not close";
            box.timer().stop();
            box.done(QDialog::Rejected);
        });
        drive(box);
    });
    ShowAboutBox(splash, closeMark);
    // The hook is cleared so that later ShowAboutBox calls do not run a lambda that refers to this
    // frame's locals.
    SetAboutBoxShownHook({});
    // Once the modal run returns, no box is current, which lets the next ShowAboutBox open a new
    // one.
    EXPECT_EQ(CurrentAboutBox(), nullptr);
    return shown;
}

QPoint Middle(QWidget* w) {
    return w->rect().center();
}

}  // namespace

TEST(AboutBox, TheSplashCountsItsTicksAndIgnoresClicks) {
    bool checked = false;
    const int shown = Show(true, false, [&](AboutBox& box) {
        EXPECT_TRUE(box.isSplash());
        EXPECT_TRUE(box.isVisible());
        EXPECT_FALSE(box.closeMark()->isVisible());
        EXPECT_TRUE(box.timer().isActive());
        EXPECT_EQ(box.timer().interval(), 10);
        box.timer().stop();  // the test is the clock from here on

        // 149 ticks of 10 ms put the splash at 1490 ms, one tick short of closing.
        for (int i = 0; i < 149; ++i)
            box.tick();
        EXPECT_EQ(box.elapsedMs(), 1490);
        // Clicks on each part, Escape and close() are all ignored while the splash runs: it stays
        // visible and is not closing.
        for (QWidget* target :
             {static_cast<QWidget*>(&box), box.panel(), static_cast<QWidget*>(box.versionLabel()),
              static_cast<QWidget*>(box.bottomLine())}) {
            QTest::mouseClick(target, Qt::LeftButton, {}, Middle(target));
        }
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        EXPECT_TRUE(box.isVisible());
        EXPECT_FALSE(box.isClosing());

        box.tick();  // 1500 ms
        EXPECT_TRUE(box.isClosing());
        // Once it starts closing, the splash's timer is stopped.
        EXPECT_FALSE(box.timer().isActive());
        box.tick();  // a late tick changes nothing more
        // checked shows that the hook ran to its end; an ASSERT failing inside it would leave it
        // false.
        checked = true;
    });
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(checked);
}

TEST(AboutBox, TheAboutBoxClosesOnAClickAnywhere) {
    using Target = QWidget* (*)(AboutBox&);
    // Each entry returns one part of the box. The explicit QWidget* return types let every lambda
    // convert to the same function-pointer type.
    const std::pair<const char*, Target> targets[] = {
        {"box", [](AboutBox& b) -> QWidget* { return &b; }},
        {"panel", [](AboutBox& b) { return b.panel(); }},
        {"title", [](AboutBox& b) -> QWidget* { return b.titleLabel(); }},
        {"subtitle", [](AboutBox& b) -> QWidget* { return b.subtitleLabel(); }},
        {"version", [](AboutBox& b) -> QWidget* { return b.versionLabel(); }},
        {"bottom line", [](AboutBox& b) -> QWidget* { return b.bottomLine(); }},
        {"close mark", [](AboutBox& b) -> QWidget* { return b.closeMark(); }},
    };
    for (const auto& [name, target] : targets) {
        bool closed = false;
        // target is copied in an init-capture because a structured binding cannot be captured by
        // the default reference capture before C++20.
        Show(false, true, [&, target = target](AboutBox& box) {
            // Without the splash flag no timer runs and the close mark shows, so the box waits for
            // a click.
            EXPECT_FALSE(box.timer().isActive());
            EXPECT_TRUE(box.closeMark()->isVisible());
            QWidget* w = target(box);
            QTest::mouseClick(w, Qt::LeftButton, {}, Middle(w));
            closed = box.isClosing();
        });
        EXPECT_TRUE(closed) << name;
    }
}

TEST(AboutBox, OnlyOneBoxAtATime) {
    int inner = 0;
    const int shown = Show(false, true, [&](AboutBox& box) {
        // A fresh hook inside the running box: if either nested call opened a second box, inner
        // would count it.
        SetAboutBoxShownHook([&](AboutBox&) { ++inner; });
        ShowAboutBox(false, true);  // returns at once
        ShowAboutBox(true, false);
        EXPECT_EQ(CurrentAboutBox(), &box);
        // A second requestClose on a box that is already closing must also go through.
        box.requestClose();
        box.requestClose();
    });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(inner, 0);
}

TEST(AboutBox, LayoutTextsAndTheCloseMarkHover) {
    // The box is built directly, not through ShowAboutBox, so its size, geometry and texts can be
    // checked without a modal run.
    AboutBox box(false, true);
    EXPECT_EQ(box.size(), QSize(478, 280));
    EXPECT_EQ(box.windowTitle(), "О программе");
    EXPECT_TRUE(box.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.panel()->geometry(), QRect(20, 22, 437, 187));
    EXPECT_EQ(box.panel()->palette().color(QPalette::Window), QColor(247, 148, 30));
    EXPECT_EQ(box.titleLabel()->text(), "Orvel Reports");
    EXPECT_EQ(box.subtitleLabel()->text(), "для Orvel Professional");
    EXPECT_EQ(box.versionLabel()->geometry(), QRect(288, 24, 153, 33));
    EXPECT_EQ(box.bottomLine()->geometry(), QRect(20, 227, 437, 33));
    EXPECT_EQ(box.closeMark()->pos(), QPoint(463, 5));
    EXPECT_EQ(box.closeMark()->text(), "x");
    EXPECT_EQ(box.closeMark()->toolTip(), "Закрыть");
    EXPECT_EQ(box.versionLabel()->text(), "версия " + ProgramVersionText());
    EXPECT_EQ(AboutBox::VersionLabelText("1.1"), "версия 1.1");
    // VersionLabelText adds the version word only to a non-empty version, so an empty version
    // gives an empty label.
    EXPECT_EQ(AboutBox::VersionLabelText(QString()), QString());
    // setVersionText applies the same rule to the label, and the version is set back afterwards.
    box.setVersionText(QString());
    EXPECT_EQ(box.versionLabel()->text(), QString());
    box.setVersionText("1.1");

    QLabel* mark = box.closeMark();
    // The close mark starts black and turns blue and underlined with a pointing cursor on enter.
    // On leave it takes a dark red with the arrow cursor, not its starting black.
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(Qt::black));
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(mark, &enter);
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(0, 102, 204));
    EXPECT_TRUE(mark->font().underline());
    EXPECT_EQ(mark->cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(mark, &leave);
    EXPECT_EQ(mark->palette().color(QPalette::WindowText), QColor(128, 0, 0));
    EXPECT_FALSE(mark->font().underline());
    EXPECT_EQ(mark->cursor().shape(), Qt::ArrowCursor);

    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    // The saved picture is only for looking at; the result of save is not checked.
    box.grab().save(QDir::temp().filePath("orvel-about-box.png"));
    box.requestClose();
}
