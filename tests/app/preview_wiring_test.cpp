// The window wired to the preview and the run road: a sample report selected in the list runs
// into the preview with the run button turned into the abort button while the pages are built,
// the status panel counts the pages and then shows the current page, the status bar's page
// commands move the preview, and "Прервать" stops a build keeping its pages.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/DesignerMode.h"
#include "app/PreviewWiring.h"
#include "app/ReportsForm.h"
#include "params/RunParameters.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "params/DatePeriod.h"
#include "params/RunParameters.h"
#include "run_support.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"
#include "ui/reportlist/ReportListPane.h"

namespace orvel::test {
namespace {

// Tests the report window wired to the preview pane. The fixture builds a temporary reports home
// with the sample definitions copied in, points the data module at the demo folder, and makes the
// form and its PreviewWiring, whose runs read their parameters from stored_. Each test triggers
// window commands and then pumps the event loop with WaitUntil until the pane's build state
// settles. It then checks command texts, the status panel, recent reports and recorded messages.
// WaitUntil re-checks its condition between 5 ms slices of event processing and returns false once
// the timeout passes, which defaults to 60 s.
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

class PreviewWiringTest : public testing::Test {
protected:
    void SetUp() override {
        // Cleared first, because the recent-reports checks below count from an empty list.
        ClearSettings();
        ASSERT_TRUE(home_.isValid());
        // The report list reads this home, so the sample XML files are copied into its Reports
        // folder to give the list entries to select.
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        QDir(home_.path()).mkdir(QStringLiteral("Reports"));
        const QDir samples(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"));
        for (const QString& name : samples.entryList({QStringLiteral("*.xml")}, QDir::Files))
            QFile::copy(samples.filePath(name), home_.filePath(QStringLiteral("Reports/") + name));
        dm_.connection().setDataFolderOverride(RunDemoFolder());
        settings_.withSplash = false;
        form_ = std::make_unique<TReportsForm>(&settings_, &messages_);
        // Kept as a raw pointer that the fixture never deletes; only form_ is released in
        // TearDown.
        wiring_ = new PreviewWiring(*form_, dm_, messages_);
        // Every run started through the wiring takes its parameters from the fixture's stored_
        // object.
        wiring_->setParameterSource([this]() -> RunParameterSource& { return stored_; });
        form_->start();
        // A fixed size gives the optional screenshots below a stable layout.
        form_->resize(1280, 800);
        form_->show();
    }
    void TearDown() override {
        // The form goes first so that nothing built on the reports home outlives the variable
        // pointing to it.
        form_.reset();
        qunsetenv("ORVEL_REPORTS_HOME");
    }
    QString Panel1() const { return form_->statusPanel(1)->text(); }
    QAction* Command(Cmd cmd) { return form_->commands()[cmd]; }

    // Date format and today are fixed to 2024-01-15 so the stored date periods resolve the same on
    // every run; declared first, they are destroyed after form_.
    ProcessDateFormat dateFormat_;
    ScopedFilterToday today_{QDate(2024, 1, 15)};
    QTemporaryDir home_;
    RecordingMessenger messages_;
    // Declared after messages_, because it holds that messenger from construction.
    Tdm dm_{messages_};
    AppSettings settings_;
    // Value 1 and a callback that always returns true are passed to the stored parameters.
    StoredParameters stored_{
        messages_, LoadFieldCatalogue(), 1,
        [](const QString&, const std::function<void(const QStringList&)>&) { return true; }};
    std::unique_ptr<TReportsForm> form_;
    PreviewWiring* wiring_ = nullptr;
};

TEST_F(PreviewWiringTest, RunFromTheListBuildsIntoThePreviewAndTheStatusBarFollows) {
    preview::PreviewPane* pane = wiring_->pane();
    ASSERT_TRUE(form_->reportList()->selectEntryByCaption(QStringLiteral("Платежи за месяц")));
    pane->host()->sliceMs = 0;  // a long build: one band per turn of the event loop
    Command(Cmd::RunReport)->trigger();
    // On failure, the recorded message texts explain why no build started.
    ASSERT_TRUE(pane->building()) << messages_.texts().join('|').toStdString();
    EXPECT_TRUE(form_->state().runMode);
    EXPECT_EQ(Command(Cmd::RunReport)->text(), QStringLiteral("Прервать"));
    EXPECT_FALSE(Command(Cmd::Export)->isEnabled());
    // Waits for the first page or the end of the build; if the build already finished, the
    // in-progress panel text can no longer be seen and is not checked.
    ASSERT_TRUE(WaitUntil([&] { return pane->pagesBuilt() > 0 || !pane->building(); }));
    if (pane->building())
        EXPECT_TRUE(Panel1().startsWith(
            QStringLiteral("Ожидайте, идет построение отчета ... ( Страница: ")))
            << Panel1().toStdString();

    ASSERT_TRUE(WaitUntil([&] { return !pane->building(); }));
    const int pages = pane->pageCount();
    ASSERT_GT(pages, 2);
    EXPECT_FALSE(form_->state().runMode);
    EXPECT_EQ(Command(Cmd::RunReport)->text(), QStringLiteral("Выполнить"));
    // Once the build ends the panel switches from the progress text to the current page, with the
    // preview back on page 1.
    EXPECT_EQ(Panel1(), QStringLiteral("Страница: 1 из %1").arg(pages));
    EXPECT_EQ(form_->recentReports(), QStringList{QStringLiteral("Платежи за месяц.xml")});

    Command(Cmd::NextPage)->trigger();
    Command(Cmd::NextPage)->trigger();
    // Starting on page 1, two NextPage steps land on page 3.
    EXPECT_EQ(pane->currentPage(), 3);
    EXPECT_EQ(Panel1(), QStringLiteral("Страница: 3 из %1").arg(pages));
    Command(Cmd::LastPage)->trigger();
    EXPECT_EQ(Panel1(), QStringLiteral("Страница: %1 из %1").arg(pages));
    // On the last page NextPage is disabled.
    EXPECT_FALSE(Command(Cmd::NextPage)->isEnabled());
    Command(Cmd::FirstPage)->trigger();
    EXPECT_EQ(pane->currentPage(), 1);

    // F3 is the window's key: it repeats the preview's search, walking on from the last hit.
    QSignalSpy searched(pane, &preview::PreviewPane::searchFinished);
    pane->find(QStringLiteral("ООО"), Qt::CaseSensitive, true);
    ASSERT_TRUE(WaitUntil([&] { return searched.count() == 1; }));
    // Remembered so the repeated search can be checked against where the first hit was.
    const int firstHitPage = pane->pageView()->highlightPage();
    Command(Cmd::FindNextKey)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return searched.count() == 2; }));
    // The first argument of the second searchFinished signal is true.
    EXPECT_TRUE(searched.at(1).at(0).toBool());
    // Greater or equal, because the next hit may lie on the same page.
    EXPECT_GE(pane->pageView()->highlightPage(), firstHitPage);
    // The pane's own find-again action carries no shortcut, so the key is bound only once, on the
    // window.
    EXPECT_TRUE(pane->findAgainAction()->shortcut().isEmpty());

