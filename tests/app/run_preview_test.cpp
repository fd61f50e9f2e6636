// A sample report run from the library through the shared run road into the window's preview:
// the pages built in slices, RunMode on and off through the build events, the same pages as the
// runner's host lays out, and the abort keeping what was built.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/run/ReportRun.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "params/DatePeriod.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "print/engine/Output.h"
#include "print/preview/PreviewStatusText.h"
#include "run_support.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/ThumbnailView.h"

namespace orvel::test {
namespace {

// Checks the condition before each turn, so one already true returns at once with no events
// processed. Otherwise it pumps the event loop in turns of up to 5 ms, letting the preview's
// queued build slices run, and gives false once more than timeoutMs has passed.
bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 60000) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

class RunPreview : public testing::Test {
protected:
    // The pane's host gets 5 ms slices, so a long report is built over many event-loop turns
    // rather than inside RunReport.
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        dm_.connection().setDataFolderOverride(RunDemoFolder());
        pane_.host()->attach(&assembly_);
        pane_.host()->sliceMs = 5;
        assembly_.styleSheet = print::CreateBasicStyleSheet();
        levels_.bind(assembly_);
        pane_.resize(1100, 800);
        pane_.show();
    }
    // The variable is process-wide while home_ goes with the fixture, so it is unset here.
    void TearDown() override { qunsetenv("ORVEL_REPORTS_HOME"); }

