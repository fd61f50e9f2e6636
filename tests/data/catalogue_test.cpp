/*
 * Checks the field catalogue built into the program: its entries, order and table layout, the raw
 * encoding of the carried document, the leniency and failures of FieldCatalogue::Parse, and
 * IsNameField. The expectations are fixed values, so a change to the carried document shows up
 * here.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "data/FieldCatalogue.h"
#include "support/Cp1251.h"

namespace orvel {
namespace {

TEST(CatalogueCarried, HoldsTheNinetyEntriesInDocumentOrder) {
    const FieldCatalogue& catalogue = LoadFieldCatalogue();
    // Asserted before the loop indexes entries, so a short catalogue stops the test instead of
    // reading past the end.
    ASSERT_EQ(catalogue.entries().size(), 90u);

    // id/fldname per table, in document order.
    const std::vector<std::pair<int, std::vector<std::pair<int, const char*>>>> expected = {
        {0, {{360, "elcopy"},      {359, "datedecl"},
             {390, "f7_1"},        {391, "f7_3"},
             {712, "f7_2"},        {713, "f7"},
             {372, "f1"},          {381, "f2_name1"},
             {382, "f2_addr1"},    {387, "f5"},
             {388, "numblanks"},   {389, "f6"},
             {358, "numdecl"},     {399, "f8_name"},
             {400, "f8_addr"},     {408, "f9_name"},
             {409, "f9_addr"},     {447, "f12"},
             {451, "f15_c3code"},  {453, "f16_c3code"},
             {455, "f17_c3code"},  {456, "f18_transname"},
             {457, "f18_a3code"},  {458, "f19"},
             {461, "f20_acode"},   {462, "f20_date"},
             {463, "f20_comment"}, {464, "f21_transname"},
             {465, "f21_a3code"},  {365, "ecu_course"},
             {478, "f22_1"},       {479, "f22_2"},
             {481, "f23"},         {482, "f24"},
             {483, "f25"},         {484, "f26"},
             {492, "f29_1"},       {652, "f49"},
             {670, "f50_name"},    {671, "f50_addr"},
             {685, "f54_fio"}}},
        {1, {{495, "f31_1"},   {497, "f31_quantity"}, {498, "f31_places"},   {499, "f31_units"},
             {500, "f33"},     {502, "f34"},          {504, "f35"},          {505, "f36_1"},
             {506, "f36_2"},   {507, "f36_3"},        {508, "f37_1"},        {509, "f37_2"},
             {510, "f37_3"},   {511, "f38"},          {513, "f40_custcode"}, {515, "f40_numdecl"},
             {519, "f41"},     {520, "f42"},          {530, "f45"},          {544, "f46"},
             {546, "f47_1_4"}, {552, "f47_2_4"},      {572, "f47_3_4"}}},
        {2, {{525, "f44_1"}, {526, "f44_2"}, {527, "f44_3"}, {528, "f44_4"}}},
        {3, {{687, "fb_1"}, {688, "fb_2"}, {689, "fb_3"}, {690, "fb_7"}}},
        {4, {{383, "f2_addr2"}, {384, "f2_name2"}}},
        {5, {{692, "code"}, {693, "name"}}},
        {6, {{696, "numauto"}, {694, "number"}, {697, "docserial"}}},
        {7,
         {{701, "number"},
          {702, "numpos"},
          {703, "f31"},
          {704, "f31_art"},
          {705, "vendor"},
          {706, "f31_tm"},
          {707, "f31_cnt"},
          {708, "uprice"},
          {709, "price"},
          {710, "f31_unit"},
          {711, "f31quantity"}}},
    };
    // Table names indexed by tid, matching the tids in expected.
    const char* names[] = {"decl", "goods", "f44", "fb", "f2", "f1821", "atzpage", "invoice"};
    size_t at = 0;
    for (const auto& [tid, fields] : expected) {
        for (const auto& [id, fldname] : fields) {
            // at runs through all entries in one sequence, so both table order and field order
            // within a table are checked; the count after the loop confirms the tuples cover every
            // entry.
            const CatalogueEntry& e = catalogue.entries()[at++];
            EXPECT_EQ(e.id, id);
            EXPECT_EQ(e.tid, tid) << id;
            EXPECT_EQ(e.tname, QString::fromLatin1(names[tid])) << id;
            EXPECT_EQ(e.fldname, QString::fromLatin1(fldname)) << id;
            EXPECT_FALSE(e.fldcaption.isEmpty()) << id;
            EXPECT_FALSE(e.fldhint.isEmpty()) << id;
            EXPECT_TRUE(e.grlabel.startsWith(QStringLiteral("Графа"))) << id;
            EXPECT_FALSE(e.grname.isEmpty()) << id;
            EXPECT_GT(e.fldsize, 0) << id;
        }
    }
    EXPECT_EQ(at, 90u);

    // A second pass over the whole catalogue: distinct ids, the set of field types, which fields
    // take part in filtering and which carry a computed expression.
    std::set<int> ids, types, filtering, computed;
    for (const CatalogueEntry& e : catalogue.entries()) {
        ids.insert(e.id);
        types.insert(e.fldtype);
        // filtering is a flag: only 0 or 1, with exactly nine fields set.
        EXPECT_TRUE(e.filtering == 0 || e.filtering == 1) << e.id;
        if (e.filtering == 1)
            filtering.insert(e.id);
        if (!e.fldcomp.isEmpty())
            computed.insert(e.id);
        if (!e.fldcomp.isEmpty()) {
            // A computed expression must end in "as " and the field's own name, so the
            // expression's alias is fldname.
            EXPECT_TRUE(e.fldcomp.endsWith(QStringLiteral("as ") + e.fldname)) << e.id;
        }
    }
    // 90 distinct ids means no id repeats.
    EXPECT_EQ(ids.size(), 90u);
    EXPECT_EQ(types, (std::set<int>{1, 2, 3, 5, 6, 9}));
    EXPECT_EQ(filtering.size(), 9u);
    // Exactly these fifteen ids carry an expression; every other entry has an empty one.
    EXPECT_EQ(computed, (std::set<int>{713, 372, 381, 382, 388, 399, 400, 408, 409, 670, 671, 495,
                                       498, 383, 384}));
}

TEST(CatalogueCarried, DocumentIsWindows1251WithItsHeader) {
    // Reads the carried document as raw bytes from the Qt resource, undecoded, so encoding and
    // line endings are checked as stored.
    const QByteArray bytes = test::ReadFileBytes(QStringLiteral(":/catalogue/orvelfields.xml"));
    EXPECT_TRUE(
        bytes.startsWith("<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                         "<rfields created=\"24.09.2012 10:16\">\r\n"
                         "  <version>1</version>\r\n"))
        << bytes.left(120).toStdString();
    // Cyrillic is stored as single windows-1251 bytes ("Графа" is C3 F0 E0 F4 E0).
    EXPECT_TRUE(bytes.contains(QByteArray::fromHex("c3f0e0f4e0")));
    // One rfield element per catalogue entry.
    EXPECT_EQ(bytes.count("<rfield>"), 90);
}

TEST(CatalogueCarried, EntriesTheOtherPartsRelyOn) {
    struct Row {
        int id;
        const char* fldcomp;
        int fldtype;
    };
    // The expressions are compared character for character, doubled spaces included; 383 and 384
    // qualify their columns with the f2 table prefix, and the last four have none, as plain fields
    // of types 5, 9, 3 and 6.
    const Row rows[] = {
        {381, "( f2_name1 + ' ' + f2_name2 )  as f2_name1", 1},
        {713, "( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7", 1},
        {388, "( f5 ) as numblanks", 2},
        {498, "cast(f31_places as integer) as f31_places", 3},
        {384, "( f2.f2_name1 + ' ' + f2.f2_name2 )  as f2_name2", 1},
        {383, "( f2.f2_addr1 + ' ' + f2.f2_addr2 )  as f2_addr2", 1},
        {372, "( f1_1 + ' ' + f1_2 + ' ' + f1_3 + ' ' + f1_4 )  as f1", 1},
        {495,
         "( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 + ' ' + f31_6 + ' ' + "
         "f31_7 )  as f31_1",
         1},
        {399, "( f8_name1 + ' ' + f8_name2 )  as f8_name", 1},
        {382, "( f2_addr1 + ' ' + f2_addr2 )  as f2_addr1", 1},
        {400, "( f8_addr1 + ' ' + f8_addr2 )  as f8_addr", 1},
        {408, "( f9_name1 + ' ' + f9_name2 )  as f9_name", 1},
        {409, "( f9_addr1 + ' ' + f9_addr2 )  as f9_addr", 1},
        {670, "( f50_name1 + ' ' + f50_name2 )  as f50_name", 1},
        {671, "( f50_addr1 + ' ' + f50_addr2 )  as f50_addr", 1},
        {360, "", 5},
        {359, "", 9},
        {358, "", 3},
        {544, "", 6},
    };
    for (const Row& r : rows) {
        const CatalogueEntry* e = FindCatalogueEntry(r.id);
        ASSERT_NE(e, nullptr) << r.id;
        EXPECT_EQ(e->fldcomp, QString::fromLatin1(r.fldcomp)) << r.id;
        EXPECT_EQ(e->fldtype, r.fldtype) << r.id;
    }
    EXPECT_EQ(FindCatalogueEntry(360)->fldcaption, QStringLiteral("оформленная"));
    EXPECT_EQ(FindCatalogueEntry(544)->fldcaption, QStringLiteral("f46 = f45 / 1000"));
    EXPECT_EQ(FindCatalogueEntry(390)->grlabel, QStringLiteral("Графа A"));
    EXPECT_EQ(FindCatalogueEntry(390)->fldcaption, QStringLiteral("код таможни"));
    EXPECT_EQ(FindCatalogueEntry(687)->graph, 88);
    EXPECT_EQ(FindCatalogueEntry(687)->grlabel, QStringLiteral("Графа B"));
    EXPECT_EQ(FindCatalogueEntry(692)->graph, 1821);
    // Lookups of an id not in the catalogue, such as 0 or 714, return null.
    EXPECT_EQ(FindCatalogueEntry(0), nullptr);
    EXPECT_EQ(FindCatalogueEntry(714), nullptr);
}

// Each table appears once as "tid;caption"; with single-digit tids, text order equals numeric
// order.
TEST(CatalogueCarried, TablesListOnePairEachSortedAsText) {
    EXPECT_EQ(
        CatalogueTables(),
        (QStringList{QStringLiteral("0;Декларация"), QStringLiteral("1;Товары"),
                     QStringLiteral("2;Документы"), QStringLiteral("3;Платежи"),
                     QStringLiteral("4;Дополнительные участники"), QStringLiteral("5;Транспорт"),
                     QStringLiteral("6;Контейнеры"), QStringLiteral("7;Инвойс")}));
}

// One document holding the awkward cases: a non-numeric tid, an escaped ampersand, a second entry
// with id 7 and a non-numeric graph, and an entry with no id at all. All three entries survive
// Parse.
TEST(CatalogueParse, LenientValuesAndFailures) {
    const QString doc = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
        "<rfields created=\"x\"><version>1</version>"
        "<rfield><id>7</id><tid>x</tid><tcapt>Товары</tcapt><fldname>a&amp;b</fldname></rfield>"
        "<rfield><id>7</id><tid>3</tid><graph>q</graph></rfield>"
        "<rfield><tid>1</tid><tcapt>Товары</tcapt></rfield>"
        "</rfields>");
    // The document declares windows-1251, so it is encoded that way before parsing.
    const FieldCatalogue c = FieldCatalogue::Parse(EncodeCp1251(doc));
    ASSERT_EQ(c.entries().size(), 3u);
    EXPECT_EQ(c.find(7)->tid, 0);  // non-numeric reads 0; the first of equal ids wins
    EXPECT_EQ(c.find(7)->fldname, QStringLiteral("a&b"));
    EXPECT_EQ(c.find(7)->tcapt, QStringLiteral("Товары"));
    EXPECT_EQ(c.entries()[1].graph, 0);
    EXPECT_EQ(c.entries()[2].id, 0);
    // tables() has one pair per distinct tid: the entry with no id still contributes tid 1, and
    // tid 3 has no tcapt, leaving its caption empty.
    EXPECT_EQ(c.tables(), (QStringList{QStringLiteral("0;Товары"), QStringLiteral("1;Товары"),
                                       QStringLiteral("3;")}));

    // An empty input, a wrong root, an unclosed root and non-XML each give an empty catalogue with
    // no tables.
    const QByteArray failures[] = {
        QByteArray(),
        QByteArray("<other><rfield><id>1</id></rfield></other>"),
        QByteArray("<rfields><rfield><id>1</id></rfield>"),  // unterminated
        QByteArray("not xml at all"),
    };
    for (const QByteArray& bytes : failures) {
        EXPECT_TRUE(FieldCatalogue::Parse(bytes).isEmpty()) << bytes.toStdString();
        EXPECT_TRUE(FieldCatalogue::Parse(bytes).tables().isEmpty());
    }
}

// The expectations show short fragments such as "f2" and "name" counting as name fields, while
// longer names such as "f2_name1", "f31_places" and "f50_name1" do not.
TEST(CatalogueNameField, IsAContainmentTest) {
    const std::pair<const char*, bool> cases[] = {
        {"f8_name", true},  {"f31_1", true},      {"f54_fio", true},   {"f2_name", true},
        {"f2", true},       {"name", true},       {"f2_name1", false}, {"f31_places", false},
        {"f9_addr", false}, {"f50_name1", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(IsNameField(QString::fromLatin1(name)), expected) << name;
}

}  // namespace
}  // namespace orvel
