// The preview pane's commands: the zoom cycle and captions, navigation with the status texts,
// search to a late page, lazy thumbnails, cell hints, printing to PDF and the export.
#include "preview_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolTip>

#include "support/Messenger.h"
#include "ui/preview/ExportCommand.h"
#include "ui/preview/FindBar.h"
#include "ui/preview/PreviewPrinting.h"
#include "ui/preview/SearchRunner.h"
#include "ui/preview/ThumbnailView.h"

namespace orvel::preview::test {
namespace {

class PreviewPaneTest : public PreviewFixture {
protected:
    // The host is attached before the rows and bands are set up. Run(true) starts a progressive
    // build, and the wait returns only when building ends, so each test starts on a fully prepared
    // report. A failed ASSERT here returns only from Build, not from the test.
    void Build(int rows) {
        pane_.host()->attach(&assembly_);
        SetUpRows(rows);
        pane_.show();
        Run(true);
        ASSERT_TRUE(WaitBuilt());
    }
    // A default PreviewStatusInput is filled from the pane, so runMode keeps its default and the
    // text is the one shown outside a build.
    QString Status() {
        PreviewStatusInput in;
        pane_.fillStatus(in);
        return PreviewStatusText(in).panel1;
    }
};

// Runs the external pdfinfo tool and reads its "Pages:" line. mid(6) skips those six characters,
// so "Pages:   2" gives 2. The result is -1 when the process does not finish within 30 s or prints
// no such line.
int PdfPages(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {path});
    if (!p.waitForFinished(30000))
        return -1;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n'))
        if (line.startsWith(QStringLiteral("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

TEST_F(PreviewPaneTest, StatusButtonCyclesTheZoomAndTheLargeButtonReturnsTo100) {
    Build(200);
    EXPECT_EQ(pane_.zoomButtonCaption(), QStringLiteral("Масштаб 100%"));
    EXPECT_EQ(pane_.checkedZoom(), 100);
    QStringList captions;
    std::vector<double> factors;
    // Eight presses walk the whole cycle once, from 100 % back to 100 %. The caption and factor
    // are recorded after each press.
    for (int i = 0; i < 8; ++i) {
        pane_.nextZoomAction()->trigger();
        captions << pane_.zoomButtonCaption();
        factors.push_back(pane_.pageView()->zoomFactor());
    }
    EXPECT_EQ(captions.join('|'),
              QStringLiteral("Масштаб 150 %|Масштаб 200 %|страница целиком|по ширине страницы|"
                             "Масштаб 25 %|Масштаб 50 %|Масштаб 75 %|Масштаб 100 %"));
    // The first press gives 150 %, a factor of 1.5, and the fifth gives 25 %, a factor of 0.25.
    EXPECT_DOUBLE_EQ(factors[0], 1.5);
    EXPECT_DOUBLE_EQ(factors[4], 0.25);
    // Page width makes the page as wide as the view less its margins.
    const auto& layout = pane_.pageView()->pageLayout();
    // Page width scales the widest page to the viewport width less one margin on each side, within
    // one unit.
    EXPECT_NEAR(factors[3] * layout.largestPage().width(),
                pane_.pageView()->viewport()->width() - 2 * layout.margin(), 1.0);
    // Whole page: a page fits the height of the view.
    EXPECT_LE(factors[2] * layout.largestPage().height(), pane_.pageView()->viewport()->height());

    // From any zoom, such as 25 %, the large zoom button sets 1.0 and checks the 100 % command.
    pane_.SetZoom(25);
    pane_.zoomAction()->trigger();
    EXPECT_EQ(pane_.zoomButtonCaption(), QStringLiteral("Масштаб 100 %"));
    EXPECT_DOUBLE_EQ(pane_.pageView()->zoomFactor(), 1.0);
    EXPECT_TRUE(pane_.zoomCommand(100)->isChecked());
    // No command checked counts as page width: the next is 25 %.
    EXPECT_EQ(preview::NextZoom(0), 25);
}

TEST_F(PreviewPaneTest, NavigationMovesThePageAndTheStatusFollows) {
    Build(1000);
    const int count = pane_.pageCount();
    ASSERT_GT(count, 10);
    QSignalSpy status(&pane_, &PreviewPane::statusChanged);
    EXPECT_EQ(Status(), QStringLiteral("Страница: 1 из %1").arg(count));
    // On page 1 the first and prior commands are disabled. On the last page the next and last
    // commands are disabled.
    EXPECT_FALSE(pane_.firstPageAction()->isEnabled());
    EXPECT_FALSE(pane_.priorPageAction()->isEnabled());
    pane_.nextPageAction()->trigger();
    pane_.nextPageAction()->trigger();
    EXPECT_EQ(pane_.currentPage(), 3);
    EXPECT_EQ(Status(), QStringLiteral("Страница: 3 из %1").arg(count));
    // Each page move emits statusChanged, so two presses give at least two signals.
    EXPECT_GE(status.count(), 2);
    pane_.lastPageAction()->trigger();
    EXPECT_EQ(pane_.currentPage(), count);
    EXPECT_FALSE(pane_.nextPageAction()->isEnabled());
    EXPECT_FALSE(pane_.lastPageAction()->isEnabled());
    pane_.priorPageAction()->trigger();
    EXPECT_EQ(pane_.currentPage(), count - 1);
    pane_.firstPageAction()->trigger();
    EXPECT_EQ(pane_.currentPage(), 1);
    // The view shows the current page at its top.
    pane_.pageView()->goToPage(7);
    const auto& layout = pane_.pageView()->pageLayout();
    // scrollTop plus one gap falls inside page 7. goToPage therefore puts that page's top, after
    // the gap above it, at the top of the view.
    EXPECT_EQ(layout.pageAt(pane_.pageView()->scrollTop() + layout.gap()), 7);
}

TEST_F(PreviewPaneTest, PaintingDrawsOnlyThePagesInView) {
    // 20000 rows at 28 a page give about 715 pages, so nearly every page lies outside the view.
    Build(20000);
    PageView* view = pane_.pageView();
    ASSERT_GT(view->pageCount(), 600);
    view->grab();
    // The first grab renders only the one or two pages visible at the top.
    const int first = view->pagesRendered();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 2);
    view->goToPage(view->pageCount() - 3);
    view->grab();
    EXPECT_LE(view->pagesRendered() - first, 3);
    // The third grab adds no renders because the pages come from the cache, and the cache stays
    // within its byte budget.
    view->grab();  // painted again from the cache
    EXPECT_LE(view->pagesRendered() - first, 3);
    EXPECT_LE(view->cache().bytes(), view->cache().budget());

    // Dragging the scroll bar shows stand-ins; letting go draws the pages in view.
    const int before = view->pagesRendered();
    // While the slider is held down, a grab renders no page. After release, the next grab renders
    // the pages now in view.
    view->verticalScrollBar()->setSliderDown(true);
    view->goToPage(view->pageCount() / 2);
    view->grab();
    EXPECT_EQ(view->pagesRendered(), before);
    view->verticalScrollBar()->setSliderDown(false);
    view->grab();
    EXPECT_GT(view->pagesRendered(), before);
}

TEST_F(PreviewPaneTest, SearchFindsATextOnALatePageAndF3FindsTheNext) {
    Build(5000);
    const PreparedReport& report = pane_.host()->report();
    // pageOfRow gives a 0-based page, while currentPage counts from 1, hence late + 1 below.
    const int late = report.pageOfRow("rdsMaster", 4700);  // "row4701"
    ASSERT_GT(late, 100);
    QSignalSpy finished(&pane_, &PreviewPane::searchFinished);
    // A 1 ms slice makes the search run in many slices, which the processEvents loop inside
    // WaitUntil drives to the end.
    pane_.searchRunner()->sliceMs = 1;
    pane_.findAction()->trigger();
    EXPECT_TRUE(pane_.findBar()->isVisible());
    pane_.find(QStringLiteral("ROW4701"), Qt::CaseInsensitive, true);
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 1; }));
    // The first argument of searchFinished is whether a hit was found.
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    EXPECT_EQ(pane_.pageView()->highlightPage(), late);
    EXPECT_EQ(pane_.currentPage(), late + 1);

