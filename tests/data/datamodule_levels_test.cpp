// The level data sets over rows built by hand and over a demo database's tables.
#include <gtest/gtest.h>

#include <QDate>

#include "data/LevelDataSet.h"
#include "store_support.h"

namespace orvel {
namespace {

// Three declarations keyed 1, 2 and 3. The first leaves its text, date and real null. The second
// sets empty text, a date and zero, so null can be told apart from empty and zero. The third sets
// only its text.
RowSet Declarations() {
    RowSet rows({{"declid", ColumnType::Integer},
                 {"f7_1", ColumnType::Text},
                 {"datedecl", ColumnType::Date},
                 {"f12", ColumnType::Real}});
    rows.addRow();  // every value null but the key
    rows.setInteger(0, 1);
    rows.addRow();
    rows.setInteger(0, 2);
    // This is an explicit empty QString, not a default-constructed one, so the cell holds a value
    // rather than null.
    rows.setText(1, QString(""));
    rows.setValue(2, QDate(2024, 3, 5));
    rows.setReal(3, 0.0);
    rows.addRow();
    rows.setInteger(0, 3);
    rows.setText(1, "10130010");
    return rows;
}

// Goods lines keyed by declid, laid out as (3,1), (1,1), (3,2), (1,2) in rows 0 to 3, so the lines
// of declarations 3 and 1 alternate. Declaration 2 gets no line at all.
RowSet Lines() {
    RowSet rows({{"declid", ColumnType::Integer}, {"number", ColumnType::Integer}});
    for (auto [declid, number] : std::vector<std::pair<int, int>>{{3, 1}, {1, 1}, {3, 2}, {1, 2}}) {
        rows.addRow();
        rows.setInteger(0, declid);
        rows.setInteger(1, number);
    }
    rows.addRow();  // a line without declaration belongs to none
    // Only the number is set, so declid stays null; no master key equals it, and row 4 never
    // appears in any linked view.
    rows.setInteger(1, 9);
    return rows;
}

TEST(LevelDataSet, KeepsNullApartFromEmptyAndZero) {
    const RowSet rows = Declarations();
    LevelDataSet master(kMasterDataSetName);
    master.openRows(&rows);
    ASSERT_TRUE(master.isOpen());
    EXPECT_EQ(master.fieldNames(), QStringList({"declid", "f7_1", "datedecl", "f12"}));
    EXPECT_EQ(master.fieldType(2), ColumnType::Date);

    // On the first row only the key was set, so the text and real columns both read as null.
    EXPECT_TRUE(master.isNull(1));
    EXPECT_TRUE(master.isNull(3));
    master.next();
    EXPECT_FALSE(master.isNull(1));
    // The field name lookup ignores case: "F7_1" finds the column f7_1, and the empty text still
    // comes back as a QString.
    EXPECT_EQ(master.value("F7_1").typeId(), QMetaType::QString);
    EXPECT_EQ(master.value("f7_1").toString(), "");
    EXPECT_EQ(master.value("datedecl").toDate(), QDate(2024, 3, 5));
    EXPECT_FALSE(master.isNull(3));
    EXPECT_EQ(master.value(3).toDouble(), 0.0);
    // Record numbers start at zero, so the second row is record 1.
    EXPECT_EQ(master.recordNo(), 1);
    // Two more steps move past row 2 and off the end of the three rows.
    master.next();
    master.next();
    EXPECT_TRUE(master.eof());
    // Once past the end, any column reads as an invalid QVariant; a negative index does too.
    EXPECT_FALSE(master.value(0).isValid());
    EXPECT_FALSE(master.value(-1).isValid());
    EXPECT_EQ(master.fieldIndex("none"), -1);
}

TEST(LevelDataSet, LinkedRowsFollowTheMasterRow) {
    const RowSet declarations = Declarations();
    const RowSet lines = Lines();
    LevelDataSet master(kMasterDataSetName);
    LevelDataSet detail(kDetailDataSetName);
    master.openRows(&declarations);
    // The detail is linked through declid, so it shows only the lines whose declid equals the
    // master's current declid.
    detail.openLinkedRows(&lines, &master, {"declid"}, {"declid"});

    std::vector<std::vector<int>> seen;  // record numbers per master row
    for (master.first(); !master.eof(); master.next()) {
        seen.emplace_back();
        for (detail.first(); !detail.eof(); detail.next()) {
            // Each detail row seen must carry the declid of the master row it was reached from.
            EXPECT_EQ(detail.value("declid"), master.value("declid"));
            seen.back().push_back(detail.recordNo());
        }
    }
    // The record numbers are positions in Lines, not positions within the filtered view.
    // Declaration 1 sees rows 1 and 3, declaration 2 sees none, and declaration 3 sees rows 0 and
    // 2.
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{1, 3}, {}, {0, 2}}));
    EXPECT_TRUE(detail.eof());

    // With the master past its end the detail shows nothing.
    detail.first();
    // The master loop ended at eof, so there is no current master key, and the detail finds no
    // rows.
    EXPECT_EQ(detail.rowCount(), 0);
    detail.close();
    EXPECT_FALSE(detail.isOpen());
    // Closing also drops the field list, not just the rows.
    EXPECT_EQ(detail.fieldCount(), 0);
}

