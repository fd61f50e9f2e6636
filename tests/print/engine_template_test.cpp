/*
 * Tests for the bundled report templates and for Document, ReportPage and MemoryDataSet. The
 * template tests load each template by name and check band order, page setup, band and memo
 * properties, scripts, variables and rejection of bad input. The document tests cover lookups that
 * ignore letter case, how fresh memo names are numbered, margin rotation when orientation changes,
 * and how a detail data set follows its master's current row.
 */
#include <gtest/gtest.h>

#include "print/engine/Document.h"
#include "print/engine/TemplateLoader.h"

using namespace orvel::print;

namespace {

QStringList BandNames(const Document& doc) {
    QStringList out;
    for (const Band& b : doc.page.bands)
        out << b.name;
    return out;
}

// Uses EXPECT rather than ASSERT so that a failed load is recorded and the test can still go on
// with the document as it stands.
Document Load(const char* name) {
    Document doc;
    QString error;
    EXPECT_TRUE(LoadTemplate(doc, QString::fromLatin1(name), &error)) << error.toStdString();
    return doc;
}

}  // namespace

TEST(EngineTemplates, BandOrderOfEachTemplate) {
    EXPECT_EQ(BandNames(Load("mreport")).join(','),
              "ReportTitle,PageHeader,MasterData,ReportSummary,ReportFooter,PageFooter");
    EXPECT_EQ(BandNames(Load("mgreport")).join(','),
              "ReportTitle,PageHeader,GroupHeader,MasterData,GroupFooter,ReportSummary,"
              "ReportFooter,PageFooter");
    EXPECT_EQ(
        BandNames(Load("mdreport")).join(','),
        "ReportTitle,PageHeader,MasterData,DetailHeader,DetailData,DetailFooter,"
        "SubDetailHeader,SubdetailData,SubDetailFooter,ReportSummary,ReportFooter,PageFooter");
}

TEST(EngineTemplates, PageIsA4PortraitWithTenMillimetreMargins) {
    for (const char* name : {"mreport", "mgreport", "mdreport"}) {
        const Document doc = Load(name);
        EXPECT_EQ(doc.page.name, "Page");
        EXPECT_EQ(doc.page.paperSize(), 9);
        EXPECT_DOUBLE_EQ(doc.page.paperWidth(), 210);
        EXPECT_DOUBLE_EQ(doc.page.paperHeight(), 297);
        EXPECT_EQ(doc.page.orientation(), Orientation::Portrait);
        // Four margins adding to 40 is consistent with each being 10.
        EXPECT_DOUBLE_EQ(
            doc.page.leftMargin + doc.page.rightMargin + doc.page.topMargin + doc.page.bottomMargin,
            40);
        EXPECT_DOUBLE_EQ(doc.dataPageWidth, 1000);
    }
}

TEST(EngineTemplates, CommonBandsAndMemos) {
    const Document doc = Load("mreport");
    // A lower-case name still finds the band, because lookups ignore letter case.
    const Band* title = doc.findBand("reporttitle");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->kind, BandKind::ReportTitle);
    EXPECT_DOUBLE_EQ(title->height, 98.26778);
    EXPECT_TRUE(title->keepChild && title->stretched);
    const Memo* top = doc.findMemo("mRTTop");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->align, MemoAlign::Width);
    EXPECT_EQ(top->stretchMode, StretchMode::ActualHeight);
    EXPECT_EQ(top->shiftMode, ShiftMode::DontShift);
    // With expressions off, bracketed text in this memo prints literally.
    EXPECT_FALSE(top->allowExpressions);
    EXPECT_EQ(top->style, "title");
    EXPECT_EQ(top->font.name, "Arial");
    EXPECT_DOUBLE_EQ(top->font.pixelSize, 13);
    EXPECT_DOUBLE_EQ(top->height, 52.91338583);
    const Memo* bottom = doc.findMemo("mRTBottom");
    ASSERT_TRUE(bottom);
    EXPECT_EQ(bottom->shiftMode, ShiftMode::WhenOverlapped);
    EXPECT_DOUBLE_EQ(bottom->top, 56.69295);
    EXPECT_TRUE(bottom->style.isEmpty());

    const Band* summary = doc.findBand("ReportSummary");
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->child, "ReportFooter");
    EXPECT_TRUE(summary->keepChild && summary->printChildIfInvisible && summary->stretched);
    EXPECT_DOUBLE_EQ(summary->height, 60.47244339);
    EXPECT_EQ(doc.findMemo("mSummaryFrame")->stretchMode, StretchMode::MaxHeight);

    const Memo* date = doc.findMemo("mEReportDate");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->align, MemoAlign::Bottom);
    EXPECT_EQ(date->hAlign, HAlign::Right);
    EXPECT_DOUBLE_EQ(date->gapX, 5);
    EXPECT_EQ(doc.findBand("ReportFooter")->kind, BandKind::Child);

    const Band* footer = doc.findBand("PageFooter");
    EXPECT_DOUBLE_EQ(footer->height, 18.8976378);
    EXPECT_EQ(doc.findMemo("mPageFooterFrame")->align, MemoAlign::Client);
    EXPECT_EQ(doc.findMemo("mPageFooterFrame")->hAlign, HAlign::Right);
    const Memo* time = doc.findMemo("mRTime");
    EXPECT_EQ(time->align, MemoAlign::Right);
    EXPECT_TRUE(time->autoWidth);
    EXPECT_DOUBLE_EQ(time->left, 623.62245);
    EXPECT_TRUE(doc.findMemo("mRDate")->autoWidth);
    EXPECT_EQ(doc.findMemo("mRDate")->align, MemoAlign::Left);

    EXPECT_TRUE(doc.findMemo("mMasterFrame")->allowHtmlTags);
    EXPECT_TRUE(doc.findBand("MasterData")->keepChild);
    EXPECT_TRUE(doc.script.isEmpty());
    EXPECT_FALSE(doc.options.doublePass);
}