    // "row470" is in "row470" and "row4700".."row4709": F3 walks on from the last hit.
    pane_.find(QStringLiteral("row470"), Qt::CaseInsensitive, true);
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 2; }));
    const int firstHitPage = pane_.pageView()->highlightPage();
    // The next hit is searched from the last one, so it lies on the same page or a later one.
    EXPECT_TRUE(pane_.repeatSearch());
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 3; }));
    EXPECT_GE(pane_.pageView()->highlightPage(), firstHitPage);

    pane_.find(QStringLiteral("нет такого текста"), Qt::CaseInsensitive, true);
    ASSERT_TRUE(WaitUntil([&] { return finished.count() == 4; }));
    EXPECT_FALSE(finished.at(3).at(0).toBool());
    // A miss clears the highlight to -1.
    EXPECT_EQ(pane_.pageView()->highlightPage(), -1);
}

TEST_F(PreviewPaneTest, ThumbnailsAreDrawnOnlyWhenSeen) {
    Build(20000);
    ThumbnailView* thumbs = pane_.thumbnails();
    EXPECT_FALSE(thumbs->isVisible());
    pane_.thumbnailsAction()->trigger();
    EXPECT_TRUE(thumbs->isVisible());
    QCoreApplication::processEvents();  // the splitter gives the pane its room
    ASSERT_GT(thumbs->viewport()->height(), 100);
    thumbs->grab();
    EXPECT_GT(thumbs->thumbnailsRendered(), 0);
    // Only thumbnails in the visible strip are drawn, so fewer than 12 of more than 600 are
    // rendered.
    EXPECT_LT(thumbs->thumbnailsRendered(), 12);
    EXPECT_EQ(thumbs->pageCount(), pane_.pageCount());
    // The clicked index is 0-based, so thumbnail 300 makes the pane's current page 301 and the
    // strip's current page 300.
    emit thumbs->pageClicked(300);
    EXPECT_EQ(pane_.currentPage(), 301);
    EXPECT_EQ(thumbs->currentPage(), 300);
    pane_.thumbnailsAction()->trigger();
    EXPECT_FALSE(thumbs->isVisible());
}

