/*
 * Checks how totals get into a report template. SetAggregateText turns a field, its level, a
 * summary kind and a type into an aggregate expression with a caption and a display format.
 * BuildLevelFooter and BuildReportSummary place such cells in the footer and summary bands of a
 * template loaded by name, and some themes narrow those cells. Each test loads its own Document,
 * and the last two run whole builds through BuildPrintDocument to check the cells the parts
 * produce together.
 */
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "print/Styles.h"
#include "print/Summaries.h"
#include "print/engine/TemplateLoader.h"

namespace orvel::print::testing {
namespace {

// One expected outcome of SetAggregateText. field, the subDetail and master flags, kind and type
// are its inputs; text, hint and format are the expression, caption and display kind it must
// produce.
struct AggregateCase {
    const char* field;
    bool subDetail;
    bool master;
    int kind;
    int type;
    const char* text;
    const char* hint;
    FormatKind format;
};

TEST(AssemblySummaries, AggregateTexts) {
    // In this table kind 1 yields SUM, 2 MIN, 3 MAX, 4 COUNT and 5 AVG. The master flag wins over
    // subDetail (see the last row), master-level sums take a third argument of 1, and COUNT names
    // only the band. Some fields map to variables such as <var47tax>, and the rest to the level's
    // data set field.
    const AggregateCase cases[] = {
        {"f47_1_4", false, true, 1, 6, "[SUM(<var47tax>,MasterData,1)]", "сумма",
         FormatKind::Numeric},
        {"numblanks", false, true, 1, 2, "[SUM(<varnumblanks>,MasterData,1)]", "сумма",
         FormatKind::None},
        {"f47_3_4", false, true, 3, 6, "[MAX(<var47vat>,MasterData,1)]", "максимум",
         FormatKind::None},
        {"f7", false, true, 1, 1, "[SUM(<rdsMaster.\"f7\">,MasterData,1)]", "сумма",
         FormatKind::None},
        {"f47_1_4", false, false, 1, 6, "[SUM(<var47tax>,DetailData,)]", "сумма",
         FormatKind::Numeric},
        {"f47_2_4", false, false, 2, 6, "[MIN(<var47exsize>,DetailData)]", "минимум",
         FormatKind::None},
        {"f31_places", false, false, 5, 3, "[AVG(<varf31places>,DetailData)]", "среднее",
         FormatKind::Numeric},
        {"numblanks", false, false, 1, 2, "[SUM(<rdsDetail.\"numblanks\">,DetailData)]", "сумма",
         FormatKind::None},
        {"f33", false, false, 4, 1, "[COUNT(DetailData)]", "количество", FormatKind::None},
        {"price", true, false, 1, 6, "[SUM(<rdsSubDetail.\"price\">,SubDetailData)]", "сумма",
         FormatKind::Numeric},
        {"price", true, false, 4, 6, "[COUNT(SubDetailData)]", "количество", FormatKind::None},
        {"f7", true, true, 4, 1, "[COUNT(MasterData)]", "количество", FormatKind::None},
    };
    // Each case starts from a fresh Memo, so nothing carries over from the one before.
    for (const AggregateCase& c : cases) {
        Memo m;
        SetAggregateText(m, QString::fromLatin1(c.field), c.subDetail, c.master, c.kind, c.type);
        EXPECT_EQ(m.text, QString::fromUtf8(c.text));
        EXPECT_EQ(m.hint, QString::fromUtf8(c.hint)) << c.text;
        EXPECT_TRUE(m.showHint);
        EXPECT_EQ(m.displayFormat.kind, c.format) << c.text;
        // Numeric display always uses the two-decimal "%2.2n" format.
        if (c.format == FormatKind::Numeric) {
            EXPECT_EQ(m.displayFormat.format, "%2.2n");
        }
    }
    // Kind 0 clears the text and any existing hint, and turns the hint off.
    Memo none;
    none.hint = QStringLiteral("old");
    SetAggregateText(none, "f7", false, true, 0, 1);
    EXPECT_TRUE(none.text.isEmpty());
    EXPECT_TRUE(none.hint.isEmpty());
    EXPECT_FALSE(none.showHint);
}

TEST(AssemblySummaries, LevelFooterCellsNarrowedByTheInset) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mdreport"));
    BuildContext ctx;
    ctx.theme = 3;
    // Theme 3 narrows each footer cell by 1 on both sides: the 100-wide column gives left 1 and
    // width 98, and the next cell starts at 100 + 1.
    ASSERT_TRUE(BuildLevelFooter(doc, {Col(field::kF45, 100, 1, -1, 0, 1), Col(field::kF33, 50)},
                                 false, ctx));
    const auto cells = Cells(doc, "DetailFooter");
    ASSERT_EQ(cells.size(), 2u);  // one per column, with or without a total
    EXPECT_DOUBLE_EQ(cells[0]->left, 1);
    EXPECT_DOUBLE_EQ(cells[0]->width, 98);
    EXPECT_DOUBLE_EQ(cells[1]->left, 101);
    EXPECT_EQ(cells[0]->text, "[SUM(<rdsDetail.\"f45\">,DetailData)]");
    EXPECT_EQ(cells[0]->hAlign, HAlign::Right);
    EXPECT_EQ(cells[0]->vAlign, VAlign::Center);
    EXPECT_EQ(cells[0]->style, "groupfooter");
    EXPECT_TRUE(cells[1]->text.isEmpty());

