/*
 * Checks the layout a build gives each data level: where cells sit and how wide they are, their
 * captions, formats, alignments and styles, the row frame beneath them, the group header and
 * footer of grouped reports, the captions-above-values master of detailed reports, computed
 * columns shown through variables, and suppression of repeated values. Built makes a document with
 * the basic style sheet, a one-row master and an empty detail data set. The last tests call the
 * level builders directly on a loaded template.
 */
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "print/DataLevels.h"
#include "print/Styles.h"
#include "print/engine/TemplateLoader.h"

namespace orvel::print::testing {
namespace {

// A built document of the definition; the build must succeed.
struct Built {
    // The data sets are declared before the assembly, so they are destroyed after it and outlive
    // the addresses it keeps.
    MemoryDataSet master = OneRowMaster();
    MemoryDataSet detail{QStringList{"declid"}};
    PrintAssembly a;
    // Settings and sheet go in before the build, which reads them. A failed build is reported but
    // does not stop the test.
    explicit Built(const QString& text, const AppSettings& settings = {}) {
        a.settings = settings;
        a.styleSheet = CreateBasicStyleSheet();
        a.setLevelDataSets(&master, &detail, nullptr);
        EXPECT_TRUE(a.BuildPrintDocument(text));
    }
    const Document& doc() const { return a.document(); }
};

// Cells run left to right, each left the sum of the widths before it: 0, 100 and 150 for widths
// 100, 50 and 80. Data cells share one row height and a gap of 5 against 3 for captions, and the
// column's align value 0, 1 or 2 maps straight to the alignment.
TEST(AssemblyLevels, CellsSideBySideAndRowFrame) {
    Built b(Def(0, {Col(field::kF7, 100), Col(field::kF7_1, 50, 1), Col(field::kNumDecl, 80, 2)}));
    const auto captions = Cells(b.doc(), "PageHeader");
    const auto data = Cells(b.doc(), "MasterData");
    ASSERT_EQ(captions.size(), 3u);
    ASSERT_EQ(data.size(), 3u);
    const double lefts[] = {0, 100, 150};
    const double widths[] = {100, 50, 80};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(captions[i]->left, lefts[i]);
        EXPECT_DOUBLE_EQ(data[i]->left, lefts[i]);
        EXPECT_DOUBLE_EQ(captions[i]->width, widths[i]);
        EXPECT_DOUBLE_EQ(data[i]->width, widths[i]);
        EXPECT_DOUBLE_EQ(data[i]->top, 0);
        EXPECT_DOUBLE_EQ(data[i]->height, 18.89765);
        EXPECT_EQ(data[i]->dataSet, "rdsMaster");
        EXPECT_EQ(data[i]->stretchMode, StretchMode::MaxHeight);
        EXPECT_DOUBLE_EQ(data[i]->gapX, 5);
        EXPECT_DOUBLE_EQ(captions[i]->gapX, 3);
        EXPECT_EQ(int(captions[i]->hAlign), i);
        EXPECT_EQ(int(data[i]->hAlign), i);
    }
    EXPECT_EQ(captions[0]->text, "номер декларации");
    EXPECT_EQ(data[0]->dataField, "f7");
    // The integer column still gets a text display format.
    EXPECT_EQ(data[2]->displayFormat.kind, FormatKind::Text);
    EXPECT_TRUE(captions[0]->showHint);
    EXPECT_FALSE(captions[0]->hint.isEmpty());

