// The preview host: pages laid out in slices on the event loop, shown while a detailed report
// builds, RunMode switched by the build events (and left alone under the suppress flag), the
// abort keeping what was built.
#include "preview_fixture.h"

#include <QSignalSpy>

namespace orvel::preview::test {
namespace {

class PreviewBuild : public PreviewFixture {
protected:
    void SetUp() override {
        pane_.host()->attach(&assembly_);
        pane_.host()->sliceMs = 2;
        pane_.host()->announceMs = 0;
    }
};

TEST_F(PreviewBuild, DetailedReportShowsItsFirstPagesWhileTheRestIsBuilt) {
    SetUpRows(100000);
    const int expected = ExpectedPages();
    QSignalSpy runMode(pane_.host(), &PreviewHost::runModeSwitched);
    Run(true);
    EXPECT_TRUE(assembly_.runMode());
    EXPECT_TRUE(pane_.runMode());
    EXPECT_FALSE(pane_.nextPageAction()->isEnabled());  // RunMode disables the commands
    EXPECT_FALSE(pane_.zoomAction()->isEnabled());

    // Pages appear in the view before the build ends; the status counts the pages built.
    ASSERT_TRUE(WaitUntil([&] { return pane_.pageCount() > 0; }));
    ASSERT_TRUE(pane_.building());
    EXPECT_LT(pane_.pageCount(), expected);
    PreviewStatusInput in;
    in.runMode = assembly_.runMode();
    pane_.fillStatus(in);
    EXPECT_TRUE(PreviewStatusText(in).panel1.startsWith(
        QStringLiteral("Ожидайте, идет построение отчета ... ( Страница: ")));
    EXPECT_GE(in.pagesBuilt, pane_.pageCount());
    const QImage firstPage = pane_.pageView()->grab().toImage();
    EXPECT_FALSE(firstPage.isNull());

    ASSERT_TRUE(WaitBuilt());
    EXPECT_EQ(pane_.pageCount(), expected);
    EXPECT_FALSE(assembly_.runMode());
    EXPECT_TRUE(pane_.lastPageAction()->isEnabled());
    ASSERT_EQ(runMode.count(), 2);
    EXPECT_TRUE(runMode.at(0).at(0).toBool());
    EXPECT_FALSE(runMode.at(1).at(0).toBool());
    // After the build: page 1 of the page count, and the page count printed on every page.
    in = PreviewStatusInput();
    pane_.fillStatus(in);
    EXPECT_EQ(PreviewStatusText(in).panel1, QStringLiteral("Страница: 1 из %1").arg(expected));
    EXPECT_EQ(TextsOfBand(pane_.host()->report(), 0, "PageFooter"),
              QStringList{QStringLiteral("1 из %1").arg(expected)});
}

TEST_F(PreviewBuild, OtherKindsShowNothingUntilPreparedButReportProgress) {
    SetUpRows(60000);
    const int expected = ExpectedPages();
    QSignalSpy progress(pane_.host(), &PreviewHost::buildProgress);
    Run(false);
    ASSERT_TRUE(WaitUntil([&] { return progress.count() >= 2 || !pane_.building(); }));
    if (pane_.building()) {
        EXPECT_EQ(pane_.pageCount(), 0);
        EXPECT_GT(pane_.pagesBuilt(), 0);
    }
    ASSERT_TRUE(WaitBuilt());
    EXPECT_EQ(pane_.pageCount(), expected);
    EXPECT_EQ(pane_.currentPage(), 1);
}

TEST_F(PreviewBuild, StopKeepsThePagesBuiltAndEndsRunMode) {
    SetUpRows(200000);
    QSignalSpy finished(pane_.host(), &PreviewHost::buildFinished);
    Run(true);
    ASSERT_TRUE(WaitUntil([&] { return pane_.pagesBuilt() >= 20; }));
    pane_.host()->stop();
    EXPECT_FALSE(pane_.building());
    EXPECT_FALSE(assembly_.runMode());
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    const PreparedReport& report = pane_.host()->report();
    EXPECT_TRUE(report.stopped);
    EXPECT_GE(report.pageCount(), 20);
    EXPECT_LT(report.pageCount(), 7000);
    EXPECT_EQ(pane_.pageCount(), report.pageCount());
    // The rows on the pages kept run on without a gap from the first.
    EXPECT_EQ(report.rowsOnPage("rdsMaster", 0).value(0), 0);
    pane_.lastPageAction()->trigger();
    EXPECT_EQ(pane_.currentPage(), report.pageCount());
    // Stopping again does nothing.
    pane_.host()->stop();
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(PreviewBuild, ClearingThePreviewLeavesRunModeAloneUnderTheSuppressFlag) {
    SetUpRows(100);
    Run(true);
    ASSERT_TRUE(WaitBuilt());
    ASSERT_GT(pane_.pageCount(), 0);
    QSignalSpy runMode(pane_.host(), &PreviewHost::runModeSwitched);
    QSignalSpy reset(pane_.host(), &PreviewHost::documentReset);
    assembly_.ClearPrintDocument();
    EXPECT_EQ(runMode.count(), 0);
    EXPECT_FALSE(assembly_.suppressFlag());  // the end of the empty build cleared it
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(pane_.pageCount(), 0);
    PreviewStatusInput in;
    pane_.fillStatus(in);
    EXPECT_EQ(PreviewStatusText(in).panel1, QStringLiteral("Страница: 1 из 1"));
}

TEST_F(PreviewBuild, ClearingDuringABuildDropsItAndRunModeEnds) {
    SetUpRows(200000);
    Run(true);
    ASSERT_TRUE(WaitUntil([&] { return pane_.pageCount() > 0; }));
    assembly_.ClearPrintDocument();
    EXPECT_FALSE(pane_.building());
    EXPECT_FALSE(assembly_.runMode());
    EXPECT_EQ(pane_.pageCount(), 0);
}

TEST_F(PreviewBuild, TheEventLoopTurnsBetweenSlices) {
    SetUpRows(100000);
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    Run(true);
    ASSERT_TRUE(WaitBuilt());
    EXPECT_GT(ticks, 5);  // a timer of the window kept firing during the build
    EXPECT_LT(pane_.host()->longestSliceMs(), 2000);
}

}  // namespace
}  // namespace orvel::preview::test