    // The window's zoom commands reach the preview; the status-bar button's cycle too.
    Command(Cmd::Zoom50)->trigger();
    EXPECT_EQ(pane->checkedZoom(), 50);
    EXPECT_EQ(Command(Cmd::StatusZoom)->text(), QStringLiteral("Масштаб 50 %"));
    // From 50 %, one press of the status-bar zoom button moves the preview to 75 %.
    Command(Cmd::StatusZoom)->trigger();
    EXPECT_EQ(pane->checkedZoom(), 75);
    EXPECT_EQ(Command(Cmd::StatusZoom)->text(), QStringLiteral("Масштаб 75 %"));
    // The whole run, navigation, search and zoom must leave no recorded messages.
    EXPECT_TRUE(messages_.messages().empty()) << messages_.texts().join('|').toStdString();

    // Screenshots are taken only when the variable names a folder; otherwise this block is
    // skipped.
    if (const QByteArray shots = qgetenv("ORVEL_SCREENSHOT_DIR"); !shots.isEmpty()) {
        const QString dir = QString::fromLocal8Bit(shots);
        Command(Cmd::Zoom100)->trigger();
        form_->grab().save(dir + QStringLiteral("/window-report.png"));
        Command(Cmd::Thumbnails)->trigger();
        QCoreApplication::processEvents();
        form_->grab().save(dir + QStringLiteral("/window-thumbnails.png"));
        Command(Cmd::Find)->trigger();
        pane->find(QStringLiteral("ЭЛЕКТРОСНАБ"), Qt::CaseInsensitive, true);
        // The wait's result is ignored: a missing highlight only affects the picture.
        WaitUntil([&] { return pane->pageView()->highlightPage() >= 0; }, 5000);
        form_->grab().save(dir + QStringLiteral("/window-search.png"));
    }
}

