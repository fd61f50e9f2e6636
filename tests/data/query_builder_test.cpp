/*
 * Checks, by exact string comparison, the SQL texts the query builder writes and the tables that
 * tie report levels together. BuildMasterSql turns catalogue field ids into a SELECT with a base
 * table and LEFT JOINs. BuildOrderBy and BuildOrderByOf turn column group and sort settings into
 * an ORDER BY. ComposeReportSql, ComposeSampleSql and BuildNumberLimit append WHERE clauses and
 * line limits to a stored query, and BuildDetailSql fills one template per detail table.
 * FindDetailTable, the key-field functions and SetupLevelLinks decide which keys join master,
 * detail and sub-detail; every builder separates lines with CRLF, so expectations are assembled by
 * concatenation.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "data/DetailTables.h"
#include "data/LevelLinks.h"
#include "data/QueryBuilder.h"

namespace orvel {
namespace {

// The payment block as expected: eleven comma-led goods columns, each padded with blanks to a
// fixed width and ended by CRLF, except the last, which ends in blanks alone. Whatever follows the
// block therefore lands on its last line, which is why the expectations below glue "FROM" straight
// onto kBlock.
const QString kBlock = QStringLiteral(
    ",goods.f47_1_calctype      \r\n,goods.f47_2_calctype      \r\n,goods.f47_3_calctype      \r\n"
    ",goods.f47_4_calctype      \r\n,goods.f47_5_calctype      \r\n,goods.f47_6_calctype      \r\n"
    ",goods.f47_7_calctype      \r\n,goods.f47_4_4             \r\n,goods.f47_5_4             \r\n"
    ",goods.f47_6_4             \r\n,goods.f47_7_4              ");

// Ties the library constant to this copy, so every master expectation built from kBlock stays in
// step with it. Eleven parts after splitting on CRLF means ten breaks; a trailing break would give
// twelve.
TEST(GoodsPaymentBlock, IsElevenLinesEndingInBlanksWithoutBreak) {
    EXPECT_EQ(kGoodsPaymentBlock, kBlock);
    EXPECT_EQ(kGoodsPaymentBlock.split(QStringLiteral("\r\n")).size(), 11);
}

// One row of the master suite. name becomes the test's name through the lambda closing the
// instantiation, ids are catalogue field ids in the order the user picked them, and expected is
// the whole SQL text, or an empty QString when nothing usable is picked.
struct MasterCase {
    const char* name;
    std::vector<int> ids;
    QString expected;
};

class MasterSql : public ::testing::TestWithParam<MasterCase> {};

TEST_P(MasterSql, ProducesTheTextExactly) {
    // The one-argument overload reads the built-in catalogue; the table-set tests further down
    // pass their own.
    EXPECT_EQ(BuildMasterSql(GetParam().ids), GetParam().expected);
}

// The date-number item as id 713 writes it: parts joined by '/', with the builder's two blanks
// before "as".
const QString kF7 = QStringLiteral("( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7");
// Ids 495 and 498 below are goods fields, yet their items contain no "goods." reference and the
// expected text carries no payment block, so the block follows the item text rather than the
// field's table.
const QString kF31 = QStringLiteral(
    "( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 + ' ' + f31_6 + ' ' + f31_7 "
    ")  as f31_1");

// When decl takes part, " decl.declid" opens the list with a leading blank. Items keep id order
// while the base table does not: in {696, 500} the containers item comes first, yet FROM is goods.
// Joins use declid, plus number when both sides have lines. In {703, 500, 359} goods is joined
// before invoice although invoice was picked first. In the skip case, ids 1 and 99999 vanish, and
// 390, a second decl field, adds no second join. No known id yields an empty string, not a bare
// SELECT.
INSTANTIATE_TEST_SUITE_P(
    Cases, MasterSql,
    ::testing::Values(
        MasterCase{"DeclComputedDateAndGoods",
                   {713, 359, 500},
                   "SELECT\r\n decl.declid\r\n," + kF7 + "\r\n,decl.datedecl\r\n,goods.f33\r\n" +
                       kBlock + "FROM decl\r\nLEFT JOIN goods ON (decl.declid = goods.declid)\r\n"},
        MasterCase{"GoodsOnly",
                   {500, 502},
                   "SELECT\r\ngoods.f33\r\n,goods.f34\r\n" + kBlock + "FROM goods\r\n"},
        MasterCase{"GoodsAndInvoiceJoinOnLineNumber",
                   {500, 703},
                   "SELECT\r\ngoods.f33\r\n,invoice.f31\r\n" + kBlock +
                       "FROM goods\r\nLEFT JOIN invoice ON (goods.declid = invoice.declid) AND "
                       "(goods.number = invoice.number)\r\n"},
        MasterCase{"ContainersBeforeGoodsStillBaseOnGoods",
                   {696, 500},
                   "SELECT\r\natzpage.numauto\r\n,goods.f33\r\n" + kBlock +
                       "FROM goods\r\nLEFT JOIN atzpage ON (goods.declid = atzpage.declid) AND "
                       "(goods.number = atzpage.number)\r\n"},
        MasterCase{"DeclAndInvoiceWithoutRefinement",
                   {359, 703},
                   "SELECT\r\n decl.declid\r\n,decl.datedecl\r\n,invoice.f31\r\nFROM decl\r\n"
                   "LEFT JOIN invoice ON (decl.declid = invoice.declid)\r\n"},
        MasterCase{"DeclGoodsInvoiceJoinsEachOnDecl",
                   {703, 500, 359},
                   "SELECT\r\n decl.declid\r\n,invoice.f31\r\n,goods.f33\r\n,decl.datedecl\r\n" +
                       kBlock +
                       "FROM decl\r\nLEFT JOIN goods ON (decl.declid = goods.declid)\r\n"
                       "LEFT JOIN invoice ON (decl.declid = invoice.declid)\r\n"},
        MasterCase{"ComputedGoodsColumnsAddNoBlock",
                   {495, 498},
                   "SELECT\r\n" + kF31 +
                       "\r\n,cast(f31_places as integer) as f31_places\r\nFROM goods\r\n"},
        MasterCase{"TablesJoinOnceAndUnknownIdsAreSkipped",
                   {1, 359, 500, 99999, 502, 390},
                   "SELECT\r\n decl.declid\r\n,decl.datedecl\r\n,goods.f33\r\n,goods.f34\r\n"
                   ",decl.f7_1\r\n" +
                       kBlock + "FROM decl\r\nLEFT JOIN goods ON (decl.declid = goods.declid)\r\n"},
        MasterCase{"NothingSelected", {}, QString()},
        MasterCase{"OnlyUnknownIds", {1, 2, 3}, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// A catalogue of our own for what the carried one cannot show: table numbers that sort as text, a
// goods reference in capitals.
CatalogueEntry Entry(int id, int tid, const char* table, const char* field, const char* comp = "") {
    // Sets only what the builder reads. With comp left empty the item is written as table.field
    // (two.b below); a non-empty fldcomp is written as the item itself.
    CatalogueEntry e;
    e.id = id;
    e.tid = tid;
    e.tname = table;
    e.fldname = field;
    e.fldcomp = comp;
    return e;
}

// Table numbers 10, 2 and 3 make text order ("10" before "2") and numeric order disagree. Entry 3
// belongs to table three, but its item names goods in capitals.
FieldCatalogue SmallCatalogue() {
    return FieldCatalogue({Entry(1, 10, "ten", "a"), Entry(2, 2, "two", "b"),
                           Entry(3, 3, "three", "c", "GOODS.F33 as c")});
}

// Ids {2, 1} pick tables 2 and 10. Compared as text, "10" comes first, so ten is the base in FROM
// and two is joined on declid. The items stay in id order: two.b, then ten.a.
TEST(MasterSqlTableSet, SortsTableNumbersAsText) {
    EXPECT_EQ(BuildMasterSql({2, 1}, SmallCatalogue()),
              "SELECT\r\ntwo.b\r\n,ten.a\r\nFROM ten\r\nLEFT JOIN two ON (ten.declid = two.declid)"
              "\r\n");
}

// Entry 3 lives in table three, yet "GOODS.F33" in its item brings in the block, so the goods test
// ignores case. No join to goods is added, since the FROM line holds three alone.
TEST(MasterSqlTableSet, GoodsReferenceInCapitalsAddsTheBlock) {
    EXPECT_EQ(BuildMasterSql({3}, SmallCatalogue()),
              "SELECT\r\nGOODS.F33 as c\r\n" + kBlock + "FROM three\r\n");
}

// The ORDER BY of a run. Catalogue: 359 datedecl, 390 f7_1, 713 f7 (computed), 500 f33 (goods).
struct OrderCase {
    const char* name;
    std::vector<OrderColumn> columns;  // id, groupIndex, sortOrder
    // The whole clause including "ORDER BY", or an empty QString when no column groups or sorts.
    QString expected;
};

class OrderBy : public ::testing::TestWithParam<OrderCase> {};

TEST_P(OrderBy, ProducesTheClause) {
    EXPECT_EQ(BuildOrderBy(GetParam().columns), GetParam().expected);
}

// A groupIndex of 0 or more makes a group column, and all group columns lead in vector order,
// whatever their groupIndex. sortOrder 1 writes ASC, 2 writes DESC, and 0 on a group column also
// writes DESC. After the groups comes at most one other column, the first whose sortOrder is not
// 0. In GroupsThenSortKey, 359 is the only group (ASC), 390 is the first sorter (DESC), and 500 is
// dropped. Names are bare field names: f7 rather than its expression, f33 rather than goods.f33.
INSTANTIATE_TEST_SUITE_P(
    Cases, OrderBy,
    ::testing::Values(
        OrderCase{"GroupsInDocumentOrderNotGroupIndex",
                  {{359, 1, 1}, {390, 0, 1}},
                  "ORDER BY datedecl ASC, f7_1 ASC"},
        OrderCase{
            "FirstSortingColumnThatSorts", {{359, -1, 0}, {390, -1, 2}}, "ORDER BY f7_1 DESC"},
        OrderCase{"LaterSortersIgnored", {{359, -1, 1}, {390, -1, 2}}, "ORDER BY datedecl ASC"},
        OrderCase{"GroupsThenSortKey",
                  {{390, -1, 2}, {359, 0, 1}, {500, -1, 1}},
                  "ORDER BY datedecl ASC, f7_1 DESC"},
        OrderCase{"UnsortedGroupSortsDescending", {{359, 0, 0}}, "ORDER BY datedecl DESC"},
        OrderCase{
            "FieldNameNotSelectItem", {{713, 0, 1}, {500, -1, 1}}, "ORDER BY f7 ASC, f33 ASC"},
        OrderCase{"UnknownIdSkipped", {{4242, 0, 1}, {390, 0, 2}}, "ORDER BY f7_1 DESC"},
        OrderCase{"NoGroupsNoSorting", {{359, -1, 0}, {390, -1, 0}}, QString()},
        OrderCase{"NoColumns", {}, QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// Any struct with id, groupIndex and sortOrder members will do, and width is never read. Here 390
// is the group, so it leads with ASC; 359, a non-group sorter with order 2, follows with DESC.
TEST(OrderBy, ReadsAnyColumnsWithTheSameMembers) {
    struct Column {
        int id;
        int groupIndex;
        int sortOrder;
        int width;
    };
    const std::vector<Column> columns = {{359, -1, 2, 80}, {390, 0, 1, 60}};
    EXPECT_EQ(BuildOrderByOf(columns), "ORDER BY f7_1 ASC, datedecl DESC");
}

// The stored text, tabs included, is left as is. Each non-empty clause gets its own CRLF, WHERE
// comes before ORDER BY, and an empty clause adds not even a break.
TEST(ComposeReportSql, AddsNonEmptyClausesOnLinesOfTheirOwn) {
    const QString stored = QStringLiteral("SELECT\r\n\t decl.declid\r\n\tFROM decl");
    EXPECT_EQ(ComposeReportSql(stored, "WHERE (x = 1)", QString()), stored + "\r\nWHERE (x = 1)");
    EXPECT_EQ(ComposeReportSql(stored, "WHERE (x = 1)", "ORDER BY f7 ASC"),
              stored + "\r\nWHERE (x = 1)\r\nORDER BY f7 ASC");
    EXPECT_EQ(ComposeReportSql(stored, QString(), "ORDER BY f7 ASC"),
              stored + "\r\nORDER BY f7 ASC");
    EXPECT_EQ(ComposeReportSql(stored, QString(), QString()), stored);
}

// A qualified reference in any case to goods, f44, atzpage or invoice yields the limit, with a
// leading blank so it can follow a condition. References to fb, f1821 and f2 yield nothing, as do
// a bare word "goods", a table "goodsx" and an empty text.
TEST(NumberLimit, FollowsTablesWithLineNumbersInAnyCase) {
    const std::vector<std::pair<QString, QString>> cases = {
        {"SELECT goods.f33 FROM goods", " AND (number <= 5)"},
        {"SELECT GOODS.F33 FROM GOODS", " AND (number <= 5)"},
        {"SELECT f44.f44_1 FROM decl", " AND (number <= 5)"},
        {"SELECT atzpage.numauto FROM decl", " AND (number <= 5)"},
        {"SELECT Invoice.f31 FROM decl", " AND (number <= 5)"},
        {"SELECT fb.fb_1, f1821.code, f2.f2_name2 FROM decl", ""},
        {"SELECT goods FROM goodsx", ""},
        {"", ""}};
    for (const auto& [sql, expected] : cases)
        EXPECT_EQ(BuildNumberLimit(sql, 5), expected) << sql.toStdString();
    // The limit is written from the given number even for a fragment with no SELECT.
    EXPECT_EQ(BuildNumberLimit("goods.f33", 1), " AND (number <= 1)");
}

// SampleLineLimit(true), for three levels, gives 1 and false gives 5, as the two results show.
// ComposeSampleSql writes CRLF, "WHERE " and the condition with its own blanks, which is why two
// blanks follow WHERE. It adds the limit only when the master names a line-numbered table, so the
// decl-only query gets none even with limit 5.
TEST(SampleSql, ThreeLevelsLimitGoodsLinesToOneOtherwiseFive) {
    const QString master = BuildMasterSql({359, 500});
    EXPECT_EQ(ComposeSampleSql(master, " (declid >= 17) ", SampleLineLimit(true)),
              master + "\r\nWHERE  (declid >= 17)  AND (number <= 1)");
    EXPECT_EQ(ComposeSampleSql(master, " (declid >= 17) ", SampleLineLimit(false)),
              master + "\r\nWHERE  (declid >= 17)  AND (number <= 5)");
    const QString declOnly = BuildMasterSql({359});
    EXPECT_EQ(ComposeSampleSql(declOnly, "(declid <= 5)", 5), declOnly + "\r\nWHERE (declid <= 5)");
}

// The sample queries' lines, each with its padding removed.
QStringList Lines(const QString& sql) {
    // Only trailing blanks go, so the leading and inner spacing of the templates still counts in
    // the comparisons.
    QStringList lines = sql.split(QStringLiteral("\r\n"));
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
    }
    return lines;
}

// For table 1 the field list follows the fixed keys declid,number on one line, with f31_1 and
// f31_places turned into their computed forms using uppercase AS and CAST, and then the payment
// block. WHERE puts the line limit first and appends the condition with its own blanks, giving the
// double blank before (declid = 42).
TEST(DetailSql, GoodsSelectsTheViewFieldsWithComputedDescriptionAndPlaces) {
    const QString sql = BuildDetailSql(1, " (declid = 42) ", {"f31_1", "f33", "f31_places"}, 5);
    EXPECT_EQ(
        Lines(sql),
        QStringList({"SELECT",
                     "declid,number,( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' "
                     "+ f31_5 + ' ' + f31_6 + ' ' + f31_7 )  AS f31_1,f33,CAST(f31_places AS "
                     "INTEGER) AS f31_places",
                     ",goods.f47_1_calctype", ",goods.f47_2_calctype", ",goods.f47_3_calctype",
                     ",goods.f47_4_calctype", ",goods.f47_5_calctype", ",goods.f47_6_calctype",
                     ",goods.f47_7_calctype", ",goods.f47_4_4", ",goods.f47_5_4", ",goods.f47_6_4",
                     ",goods.f47_7_4", "FROM goods", "WHERE (number <= 5) AND  (declid = 42)",
                     "ORDER BY declid,number"}));
    // With no fields the line holds just the keys, and a condition without outer blanks gives
    // single spacing after AND.
    EXPECT_EQ(Lines(BuildDetailSql(1, "(declid <= 5)", {}, 1)).value(1), "declid,number");
    EXPECT_TRUE(BuildDetailSql(1, "(declid <= 5)", {}, 1)
                    .contains("WHERE (number <= 1) AND (declid <= 5)"));
}

// Tables 2 to 7 ignore the field list and fill fixed templates. Only f44 uses the passed limit;
// atzpage and invoice always filter number = 1, and fb, f2 and f1821 filter on the condition
// alone. Ids 0 and 8 lie outside 1..7 and give an empty string.
TEST(DetailSql, OtherTablesFillTheirTemplateWithTheCondition) {
    const QString cond = QStringLiteral("(declid <= 5)");
    const std::vector<std::pair<int, QStringList>> cases = {
        {2,
         {"SELECT", "recid,declid,number,", "f44_1,f44_2,f44_3,f44_4", "FROM f44",
          "WHERE (number <= 5) AND (declid <= 5)", "ORDER BY declid,number"}},
        {3,
         {"SELECT", "declid,recid,FB_1,FB_2,FB_3,FB_7", "FROM FB", "WHERE (declid <= 5)",
          "ORDER BY declid"}},
        {4,
         {"SELECT id,declid,", "f2_name1+f2_name2 as f2_name2,", "f2_addr1+f2_addr2 as f2_addr2",
          "FROM f2", "WHERE (declid <= 5)", "ORDER BY declid,id"}},
        {5,
         {"SELECT", "recid,declid,case,code,name", "FROM f1821", "WHERE (declid <= 5)",
          "ORDER BY recid"}},
        {6,
         {"SELECT", "declid,number,numpages,numauto,docserial,", "docnumber,owner,docdate",
          "FROM atzpage", "WHERE (number = 1) AND (declid <= 5)", "ORDER BY declid,number"}},
        {7,
         {"SELECT declid,number,numpos,", "f31,f31_art,vendor,", "f31_tm,f31_cnt,uprice,",
          "price,f31_unit,f31quantity", "FROM invoice", "WHERE (number = 1 ) AND (declid <= 5)",
          "ORDER BY declid,number"}}};
    for (const auto& [table, lines] : cases)
        EXPECT_EQ(Lines(BuildDetailSql(table, cond, {"ignored"}, 5)), lines) << table;
    EXPECT_EQ(BuildDetailSql(0, cond, {}, 5), QString());
    EXPECT_EQ(BuildDetailSql(8, cond, {}, 5), QString());
}

// Each %s or %d takes the next value, and inserted text is not scanned again, so "x %s" stays
// literal. When the values run out the remaining placeholders stay, and other % sequences such as
// "100% " and "%x" are untouched.
TEST(FillSqlTemplate, InsertsValuesInOrderWithoutRescanningThem) {
    EXPECT_EQ(FillSqlTemplate("a %s b %d c %s", {"x %s", "5", "%d"}), "a x %s b 5 c %d");
    EXPECT_EQ(FillSqlTemplate("a %s b %s", {"1"}), "a 1 b %s");
    EXPECT_EQ(FillSqlTemplate("100% %x", {"1"}), "100% %x");
}

// Ids 1 to 7 each map to one record whose KeyFields hold semicolon-separated names.
// FindDetailTable returns nullptr outside that range, and TableNameOf gives "decl" for 0, the
// master, but an empty string for 8.
TEST(DetailTables, HoldTheSevenRecordsByNumber) {
    const std::vector<std::tuple<int, QString, QString, QString>> expected = {
        {1, "goods", "Товары", "declid;number"},
        {2, "f44", "Документы", "declid;recid"},
        {3, "fb", "Платежи", "declid;recid"},
        {4, "f2", "Дополнительные участники", "declid;id"},
        {5, "f1821", "Траспорт", "declid;recid"},
        {6, "atzpage", "Контейнеры", "declid;number"},
        {7, "invoice", "Инвойсы", "declid;number"}};
    for (const auto& [id, name, caption, keys] : expected) {
        const TDetailInfo* info = FindDetailTable(id);
        ASSERT_NE(info, nullptr) << id;
        EXPECT_EQ(info->Id, id);
        EXPECT_EQ(info->TableName, name);
        EXPECT_EQ(info->Caption, caption);
        EXPECT_EQ(info->KeyFields, keys);
        EXPECT_EQ(TableNameOf(id), name);
    }
    EXPECT_EQ(FindDetailTable(0), nullptr);
    EXPECT_EQ(FindDetailTable(8), nullptr);
    EXPECT_EQ(FindDetailTable(-1), nullptr);
    EXPECT_EQ(TableNameOf(0), "decl");
    EXPECT_EQ(TableNameOf(8), QString());
}

// Only the last table number counts. {1, 0} ends in 0 and gives "declid"; {0, 1, 2} ends in 2 and
// gives f44's "declid;recid". An empty list, 0, 9 and -3 all fall back to "declid".
// DetailKeyFields and LevelKeyFields must agree on every case, and a sub-detail level exists here
// only with three entries.
TEST(LevelKeys, AreThoseOfTheLastTable) {
    const std::vector<std::pair<std::vector<int>, QString>> cases = {
        {{}, "declid"},           {{0}, "declid"},
        {{1, 0}, "declid"},       {{0, 1}, "declid;number"},
        {{0, 2}, "declid;recid"}, {{0, 1, 2}, "declid;recid"},
        {{0, 4}, "declid;id"},    {{0, 9}, "declid"},
        {{-3}, "declid"}};
    for (const auto& [tables, keys] : cases) {
        EXPECT_EQ(DetailKeyFields(tables), keys);
        EXPECT_EQ(LevelKeyFields(tables), keys);
    }
    EXPECT_FALSE(HasSubDetailLevel({0, 1}));
    EXPECT_TRUE(HasSubDetailLevel({0, 1, 2}));
}

TEST(LevelLinkState, DetailedReportLinksItsLevels) {
    // With three tables, detail links on declid alone and the sub-detail links on the goods keys
    // declid;number, and both levels carry the key list of the last table. With two tables the
    // last is goods, so detail carries declid;number and the sub-detail stays default.
    const LevelLinks three = SetupLevelLinks(2, {0, 1, 2});
    EXPECT_EQ(three.detail, (LevelLink{true, "declid;recid", "declid", "declid"}));
    EXPECT_EQ(three.subDetail, (LevelLink{true, "declid;recid", "declid;number", "declid;number"}));
    EXPECT_TRUE(IsDetailLinked(three));
    EXPECT_TRUE(IsSubDetailLinked(three));

    const LevelLinks two = SetupLevelLinks(2, {0, 1});
    EXPECT_EQ(two.detail, (LevelLink{true, "declid;number", "declid", "declid"}));
    EXPECT_EQ(two.subDetail, LevelLink{});
    EXPECT_TRUE(IsDetailLinked(two));
    EXPECT_FALSE(IsSubDetailLinked(two));
}

TEST(LevelLinkState, OtherKindsHideAndClearBothLevels) {
    // Kinds 0, 1 and 3 all give default-constructed links, so neither level is shown or linked.
    for (int kind : {0, 1, 3}) {
        const LevelLinks links = SetupLevelLinks(kind, {0, 1, 2});
        EXPECT_EQ(links, LevelLinks{}) << kind;
        EXPECT_FALSE(IsDetailLinked(links));
        EXPECT_FALSE(IsSubDetailLinked(links));
    }
}

TEST(LevelLinkState, LinkTestsNeedVisibilityAndExactKeyNames) {
    // A link needs the visible flag and key names that match exactly. "DECLID" against "declid"
    // fails, and setting the sub-detail's master keys to "declid" breaks that link too.
    LevelLinks links = SetupLevelLinks(2, {0, 1, 2});
    links.detail.visible = false;
    EXPECT_FALSE(IsDetailLinked(links));
    links.detail.visible = true;
    links.detail.detailKeyFieldNames = "DECLID";
    EXPECT_FALSE(IsDetailLinked(links));
    links.subDetail.masterKeyFieldNames = "declid";
    EXPECT_FALSE(IsSubDetailLinked(links));
}

}  // namespace
}  // namespace orvel