    // The frame spans the visible columns, 100 + 50 + 80 = 230, and colours every second line.
    const Memo* frame = b.doc().findMemo("mMasterFrame");
    ASSERT_TRUE(frame);
    EXPECT_DOUBLE_EQ(frame->width, 230);
    EXPECT_EQ(frame->align, MemoAlign::None);
    EXPECT_EQ(frame->style, "hlframe");
    EXPECT_EQ(frame->highlight.condition, "<Line#> mod 2 = 0");
    EXPECT_EQ(frame->highlight.color, QColor(255, 255, 255));  // theme 0
    // The frame is the band's first object, beneath the cells.
    EXPECT_EQ(b.doc().findBand("MasterData")->memos.front().name, "mMasterFrame");
    const Band* band = b.doc().findBand("MasterData");
    EXPECT_TRUE(band->keepChild && band->keepFooter && band->stretched);
}

// The display follows the field's type. The boolean cell is centred whatever its align and shows
// as a two-word list, the date hides zeros with a day.month.year format, the float uses %g and the
// string has no format.
TEST(AssemblyLevels, DisplayByType) {
    Built b(Def(0, {Col(field::kElCopy, 40, 1), Col(field::kDateDecl, 60), Col(field::kF12, 60),
                    Col(field::kF7, 60)}));
    const auto data = Cells(b.doc(), "MasterData");
    ASSERT_EQ(data.size(), 4u);
    EXPECT_EQ(data[0]->hAlign, HAlign::Center);  // whatever align says
    EXPECT_EQ(data[0]->displayFormat.kind, FormatKind::Boolean);
    EXPECT_EQ(data[0]->displayFormat.format, "нет,да");
    EXPECT_TRUE(data[1]->hideZeros);
    EXPECT_EQ(data[1]->displayFormat.kind, FormatKind::DateTime);
    EXPECT_EQ(data[1]->displayFormat.format, "dd.mm.yyyy");
    EXPECT_FALSE(data[2]->hideZeros);
    EXPECT_EQ(data[2]->displayFormat.kind, FormatKind::Numeric);
    EXPECT_EQ(data[2]->displayFormat.format, "%g");
    EXPECT_EQ(data[3]->displayFormat.kind, FormatKind::None);
}

// Columns with a group index leave the page header and the data band, so only f7 remains at left 0
// with width 120, and the frame narrows to 120. The header condition joins the grouping fields in
// column order, with the date wrapped in DateToStr. Header memos carry their group index as tag
// and follow one another by width: 0, then 70.
TEST(AssemblyLevels, GroupedReportPrintsGroupingColumnsOnlyInTheHeader) {
    Built b(Def(
        1, {Col(field::kF7_1, 70, 0, 0), Col(field::kF7, 120), Col(field::kDateDecl, 60, 0, 1)}));
    const auto captions = Cells(b.doc(), "PageHeader");
    const auto data = Cells(b.doc(), "MasterData");
    ASSERT_EQ(captions.size(), 1u);
    ASSERT_EQ(data.size(), 1u);
    EXPECT_DOUBLE_EQ(data[0]->left, 0);
    EXPECT_DOUBLE_EQ(data[0]->width, 120);
    EXPECT_DOUBLE_EQ(b.doc().findMemo("mMasterFrame")->width, 120);

    const Band* header = b.doc().findBand("GroupHeader");
    EXPECT_EQ(header->condition, "<rdsMaster.\"f7_1\"> + DateToStr(<rdsMaster.\"datedecl\">)");
    const auto memos = Cells(b.doc(), "GroupHeader");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_EQ(memos[0]->dataField, "f7_1");
    EXPECT_EQ(memos[0]->tag, 0);
    EXPECT_EQ(memos[1]->tag, 1);
    EXPECT_DOUBLE_EQ(memos[0]->left, 0);
    EXPECT_DOUBLE_EQ(memos[1]->left, 70);
    EXPECT_EQ(memos[0]->onAfterData, "AfterDataRecalcPos");
    EXPECT_TRUE(memos[0]->autoWidth);
    EXPECT_DOUBLE_EQ(memos[0]->gapX, 10);
    EXPECT_EQ(memos[0]->dataSet, "rdsMaster");
    EXPECT_EQ(memos[0]->style, "groupheader");
    // No group total: no group footer.
    EXPECT_FALSE(b.doc().findBand("GroupFooter")->visible);
}

// Column order sets both the condition and the positions. The running left resets to 0 at the
// column with group index 0, so f7_1 (index 1) is at 0, numdecl (index 0) is also at 0, and f7 is
// at 60 after numdecl's width. The integer field is wrapped in IntToStr.
TEST(AssemblyLevels, GroupHeaderPositionsRestartAtIndexZero) {
    Built b(Def(1, {Col(field::kF7_1, 50, 0, 1), Col(field::kNumDecl, 60, 0, 0),
                    Col(field::kF7, 70, 0, 2), Col(field::kF12, 30)}));
    const auto memos = Cells(b.doc(), "GroupHeader");
    ASSERT_EQ(memos.size(), 3u);
    EXPECT_DOUBLE_EQ(memos[0]->left, 0);
    EXPECT_DOUBLE_EQ(memos[1]->left, 0);
    EXPECT_DOUBLE_EQ(memos[2]->left, 60);
    EXPECT_EQ(b.doc().findBand("GroupHeader")->condition,
              "<rdsMaster.\"f7_1\"> + IntToStr(<rdsMaster.\"numdecl\">) + <rdsMaster.\"f7\">");
}

// A column with a group footer kind makes the footer visible. Its memos cover the visible columns
// shifted 1 to the right, f7 at 1 and f12 at 1 + 120 = 121. Only the totalled column gets a SUM
// over MasterData; the other memo stays empty.
TEST(AssemblyLevels, GroupFooterCarriesGroupTotals) {
    Built b(Def(1, {Col(field::kF7_1, 70, 0, 0), Col(field::kF7, 120),
                    Col(field::kF12, 60, 1, -1, 0, 0, 1)}));
    const Band* footer = b.doc().findBand("GroupFooter");
    EXPECT_TRUE(footer->visible);
    const auto memos = Cells(b.doc(), "GroupFooter");
    ASSERT_EQ(memos.size(), 2u);
    EXPECT_DOUBLE_EQ(memos[0]->left, 1);
    EXPECT_DOUBLE_EQ(memos[1]->left, 121);
    EXPECT_TRUE(memos[0]->text.isEmpty());
    EXPECT_EQ(memos[1]->text, "[SUM(<rdsMaster.\"f12\">,MasterData,1)]");
    EXPECT_EQ(memos[1]->style, "groupfooter");
}

// Each of the values 1, 2 and 3 turns on exactly one of reprint, keep together and new page, while
// 0 and an out-of-range 5 turn on none.
TEST(AssemblyLevels, KeepGroupTurnsOnOneOption) {
    const QString text = Def(1, {Col(field::kF7_1, 70, 0, 0), Col(field::kF7, 120)});
    struct Case {
        int keepGroup;
        bool reprint, together, newPage;
    };
    for (const Case c :
         {Case{0, false, false, false}, Case{1, true, false, false}, Case{2, false, true, false},
          Case{3, false, false, true}, Case{5, false, false, false}}) {
        AppSettings s;
        s.keepGroup = c.keepGroup;
        Built b(text, s);
        const Band* h = b.doc().findBand("GroupHeader");
        EXPECT_EQ(h->reprintOnNewPage, c.reprint) << c.keepGroup;
        EXPECT_EQ(h->keepTogether, c.together) << c.keepGroup;
        EXPECT_EQ(h->startNewPage, c.newPage) << c.keepGroup;
    }
}

// Kind 2 hides the page header and puts captions in the master band above the values: caption at
// top 0, value at 19.653556, and a band twice that, 39.307112, tall. emptyDetail sets
// printIfDetailEmpty. Detail columns fill the detail header and data bands, the second at 80, and
// the frame spans 80 + 90 = 170.
TEST(AssemblyLevels, DetailedMasterCarriesItsCaptions) {
    AppSettings s;
    s.emptyDetail = true;
    Built b(Def(2, {Col(field::kF7, 100)}, Columns{Col(field::kF33, 80), Col(field::kF45, 90)}), s);
    EXPECT_FALSE(b.doc().findBand("PageHeader")->visible);
    const Band* master = b.doc().findBand("MasterData");
    EXPECT_DOUBLE_EQ(master->height, 39.307112);
    EXPECT_TRUE(master->printIfDetailEmpty);
    const auto cells = Cells(b.doc(), "MasterData");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_DOUBLE_EQ(cells[0]->top, 0);  // caption
    EXPECT_TRUE(cells[0]->dataField.isEmpty());
    EXPECT_DOUBLE_EQ(cells[1]->top, 19.653556);  // value
    EXPECT_EQ(cells[1]->dataField, "f7");
    EXPECT_TRUE(Cells(b.doc(), "PageHeader").empty());

    const auto detailCaptions = Cells(b.doc(), "DetailHeader");
    const auto detailData = Cells(b.doc(), "DetailData");
    ASSERT_EQ(detailData.size(), 2u);
    EXPECT_EQ(detailCaptions.size(), 2u);
    EXPECT_EQ(detailData[1]->dataSet, "rdsDetail");
    EXPECT_DOUBLE_EQ(detailData[1]->left, 80);
    EXPECT_DOUBLE_EQ(b.doc().findMemo("mDetailFrame")->width, 170);
}

// Computed detail fields show their variable in brackets instead of binding a field, and their
// presence installs the value callback. The third-level column still counts as a third detail
// cell.
TEST(AssemblyLevels, ComputedColumnsShowVariablesAtMasterAndDetailOnly) {
    MemoryDataSet master = OneRowMaster(), detail(QStringList{"declid"}), sub(QStringList{"x"});
    PrintAssembly a;
    a.setLevelDataSets(&master, &detail, &sub);
    ASSERT_TRUE(a.BuildPrintDocument(Def(
        2, {Col(field::kF7, 100)},
        Columns{Col(field::kF47_1_4, 80), Col(field::kF31Places, 40), Col(field::kInvoicePos, 10)},
        Columns{Col(field::kInvoicePrice, 80)})));
    const auto detailData = Cells(a.document(), "DetailData");
    ASSERT_EQ(detailData.size(), 3u);
    EXPECT_EQ(detailData[0]->text, "[var47tax]");
    EXPECT_TRUE(detailData[0]->dataField.isEmpty());
    EXPECT_EQ(detailData[1]->text, "[varf31places]");
    EXPECT_TRUE(bool(a.document().valueCallback));

    // A document without computed columns runs without the callback.
    ASSERT_TRUE(a.BuildPrintDocument(Def(0, {Col(field::kF7, 100)})));
    EXPECT_FALSE(bool(a.document().valueCallback));
}

// Calling the builder on the detailed template directly: computed fields are bound by name with
// empty text, and both cells appear whatever their group index. Repeated values are not suppressed
// even with the setting on and a sort order, and no callback is installed. Keep flags are set on
// the sub-detail and detail bands, and the frame spans 80 + 50 = 130.
TEST(AssemblyLevels, SubDetailBindsFieldsAsStored) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mdreport"));
    BuildContext ctx;
    AppSettings s;
    s.repeatedValue = true;
    ctx.settings = s;
    ASSERT_TRUE(BuildSubDetailLevel(
        doc, {Col(field::kF47_1_4, 80, 0, 0, 1), Col(field::kF7, 50, 0, -1, 1)}, ctx));
    const auto data = Cells(doc, "SubdetailData");
    ASSERT_EQ(data.size(), 2u);  // whatever the group index
    EXPECT_EQ(data[0]->dataField, "f47_1_4");
    EXPECT_TRUE(data[0]->text.isEmpty());
    EXPECT_FALSE(data[1]->suppressRepeated);
    EXPECT_EQ(data[1]->dataSet, "rdsSubDetail");
    EXPECT_EQ(Cells(doc, "SubDetailHeader").size(), 2u);
    EXPECT_FALSE(bool(doc.valueCallback));
    const Band* band = doc.findBand("SubDetailData");
    EXPECT_TRUE(band->keepHeader && band->keepFooter && band->stretched);
    const Band* detail = doc.findBand("DetailData");
    EXPECT_TRUE(detail->keepTogether && detail->keepHeader);
    EXPECT_DOUBLE_EQ(doc.findMemo("mSubDetailFrame")->width, 130);
}

