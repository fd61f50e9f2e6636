// The flat row plan the designer's grid draws from the layout and the sample rows.
#include "grid/RowPlan.h"
#include "GridFixture.h"
#include "RowFixture.h"

namespace orvel::test {
namespace {

using RowPlanTest = GridFixture;

// Each plan row becomes a token: G plus group depth, D plus level and source row index, H plus
// level, F plus level, or GF. The trailing space is trimmed.
QString Kinds(const std::vector<PlanRow>& plan) {
    QString out;
    for (const PlanRow& r : plan) {
        switch (r.kind) {
            case PlanRowKind::GroupHeader:
                out += QStringLiteral("G%1 ").arg(r.depth);
                break;
            case PlanRowKind::Data:
                out += QStringLiteral("D%1:%2 ").arg(r.level).arg(r.source);
                break;
            case PlanRowKind::DetailHeader:
                out += QStringLiteral("H%1 ").arg(r.level);
                break;
            case PlanRowKind::Footer:
                out += QStringLiteral("F%1 ").arg(r.level);
                break;
            case PlanRowKind::GroupFooter:
                out += QStringLiteral("GF ");
                break;
        }
    }
    return out.trimmed();
}

// Shared by the master and detail row sets. The plans below nest detail rows by declid and, below
// level 2, also by number.
const ColumnInfo kDeclid{QStringLiteral("declid"), ColumnType::Integer};

// 390 groups the rows. The group with value 10001 comes first even though its row is source 1.
// Inside the 10005 group, the sort on 713 puts source 2 (10005/1) before source 0 (10005/3). The
// group footer shows the maximum of 4 and 7 for 389, and the level footer shows the sum 4 + 1 + 7
// = 12.
TEST_F(RowPlanTest, GroupsSortAndSumTheLevelOneRows) {
    NewReport(0, {0}, {390, 713, 389});
    ASSERT_TRUE(layout.GroupColumn(390, 0));
    ASSERT_TRUE(layout.SetFooterShown(1, true));
    ASSERT_TRUE(layout.SetFooterSummary(1, 389, summarykind::kSum));
    ASSERT_TRUE(layout.SetGroupFooterSummary(1, 389, summarykind::kMax));
    ASSERT_TRUE(layout.SetGroupFooters(2));
    ASSERT_TRUE(layout.ClickSort(1, 713, false, false));
    const RowSet master = MakeRows(
        {kDeclid,
         {QStringLiteral("f7_1"), ColumnType::Text},
         {QStringLiteral("f7"), ColumnType::Text},
         {QStringLiteral("f6"), ColumnType::Integer}},
        {{1, "10005", "10005/3", 4}, {2, "10001", "10001/2", 1}, {3, "10005", "10005/1", 7}});
    RowPlanInput in;
    // Only level-1 rows are given, since this report has one level.
    in.rows[0] = &master;
    std::vector<PlanRow> plan = BuildRowPlan(layout, in);
    EXPECT_EQ(Kinds(plan), QStringLiteral("G0 D1:1 GF G0 D1:2 D1:0 GF F1"));
    // A group header reads caption, " : ", then the group value.
    EXPECT_EQ(plan[0].text, QStringLiteral("код таможни : 10001"));
    EXPECT_EQ(plan[3].count, 2);
    // Data cells list only the visible columns, 713 and 389. The grouping column 390 is hidden.
    EXPECT_EQ(plan[4].cells,
              (std::vector<QString>{QStringLiteral("10005/1"), QStringLiteral("7")}));
    EXPECT_EQ(plan[6].cells[1], QStringLiteral("7"));   // group maximum
    EXPECT_EQ(plan[7].cells[1], QStringLiteral("12"));  // level total
    // 713 has no footer summary, so its footer cell is empty.
    EXPECT_EQ(plan[7].cells[0], QString());

    // A collapsed group hides its rows; group footers shown only when expanded (mode 1).
    in.collapsed.insert(plan[3].key);
    ASSERT_TRUE(layout.SetGroupFooters(1));
    plan = BuildRowPlan(layout, in);
    EXPECT_EQ(Kinds(plan), QStringLiteral("G0 D1:1 GF G0 F1"));
    EXPECT_FALSE(plan[3].expanded);
}

// Goods rows sit under the master with the same declid, and invoice rows under the goods line with
// the same declid and number. The goods row for declid 3 has no master, so it does not appear. The
// level-2 footer F2 sums 530 over the goods of master 1: 10.5 + 2.0 = 12.5. Collapsing master 1
// hides its detail headers, rows and footer.
TEST_F(RowPlanTest, DetailRowsNestUnderTheirMasterRowWithFooters) {
    NewReport(2, {0, 1, 7}, {358, 500, 530, 703});
    ASSERT_TRUE(layout.SetFooterShown(2, true));
    ASSERT_TRUE(layout.SetFooterSummary(2, 530, summarykind::kSum));
    const RowSet master =
        MakeRows({kDeclid, {QStringLiteral("numdecl"), ColumnType::Integer}}, {{1, 11}, {2, 12}});
    const ColumnInfo number{QStringLiteral("number"), ColumnType::Integer};
    const RowSet goods = MakeRows({kDeclid,
                                   number,
                                   {QStringLiteral("f33"), ColumnType::Text},
                                   {QStringLiteral("f45"), ColumnType::Real}},
                                  {{1, 1, "8471", 10.5}, {1, 2, "8517", 2.0}, {3, 1, "0000", 1.0}});
    const RowSet invoice =
        MakeRows({kDeclid, number, {QStringLiteral("f31"), ColumnType::Text}}, {{1, 2, "Телефон"}});
    RowPlanInput in;
    in.rows = {&master, &goods, &invoice};
    std::vector<PlanRow> plan = BuildRowPlan(layout, in);
    // Master 1 has two goods lines, the second with an invoice line; master 2 has none (no
    // expand button).
    EXPECT_EQ(Kinds(plan), QStringLiteral("D1:0 H2 D2:0 D2:1 H3 D3:0 F2 D1:1"));
    EXPECT_TRUE(plan[0].expandable);
    EXPECT_FALSE(plan[7].expandable);
    EXPECT_FALSE(plan[2].expandable);
    EXPECT_EQ(plan[1].text, FindCatalogueEntry(500)->tcapt);
    // The detail header and level-2 rows sit at depth 1. Level-3 rows sit at depth 2.
    EXPECT_EQ(plan[1].depth, 1);
    EXPECT_EQ(plan[5].depth, 2);
    EXPECT_EQ(plan[5].cells, std::vector<QString>{QStringLiteral("Телефон")});
    EXPECT_EQ(plan[6].cells, (std::vector<QString>{QString(), QStringLiteral("12.5")}));
    in.collapsed.insert(plan[0].key);
    EXPECT_EQ(Kinds(BuildRowPlan(layout, in)), QStringLiteral("D1:0 D1:1"));
}

// Sum, minimum, maximum and average skip the null: 2.5 + 4 = 6.5, and the average is 6.5 / 2 =
// 3.25. Count gives 3, which counts the null entry as well.
TEST(SummaryTextTest, KindsOverValuesWithNulls) {
    const std::vector<QVariant> values{QVariant(2.5), QVariant(), QVariant(qlonglong(4))};
    EXPECT_EQ(SummaryText(summarykind::kNone, values, 6), QString());
    EXPECT_EQ(SummaryText(summarykind::kSum, values, 6), QStringLiteral("6.5"));
    EXPECT_EQ(SummaryText(summarykind::kMin, values, 6), QStringLiteral("2.5"));
    EXPECT_EQ(SummaryText(summarykind::kMax, values, 6), QStringLiteral("4"));
    EXPECT_EQ(SummaryText(summarykind::kCount, values, 6), QStringLiteral("3"));
    EXPECT_EQ(SummaryText(summarykind::kAverage, values, 6), QStringLiteral("3.25"));
    // With the format "#,##0.00", 1234567.891 is grouped with no-break spaces, uses a decimal
    // comma and is cut to two places.
    EXPECT_EQ(
        SummaryText(summarykind::kSum, {QVariant(1234567.891)}, 6, QStringLiteral("#,##0.00")),
        QStringLiteral("1\u00A0234\u00A0567,89"));
}

}  // namespace
}  // namespace orvel::test