TEST_F(PreviewPaneTest, CellHintsShowAsToolTips) {
    Build(50);
    PageView* view = pane_.pageView();
    pane_.SetZoom(100);
    view->firstPage();
    const auto& layout = view->pageLayout();
    // The name cell of the first row: title 40 + header 20, at 120 + a little.
    const int x = layout.pageLeft(0, view->viewport()->width()) + 130;
    // 70 below the page top is the middle of the first row, which spans 60 to 80 under the title
    // of 40 and the header of 20.
    const int y = int(layout.box(0).top - view->scrollTop()) + 70;
    QHelpEvent help(QEvent::ToolTip, QPoint(x, y), view->viewport()->mapToGlobal(QPoint(x, y)));
    QApplication::sendEvent(view->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Наименование строки"));
}

TEST_F(PreviewPaneTest, PrintingToAPdfPrinterGivesTheRunnersPageCount) {
    Build(700);
    QTemporaryDir dir;
    const PreparedReport& report = pane_.host()->report();
    const QString runner = dir.filePath(QStringLiteral("runner.pdf"));
    // The report written by WritePdf is the reference for the printed page count.
    ASSERT_TRUE(WritePdf(report, runner));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    printer.setOutputFileName(printed);
    int progress = 0;
    // The callback gets the pages done and always continues, so the last value it sees equals the
    // page count.
    ASSERT_TRUE(PrintPages(printer, report, {0, report.pageCount() - 1}, [&](int done, int) {
        progress = done;
        return true;
    }));
    EXPECT_EQ(progress, report.pageCount());
    EXPECT_EQ(PdfPages(printed), PdfPages(runner));
    EXPECT_EQ(PdfPages(printed), report.pageCount());

    // A page range and a cancel half-way.
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(3, 5);
    // The printer's 1-based range 3 to 5 becomes the 0-based span 2 to 4.
    const PageSpan span = PrinterPageSpan(printer, report.pageCount(), 0);
    EXPECT_EQ(span.first, 2);
    EXPECT_EQ(span.last, 4);
    const QString cancelled = dir.filePath(QStringLiteral("cancelled.pdf"));
    printer.setOutputFileName(cancelled);
    // The callback returns false once two pages are done, so PrintPages reports the cancel as
    // false.
    EXPECT_FALSE(PrintPages(printer, report, span, [](int done, int) { return done < 2; }));
}

TEST_F(PreviewPaneTest, ExportWithoutRowsIsRefusedAndWritesNothing) {
    Build(100);
    QTemporaryDir dir;
    RecordingMessenger messages;
    bool asked = false;
    ExportCommandHooks hooks;
    hooks.askOptions = [&](ExportChoice&) { return asked = true; };
    hooks.chooseFile = [&](const QString&) { return dir.filePath(QStringLiteral("x.xls")); };
    hooks.showProgress = false;
    // The callback returns false, so the command stops before askOptions is called and shows one
    // warning.
    const auto result = RunExportCommand(
        nullptr, pane_.host()->report(), 0, "Отчет", [] { return false; }, messages, hooks);
    EXPECT_FALSE(result.success);
    EXPECT_FALSE(asked);
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].caption, QStringLiteral("Внимание"));
    EXPECT_EQ(messages.messages()[0].text, QStringLiteral("Нет данных для иморта."));
    EXPECT_EQ(messages.messages()[0].icon, MessageIcon::Warning);
    // No file, not even a partial one, is written into the folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST_F(PreviewPaneTest, ExportWritesTheChosenPagesAndOpensTheFileWhenAsked) {
    Build(300);
    QTemporaryDir dir;
    RecordingMessenger messages;
    QString opened;
    QString file;
    ExportCommandHooks hooks;
    hooks.askOptions = [&](ExportChoice& c) {
        // The span {1, 2} covers two pages, so the PDF written last has 2 pages.
        c.span = {1, 2};
        c.openAfter = true;
        return true;
    };
    hooks.chooseFile = [&](const QString&) { return file; };
    hooks.openFile = [&](const QString& path) { opened = path; };
    hooks.showProgress = false;
    // Each format must succeed, create the chosen file, open it through the hook and show the
    // single success message.
    for (const char* name : {"pages.xls", "pages.xlsx", "pages.pdf"}) {
        file = dir.filePath(QString::fromLatin1(name));
        messages.clear();
        const auto result = RunExportCommand(
            nullptr, pane_.host()->report(), 0, "Отчет", [] { return true; }, messages, hooks);
        EXPECT_TRUE(result.success) << name << " " << result.error.toStdString();
        EXPECT_TRUE(QFile::exists(file)) << name;
        EXPECT_EQ(opened, file);
        EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Экспорт успешно завершен.")});
    }
    EXPECT_EQ(PdfPages(file), 2);
    // No ".part" file is left beside the finished file.
    EXPECT_FALSE(QFile::exists(file + QStringLiteral(".part")));

    // Without "open after export" the file is written and left closed; cancelling the options
    // writes nothing and says nothing.
    opened.clear();
    hooks.askOptions = [&](ExportChoice& c) {
        c.openAfter = false;
        return true;
    };
    file = dir.filePath(QStringLiteral("closed.xls"));
    RunExportCommand(
        nullptr, pane_.host()->report(), 0, "Отчет", [] { return true; }, messages, hooks);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(opened.isEmpty());
    messages.clear();
    // When askOptions returns false, the command writes no file and shows no message.
    hooks.askOptions = [](ExportChoice&) { return false; };
    file = dir.filePath(QStringLiteral("never.xls"));
    RunExportCommand(
        nullptr, pane_.host()->report(), 0, "Отчет", [] { return true; }, messages, hooks);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(PreviewPaneTest, CommandsAreNamedActionsAndRunModeDisablesThem) {
    Build(100);
    // Every run-mode command must carry a caption and an object name.
    for (QAction* a : pane_.runModeActions()) {
        EXPECT_FALSE(a->text().isEmpty());
        EXPECT_FALSE(a->objectName().isEmpty());
    }
    EXPECT_EQ(pane_.thumbnailsAction()->text(), QStringLiteral("Макет"));
    EXPECT_EQ(pane_.findAction()->text(), QStringLiteral("Поиск"));
    EXPECT_EQ(pane_.exportAction()->toolTip(), QStringLiteral("Экспорт в Excel"));
    EXPECT_EQ(pane_.findAgainAction()->shortcut(), QKeySequence(Qt::Key_F3));
    // setRunMode(true) disables each run-mode command, and setRunMode(false) enables them again.
    pane_.setRunMode(true);
    for (QAction* a : pane_.runModeActions())
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    pane_.setRunMode(false);
    EXPECT_TRUE(pane_.zoomAction()->isEnabled());
    EXPECT_TRUE(pane_.nextPageAction()->isEnabled());
}

}  // namespace
}  // namespace orvel::preview::test