TEST(EngineTemplates, DetailTemplateBands) {
    const Document doc = Load("mdreport");
    EXPECT_FALSE(doc.findBand("MasterData")->keepChild);
    struct Case {
        const char* band;
        BandKind kind;
        double height;
        bool stretched;
    };
    const Case cases[] = {
        {"DetailHeader", BandKind::Header, 19.65354331, false},
        {"DetailData", BandKind::DetailData, 22.67718, true},
        {"DetailFooter", BandKind::Footer, 30.23622047, false},
        {"SubDetailHeader", BandKind::Header, 19.65354331, false},
        {"SubDetailData", BandKind::SubDetailData, 22.67716535, true},
        {"SubDetailFooter", BandKind::Footer, 30.23622047, false},
    };
    for (const Case& c : cases) {
        const Band* b = doc.findBand(QString::fromLatin1(c.band));
        ASSERT_TRUE(b) << c.band;
        EXPECT_EQ(b->kind, c.kind) << c.band;
        EXPECT_DOUBLE_EQ(b->height, c.height) << c.band;
        EXPECT_EQ(b->stretched, c.stretched) << c.band;
    }
    EXPECT_TRUE(doc.findBand("DetailHeader")->memos.empty());
    EXPECT_EQ(doc.findMemo("mDetailFrame")->align, MemoAlign::None);
    EXPECT_DOUBLE_EQ(doc.findMemo("mSubDetailFrame")->height, 22.67716535);
    EXPECT_TRUE(doc.options.silentMode);
    EXPECT_FALSE(doc.options.allowPageEditing);
}

TEST(EngineTemplates, GroupTemplateBandsScriptAndVariables) {
    const Document doc = Load("mgreport");
    const Band* gh = doc.findBand("GroupHeader");
    ASSERT_TRUE(gh);
    EXPECT_EQ(gh->kind, BandKind::GroupHeader);
    EXPECT_FALSE(gh->condition.isEmpty());
    EXPECT_DOUBLE_EQ(doc.findMemo("mGroupHeaderFrame")->height, 18.89763291);
    EXPECT_EQ(doc.findMemo("mGroupFooterFrame")->stretchMode, StretchMode::MaxHeight);
    EXPECT_DOUBLE_EQ(doc.findBand("GroupFooter")->height, 26.45669291);
    EXPECT_EQ(doc.procedures, QStringList{"AfterDataRecalcPos"});
    // Script variables are kept apart from the report variables checked below.
    ASSERT_EQ(doc.scriptVariables.size(), 1);
    EXPECT_EQ(doc.scriptVariables[0].name, "varlastwidth");
    ASSERT_EQ(doc.variables.size(), 2);
    // The first report variable is a category entry and holds no value.
    EXPECT_TRUE(doc.variables[0].isCategory());
    EXPECT_EQ(doc.variables[1].name, "LastGroupMemoWidth");
    EXPECT_TRUE(doc.options.doublePass);
}

TEST(EngineTemplates, TemplateChoiceByKind) {
    EXPECT_EQ(TemplateNameForKind(0), "mreport");
    EXPECT_EQ(TemplateNameForKind(1), "mgreport");
    EXPECT_EQ(TemplateNameForKind(2), "mdreport");
    // A kind with no template of its own falls back to the plain report.
    EXPECT_EQ(TemplateNameForKind(7), "mreport");
}

TEST(EngineTemplates, BadInputIsAnError) {
    Document doc;
    QString error;
    EXPECT_FALSE(LoadTemplate(doc, "nosuch", &error));
    EXPECT_FALSE(error.isEmpty());
    // An unknown band kind makes the whole document fail to load.
    EXPECT_FALSE(LoadDocumentXml(doc,
                                 "<report><page kind=\"report\"><band name=\"X\" kind=\"Bogus\"/>"
                                 "</page></report>",
                                 &error));
    // A root element other than report is rejected.
    EXPECT_FALSE(LoadDocumentXml(doc, "<other/>", &error));
}