// Suppression needs the setting, a sort order and a text or date type. Sorted f7 and datedecl
// suppress; sorted float f12 and unsorted f7_1 do not. With the setting off, even a sorted text
// column does not.
TEST(AssemblyLevels, RepeatedValuesSuppressedOnSortedTextAndDates) {
    AppSettings s;
    s.repeatedValue = true;
    Built b(Def(0, {Col(field::kF7, 60, 0, -1, 1), Col(field::kDateDecl, 60, 0, -1, 2),
                    Col(field::kF12, 60, 0, -1, 1), Col(field::kF7_1, 60)}),
            s);
    const auto data = Cells(b.doc(), "MasterData");
    ASSERT_EQ(data.size(), 4u);
    EXPECT_TRUE(data[0]->suppressRepeated);
    EXPECT_TRUE(data[1]->suppressRepeated);
    EXPECT_FALSE(data[2]->suppressRepeated);
    EXPECT_FALSE(data[3]->suppressRepeated);

    Built off(Def(0, {Col(field::kF7, 60, 0, -1, 1)}));
    EXPECT_FALSE(Cells(off.doc(), "MasterData")[0]->suppressRepeated);
}

// The second argument picks the wrapping: 3 gives IntToStr, 9 gives DateToStr, and 6 leaves the
// bare field reference.
TEST(AssemblyLevels, GroupFieldExpressionByType) {
    EXPECT_EQ(GroupFieldExpression("numdecl", 3), "IntToStr(<rdsMaster.\"numdecl\">)");
    EXPECT_EQ(GroupFieldExpression("datedecl", 9), "DateToStr(<rdsMaster.\"datedecl\">)");
    EXPECT_EQ(GroupFieldExpression("f12", 6), "<rdsMaster.\"f12\">");
}

// The plain template lacks the bands these builders need, so the detail, sub-detail and group
// builders fail, while BuildDataLevel with its flag true finds its bands and succeeds.
TEST(AssemblyLevels, MissingBandsFail) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mreport"));
    BuildContext ctx;
    EXPECT_FALSE(BuildDataLevel(doc, {Col(field::kF7, 10)}, false, ctx));
    EXPECT_FALSE(BuildSubDetailLevel(doc, {Col(field::kF7, 10)}, ctx));
    EXPECT_FALSE(BuildGroupBands(doc, {Col(field::kF7, 10, 0, 0)}, ctx));
    EXPECT_TRUE(BuildDataLevel(doc, {Col(field::kF7, 10)}, true, ctx));
}

}  // namespace
}  // namespace orvel::print::testing
