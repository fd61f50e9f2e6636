/*
 * Tests how LayoutEngine splits fixed-height bands into pages, and the values it prints. Each test
 * builds a Document with the fixture helpers, registers MemoryDataSets by name, and adds bands in
 * print order; Prepare then runs the engine with a Russian locale and a fixed run time. The
 * PreparedReport is checked through page counts, band names per page, item texts, row numbers per
 * page, item geometry and styles. The tests cover exact fits, stepped and stopped runs,
 * stretching, keep rules, groups, aggregates with their flags, cell formatting, callbacks, and
 * error reporting.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"

using namespace orvel::print;
using namespace orvel::print::test;

namespace {

// Title 40, page header 20, page footer 20, master rows 20 on a page 200 high:
// page 1 holds 6 rows (60..180), later pages 8 rows (20..180).
struct SimpleReport {
    // The Document refers to the data set through rows.get(), so the report owns the rows for as
    // long as the Document is laid out.
    Document doc;
    std::unique_ptr<MemoryDataSet> rows;

    explicit SimpleReport(int n) : rows(Numbered(n)) {
        SetContentHeight(doc, 200);
        doc.addDataSet("rdsMaster", rows.get());
        AddMemo(AddBand(doc, "ReportTitle", BandKind::ReportTitle, 40), "mTitle", "Title");
        AddMemo(AddBand(doc, "PageHeader", BandKind::PageHeader, 20), "mHead", "Caption");
        Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
        master.dataSet = "rdsMaster";
        AddField(master, "mN", "rdsMaster", "n");
        // The summary sums n over all master rows: 1 + ... + 25 = 325 for the 25-row report.
        AddMemo(AddBand(doc, "ReportSummary", BandKind::ReportSummary, 30), "mSum",
                "[SUM(<rdsMaster.\"n\">,MasterData)]");
        // The footer prints the page number and the total page count.
        AddMemo(AddBand(doc, "PageFooter", BandKind::PageFooter, 20), "mFoot",
                "[PAGE#] из [TOTALPAGES#]");
    }
};

// Inclusive on both ends: Range(0, 5) holds six record numbers.
QVector<int> Range(int from, int to) {
    QVector<int> v;
    for (int i = from; i <= to; ++i)
        v << i;
    return v;
}

}  // namespace

// 25 rows split 6 + 8 + 8 + 3. The last page holds header 20 and three rows ending at 80, then the
// summary to 110, which is still above the footer at 180.
TEST(EngineLayout, FixedHeightsGiveExactPagesAndRowsPerPage) {
    SimpleReport rep(25);
    const PreparedReport r = Prepare(rep.doc);
    ASSERT_EQ(r.pageCount(), 4);
    // Record numbers are 0-based.
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 0), Range(0, 5));
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 1), Range(6, 13));
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 2), Range(14, 21));
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 3), Range(22, 24));
    EXPECT_EQ(r.pageOfRow("rdsMaster", 13), 1);
    EXPECT_EQ(BandsOnPage(r, 0).mid(0, 3),
              QStringList({"ReportTitle", "PageHeader", "MasterData"}));
    EXPECT_EQ(BandsOnPage(r, 1).first(), "PageHeader");
    EXPECT_EQ(BandsOnPage(r, 3).mid(4), QStringList({"ReportSummary", "PageFooter"}));
    EXPECT_EQ(TextsOfBand(r, 3, "ReportSummary"), QStringList{"325"});
    // The page footer sits on the bottom edge of every page.
    const PreparedPage& last = r.pages[3];
    const PreparedBand& footer = r.bands[last.firstBand + last.bandCount - 1];
    EXPECT_FLOAT_EQ(footer.top, 180);
}

// The first page already shows the final total of 4, so the total page count is filled in once
// layout has finished.
TEST(EngineLayout, PageOfPageCountOnFirstAndLastPage) {
    SimpleReport rep(25);
    const PreparedReport r = Prepare(rep.doc);
    EXPECT_EQ(TextsOfBand(r, 0, "PageFooter"), QStringList{"1 из 4"});
    EXPECT_EQ(TextsOfBand(r, 3, "PageFooter"), QStringList{"4 из 4"});
}

// The summary is hidden so that only rows fill the body. Six rows end exactly at 180, the footer's
// top, with no break; a seventh moves alone to page 2.
TEST(EngineLayout, ExactFitDoesNotBreakAndOneMoreRowDoes) {
    SimpleReport six(6);
    six.doc.findBand("ReportSummary")->visible = false;
    EXPECT_EQ(Prepare(six.doc).pageCount(), 1);
    SimpleReport seven(7);
    seven.doc.findBand("ReportSummary")->visible = false;
    const PreparedReport r = Prepare(seven.doc);
    EXPECT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 1), QVector<int>{6});
}

// Stepped layout must give the same text dump as one full run. The lower bound on steps holds if
// each step(2) lays out up to two of the report's 13 pages.
TEST(EngineLayout, SteppedLayoutMatchesAndCanStop) {
    SimpleReport rep(100);
    const PreparedReport whole = Prepare(rep.doc);

    SimpleReport again(100);
    LayoutEngine engine(again.doc);
    engine.setLocale(QLocale(QLocale::Russian));
    engine.setRunDateTime(QDateTime(QDate(2024, 5, 17), QTime(14, 30, 5)));
    ASSERT_TRUE(engine.start());
    int steps = 0;
    while (engine.step(2))
        ++steps;
    EXPECT_GE(steps, whole.pageCount() / 2 - 1);
    EXPECT_EQ(DumpText(engine.result()), DumpText(whole));

    // A time slice of zero still makes progress, one action at a time.
    SimpleReport sliced(25);
    LayoutEngine timed(sliced.doc);
    ASSERT_TRUE(timed.start());
    int slices = 0;
    // The second argument is the time slice. With 0 each call still advances, so 25 rows need more
    // than 25 calls.
    while (timed.step(0, 0))
        ++slices;
    EXPECT_GT(slices, 25);
    EXPECT_EQ(timed.result().pageCount(), 4);

    SimpleReport stopped(100);
    LayoutEngine partial(stopped.doc);
    ASSERT_TRUE(partial.start());
    // step(3) followed by stop leaves three finished pages and the one being filled. After a stop
    // the engine counts as finished, and step returns false.
    EXPECT_TRUE(partial.step(3));
    partial.stop();
    EXPECT_TRUE(partial.finished());
    EXPECT_TRUE(partial.stopped());
    EXPECT_EQ(partial.result().pageCount(), 4);  // three whole pages and the one being filled
    EXPECT_FALSE(partial.step(1));
}

// Only the middle row's text wraps in the 80-unit cell. Its band grows past three lines of 14, and
// the following band starts right at its bottom, so no gap or overlap is left.
TEST(EngineLayout, StretchedRowsGrowWithTheirText) {
    Document doc;
    SetContentHeight(doc, 1000);
    MemoryDataSet ds({"t"});
    ds.addRow({"short"});
    ds.addRow({"a long text that has to wrap over several lines in a narrow cell"});
    ds.addRow({"short"});
    doc.addDataSet("d", &ds);
    Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    master.dataSet = "d";
    master.stretched = true;
    Memo& text = AddField(master, "mT", "d", "t", 0, 80);
    text.stretchMode = StretchMode::MaxHeight;
    Memo& other = AddMemo(master, "mO", "x", 80, 40, 18);
    other.stretchMode = StretchMode::MaxHeight;
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.bands.size(), 3u);
    const PreparedBand &a = r.bands[0], &b = r.bands[1], &c = r.bands[2];
    EXPECT_FLOAT_EQ(a.height, 20);
    EXPECT_GT(b.height, 3 * 14);
    EXPECT_FLOAT_EQ(b.top, a.top + a.height);
    EXPECT_FLOAT_EQ(c.top, b.top + b.height);
    // smMaxHeight: the short neighbour grows to the band's height.
    EXPECT_FLOAT_EQ(r.items[b.firstItem + 1].h, b.height);
}

// Run once with the description hidden and once shown. Width alignment widens the title from 300
// to the full 400 content width, and ActualHeight shrinks its 53 units to one line.
TEST(EngineLayout, ActualHeightShiftAndShrinkOfTheTitle) {
    for (bool withDescription : {false, true}) {
        Document doc;
        SetContentHeight(doc, 1000);
        Band& title = AddBand(doc, "ReportTitle", BandKind::ReportTitle, 98);
        title.stretched = true;
        Memo& top = AddMemo(title, "mRTTop", "Title", 0, 300, 53);
        top.align = MemoAlign::Width;
        top.stretchMode = StretchMode::ActualHeight;
        top.allowExpressions = false;
        Memo& bottom = AddMemo(title, "mRTBottom", "Description", 0, 300, 41);
        bottom.top = 57;
        bottom.align = MemoAlign::Width;
        bottom.shiftMode = ShiftMode::WhenOverlapped;
        bottom.stretchMode = StretchMode::ActualHeight;
        bottom.visible = withDescription;
        const PreparedReport r = Prepare(doc);
        ASSERT_EQ(r.bands.size(), 1u);
        const PreparedBand& b = r.bands[0];
        ASSERT_EQ(b.itemCount, withDescription ? 2u : 1u);
        const PreparedItem& t = r.items[b.firstItem];
        EXPECT_FLOAT_EQ(t.w, 400);  // baWidth: the full content width
        EXPECT_LT(t.h, 30);         // one line of text
        // When shown, the description is shifted below the shrunk title, and the band ends at its
        // bottom. Otherwise the band shrinks to the title alone.
        if (withDescription)
            EXPECT_FLOAT_EQ(b.height, r.items[b.firstItem + 1].y + r.items[b.firstItem + 1].h);
        else
            EXPECT_FLOAT_EQ(b.height, t.h);  // the band keeps only the title
    }
}

// Without keepFooter all five rows stay on page 1 and the footer stands alone on page 2. With it,
// row 5 moves with the footer, so page 1 holds rows 0 to 3.
TEST(EngineLayout, KeepFooterMovesTheLastRowWithTheFooter) {
    // 5 rows of 20 end at 100 on a body of 110; the footer (20) does not fit.
    for (bool keep : {false, true}) {
        Document doc;
        SetContentHeight(doc, 110);
        auto rows = Numbered(5);
        doc.addDataSet("d", rows.get());
        Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
        master.dataSet = "d";
        master.keepFooter = keep;
        AddField(master, "mN", "d", "n");
        AddMemo(AddBand(doc, "MasterFooter", BandKind::Footer, 20), "mF", "end");
        const PreparedReport r = Prepare(doc);
        ASSERT_EQ(r.pageCount(), 2);
        EXPECT_EQ(r.rowsOnPage("d", 0), keep ? Range(0, 3) : Range(0, 4));
        EXPECT_EQ(BandsOnPage(r, 1), keep ? QStringList({"MasterData", "MasterFooter"})
                                          : QStringList({"MasterFooter"}));
    }
}

// Master 70 plus header 20 reach 90, and the first detail row would end at 110. With keepHeader
// the header moves to page 2 with that row; all three detail rows fit on page 2 either way.
TEST(EngineLayout, KeepHeaderMovesTheHeaderWithTheFirstRow) {
    // Master rows of 30 then a detail header (20) and detail rows (20) on a body of 100.
    for (bool keep : {false, true}) {
        Document doc;
        SetContentHeight(doc, 100);
        MemoryDataSet master({"id"});
        master.addRow({1});
        MemoryDataSet detail({"id", "v"});
        for (int i = 0; i < 3; ++i)
            detail.addRow({1, i});
        detail.setMaster(&master, {"id"}, {"id"});
        doc.addDataSet("m", &master);
        doc.addDataSet("d", &detail);
        Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 70);
        mb.dataSet = "m";
        AddMemo(AddBand(doc, "DetailHeader", BandKind::Header, 20), "mH", "head");
        Band& db = AddBand(doc, "DetailData", BandKind::DetailData, 20);
        db.dataSet = "d";
        db.keepHeader = keep;
        AddField(db, "mV", "d", "v");
        const PreparedReport r = Prepare(doc);
        ASSERT_EQ(r.pageCount(), 2);
        EXPECT_EQ(BandsOnPage(r, 0),
                  keep ? QStringList({"MasterData"}) : QStringList({"MasterData", "DetailHeader"}));
        EXPECT_EQ(BandsOnPage(r, 1).first(), keep ? "DetailHeader" : "DetailData");
        EXPECT_EQ(r.rowsOnPage("d", 1), Range(0, 2));
    }
}

// The title ends at 60, and the first row with its child ends at exactly 100. The next row and its
// child start page 2.
TEST(EngineLayout, KeepChildAndKeepTogether) {
    // KeepChild: a row (20) and its child (20) with only 20 left move together.
    Document doc;
    SetContentHeight(doc, 100);
    auto rows = Numbered(3);
    doc.addDataSet("d", rows.get());
    AddBand(doc, "Top", BandKind::ReportTitle, 60);
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    mb.keepChild = true;
    mb.child = "Extra";
    AddField(mb, "mN", "d", "n");
    AddMemo(AddBand(doc, "Extra", BandKind::Child, 20), "mX", "child");
    const PreparedReport r = Prepare(doc);
    EXPECT_EQ(BandsOnPage(r, 0), QStringList({"Top", "MasterData", "Extra"}));
    EXPECT_EQ(BandsOnPage(r, 1).first(), "MasterData");

    // KeepTogether: a detail list of three rows that no longer fits starts on a new page.
    Document doc2;
    SetContentHeight(doc2, 100);
    MemoryDataSet master({"id"});
    master.addRow({1});
    master.addRow({2});
    MemoryDataSet detail({"id"});
    for (int i = 0; i < 3; ++i) {
        detail.addRow({1});
        detail.addRow({2});
    }
    detail.setMaster(&master, {"id"}, {"id"});
    doc2.addDataSet("m", &master);
    doc2.addDataSet("d", &detail);
    AddBand(doc2, "MasterData", BandKind::MasterData, 20).dataSet = "m";
    Band& db = AddBand(doc2, "DetailData", BandKind::DetailData, 20);
    db.dataSet = "d";
    db.keepTogether = true;
    const PreparedReport r2 = Prepare(doc2);
    ASSERT_EQ(r2.pageCount(), 2);
    EXPECT_EQ(r2.rowsOnPage("m", 0), QVector<int>({0, 1}));
    EXPECT_EQ(BandsOnPage(r2, 0),
              QStringList({"MasterData", "DetailData", "DetailData", "DetailData", "MasterData"}));
    EXPECT_EQ(r2.rowsOnPage("d", 1).size(), 3);
}

// Header 20 plus four rows fill the 100 body. Page 2 repeats the header with the current group
// value G1, followed by rows 4 to 7.
TEST(EngineLayout, GroupHeaderReprintedOnContinuationPages) {
    Document doc;
    SetContentHeight(doc, 100);
    auto rows = Numbered(8, "G", 8);  // one group of eight rows
    doc.addDataSet("rdsMaster", rows.get());
    Band& gh = AddBand(doc, "GroupHeader", BandKind::GroupHeader, 20);
    gh.condition = "<rdsMaster.\"grp\">";
    gh.reprintOnNewPage = true;
    AddField(gh, "mG", "rdsMaster", "grp");
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "rdsMaster";
    AddField(mb, "mN", "rdsMaster", "n");
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(BandsOnPage(r, 0).count("GroupHeader"), 1);
    EXPECT_EQ(BandsOnPage(r, 1).first(), "GroupHeader");
    EXPECT_EQ(TextsOfBand(r, 1, "GroupHeader"), QStringList{"G1"});
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 0), Range(0, 3));
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 1), Range(4, 7));
}

// Groups G1 (rows 1 to 3) and G2 (rows 4 to 6), with G2 starting a new page. Each footer shows the
// sum of amount (6, then 15), the name of the group's last row, the count 3, and the average of n
// (2,00 and 5,00). The summary covers all rows: 21 and 6.
TEST(EngineLayout, GroupStartsNewPageAndAggregatesPerGroup) {
    Document doc;
    SetContentHeight(doc, 400);
    auto rows = Numbered(6, "G", 3);  // groups G1 (1..3) and G2 (4..6)
    doc.addDataSet("rdsMaster", rows.get());
    Band& gh = AddBand(doc, "GroupHeader", BandKind::GroupHeader, 20);
    gh.condition = "<rdsMaster.\"grp\">";
    gh.startNewPage = true;
    AddField(gh, "mG", "rdsMaster", "grp");
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "rdsMaster";
    AddField(mb, "mN", "rdsMaster", "n");
    Band& gf = AddBand(doc, "GroupFooter", BandKind::GroupFooter, 20);
    AddMemo(gf, "mS", "[SUM(<rdsMaster.\"amount\">,MasterData,1)]");
    AddField(gf, "mLast", "rdsMaster", "name", 300);
    AddMemo(gf, "mC", "[COUNT(MasterData)]", 100);
    Memo& avg = AddMemo(gf, "mA", "[AVG(<rdsMaster.\"n\">,MasterData)]", 200);
    avg.displayFormat = {FormatKind::Numeric, "%2.2n"};
    Band& sum = AddBand(doc, "ReportSummary", BandKind::ReportSummary, 20);
    AddMemo(sum, "mTotal", "[SUM(<rdsMaster.\"n\">,MasterData,1)] [COUNT(MasterData)]");
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 0), Range(0, 2));
    EXPECT_EQ(r.rowsOnPage("rdsMaster", 1), Range(3, 5));
    EXPECT_EQ(TextsOfBand(r, 0, "GroupFooter"), QStringList{"6|row3|3|2,00"});
    EXPECT_EQ(TextsOfBand(r, 1, "GroupFooter"), QStringList{"15|row6|3|5,00"});
    EXPECT_EQ(TextsOfBand(r, 1, "ReportSummary"), QStringList{"21 6"});
}

// Master 2 has no detail rows, and printIfDetailEmpty decides whether its row prints at all.
// Footers appear only for masters with details: 10 + 5 = 15 over 2 rows, average 7,5; then 7 over
// 1. An unprinted master row is also missing from rowsOnPage.
TEST(EngineLayout, DetailFooterAggregatesPerMasterRowAndEmptyDetail) {
    for (bool printEmpty : {false, true}) {
        Document doc;
        SetContentHeight(doc, 1000);
        MemoryDataSet master({"id"});
        for (int i = 1; i <= 3; ++i)
            master.addRow({i});
        MemoryDataSet detail({"id", "v"});
        detail.addRow({1, 10});
        detail.addRow({1, 5});
        detail.addRow({3, 7});  // master 2 has no detail rows
        detail.setMaster(&master, {"id"}, {"id"});
        doc.addDataSet("rdsMaster", &master);
        doc.addDataSet("rdsDetail", &detail);
        Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
        mb.dataSet = "rdsMaster";
        mb.printIfDetailEmpty = printEmpty;
        AddField(mb, "mId", "rdsMaster", "id");
        AddBand(doc, "DetailHeader", BandKind::Header, 20);
        Band& db = AddBand(doc, "DetailData", BandKind::DetailData, 20);
        db.dataSet = "rdsDetail";
        AddField(db, "mV", "rdsDetail", "v");
        AddMemo(AddBand(doc, "DetailFooter", BandKind::Footer, 20), "mS",
                "[SUM(<rdsDetail.\"v\">,DetailData,)]/[COUNT(DetailData)]/"
                "[AVG(<rdsDetail.\"v\">,DetailData)]");
        const PreparedReport r = Prepare(doc);
        EXPECT_EQ(TextsOfBand(r, 0, "MasterData"),
                  printEmpty ? QStringList({"1", "2", "3"}) : QStringList({"1", "3"}));
        EXPECT_EQ(TextsOfBand(r, 0, "DetailFooter"), QStringList({"15/2/7,5", "7/1/7"}));
        EXPECT_EQ(r.rowsOnPage("rdsMaster", 0),
                  printEmpty ? QVector<int>({0, 1, 2}) : QVector<int>({0, 2}));
    }
}

// Expected texts: a repeated "same" is suppressed on row 2. The Boolean format maps true and false
// to its two words. A null date and 0.0 are hidden as zeros, and 2.5 prints as 2,5. The frame memo
// is empty. The HTML memo shows its text with tags removed and the entity decoded.
TEST(EngineLayout, CellFormattingRules) {
    Document doc;
    SetContentHeight(doc, 1000);
    MemoryDataSet ds({"s", "b", "d", "x"});
    ds.addRow({"same", true, QDate(2024, 1, 2), 0.0});
    ds.addRow({"same", false, QDate(), 2.5});
    ds.addRow({"other", true, QDate(2024, 1, 3), 0.0});
    doc.addDataSet("d", &ds);
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    AddField(mb, "mS", "d", "s").suppressRepeated = true;
    AddField(mb, "mB", "d", "b", 100).displayFormat = {FormatKind::Boolean, "нет,да"};
    Memo& date = AddField(mb, "mD", "d", "d", 200);
    date.displayFormat = {FormatKind::DateTime, "dd.mm.yyyy"};
    date.hideZeros = true;
    Memo& num = AddField(mb, "mX", "d", "x", 300);
    num.displayFormat = {FormatKind::Numeric, "%g"};
    num.hideZeros = true;
    Memo& frame = AddMemo(mb, "mFrame", "", 0, 400);
    frame.highlight = {"<Line#> mod 2 = 0", QColor("#BFBFBF")};
    Memo& html = AddMemo(mb, "mHtml", "<b>bold</b> &amp; plain", 0, 50);
    html.allowHtmlTags = true;
    const PreparedReport r = Prepare(doc);
    EXPECT_EQ(TextsOfBand(r, 0, "MasterData"),
              QStringList({"same|да|02.01.2024|||bold & plain", "|нет||2,5||bold & plain",
                           "other|да|03.01.2024|||bold & plain"}));
    // Item 4 of each band is the frame memo. Only the second row, where Line# is 2, matches "mod 2
    // = 0", so only that row gets the fill.
    auto fillOf = [&](int band) {
        const PreparedBand& b = r.bands[size_t(band)];
        return r.styles[r.items[b.firstItem + 4].style].fill;
    };
    EXPECT_FALSE(fillOf(0).isValid());
    EXPECT_EQ(fillOf(1), QColor("#BFBFBF"));
    EXPECT_FALSE(fillOf(2).isValid());
    // The HTML memo is flagged as rich and keeps its original markup, while the plain memo before
    // it has no markup.
    const uint32_t htmlIndex = r.bands[0].firstItem + 5;
    EXPECT_TRUE(r.items[htmlIndex].flags & ItemRich);
    EXPECT_EQ(r.markup(htmlIndex).toString(), "<b>bold</b> &amp; plain");
    EXPECT_TRUE(r.markup(htmlIndex - 1).isEmpty());
}

TEST(EngineLayout, ValueCallbackVariablesAndAfterDataProcedure) {
    Document doc;
    SetContentHeight(doc, 1000);
    auto rows = Numbered(2);
    doc.addDataSet("rdsMaster", rows.get());
    doc.addCategory(" OrvelReport");
    doc.addVariable("varnumblanks", 0);
    doc.addVariable("varf31goodname", QString());
    // The callback answers varnumblanks from the current row's n times 10, giving 10 and 20. Both
    // bracket forms resolve through it. varf31goodname is declared but left empty.
    doc.valueCallback = [&](const QString& name, QVariant& v) {
        if (name.compare("varnumblanks", Qt::CaseInsensitive) == 0)
            v = rows->value(rows->fieldIndex("n")).toInt() * 10;
    };
    doc.scriptVariables.push_back({"varlastwidth", "real", 0.0});
    // The group condition reads grp, which is empty on both rows, so one group header prints as
    // band 0.
    Band& gh = AddBand(doc, "GroupHeader", BandKind::GroupHeader, 20);
    gh.condition = "<rdsMaster.\"grp\">";
    Memo& g0 = AddMemo(gh, "mG0", "first", 300, 100);
    g0.tag = 0;
    g0.autoWidth = true;
    g0.gapX = 10;
    g0.onAfterData = "AfterDataRecalcPos";
    Memo& g1 = AddMemo(gh, "mG1", "second", 0, 100);
    g1.tag = 1;
    g1.autoWidth = true;
    g1.gapX = 10;
    g1.onAfterData = "AfterDataRecalcPos";
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "rdsMaster";
    AddMemo(mb, "mV", "[varnumblanks]/[<varnumblanks>]/[varf31goodname]|");
    // After the group header's data, the first memo ends at x 0 with a style gap of 5. The second
    // memo starts at the first one's width less 5.
    const PreparedReport r = Prepare(doc);
    EXPECT_EQ(TextsOfBand(r, 0, "MasterData"), QStringList({"10/10/|", "20/20/|"}));
    const PreparedBand& hb = r.bands[0];
    const PreparedItem &a = r.items[hb.firstItem], &b = r.items[hb.firstItem + 1];
    EXPECT_FLOAT_EQ(a.x, 0);
    EXPECT_EQ(r.styles[a.style].gapX, 5);
    // The second memo starts where the first one's text (plus its gap) ended.
    EXPECT_NEAR(b.x, a.w - 5, 0.01);
}

// An unknown data set and an expression that fails to compile give two errors, yet one page still
// prints. The bad memo text appears verbatim.
TEST(EngineLayout, UnknownDataSetsAndBadExpressionsAreReported) {
    Document doc;
    SetContentHeight(doc, 100);
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "nosuch";
    AddMemo(AddBand(doc, "ReportSummary", BandKind::ReportSummary, 20), "mBad", "[1 +]");
    QStringList errors;
    const PreparedReport r = Prepare(doc, &errors);
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(r.pageCount(), 1);
    EXPECT_EQ(TextsOfBand(r, 0, "ReportSummary"), QStringList{"[1 +]"});
}

// Per detail row the order is sub-detail header, its rows, then its footer. The detail footer
// comes once after all detail rows of a master. Line# restarts at 1 for each sub-detail block.
// Sums: 5.5 + 4.5 = 10, and the 7.0 amount prints as 7.
TEST(EngineLayout, ThreeLevelsWithFootersPerDetailRow) {
    Document doc;
    SetContentHeight(doc, 2000);
    MemoryDataSet master({"declid"});
    master.addRow({1});
    master.addRow({2});
    MemoryDataSet detail({"declid", "number"});
    detail.addRow({1, 1});
    detail.addRow({1, 2});
    detail.addRow({2, 1});
    detail.setMaster(&master, {"declid"}, {"declid"});
    MemoryDataSet sub({"declid", "number", "amount"});
    sub.addRow({1, 1, 5.5});
    sub.addRow({1, 1, 4.5});
    sub.addRow({1, 2, 7.0});
    sub.addRow({2, 1, 1.0});
    sub.setMaster(&detail, {"declid", "number"}, {"declid", "number"});
    doc.addDataSet("rdsMaster", &master);
    doc.addDataSet("rdsDetail", &detail);
    doc.addDataSet("rdsSubDetail", &sub);
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "rdsMaster";
    AddField(mb, "mM", "rdsMaster", "declid");
    AddBand(doc, "DetailHeader", BandKind::Header, 20);
    Band& db = AddBand(doc, "DetailData", BandKind::DetailData, 20);
    db.dataSet = "rdsDetail";
    AddField(db, "mD", "rdsDetail", "number");
    AddMemo(AddBand(doc, "DetailFooter", BandKind::Footer, 20), "mDF", "[COUNT(DetailData)]");
    AddBand(doc, "SubDetailHeader", BandKind::Header, 20);
    Band& sb = AddBand(doc, "SubdetailData", BandKind::SubDetailData, 20);
    sb.dataSet = "rdsSubDetail";
    Memo& line = AddMemo(sb, "mLine", "[<Line#>]:[<rdsSubDetail.\"amount\">]");
    line.width = 200;
    AddMemo(AddBand(doc, "SubDetailFooter", BandKind::Footer, 20), "mSF",
            "[SUM(<rdsSubDetail.\"amount\">,SubDetailData)]");
    Band& sum = AddBand(doc, "ReportSummary", BandKind::ReportSummary, 20);
    AddMemo(sum, "mAll", "[COUNT(SubDetailData)]");
    const PreparedReport r = Prepare(doc);
    EXPECT_EQ(DumpText(r),
              "MasterData\t1\n"
              "DetailHeader\n"
              "DetailData\t1\nSubDetailHeader\nSubdetailData\t1:5,5\nSubdetailData\t2:4,5\n"
              "SubDetailFooter\t10\n"
              "DetailData\t2\nSubDetailHeader\nSubdetailData\t1:7\nSubDetailFooter\t7\n"
              "DetailFooter\t2\n"
              "MasterData\t2\n"
              "DetailHeader\n"
              "DetailData\t1\nSubDetailHeader\nSubdetailData\t1:1\nSubDetailFooter\t1\n"
              "DetailFooter\t1\n"
              "ReportSummary\t4\n");
    EXPECT_EQ(r.rowsOnPage("rdsSubDetail", 0), QVector<int>({0, 1, 2, 3}));
}

// The master band is invisible, so no row prints and rowsOnPage is empty. The summary's SUM counts
// rows only with flag 1: 1 + 2 + 3 + 4 = 10, against 0 without the flag.
TEST(EngineLayout, InvisibleBandsChildrenAndAggregateFlags) {
    Document doc;
    SetContentHeight(doc, 1000);
    auto rows = Numbered(4);
    doc.addDataSet("d", rows.get());
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    mb.visible = false;
    Band& sum = AddBand(doc, "ReportSummary", BandKind::ReportSummary, 20);
    sum.child = "ReportFooter";
    sum.printChildIfInvisible = true;
    // Rows of an invisible band count only with flag 1.
    AddMemo(sum, "mAll", "[SUM(<d.\"n\">,MasterData,1)]/[SUM(<d.\"n\">,MasterData)]", 0, 200);
    AddMemo(AddBand(doc, "ReportFooter", BandKind::Child, 20), "mEnd", "end");
    Band& pf = AddBand(doc, "PageFooter", BandKind::PageFooter, 20);
    AddMemo(pf, "mRun", "[SUM(<d.\"n\">,MasterData,3)]");
    {
        const PreparedReport r = Prepare(doc);
        EXPECT_EQ(BandsOnPage(r, 0), QStringList({"ReportSummary", "ReportFooter", "PageFooter"}));
        EXPECT_EQ(TextsOfBand(r, 0, "ReportSummary"), QStringList{"10/0"});
        EXPECT_EQ(r.rowsOnPage("d", 0), QVector<int>());
    }
    // Hiding the summary still prints its child because printChildIfInvisible is set. Clearing
    // that flag as well leaves only the page footer.
    doc.findBand("ReportSummary")->visible = false;
    {
        const PreparedReport r = Prepare(doc);
        EXPECT_EQ(BandsOnPage(r, 0), QStringList({"ReportFooter", "PageFooter"}));
    }
    doc.findBand("ReportSummary")->printChildIfInvisible = false;
    EXPECT_EQ(BandsOnPage(Prepare(doc), 0), QStringList({"PageFooter"}));
}

// Four rows fit per page above the 20-unit footer. Flag 0 sums per page (1 + 2 + 3 + 4 = 10, then
// 5 + 6 = 11), while flag 2 keeps adding across pages, giving 21.
TEST(EngineLayout, RunningTotalKeepsGrowingAcrossPages) {
    Document doc;
    SetContentHeight(doc, 100);
    auto rows = Numbered(6);
    doc.addDataSet("d", rows.get());
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    AddField(mb, "mN", "d", "n");
    Band& pf = AddBand(doc, "PageFooter", BandKind::PageFooter, 20);
    AddMemo(pf, "mPage", "[SUM(<d.\"n\">,MasterData)]");
    AddMemo(pf, "mRun", "[SUM(<d.\"n\">,MasterData,2)]", 100);
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(TextsOfBand(r, 0, "PageFooter"), QStringList{"10|10"});
    EXPECT_EQ(TextsOfBand(r, 1, "PageFooter"), QStringList{"11|21"});
}

// Header 20 and four rows fill page 1. Page 2 repeats the caption header, then holds rows 5 and 6
// and the footer.
TEST(EngineLayout, DataHeaderReprintedAndChildLoopsEnd) {
    Document doc;
    SetContentHeight(doc, 100);
    auto rows = Numbered(6);
    doc.addDataSet("d", rows.get());
    Band& header = AddBand(doc, "Captions", BandKind::Header, 20);
    header.reprintOnNewPage = true;
    AddMemo(header, "mCap", "Номер");
    Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    mb.dataSet = "d";
    AddField(mb, "mN", "d", "n");
    AddBand(doc, "Footer", BandKind::Footer, 20);
    const PreparedReport r = Prepare(doc);
    ASSERT_EQ(r.pageCount(), 2);
    EXPECT_EQ(BandsOnPage(r, 1), QStringList({"Captions", "MasterData", "MasterData", "Footer"}));

    // Two child bands naming each other print a bounded number of times.
    Document loop;
    SetContentHeight(loop, 100000);
    Band& a = AddBand(loop, "ReportTitle", BandKind::ReportTitle, 10);
    a.child = "B";
    AddBand(loop, "B", BandKind::Child, 10).child = "C";
    AddBand(loop, "C", BandKind::Child, 10).child = "B";
    const PreparedReport l = Prepare(loop);
    EXPECT_EQ(l.bands.size(), 33u);
}

// The band is designed 19.65 high with memos of 18.9. With the frame client-aligned, the band
// keeps 19.65; otherwise it shrinks to 18.9. The MaxHeight field follows the band's height in both
// cases.
TEST(EngineLayout, FillingObjectsHoldTheDesignedHeightOfAStretchedBand) {
    for (bool client : {false, true}) {
        Document doc;
        SetContentHeight(doc, 1000);
        auto rows = Numbered(2);
        doc.addDataSet("d", rows.get());
        Band& mb = AddBand(doc, "MasterData", BandKind::MasterData, 19.65);
        mb.dataSet = "d";
        mb.stretched = true;
        AddMemo(mb, "mFrame", "", 0, 400).align = client ? MemoAlign::Client : MemoAlign::None;
        mb.memos.back().height = 18.9;
        AddField(mb, "mN", "d", "n", 0, 100).height = 18.9;
        mb.memos.back().stretchMode = StretchMode::MaxHeight;
        const PreparedReport r = Prepare(doc);
        ASSERT_EQ(r.bands.size(), 2u);
        EXPECT_FLOAT_EQ(r.bands[1].top, client ? 19.65f : 18.9f);
        EXPECT_FLOAT_EQ(r.items[r.bands[0].firstItem + 1].h, client ? 19.65f : 18.9f);
    }
}
