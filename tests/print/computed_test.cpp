/*
 * Tests the computed report values that OrvelFReportGetValue answers from a ComputedSources. These
 * are the declaration sheet count derived from a goods count, per-row totals of the box-47 payment
 * rows, and the goods-table place count and description. Each test fills MemoryDataSets, moves
 * their cursor with first/next, and asks through Ask. Ask passes a prefilled slot, so an answered
 * name shows up as a replaced slot and an unanswered one as the slot left as it was. The fourth
 * ComputedSources value picks the set that answers: with 2 the level-two row is read, with 0 the
 * level-one row.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "print/ComputedValues.h"
#include "print/engine/DataSet.h"

namespace orvel::print {
namespace {

// Builds the 14 box-47 field names in pairs, the calctype field then the "_4" amount field for
// rows 1 to 7. Field 2k is therefore a type and field 2k+1 its amount, which is the layout
// PaymentRow fills.
QStringList PaymentFields() {
    QStringList f;
    for (int i = 1; i <= 7; ++i)
        f << QStringLiteral("F47_%1_calctype").arg(i) << QStringLiteral("F47_%1_4").arg(i);
    return f;
}

// A row whose box-47 rows have the given types and amounts (the rest type 0).
QVector<QVariant> PaymentRow(std::initializer_list<std::pair<int, double>> rows) {
    // All 14 values start at 0, so every row not listed has type 0 and amount 0. Callers pass at
    // most seven pairs, one per box-47 row.
    QVector<QVariant> v(14, 0);
    int i = 0;
    for (const auto& [type, amount] : rows) {
        v[2 * i] = type;
        v[2 * i + 1] = amount;
        ++i;
    }
    return v;
}

// The slot defaults to an invalid QVariant. OrvelFReportGetValue writes into it only when it
// answers the name, so the returned value is either the answer or the caller's untouched initial
// value.
QVariant Ask(const ComputedSources& s, const QString& name, QVariant slot = QVariant()) {
    OrvelFReportGetValue(s, name, slot);
    return slot;
}

TEST(Computed, DeclarationSheets) {
    // The pairs fit one sheet for the first good and one more per three further goods: 8 goods
    // give 1 + ceil(7/3) = 4. Zero and negative counts still give one sheet.
    const std::pair<int, int> cases[] = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {5, 3}, {8, 4}, {-3, 1}};
    for (const auto& [goods, sheets] : cases)
        EXPECT_EQ(DeclarationSheets(goods), sheets) << goods;

    MemoryDataSet master(QStringList{"numblanks"});
    master.addRow({QStringLiteral("5")});
    master.addRow({QVariant()});
    master.first();
    // The level-two set is null here, yet the sheet count is still answered, because it is always
    // read from the level-one row.
    const ComputedSources s{&master, nullptr, false, 2};
    EXPECT_EQ(Ask(s, "varnumblanks").toInt(), 3);
    EXPECT_EQ(Ask(s, "VARNUMBLANKS").toInt(), 3);  // any letter case
    master.next();
    EXPECT_EQ(Ask(s, "varnumblanks").toInt(), 1);  // an empty count is 0 goods
}

TEST(Computed, BoxFortySevenTotals) {
    MemoryDataSet goods(PaymentFields());
    // Row 1: type 127 (50) is VAT and type 7 (20) is excise, so the tax is 50 + 20 = 70; type 0
    // (9) takes no part. Row 2: 27 (1.5) is excise, 127 (0.25) is VAT, and the tax is 1.5 + 2 +
    // 0.25 = 3.75, leaving out type 128. The third row has no payments.
    goods.addRow(PaymentRow({{127, 50}, {7, 20}, {0, 9}}));
    goods.addRow(PaymentRow({{27, 1.5}, {128, 100}, {5, 2}, {127, 0.25}}));
    goods.addRow(PaymentRow({}));
    goods.first();
    const ComputedSources s{&goods, nullptr, false, 0};
    EXPECT_DOUBLE_EQ(Ask(s, "var47vat").toDouble(), 50);
    EXPECT_DOUBLE_EQ(Ask(s, "var47exsize").toDouble(), 20);
    EXPECT_DOUBLE_EQ(Ask(s, "var47tax").toDouble(), 70);
    goods.next();
    EXPECT_DOUBLE_EQ(Ask(s, "var47vat").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(Ask(s, "var47exsize").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Ask(s, "var47tax").toDouble(), 3.75);  // 128 lies outside 1..127
    goods.next();
    // On a row with no payment types all three names answer 0.0, replacing the slot value 9.
    for (const char* name : {"var47vat", "var47exsize", "var47tax"})
        EXPECT_EQ(Ask(s, name, QVariant(9)), QVariant(0.0)) << name;
    // Compared with letter case: not answered.
    EXPECT_EQ(Ask(s, "VAR47vat", QVariant(9)), QVariant(9));
}

TEST(Computed, DetailedReportReadsTheLevelTwoRow) {
    MemoryDataSet master(QStringList{"numblanks"} + PaymentFields());
    // Brace-initialised with one element, so the vector holds the single value 4 for numblanks,
    // and the payment values are appended after it.
    QVector<QVariant> m{4};
    m += PaymentRow({{127, 1000}});
    master.addRow(m);
    master.first();
    MemoryDataSet goods(PaymentFields() << "f31_places"
                                        << "f31_1");
    QVector<QVariant> g = PaymentRow({{127, 10}, {27, 4}});
    g << QStringLiteral("12") << QStringLiteral("  Станки  ");
    goods.addRow(g);
    goods.first();
    // With level 2, the box-47 totals and the f31 values come from the goods row, while the
    // numblanks count of 4 still comes from the master and gives 2 sheets. The text "12" becomes
    // 12, and the padded name comes back trimmed.
    const ComputedSources s{&master, &goods, false, 2};
    EXPECT_DOUBLE_EQ(Ask(s, "var47vat").toDouble(), 10);
    EXPECT_DOUBLE_EQ(Ask(s, "var47exsize").toDouble(), 4);
    EXPECT_EQ(Ask(s, "varnumblanks").toInt(), 2);  // always level 1
    EXPECT_EQ(Ask(s, "varf31places").toInt(), 12);
    EXPECT_EQ(Ask(s, "varf31goodname", QString()).toString(), "Станки");

    const ComputedSources simple{&master, &goods, false, 0};
    EXPECT_DOUBLE_EQ(Ask(simple, "var47vat").toDouble(), 1000);
    // Level 1 has no f31_places here: the slot stays.
    EXPECT_EQ(Ask(simple, "varf31places", 0).toInt(), 0);
}

TEST(Computed, GoodsTableDescriptionJoinsSevenParts) {
    QStringList fields{"f31_places"};
    for (int i = 1; i <= 7; ++i)
        fields << QStringLiteral("f31_%1").arg(i);
    MemoryDataSet goods(fields);
    goods.addRow({QStringLiteral("x7"), QStringLiteral(" Станки "), QString(),
                  QStringLiteral("токарные"), QString(), QString(), QString(), QString()});
    goods.first();
    MemoryDataSet master(QStringList{"numblanks"});
    master.addRow({1});
    master.first();
    // The description joins f31_1 to f31_7 with spaces, and empty parts still add their spacing.
    // Only the first part's leading padding is gone in the expected string; trailing spaces stay.
    const ComputedSources s{&master, &goods, true, 2};
    EXPECT_EQ(Ask(s, "varf31goodname", QString()).toString(), "Станки  токарные     ");
    EXPECT_EQ(Ask(s, "varf31places", 5).toInt(), 0);  // not a number as text
}

TEST(Computed, ClosedOrMissingLeavesTheSlot) {
    // With both sets null, no name is answered and each slot keeps its 0.
    const ComputedSources closed{nullptr, nullptr, false, 0};
    for (const char* name : {"varnumblanks", "var47tax", "varf31places", "varf31goodname"})
        EXPECT_EQ(Ask(closed, name, QVariant(0)), QVariant(0)) << name;

    MemoryDataSet master(QStringList{"other"});
    master.addRow({1});
    master.first();
    // A master lacking the expected fields leaves slots as they were. An unknown "var" name is
    // never answered, even when a field of that name exists.
    const ComputedSources missing{&master, nullptr, false, 0};
    EXPECT_EQ(Ask(missing, "varnumblanks", QVariant(0)), QVariant(0));
    EXPECT_EQ(Ask(missing, "var47tax", QVariant(0)), QVariant(0));
    EXPECT_EQ(Ask(missing, "varother", QVariant(7)), QVariant(7));
}

}  // namespace
}  // namespace orvel::print