    // Theme 7 narrows the sub-detail footer the same way, while theme 2 keeps the full column
    // width.
    ctx.theme = 7;
    ASSERT_TRUE(BuildLevelFooter(doc, {Col(field::kInvoicePrice, 100, 0, -1, 0, 1)}, true, ctx));
    EXPECT_DOUBLE_EQ(Cells(doc, "SubDetailFooter")[0]->width, 98);
    ctx.theme = 2;
    Document other;
    ASSERT_TRUE(LoadTemplate(other, "mdreport"));
    ASSERT_TRUE(BuildLevelFooter(other, {Col(field::kF45, 100)}, false, ctx));
    EXPECT_DOUBLE_EQ(Cells(other, "DetailFooter")[0]->width, 100);

    Document simple;
    ASSERT_TRUE(LoadTemplate(simple, "mreport"));
    // BuildLevelFooter fails on the "mreport" template.
    EXPECT_FALSE(BuildLevelFooter(simple, {Col(field::kF45, 100)}, false, ctx));
}

TEST(AssemblySummaries, ReportSummaryCellsAndVisibility) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mgreport"));
    BuildContext ctx;
    ctx.buildTime = QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9));
    ctx.locale = QLocale::c();
    // The first, 70-wide column gets no summary cell, so the F7 cell starts at 0 and the tax total
    // at 120.
    ASSERT_TRUE(BuildReportSummary(
        doc,
        {Col(field::kF7_1, 70, 0, 0), Col(field::kF7, 120), Col(field::kF47_1_4, 80, 1, -1, 0, 1)},
        ctx));
    const Band* summary = doc.findBand("ReportSummary");
    EXPECT_TRUE(summary->visible);
    EXPECT_TRUE(summary->font.bold);
    EXPECT_DOUBLE_EQ(summary->font.pixelSize, 12);  // 9 points
    const auto cells = Cells(doc, "ReportSummary");
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_DOUBLE_EQ(cells[0]->left, 0);
    EXPECT_DOUBLE_EQ(cells[1]->left, 120);
    EXPECT_DOUBLE_EQ(cells[1]->top, 37.7953);
    EXPECT_EQ(cells[1]->text, "[SUM(<var47tax>,MasterData,1)]");
    EXPECT_EQ(cells[1]->style, "summary");

    const Memo* date = doc.findMemo("mEReportDate");
    // The end-of-report date is built from ctx.buildTime in the C locale, with the date and time
    // on two lines.
    EXPECT_EQ(date->text, "05 Mar 2026\r\n14:07:09");
    EXPECT_DOUBLE_EQ(date->width, 200);
    EXPECT_EQ(date->align, MemoAlign::None);
    EXPECT_EQ(date->style, "footer");
}