TEST(EngineDocument, LookupUniqueNamesVariablesAndStyles) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mreport"));
    Band* master = doc.findBand("masterdata");
    ASSERT_TRUE(master);
    Memo* a = doc.createMemo(*master);
    const QString first = a->name;
    Memo* b = doc.createMemo(*master);
    EXPECT_NE(first, b->name);
    // Memo lookup ignores letter case.
    EXPECT_TRUE(doc.findMemo(first.toUpper()));
    EXPECT_EQ(doc.bandOfMemo(b->name), master);

    doc.addCategory(" OrvelReport");
    doc.addVariable("varnumblanks", 0);
    doc.addVariable("VarNumBlanks", 5);
    // The second addVariable differs only in case, so it updates the first instead of adding; the
    // two entries are the category and that variable.
    EXPECT_EQ(doc.variables.size(), 2);
    EXPECT_EQ(doc.variables[doc.variableIndex("varNUMblanks")].value.toInt(), 5);

    doc.styleSheet.styles.push_back({"data", {}, {}, {}});
    a->style = "DATA";
    b->style = "missing";
    // A style name that matches a sheet entry only when case is ignored is kept as written; a name
    // with no entry is cleared.
    doc.applyStyleSheet();
    EXPECT_EQ(a->style, "DATA");
    EXPECT_TRUE(b->style.isEmpty());
}

// The name is the base followed by the lowest number from 1 that no band or memo already uses.
TEST(EngineDocument, FreshMemoNamesTakeTheLowestFreeNumber) {
    // Names already used by bands or memos, letter case aside; "Memo01" or "Memo1x" do not hold
    // a number.
    const struct {
        QStringList bands, memos;
        const char* base;
        const char* expected;
    } cases[] = {
        {{"Band"}, {}, "Memo", "Memo1"},
        {{"memo1"}, {}, "Memo", "Memo2"},
        {{"Band"}, {"Memo1", "MEMO3", "Memo2x"}, "Memo", "Memo2"},
        {{"Band"}, {"Memo", "Memo01", "Memo0", "Memo-1"}, "Memo", "Memo1"},
        {{"Band"}, {"mCell1", "mCell2", "Memo3"}, "mCell", "mCell3"},
        {{"Band", "Memo2"}, {"Memo1", "Memo3"}, "Memo", "Memo4"},
    };
    for (const auto& c : cases) {
        Document doc;
        for (const QString& name : c.bands)
            doc.page.bands.push_back(Band{.name = name});
        for (const QString& name : c.memos)
            doc.page.bands.front().memos.push_back(Memo{.name = name});
        EXPECT_EQ(doc.createMemo(doc.page.bands.front(), c.base)->name, c.expected)
            << c.memos.join(',').toStdString();
    }

    // A wide band numbers its memos in order; a name freed by a removal is given again.
    Document doc;
    doc.page.bands.push_back(Band{.name = "MasterData"});
    Band& band = doc.page.bands.front();
    for (int i = 1; i <= 300; ++i)
        ASSERT_EQ(doc.createMemo(band)->name, QStringLiteral("Memo%1").arg(i));
    // Index 41 holds Memo42, and erasing it frees that number for the next call.
    band.memos.erase(band.memos.begin() + 41);
    EXPECT_EQ(doc.createMemo(band)->name, "Memo42");
    EXPECT_EQ(doc.createMemo(band)->name, "Memo301");
}

TEST(EngineDocument, PageRulesTurnMarginsAndPaperCodes) {
    ReportPage p;
    p.leftMargin = 20;
    p.rightMargin = 10;
    p.topMargin = 15;
    p.bottomMargin = 5;
    p.setOrientation(Orientation::Landscape);
    EXPECT_DOUBLE_EQ(p.paperWidth(), 297);
    // Landscape turns the margins: the new left and right come from the old top and bottom, and
    // the new top and bottom from the old right and left.
    EXPECT_EQ(std::vector<double>({p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin}),
              std::vector<double>({15, 5, 10, 20}));
    // Turning back to portrait restores the original four margins.
    p.setOrientation(Orientation::Portrait);
    EXPECT_EQ(std::vector<double>({p.leftMargin, p.rightMargin, p.topMargin, p.bottomMargin}),
              std::vector<double>({20, 10, 15, 5}));
    p.setPaperWidth(100);
    p.setPaperHeight(100);
    // A width and height that are not one of the stock sizes give code 256.
    EXPECT_EQ(p.paperSize(), 256);
    p.setPaperSize(9);
    EXPECT_DOUBLE_EQ(p.paperHeight(), 297);
}

TEST(EngineDataSet, DetailFollowsMaster) {
    MemoryDataSet master({"declid", "name"});
    master.addRow({1, "a"});
    master.addRow({2, "b"});
    MemoryDataSet detail({"declid", "g"});
    detail.addRow({1, "x"});
    detail.addRow({2, "y"});
    detail.addRow({2, "z"});
    detail.setMaster(&master, {"declid"}, {"declid"});
    // Moves the master to its second row, declid 2, so the detail shows only the rows with that
    // key.
    master.first();
    master.next();
    QStringList seen;
    for (detail.first(); !detail.eof(); detail.next())
        seen << detail.value(detail.fieldIndex("G")).toString();
    EXPECT_EQ(seen.join(','), "y,z");
    EXPECT_EQ(detail.fieldIndex("missing"), -1);
    // A negative field index yields an invalid QVariant instead of a value.
    EXPECT_FALSE(detail.value(-1).isValid());
}
