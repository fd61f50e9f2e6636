// Row sets and declared types: conversions into a column's type and what stays null.
#include <gtest/gtest.h>

#include "data/store/RowSet.h"

using namespace orvel;

// The cases expect case to be ignored ("smallint") and any size in brackets to be ignored
// ("VARCHAR(40)", "NUMERIC(15,2)"), while an empty or BLOB declaration gives Unknown.
TEST(StoreSchema, DeclaredTypesMapToValueKinds) {
    const struct {
        const char* declared;
        ColumnType type;
    } cases[] = {
        {"INTEGER", ColumnType::Integer},    {"smallint", ColumnType::Integer},
        {"TEXT", ColumnType::Text},          {"VARCHAR(40)", ColumnType::Text},
        {"REAL", ColumnType::Real},          {"NUMERIC(15,2)", ColumnType::Real},
        {"CURRENCY", ColumnType::Real},      {"BOOLEAN", ColumnType::Boolean},
        {"DATE", ColumnType::Date},          {"DATETIME", ColumnType::DateTime},
        {"TIMESTAMP", ColumnType::DateTime}, {"", ColumnType::Unknown},
        {"BLOB", ColumnType::Unknown},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnTypeFromDeclared(QString::fromLatin1(c.declared)), c.type) << c.declared;
}

TEST(StoreRowSet, StoresEachKindAndConvertsIntoTheColumnsType) {
    // Column indexes follow the order of this list, from n at 0 to u at 6.
    RowSet r({{QStringLiteral("n"), ColumnType::Integer},
              {QStringLiteral("x"), ColumnType::Real},
              {QStringLiteral("t"), ColumnType::Text},
              {QStringLiteral("b"), ColumnType::Boolean},
              {QStringLiteral("d"), ColumnType::Date},
              {QStringLiteral("ts"), ColumnType::DateTime},
              {QStringLiteral("u"), ColumnType::Unknown}});
    r.addRow();
    // Each setter stores into the column's own type. Here the spaces around " 42 " must not stop
    // it reading back as the integer 42.
    r.setText(0, QStringLiteral(" 42 "));
    // The integer 3 in a Real column reads back as 3.0, and 2.5 in a Text column reads back as
    // "2.5".
    r.setInteger(1, 3);
    r.setReal(2, 2.5);
    r.setText(3, QStringLiteral("True"));
    r.setText(4, QStringLiteral("2024-02-29"));
    r.setText(5, QStringLiteral("2024-02-29 13:45:10"));
    r.setText(6, QStringLiteral("free"));
    EXPECT_EQ(r.value(0, 0), QVariant(qlonglong(42)));
    EXPECT_EQ(r.value(0, 1), QVariant(3.0));
    EXPECT_EQ(r.value(0, 2), QVariant(QStringLiteral("2.5")));
    EXPECT_EQ(r.value(0, 3), QVariant(true));
    EXPECT_EQ(r.value(0, 4), QVariant(QDate(2024, 2, 29)));
    EXPECT_EQ(r.value(0, 5), QVariant(QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10))));
    // Looking up "U" finds column "u", so lookup by name ignores case.
    EXPECT_EQ(r.value(0, QStringLiteral("U")), QVariant(QStringLiteral("free")));
    // text() of a Date cell gives the date back in the same form it was stored in.
    EXPECT_EQ(r.text(0, 4), QStringLiteral("2024-02-29"));

    // A new row is null everywhere; text that is no value of the column's type stays null.
    r.addRow();
    r.setText(0, QStringLiteral("many"));
    r.setText(3, QStringLiteral("perhaps"));
    // 2023 is no leap year, so this date does not exist and the cell stays null, as does the
    // integer put into the DateTime column.
    r.setText(4, QStringLiteral("2023-02-29"));
    r.setInteger(5, 7);
    // A null QString given to a Text column still counts as a value, so column 2 is left out of
    // the loop.
    r.setText(2, QString());
    for (int c = 0; c < r.columnCount(); ++c) {
        if (c != 2) {
            EXPECT_TRUE(r.isNull(1, c)) << c;
        }
    }
    EXPECT_FALSE(r.isNull(1, 2));  // an empty text is a value
    EXPECT_EQ(r.text(1, 2), QString());
    // A null cell reads as 0 through integer() and as an invalid QVariant through value().
    EXPECT_EQ(r.integer(1, 0), 0);
    EXPECT_FALSE(r.value(1, 0).isValid());

    // Out of range reads as null, never crashes.
    EXPECT_TRUE(r.isNull(5, 0));
    EXPECT_TRUE(r.isNull(0, 99));
    EXPECT_EQ(r.columnIndex(QStringLiteral("nope")), -1);
    EXPECT_EQ(r.rowCount(), 2);
}
