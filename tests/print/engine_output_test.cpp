/*
 * Tests for what a prepared report produces: text search and hit-testing, a plain-text dump, PDF
 * files, painted pages, full runs of the bundled templates, font substitution and auto-width
 * placement. Most tests build a Document from the fixture's helpers or a loaded template, attach
 * in-memory data sets by name, call Prepare once and then inspect the PreparedReport's pages and
 * items. Data sets are held by pointer, so each must outlive the Prepare call that reads it. The
 * PDF checks call the external pdftotext and pdffonts tools on the written file, and the first of
 * them is skipped when pdftotext is not on the path.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "engine_fixture.h"
#include "print/engine/PageRenderer.h"
#include "print/engine/TemplateLoader.h"
#include "print/engine/TextMetrics.h"
#include "support/DateFormat.h"

using namespace orvel::print;
using namespace orvel::print::test;

namespace {

// Five pages of 8 rows; the word "Таможня" only in row 20 (page 3).
struct FivePages {
    // Owns the document together with its rows, because the document only keeps a pointer to the
    // data set.
    Document doc;
    std::unique_ptr<MemoryDataSet> rows;
    FivePages() : rows(std::make_unique<MemoryDataSet>(QStringList{"n", "name"})) {
        // Forty rows at eight per page give exactly five pages; only row 20 carries the searched
        // word.
        for (int i = 1; i <= 40; ++i)
            rows->addRow(
                {i, i == 20 ? QStringLiteral("Таможня Москва") : QStringLiteral("Груз %1").arg(i)});
        // Content height 200 less the 40-high page footer leaves 160, which holds 8 master rows of
        // height 20.
        SetContentHeight(doc, 200);
        doc.addDataSet("rdsMaster", rows.get());
        Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
        master.dataSet = "rdsMaster";
        AddField(master, "mN", "rdsMaster", "n", 0, 50);
        AddField(master, "mName", "rdsMaster", "name", 50, 200).hint = "Наименование";
        // AddField returns the memo it just appended, so back() is that same name cell.
        master.memos.back().showHint = true;
        // The footer prints on every page, so each page has one text containing "из".
        AddMemo(AddBand(doc, "PageFooter", BandKind::PageFooter, 40), "mFoot",
                "[PAGE#] из [TOTALPAGES#]");
    }
};

}  // namespace

TEST(EngineOutput, SearchFindsAWordOnPageThreeOfFive) {
    FivePages rep;
    // Row 20 is the fourth row of rows 17–24 on the third page, which is page index 2.
    const PreparedReport r = Prepare(rep.doc);
    ASSERT_EQ(r.pageCount(), 5);
    const auto hits = SearchText(r, "таможня");
    ASSERT_EQ(hits.size(), 1);
    // Pages are counted from zero in hits.
    EXPECT_EQ(hits[0].page, 2);
    const PreparedItem& it = r.items[size_t(hits[0].item)];
    EXPECT_EQ(hits[0].rect, QRectF(it.x, it.y, it.w, it.h));
    EXPECT_FLOAT_EQ(it.x, 50);
    // With no page header, rows start at 0 and the fourth row sits at 3 × 20 = 60.
    EXPECT_FLOAT_EQ(it.y, 60);  // the fourth row of its page
    // The search is case-insensitive by default; the stored word begins with a capital, so a
    // case-sensitive search for the lower-case query finds nothing.
    EXPECT_TRUE(SearchText(r, "таможня", Qt::CaseSensitive).isEmpty());
    EXPECT_EQ(SearchText(r, "из").size(), 5);
    // The hint of the cell under a point.
    const int under = r.itemAt(2, QPointF(60, 70));
    // The point (60, 70) lies inside the name cell of row 20, which spans x 50–250 and y 60–80.
    ASSERT_GE(under, 0);
    EXPECT_EQ(r.hint(r.items[size_t(under)]).toString(), "Наименование");
    EXPECT_TRUE(r.items[size_t(under)].flags & ItemShowHint);
}

// Content height 60 less the 20-high footer fits two rows per page, so three rows make two pages.
TEST(EngineOutput, TextDumpHasOneLinePerBandAndFormFeedsBetweenPages) {
    Document doc;
    SetContentHeight(doc, 60);
    MemoryDataSet ds({"a", "b"});
    ds.addRow({"x", ""});
    ds.addRow({"y", "z"});
    ds.addRow({"w", "v"});
    doc.addDataSet("d", &ds);
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    AddField(mb, "mB", "d", "b", 100);  // created first but lies to the right
    AddField(mb, "mA", "d", "a", 0);
    AddMemo(AddBand(doc, "PageFooter", BandKind::PageFooter, 20), "mF", "p[PAGE#]\nline");
    const PreparedReport r = Prepare(doc);
    // Each band prints as its name and then its memo texts by x position joined by tabs; an empty
    // field still adds its tab, a newline inside a memo becomes a space, and pages are separated
    // by "\f\n".
    EXPECT_EQ(DumpText(r),
              "MasterData\tx\t\nMasterData\ty\tz\nPageFooter\tp1 line\n\f\n"
              "MasterData\tw\tv\nPageFooter\tp2 line\n");
}

// pdftotext emits one form feed per page, so the count of '\f' equals the page count of five.
TEST(EngineOutput, PdfKeepsCyrillicText) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext is not installed";
    FivePages rep;
    const PreparedReport r = Prepare(rep.doc);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("out.pdf");
    QString error;
    ASSERT_TRUE(WritePdf(r, pdf, &error)) << error.toStdString();
    QProcess p;
    // The "-" argument sends the extracted text to standard output.
    p.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Таможня Москва")) << text.left(400).toStdString();
    EXPECT_TRUE(text.contains("3 из 5"));
    EXPECT_EQ(text.count(QChar('\f')), 5);
    // A report with no pages cannot be written.
    EXPECT_FALSE(WritePdf(PreparedReport(), dir.filePath("empty.pdf"), &error));

    // Every font is embedded.
    QProcess fonts;
    fonts.start("pdffonts", {pdf});
    ASSERT_TRUE(fonts.waitForFinished(30000));
    // The first two lines of pdffonts output are the header and its rule.
    const QStringList lines = QString::fromUtf8(fonts.readAllStandardOutput()).split('\n');
    int checked = 0;
    // The type column can contain spaces, so the "emb" column is found by counting five tokens
    // back from the end, past sub, uni and the two-part object id.
    for (const QString& line : lines.mid(2)) {
        const QStringList cols = line.simplified().split(' ');
        if (cols.size() < 6)
            continue;
        EXPECT_EQ(cols[cols.size() - 5], "yes") << line.toStdString();
        ++checked;
    }
    // Guards against passing with no font lines parsed at all.
    EXPECT_GT(checked, 0);
}

TEST(EngineOutput, PdfIsWrittenWholeOrNotAtAll) {
    FivePages rep;
    const PreparedReport r = Prepare(rep.doc);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString pdf = dir.filePath("kept.pdf");
    {
        QFile older(pdf);
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.write("older report");
    }
    QString error;
    // Cancelled on the third page: the older file stays as it was and nothing else is left.
    EXPECT_FALSE(WritePdf(r, pdf, &error, [](int page) { return page < 2; }));
    QFile kept(pdf);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "older report");
    kept.close();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"kept.pdf"});
    // A folder that does not exist is an error with the path named.
    EXPECT_FALSE(WritePdf(r, dir.filePath("missing/out.pdf"), &error));
    EXPECT_TRUE(error.contains("missing/out.pdf")) << error.toStdString();

    // After a full run the older content is replaced by a complete PDF.
    ASSERT_TRUE(WritePdf(r, pdf, &error)) << error.toStdString();
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(kept.readAll().startsWith("%PDF"));
}

TEST(EngineOutput, PaintPageDrawsFillsFramesAndText) {
    Document doc;
    // Here the second argument sets the width, matching the 200 × 100 image painted below.
    SetContentHeight(doc, 100, 200);
    AddBand(doc, "ReportTitle", BandKind::ReportTitle, 40);
    Memo& m = AddMemo(doc.page.bands.back(), "mT", "ЖЖЖЖ", 10, 100, 30);
    m.fill = QColor(Qt::yellow);
    m.frame = {FrameAll, QColor(Qt::blue), 1};
    m.font.pixelSize = 20;
    const PreparedReport r = Prepare(doc);
    QImage img(200, 100, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, r, 0);
    p.end();
    // The 20-pixel font fills the top of the 30-high memo, so row 28 shows only the fill.
    EXPECT_EQ(img.pixelColor(100, 28), QColor(Qt::yellow));  // fill, below the text line
    EXPECT_EQ(img.pixelColor(5, 5), QColor(Qt::white));      // outside the memo
    // Counts dark pixels in the text line inside the memo; more than 20 means glyphs were drawn.
    int dark = 0;
    for (int x = 12; x < 100; ++x)
        for (int y = 2; y < 24; ++y)
            if (img.pixelColor(x, y).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 20);  // glyphs
}

TEST(EngineOutput, TemplateReportRunsEndToEnd) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mreport"));
    // Enough rows to run over at least three pages.
    auto rows = Numbered(120);
    doc.addDataSet("rdsMaster", rows.get());
    Band* master = doc.findBand("MasterData");
    master->dataSet = "rdsMaster";
    Memo* cell = doc.createMemo(*master);
    cell->dataSet = "rdsMaster";
    cell->dataField = "name";
    cell->width = 200;
    cell->height = 18.89765;
    cell->stretchMode = StretchMode::MaxHeight;
    // The template sets allowExpressions to false on mRTTop, so the bracketed text stays literal.
    doc.findMemo("mRTTop")->text = "Отчет [не выражение]";
    doc.findMemo("mRTBottom")->visible = false;
    doc.findMemo("mPageFooterFrame")->text = "[PAGE#] из [TOTALPAGES#]";
    doc.findMemo("mEReportDate")->text = "конец";
    const PreparedReport r = Prepare(doc);
    ASSERT_GE(r.pageCount(), 3);
    EXPECT_EQ(TextsOfBand(r, 0, "ReportTitle"), QStringList{"Отчет [не выражение]"});
    const int last = r.pageCount() - 1;
    // Each entry joins the memo texts of one printed band with '|'; the first part is the
    // page-number memo, which shows "N из N" on the last page.
    EXPECT_EQ(TextsOfBand(r, last, "PageFooter").first().split('|').first(),
              QString("%1 из %1").arg(r.pageCount()));
    EXPECT_TRUE(BandsOnPage(r, last).contains("ReportFooter"));
    int rowsSeen = 0;
    // Summing the rows placed on every page checks that each of the 120 rows is printed exactly
    // once.
    for (int p = 0; p < r.pageCount(); ++p)
        rowsSeen += r.rowsOnPage("rdsMaster", p).size();
    EXPECT_EQ(rowsSeen, 120);
}

TEST(EngineOutput, GroupedAndDetailedTemplatesLinkTheirBands) {
    // mgreport: groups by "grp" with a count in the group footer.
    {
        Document doc;
        ASSERT_TRUE(LoadTemplate(doc, "mgreport"));
        // Six rows split into two groups of three, as the footer counts below show.
        auto rows = Numbered(6, "G", 3);
        doc.addDataSet("rdsMaster", rows.get());
        doc.findBand("MasterData")->dataSet = "rdsMaster";
        Band* gh = doc.findBand("GroupHeader");
        gh->condition = "<rdsMaster.\"grp\">";
        Memo* g = doc.createMemo(*gh);
        g->dataSet = "rdsMaster";
        g->dataField = "grp";
        g->onAfterData = "AfterDataRecalcPos";
        g->autoWidth = true;
        g->height = 18.9;
        Memo* f = doc.createMemo(*doc.findBand("GroupFooter"));
        f->text = "[COUNT(MasterData)]";
        f->width = 100;
        f->height = 18.9;
        const PreparedReport r = Prepare(doc);
        ASSERT_EQ(r.pageCount(), 1);
        // The leading '|' is the empty text of the template's frame memo, which comes before the
        // memo created here.
        EXPECT_EQ(TextsOfBand(r, 0, "GroupHeader"), QStringList({"|G1", "|G2"}));
        EXPECT_EQ(TextsOfBand(r, 0, "GroupFooter"), QStringList({"|3", "|3"}));
    }
    // mdreport: detail and sub-detail footers follow their own data bands.
    {
        Document doc;
        ASSERT_TRUE(LoadTemplate(doc, "mdreport"));
        MemoryDataSet master({"declid"});
        master.addRow({1});
        MemoryDataSet detail({"declid", "number"});
        detail.addRow({1, 1});
        detail.addRow({1, 2});
        // Detail rows are filtered to those whose declid equals the current master row's declid.
        detail.setMaster(&master, {"declid"}, {"declid"});
        MemoryDataSet sub({"declid", "number", "v"});
        // Only the second detail row has a sub-detail row, and its v of 4 is the expected sum.
        sub.addRow({1, 2, 4});
        sub.setMaster(&detail, {"declid", "number"}, {"declid", "number"});
        doc.addDataSet("rdsMaster", &master);
        doc.addDataSet("rdsDetail", &detail);
        doc.addDataSet("rdsSubDetail", &sub);
        doc.findBand("MasterData")->dataSet = "rdsMaster";
        doc.findBand("DetailData")->dataSet = "rdsDetail";
        // Without this the first detail row, which has no sub-detail rows, would not print.
        doc.findBand("DetailData")->printIfDetailEmpty = true;
        doc.findBand("SubDetailData")->dataSet = "rdsSubDetail";
        Memo* df = doc.createMemo(*doc.findBand("DetailFooter"));
        df->text = "[COUNT(DetailData)]";
        df->width = 50;
        Memo* sf = doc.createMemo(*doc.findBand("SubDetailFooter"));
        sf->text = "[SUM(<rdsSubDetail.\"v\">,SubDetailData)]";
        sf->width = 50;
        const PreparedReport r = Prepare(doc);
        QStringList names = BandsOnPage(r, 0);
        names.removeAll("ReportTitle");
        // The sub-detail section follows the second detail row, its footer comes before the detail
        // footer, and the detail footer counts both detail rows.
        EXPECT_EQ(names.join(",").toStdString(),
                  "PageHeader,MasterData,DetailHeader,DetailData,DetailData,SubDetailHeader,"
                  "SubdetailData,SubDetailFooter,DetailFooter,ReportSummary,ReportFooter,"
                  "PageFooter");
        EXPECT_EQ(TextsOfBand(r, 0, "SubDetailFooter"), QStringList{"4"});
        EXPECT_EQ(TextsOfBand(r, 0, "DetailFooter"), QStringList{"2"});
    }
}

// MakeFont picks the family that is actually installed for each Windows name, so the test depends
// on these fonts being present.
TEST(EngineOutput, WindowsFontNamesMeasureWithMetricCompatibleFonts) {
    struct Case {
        const char* windows;
        const char* installed;
    };
    for (const Case& c : {Case{"Arial", "Liberation Sans"},
                          Case{"Times New Roman", "Liberation Serif"}, Case{"Calibri", "Carlito"},
                          Case{"Cambria", "Liberation Serif"}, Case{"Tahoma", "DejaVu Sans"}}) {
        FontSpec spec;
        spec.name = c.windows;
        EXPECT_EQ(QFontInfo(MakeFont(spec)).family(), c.installed) << c.windows;
    }
}

TEST(EngineOutput, AutoWidthMemosHugTheirSide) {
    // Keeps the dd.mm.yyyy format in effect for [DATE] while this object lives.
    orvel::ProcessDateFormat dates;  // the program's dd.mm.yyyy
    Document doc;
    SetContentHeight(doc, 100, 400);
    Band& footer = AddBand(doc, "PageFooter", BandKind::PageFooter, 20);
    Memo& date = AddMemo(footer, "mRDate", "[DATE]", 50, 95);
    date.align = MemoAlign::Left;
    date.autoWidth = true;
    date.gapX = 5;
    Memo& time = AddMemo(footer, "mRTime", "[TIME]", 300, 95);
    time.align = MemoAlign::Right;
    time.autoWidth = true;
    time.gapX = 5;
    time.hAlign = HAlign::Right;
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.items.size(), 2u);
    const PreparedItem &d = r.items[0], &t = r.items[1];
    EXPECT_EQ(r.text(d).toString(), "17.05.2024");
    EXPECT_EQ(r.text(t).toString(), "14:30:05");
    // The left-aligned date moves from x 50 to the band's left edge.
    EXPECT_FLOAT_EQ(d.x, 0);
    // The right-aligned time moves from x 300 so that its right edge meets the band width of 400.
    EXPECT_NEAR(t.x + t.w, 400, 0.01);
    const FontMeasure& fm = MeasureFor(FontSpec{});
    // The auto width is the measured text width plus the gap of 5 on each side.
    EXPECT_NEAR(d.w, fm.width(u"17.05.2024") + 10, 0.01);
}

TEST(EngineOutput, RichCellsPaintAndFollowMovedRows) {
    Document doc;
    SetContentHeight(doc, 110, 200);
    auto rows = Numbered(5);
    doc.addDataSet("d", rows.get());
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    // Five rows take 100 of the 110 content height, and the 20-high footer does not fit after
    // them; keepFooter moves the last row to page 2 with the footer.
    mb.keepFooter = true;
    Memo& html = AddMemo(mb, "mH", "<b>ЖЖ</b><i>[<d.\"n\">]</i>", 0, 150);
    html.allowHtmlTags = true;
    html.font.pixelSize = 16;
    AddMemo(AddBand(doc, "Footer", BandKind::Footer, 20), "mF", "end");
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.pageCount(), 2);
    // The last row moved to page 2 together with the footer; its markup moved with it.
    const PreparedPage& second = r.pages[1];
    const uint32_t moved = second.firstItem;
    EXPECT_EQ(r.text(r.items[moved]).toString(), "ЖЖ5");
    // The markup is kept per item with the field expression replaced, so it moves along with the
    // row.
    EXPECT_EQ(r.markup(moved).toString(), "<b>ЖЖ</b><i>5</i>");
    // Five matches means the moved row was not printed on both pages.
    EXPECT_EQ(DumpText(r).count("ЖЖ"), 5);

    QImage img(200, 110, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    PaintPage(p, r, 1);
    p.end();
    int dark = 0;
    // The moved row is the first item on page 2, so its glyphs fall in the top 20 pixels.
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 20; ++y)
            if (img.pixelColor(x, y).lightness() < 100)
                ++dark;
    EXPECT_GT(dark, 20);
}