TEST_F(PreviewWiringTest, AbortStopsTheBuildKeepingItsPages) {
    preview::PreviewPane* pane = wiring_->pane();
    ASSERT_TRUE(form_->reportList()->selectEntryByCaption(QStringLiteral("Платежи за месяц")));
    pane->host()->sliceMs = 0;
    // "Прервать" pressed as soon as the first pages show, while the build surely runs.
    bool pressed = false;
    // The form is the connection's context, so the handler goes away with the form; the flag makes
    // only the first append during a build press "Прервать".
    QObject::connect(pane->host(), &preview::PreviewHost::pagesAppended, form_.get(), [&] {
        if (pane->building() && !pressed) {
            pressed = true;
            EXPECT_EQ(Command(Cmd::RunReport)->text(), QStringLiteral("Прервать"));
            Command(Cmd::RunReport)->trigger();
        }
    });
    Command(Cmd::RunReport)->trigger();
    ASSERT_TRUE(WaitUntil([&] { return !pane->building(); }));
    ASSERT_TRUE(pressed);
    EXPECT_FALSE(pane->building());
    EXPECT_FALSE(form_->state().runMode);
    EXPECT_EQ(Command(Cmd::RunReport)->text(), QStringLiteral("Выполнить"));
    // The pages built before the abort stay in the preview.
    EXPECT_GT(pane->pageCount(), 0);
    ASSERT_FALSE(messages_.messages().empty());
    EXPECT_EQ(messages_.messages().back().text,
              QStringLiteral("Построение отчета прервано пользователем !"));
    // As after a full build, the panel shows page 1 of the pages that were kept.
    EXPECT_EQ(Panel1(), QStringLiteral("Страница: 1 из %1").arg(pane->pageCount()));
}

TEST_F(PreviewWiringTest, RunOnTheDesignerTabDoesNothing) {
    ASSERT_TRUE(form_->reportList()->selectEntryByCaption(QStringLiteral("Платежи за месяц")));
    // The designer tab is active, so RunSelectedReport must neither build nor add a recent report.
    form_->activateTab(RibbonTab::Edit);
    wiring_->RunSelectedReport();
    EXPECT_FALSE(wiring_->pane()->building());
    EXPECT_EQ(wiring_->pane()->pageCount(), 0);
    EXPECT_TRUE(form_->recentReports().isEmpty());
}

}  // namespace
}  // namespace orvel::test

namespace orvel::test {
namespace {

// With the designer mode made after the wiring, as the program makes them: entering the designer
// detaches the build events (a designer build leaves RunMode alone), leaving it clears the preview
// and attaches them again.
TEST_F(PreviewWiringTest, DesignerTabDetachesTheBuildEventsAndLeavingClearsThePreview) {
    // Made with new and not deleted here; it shares the wiring's print assembly, so its tab
    // switches act on the same build events.
    new DesignerMode(*form_, dm_, messages_, &wiring_->assembly());
    preview::PreviewPane* pane = wiring_->pane();
    ASSERT_TRUE(form_->reportList()->selectEntryByCaption(QStringLiteral("Платежи за месяц")));
    wiring_->RunSelectedReport();
    ASSERT_TRUE(WaitUntil([&] { return !pane->building(); }));
    ASSERT_GT(pane->pageCount(), 0);

    form_->activateTab(RibbonTab::Edit);
    print::PrintAssembly& assembly = wiring_->assembly();
    // A build begun on the designer tab leaves runMode false.
    assembly.OnBeginDoc();
    EXPECT_FALSE(assembly.runMode());
    assembly.OnEndDoc();

    form_->activateTab(RibbonTab::Main);
    // Returning to the main tab empties the preview.
    EXPECT_EQ(pane->pageCount(), 0);
    EXPECT_FALSE(assembly.runMode());
    EXPECT_FALSE(assembly.suppressFlag());  // the next run's build switches RunMode
    assembly.OnBeginDoc();
    EXPECT_TRUE(assembly.runMode());
    assembly.OnEndDoc();
    EXPECT_FALSE(assembly.runMode());
}

}  // namespace
}  // namespace orvel::test