TEST(AssemblySummaries, SummaryShownForGroupTotalsOnly) {
    BuildContext ctx;
    Document grouped;
    ASSERT_TRUE(LoadTemplate(grouped, "mgreport"));
    // The summary band shows when a column carries a group total, even when no column has a report
    // total, and its cell is then left empty.
    ASSERT_TRUE(BuildReportSummary(
        grouped, {Col(field::kF7_1, 70, 0, 0), Col(field::kF12, 80, 1, -1, 0, 0, 1)}, ctx));
    EXPECT_TRUE(grouped.findBand("ReportSummary")->visible);
    EXPECT_TRUE(Cells(grouped, "ReportSummary")[0]->text.isEmpty());

    Document none;
    ASSERT_TRUE(LoadTemplate(none, "mreport"));
    // With no totals at all, the summary band is hidden.
    ASSERT_TRUE(BuildReportSummary(none, {Col(field::kF12, 80)}, ctx));
    EXPECT_FALSE(none.findBand("ReportSummary")->visible);
}

TEST(AssemblySummaries, DatePlacementElsewhereLeavesEndDateEmpty) {
    Document doc;
    ASSERT_TRUE(LoadTemplate(doc, "mreport"));
    BuildContext ctx;
    ctx.titles.datePlacement = QStringLiteral("1");
    // Date placement "1" moves the date to the page footer, so the end date is empty and its memo
    // widens to 718.1107.
    ASSERT_TRUE(BuildReportSummary(doc, {Col(field::kF12, 80, 0, -1, 0, 1)}, ctx));
    EXPECT_TRUE(doc.findMemo("mEReportDate")->text.isEmpty());
    EXPECT_DOUBLE_EQ(doc.findMemo("mEReportDate")->width, 718.1107);
}

TEST(AssemblySummaries, DoubleFramedThemeNarrowsGroupAndSummaryCells) {
    // Themes 3 and 7 take 2 off the width of group and summary cells, while theme 6 takes nothing.
    for (int theme : {3, 7, 6}) {
        PrintAssembly a;
        ReportDefinition d;
        d.kind = reportkind::kGrouped;
        d.style = StyleNumbers{theme, 0, 0};
        d.master.columns = {Col(field::kF7_1, 70, 0, 0), Col(field::kF7, 100),
                            Col(field::kF12, 80, 1, -1, 0, 1, 1)};
        ASSERT_TRUE(a.BuildPrintDocument(DefinitionText(d)));
        const double inset = theme == 6 ? 0 : 2;
        EXPECT_DOUBLE_EQ(Cells(a.document(), "GroupHeader")[0]->width, 70 - inset);
        EXPECT_DOUBLE_EQ(Cells(a.document(), "GroupFooter")[1]->width, 80 - inset);
        EXPECT_DOUBLE_EQ(Cells(a.document(), "GroupFooter")[1]->left, 101);
        EXPECT_DOUBLE_EQ(Cells(a.document(), "ReportSummary")[1]->width, 80 - inset);
        EXPECT_DOUBLE_EQ(Cells(a.document(), "ReportSummary")[1]->left, 100);
        // Data cells keep their column's width.
        EXPECT_DOUBLE_EQ(Cells(a.document(), "MasterData")[1]->width, 80);
    }
}

// Each level gets its footer from its own columns, and the master column's kind 4 turns into a
// COUNT in the report summary.
TEST(AssemblySummaries, BuiltDetailedReportHasFootersPerLevel) {
    PrintAssembly a;
    ASSERT_TRUE(a.BuildPrintDocument(
        Def(2, {Col(field::kF7, 100, 0, -1, 0, 4)},
            Columns{Col(field::kF47_1_4, 100, 1, -1, 0, 1), Col(field::kF33, 40)},
            Columns{Col(field::kInvoicePrice, 60, 1, -1, 0, 1)})));
    const auto detail = Cells(a.document(), "DetailFooter");
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_EQ(detail[0]->text, "[SUM(<var47tax>,DetailData,)]");
    EXPECT_EQ(Cells(a.document(), "SubDetailFooter")[0]->text,
              "[SUM(<rdsSubDetail.\"price\">,SubDetailData)]");
    EXPECT_EQ(Cells(a.document(), "ReportSummary")[0]->text, "[COUNT(MasterData)]");
}

}  // namespace
}  // namespace orvel::print::testing