    static QString Sample(const QString& name) {
        return QDir(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"))
            .filePath(name + QStringLiteral(".xml"));
    }
    // The parameter query answers true without ever calling back. The run goes through run_, whose
    // assembly is laid out by the pane's host.
    RunOutcome RunSample(const QString& name) {
        StoredParameters stored(
            messages_, LoadFieldCatalogue(), 1,
            [](const QString&, const std::function<void(const QStringList&)>&) { return true; });
        return run_.RunReport(Sample(name), stored);
    }
    // The same report laid out at once, as the command-line runner does.
    int RunnerPages(const QString& name) {
        // A host, assembly and data sets of its own, bound to the same data module, so this run
        // leaves the fixture's preview untouched.
        print::PreparingHost host;
        print::PrintAssembly assembly(&host);
        host.attach(&assembly);
        assembly.styleSheet = print::CreateBasicStyleSheet();
        print::ModuleDataSets levels(dm_.master(), dm_.detail(), dm_.subDetail());
        levels.bind(assembly);
        ReportRun run(dm_, assembly, messages_);
        StoredParameters stored(
            messages_, LoadFieldCatalogue(), 1,
            [](const QString&, const std::function<void(const QStringList&)>&) { return true; });
        EXPECT_EQ(run.RunReport(Sample(name), stored).status, RunStatus::Done);
        // Read straight after RunReport with no event-loop turn, so the count is the whole report
        // only because this host lays it out inside the call.
        return host.report().pageCount();
    }

    // Members are built in this order. pane_ comes before assembly_, which takes its host. dm_
    // comes before levels_ and run_. Reordering them hands a constructor an unbuilt member.
    ProcessDateFormat dateFormat_;
    ScopedFilterToday today_{QDate(2024, 1, 15)};
    QTemporaryDir home_;
    RecordingMessenger messages_;
    Tdm dm_{messages_};
    preview::PreviewPane pane_;
    print::PrintAssembly assembly_{pane_.host()};
    print::ModuleDataSets levels_{dm_.master(), dm_.detail(), dm_.subDetail()};
    ReportRun run_{dm_, assembly_, messages_};
};

TEST_F(RunPreview, DetailedSampleBuildsIntoThePreviewWhileTheWindowRuns) {
    const QString name = QStringLiteral("Платежи за месяц");
    // More than one page is required, so the preview build surely spans several slices.
    const int expected = RunnerPages(name);
    ASSERT_GT(expected, 1);
    // The spy exists before the run, so it sees both switches: on when the build starts, off when
    // it ends.
    QSignalSpy runMode(pane_.host(), &preview::PreviewHost::runModeSwitched);
    const RunOutcome outcome = RunSample(name);
    ASSERT_EQ(outcome.status, RunStatus::Done) << messages_.texts().join('|').toStdString();
    // The run returned while the pages are still being built: RunMode is on.
    EXPECT_TRUE(assembly_.runMode());
    EXPECT_TRUE(pane_.building());
    // A timeout ends the test here instead of comparing a half-built preview.
    ASSERT_TRUE(WaitUntil([&] { return !pane_.building(); }));
    EXPECT_FALSE(assembly_.runMode());
    ASSERT_EQ(runMode.count(), 2);
    EXPECT_EQ(pane_.pageCount(), expected);
    preview::PreviewStatusInput in;
    pane_.fillStatus(in);
    EXPECT_EQ(preview::PreviewStatusText(in).panel1,
              QStringLiteral("Страница: 1 из %1").arg(expected));
    EXPECT_TRUE(messages_.messages().empty());

    // Screenshots are taken only when ORVEL_SCREENSHOT_DIR is set. The search wait below is not
    // checked, so a missed hit still saves the picture.
    if (const QByteArray shots = qgetenv("ORVEL_SCREENSHOT_DIR"); !shots.isEmpty()) {
        const QString dir = QString::fromLocal8Bit(shots);
        pane_.grab().save(dir + QStringLiteral("/preview-report.png"));
        pane_.thumbnailsAction()->trigger();
        QCoreApplication::processEvents();
        pane_.grab().save(dir + QStringLiteral("/preview-thumbnails.png"));
        pane_.findAction()->trigger();
        pane_.find(QStringLiteral("ВОЛГА"), Qt::CaseInsensitive, true);
        WaitUntil([&] { return pane_.pageView()->highlightPage() >= 0; }, 5000);
        pane_.grab().save(dir + QStringLiteral("/preview-search.png"));
    }
}

TEST_F(RunPreview, SimpleSampleIsShownWhenPreparedAndMatchesTheRunner) {
    const QString name = QStringLiteral("Реестр деклараций за месяц");
    const int expected = RunnerPages(name);
    ASSERT_EQ(RunSample(name).status, RunStatus::Done);
    // The run has returned, yet no page is shown until the build finishes.
    EXPECT_EQ(pane_.pageCount(), 0);  // not shown before it is prepared
    ASSERT_TRUE(WaitUntil([&] { return !pane_.building(); }));
    EXPECT_EQ(pane_.pageCount(), expected);
    EXPECT_FALSE(assembly_.runMode());
}

TEST_F(RunPreview, StopBuildKeepsThePagesBuiltAndTellsTheUser) {
    // Zero slices make every band its own event-loop turn, leaving room to stop mid-build.
    pane_.host()->sliceMs = 0;  // one band per turn of the event loop: a long build
    // Stopped as soon as the first pages show, while the build surely runs.
    bool stopped = false;
    // The pane is the context object, so the lambda is disconnected with it. stopped keeps
    // StopBuild from being asked twice as later pages arrive.
    QObject::connect(pane_.host(), &preview::PreviewHost::pagesAppended, &pane_, [&] {
        if (pane_.building() && !stopped)
            stopped = run_.StopBuild([&] { pane_.host()->stop(); });
    });
    ASSERT_EQ(RunSample(QStringLiteral("Платежи за месяц")).status, RunStatus::Done);
    ASSERT_TRUE(assembly_.runMode());
    ASSERT_TRUE(WaitUntil([&] { return !pane_.building(); }));
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(assembly_.runMode());
    EXPECT_FALSE(pane_.building());
    // Pages built before the stop stay in the preview.
    EXPECT_GT(pane_.pageCount(), 0);
    ASSERT_FALSE(messages_.messages().empty());
    EXPECT_EQ(messages_.messages().back().text,
              QStringLiteral("Построение отчета прервано пользователем !"));
    // The commands are back.
    EXPECT_TRUE(pane_.zoomAction()->isEnabled());
}

}  // namespace
}  // namespace orvel::test