TEST(LevelDataSet, TableLevelsReadByKeyAndNumberInVisitOrder) {
    auto store = OpenDeclarationStore(test::SharedDemoFolder());
    const QueryOutcome decls =
        store->query("SELECT declid FROM decl WHERE declid <= 3 ORDER BY declid");
    ASSERT_TRUE(decls.ok()) << decls.message.toStdString();
    LevelDataSet master(kMasterDataSetName);
    LevelDataSet detail(kDetailDataSetName);
    master.openRows(&decls.rows);
    master.next();  // opening reads the lines of the master's current row, the second one
    ASSERT_TRUE(detail.openTable(store.get(), "goods", {"declid"}, &master, {"declid"}))
        << detail.errorMessage().toStdString();
    EXPECT_EQ(detail.tableName(), "goods");
    EXPECT_GE(detail.fieldIndex("f31_places"), 0);

    // The second declaration, visited first, numbers its lines first; a revisit keeps the numbers.
    detail.first();
    // This is the line count of the second declaration, the master row opened on.
    const int second = detail.rowCount();
    ASSERT_GT(second, 0);
    EXPECT_EQ(detail.recordNo(), 0);
    master.first();
    detail.first();
    // The first declaration is read after the second, so its lines are numbered after the
    // second's, starting at that count.
    EXPECT_EQ(detail.recordNo(), second);
    master.next();
    detail.first();
    // Going back to the second declaration gives its first line record 0 again, as it was numbered
    // on the first visit.
    EXPECT_EQ(detail.recordNo(), 0);
    EXPECT_TRUE(detail.errorMessage().isEmpty());
}

TEST(LevelDataSet, UnlinkedTableLevelShowsTheWholeTableInKeyOrder) {
    auto store = OpenDeclarationStore(test::SharedDemoFolder());
    const QueryOutcome count = store->query("SELECT count(*) as cnt FROM fb");
    ASSERT_TRUE(count.ok());
    LevelDataSet level(kDetailDataSetName);
    // With no master and no master fields, the level reads the whole table, ordered by the two key
    // fields.
    ASSERT_TRUE(level.openTable(store.get(), "fb", {"declid", "recid"}, nullptr, {}));
    EXPECT_EQ(level.rowCount(), count.rows.integer(0, 0));
    // A start of 0 lets any non-negative first declid pass the order check.
    qint64 last = 0;
    for (level.first(); !level.eof(); level.next()) {
        // The keys must never decrease along the walk, which proves the rows come in key order.
        EXPECT_GE(level.value("declid").toLongLong(), last);
        last = level.value("declid").toLongLong();
    }
}

TEST(LevelDataSet, TableLevelRefusesUnknownTablesAndKeys) {
    auto store = OpenDeclarationStore(test::SharedDemoFolder());
    const QueryOutcome decls = store->query("SELECT declid FROM decl WHERE declid <= 3");
    ASSERT_TRUE(decls.ok());
    LevelDataSet master(kMasterDataSetName);
    master.openRows(&decls.rows);
    LevelDataSet detail(kDetailDataSetName);
    // An empty table name is refused with an error message, and the level stays closed.
    EXPECT_FALSE(detail.openTable(store.get(), "", {"declid"}, &master, {"declid"}));
    EXPECT_FALSE(detail.errorMessage().isEmpty());
    EXPECT_FALSE(detail.isOpen());
    EXPECT_FALSE(detail.openTable(store.get(), "nowhere", {"declid"}, &master, {"declid"}));
    // Here the detail names two key fields while the master supplies only one.
    EXPECT_FALSE(detail.openTable(store.get(), "fb", {"declid", "number"}, &master, {"declid"}));
    EXPECT_FALSE(detail.openTable(store.get(), "goods", {"declid", "number"}, &master,
                                  {"declid", "number"}));  // the master has no line number
    EXPECT_FALSE(detail.openTable(store.get(), "goods", {}, &master, {}));  // linked by nothing
    EXPECT_FALSE(detail.isOpen());
}

}  // namespace
}  // namespace orvel
