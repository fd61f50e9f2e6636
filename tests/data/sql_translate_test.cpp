// The dialect translator: every kind of text the builders, templates and WHERE rules write, as
// input and output, each run on a demo database; and the errors with their positions.
#include <gtest/gtest.h>

#include "data/sql/SqlTokenizer.h"
#include "data/sql/TranslateSql.h"
#include "data/store/SqliteStore.h"
#include "store_support.h"

using namespace orvel;

namespace {

// The break every builder writes. Master() finds each one in the payment block and puts a tab
// after it, which is the stored form.
const QString kCrLf = QStringLiteral("\r\n");

// The goods payment block the query builder appends whenever goods columns are selected.
const char* const kPaymentBlock =
    ",goods.f47_1_calctype      \r\n,goods.f47_2_calctype      \r\n,goods.f47_3_calctype      \r\n"
    ",goods.f47_4_calctype      \r\n,goods.f47_5_calctype      \r\n,goods.f47_6_calctype      \r\n"
    ",goods.f47_7_calctype      \r\n,goods.f47_4_4             \r\n,goods.f47_5_4             \r\n"
    ",goods.f47_6_4             \r\n,goods.f47_7_4              ";
// The block after translation. Padding and breaks collapse so each column follows ", ", and the
// first line's leading comma attaches to the item before it without a blank.
const char* const kPaymentOut =
    ", goods.f47_1_calctype, goods.f47_2_calctype, goods.f47_3_calctype, goods.f47_4_calctype, "
    "goods.f47_5_calctype, goods.f47_6_calctype, goods.f47_7_calctype, goods.f47_4_4, "
    "goods.f47_5_4, goods.f47_6_4, goods.f47_7_4";

// A master query of f7, datedecl and a goods column, in the stored form (tab after each break).
QString Master() {
    // Only breaks inside the block gain a tab. Its last line has none, so "FROM" follows the
    // padding directly, and the text ends without a break.
    return QStringLiteral(
               "SELECT\r\n\t decl.declid\r\n\t,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as "
               "f7\r\n\t,decl.datedecl\r\n\t,goods.f33\r\n\t") +
           QString::fromLatin1(kPaymentBlock).replace(kCrLf, QStringLiteral("\r\n\t")) +
           QStringLiteral("FROM decl\r\n\tLEFT JOIN goods ON (decl.declid = goods.declid)");
}
// Expected translation of Master(). Each part of a "+" concatenation is wrapped in COALESCE(x, '')
// and joined with "||", the blanks inside the parentheses go, "as" becomes "AS", and every break,
// tab and run of padding turns into one blank.
const QString kMasterOut =
    QStringLiteral(
        "SELECT decl.declid, (COALESCE(f7_1, '') || '/' || COALESCE(f7_2, '') || '/' "
        "|| COALESCE(f7_3, '')) AS f7, decl.datedecl, goods.f33") +
    QLatin1String(kPaymentOut) +
    QStringLiteral(" FROM decl LEFT JOIN goods ON (decl.declid = goods.declid)");

// A declaration-only master for the WHERE texts.
const QString kDecl = QStringLiteral(
    "SELECT\r\n decl.declid\r\n,( f8_name1 + ' ' + f8_name2 )  as f8_name\r\n,( f5 ) as "
    "numblanks\r\n,decl.elcopy\r\nFROM decl\r\n");
// A lone column in parentheses, ( f5 ), is kept as (f5) with no COALESCE since nothing is joined,
// and the break after FROM decl disappears.
const QString kDeclOut = QStringLiteral(
    "SELECT decl.declid, (COALESCE(f8_name1, '') || ' ' || COALESCE(f8_name2, '')) AS f8_name, "
    "(f5) AS numblanks, decl.elcopy FROM decl");

// One translation case: in is text as a builder, template or WHERE rule writes it, and out is the
// exact text TranslateSql must return. The test also runs each in on the demo store.
struct Case {
    QString in;
    QString out;
};

// Names are resolved against FROM. An unqualified column held by more than one listed table is
// qualified with the table named first: f2_name1 beside a joined f2 becomes decl.f2_name1, and
// over goods with invoice both declid and number become goods columns. A select alias used in
// WHERE, numblanks, is replaced by its expression. f5 / 2 gains CAST(f5 AS REAL) while f45 / 1000
// is kept, a CAST of a literal to DATE becomes the literal itself, and f31_places is cast to
// INTEGER against whole numbers but to REAL when 99.5 is among them.
std::vector<Case> Cases() {
    // The builders put WHERE on a line of its own after a break; the translation puts it between
    // single blanks.
    const QString w = QStringLiteral("\r\nWHERE ");
    const QString ww = QStringLiteral(" WHERE ");
    // Keywords and functions come out uppercase (count, max, distinct, cast, as), with one blank
    // after each comma and around comparison operators and no blanks just inside parentheses. The
    // FB template's names are lowercased, and the column named case is quoted. Day.month.year
    // literals compared with date columns become year-month-day, also inside IN and BETWEEN and
    // with one-digit parts. True and False become 1 and 0, "= NULL" and "<> NULL" become IS NULL
    // and IS NOT NULL, a trailing ";" is dropped, and * expands to the table's columns.
    return {
        // The probe and the service queries of the data module.
        {QStringLiteral(
             "SELECT declid from decl                         \r\nWHERE declid >          "
             "                        \r\n(SELECT max(declid) - 1 from decl)              "),
         QStringLiteral(
             "SELECT declid FROM decl WHERE declid > (SELECT MAX(declid) - 1 FROM decl)")},
        {QStringLiteral("SELECT count(*) as cnt FROM atzpage"),
         QStringLiteral("SELECT COUNT(*) AS cnt FROM atzpage")},
        {QStringLiteral("SELECT declid, count(declid)   \r\nFROM goods   \r\nGROUP BY declid   "
                        "\r\nHAVING (count(declid)<=5)   \r\nORDER BY 2 DESC   "),
         QStringLiteral("SELECT declid, COUNT(declid) FROM goods GROUP BY declid HAVING "
                        "(COUNT(declid) <= 5) ORDER BY 2 DESC")},
        {QStringLiteral(
             "SELECT declid, count(declid)\r\nFROM invoice\r\nGROUP BY declid\r\nORDER BY 2"),
         QStringLiteral("SELECT declid, COUNT(declid) FROM invoice GROUP BY declid ORDER BY 2")},
        {QStringLiteral("SELECT distinct f1_1,f1_2,f1_3,f1_4,typeid FROM decl"),
         QStringLiteral("SELECT DISTINCT f1_1, f1_2, f1_3, f1_4, typeid FROM decl")},
        // The master query: stored form with tabs, then a run with WHERE and ORDER BY.
        {Master(), kMasterOut},
        {Master() + QStringLiteral("\r\nWHERE ((datedecl >= '01.01.2022') AND (datedecl < "
                                   "'01.02.2022'))\r\nORDER BY f7 ASC, datedecl DESC"),
         kMasterOut + QStringLiteral(" WHERE ((datedecl >= '2022-01-01') AND (datedecl < "
                                     "'2022-02-01')) ORDER BY f7 ASC, datedecl DESC")},
        // The designer's sample: declid of both tables means the first; number only goods has.
        {Master() + w + QStringLiteral(" (declid >= 296)  AND (number <= 5)"),
         kMasterOut + ww + QStringLiteral("(decl.declid >= 296) AND (number <= 5)")},
        // Goods and invoice without decl: both hold declid and number.
        {QStringLiteral("SELECT\r\ngoods.f33\r\n,invoice.f31\r\n") + QLatin1String(kPaymentBlock) +
             QStringLiteral(
                 "FROM goods\r\nLEFT JOIN invoice ON (goods.declid = invoice.declid) AND "
                 "(goods.number = invoice.number)\r\n\r\nWHERE  (declid = 7)  AND "
                 "(number <= 1)"),
         QStringLiteral("SELECT goods.f33, invoice.f31") + QLatin1String(kPaymentOut) +
             QStringLiteral(" FROM goods LEFT JOIN invoice ON (goods.declid = invoice.declid) AND "
                            "(goods.number = invoice.number) WHERE (goods.declid = 7) AND "
                            "(goods.number <= 1)")},
        // Computed goods columns alone.
        {QStringLiteral(
             "SELECT\r\n( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 "
             "+ ' ' + f31_6 + ' ' + f31_7 )  as f31_1\r\n,cast(f31_places as integer) as "
             "f31_places\r\nFROM goods\r\n"),
         QStringLiteral("SELECT (COALESCE(f31_1, '') || ' ' || COALESCE(f31_2, '') || ' ' || "
                        "COALESCE(f31_3, '') || ' ' || COALESCE(f31_4, '') || ' ' || "
                        "COALESCE(f31_5, '') || ' ' || COALESCE(f31_6, '') || ' ' || "
                        "COALESCE(f31_7, '')) AS f31_1, CAST(f31_places AS INTEGER) AS f31_places "
                        "FROM goods")},
        // A decl column and an f2 column of the same name; the f2 entries qualified by table.
        {QStringLiteral(
             "SELECT\r\n decl.declid\r\n,( f2_name1 + ' ' + f2_name2 )  as f2_name1\r\n,( "
             "f2.f2_name1 + ' ' + f2.f2_name2 )  as f2_name2\r\nFROM decl\r\nLEFT JOIN f2 "
             "ON (decl.declid = f2.declid)\r\nWHERE (LOWER(f2.f2_name1+f2.f2_name2) LIKE "
             "'%a%')\r\nORDER BY f2_name1 ASC"),
         QStringLiteral("SELECT decl.declid, (COALESCE(decl.f2_name1, '') || ' ' || "
                        "COALESCE(decl.f2_name2, '')) AS f2_name1, (COALESCE(f2.f2_name1, '') || ' "
                        "' || COALESCE(f2.f2_name2, '')) AS f2_name2 FROM decl LEFT JOIN f2 ON "
                        "(decl.declid = f2.declid) WHERE (LOWER(COALESCE(f2.f2_name1, '') || "
                        "COALESCE(f2.f2_name2, '')) LIKE '%a%') ORDER BY f2_name1 ASC")},
        // The seven designer templates, filled.
        {QStringLiteral("SELECT  \r\ndeclid,number,( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + "
                        "f31_4 + ' ' + f31_5 + ' ' + f31_6 + ' ' + f31_7 )  AS "
                        "f31_1,CAST(f31_places AS INTEGER) AS f31_places,f33  \r\n") +
             QLatin1String(kPaymentBlock) +
             QStringLiteral("\r\nFROM goods   \r\nWHERE (number <= 5) AND  (declid >= 296)    "
                            "\r\nORDER BY declid,number  "),
         QStringLiteral("SELECT declid, number, (COALESCE(f31_1, '') || ' ' || COALESCE(f31_2, '') "
                        "|| ' ' || COALESCE(f31_3, '') || ' ' || COALESCE(f31_4, '') || ' ' || "
                        "COALESCE(f31_5, '') || ' ' || COALESCE(f31_6, '') || ' ' || "
                        "COALESCE(f31_7, '')) AS f31_1, CAST(f31_places AS INTEGER) AS f31_places, "
                        "f33") +
             QLatin1String(kPaymentOut) +
             QStringLiteral(" FROM goods WHERE (number <= 5) AND (declid >= 296) ORDER BY declid, "
                            "number")},
        {QStringLiteral(
             "SELECT   \r\nrecid,declid,number,  \r\nf44_1,f44_2,f44_3,f44_4  \r\nFROM "
             "f44  \r\nWHERE (number <= 5) AND  (declid = 7)   \r\nORDER BY declid,number"),
         QStringLiteral("SELECT recid, declid, number, f44_1, f44_2, f44_3, f44_4 FROM f44 WHERE "
                        "(number <= 5) AND (declid = 7) ORDER BY declid, number")},
        {QStringLiteral("SELECT   \r\ndeclid,recid,FB_1,FB_2,FB_3,FB_7  \r\nFROM FB  \r\nWHERE  "
                        "(declid = 7)   \r\nORDER BY declid"),
         QStringLiteral("SELECT declid, recid, fb_1, fb_2, fb_3, fb_7 FROM fb WHERE (declid = 7) "
                        "ORDER BY declid")},
        {QStringLiteral(
             "SELECT id,declid,  \r\nf2_name1+f2_name2 as f2_name2,  \r\nf2_addr1+f2_addr2 "
             "as f2_addr2  \r\nFROM f2  \r\nWHERE  (declid = 7)   \r\nORDER BY declid,id"),
         QStringLiteral(
             "SELECT id, declid, COALESCE(f2_name1, '') || COALESCE(f2_name2, '') AS "
             "f2_name2, COALESCE(f2_addr1, '') || COALESCE(f2_addr2, '') AS f2_addr2 FROM "
             "f2 WHERE (declid = 7) ORDER BY declid, id")},
        {QStringLiteral("SELECT   \r\nrecid,declid,case,code,name  \r\nFROM f1821  \r\nWHERE  "
                        "(declid = 7)   \r\nORDER BY recid"),
         QStringLiteral("SELECT recid, declid, \"case\", code, name FROM f1821 WHERE (declid = 7) "
                        "ORDER BY recid")},
        {QStringLiteral(
             "SELECT   \r\ndeclid,number,numpages,numauto,docserial,  "
             "\r\ndocnumber,owner,docdate  \r\nFROM atzpage  \r\nWHERE (number = 1) AND  "
             "(declid = 7)   \r\nORDER BY declid,number"),
         QStringLiteral("SELECT declid, number, numpages, numauto, docserial, docnumber, owner, "
                        "docdate FROM atzpage WHERE (number = 1) AND (declid = 7) ORDER BY declid, "
                        "number")},
        {QStringLiteral("SELECT declid,number,numpos,  \r\nf31,f31_art,vendor,  "
                        "\r\nf31_tm,f31_cnt,uprice,  \r\nprice,f31_unit,f31quantity  \r\nFROM "
                        "invoice  \r\nWHERE (number = 1 ) AND  (declid = 7)   \r\nORDER BY "
                        "declid,number"),
         QStringLiteral("SELECT declid, number, numpos, f31, f31_art, vendor, f31_tm, f31_cnt, "
                        "uprice, price, f31_unit, f31quantity FROM invoice WHERE (number = 1) AND "
                        "(declid = 7) ORDER BY declid, number")},
        // WHERE texts of the parameter dialog, every operator.
        {kDecl + w + QStringLiteral("(f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)"),
         kDeclOut + ww + QStringLiteral("(f7_1 IS NOT NULL) AND (datedecl IS NOT NULL)")},
        {kDecl + w + QStringLiteral("(LOWER(f8_name1+f8_name2) LIKE '%ромашка%')"),
         kDeclOut + ww +
             QStringLiteral("(LOWER(COALESCE(f8_name1, '') || COALESCE(f8_name2, '')) LIKE "
                            "'%ромашка%')")},
        {kDecl + w +
             QStringLiteral("(LOWER(f8_name1) NOT LIKE '%ромашка%') AND (LOWER(f8_name1) IS "
                            "NOT NULL)"),
         kDeclOut + ww +
             QStringLiteral("(LOWER(f8_name1) NOT LIKE '%ромашка%') AND "
                            "(LOWER(f8_name1) IS NOT NULL)")},
        {kDecl + w + QStringLiteral("(LOWER(f54_fio) LIKE 'иван%')"),
         kDeclOut + ww + QStringLiteral("(LOWER(f54_fio) LIKE 'иван%')")},
        {kDecl + w + QStringLiteral("(elcopy = False OR elcopy IS NULL)"),
         kDeclOut + ww + QStringLiteral("(elcopy = 0 OR elcopy IS NULL)")},
        {kDecl + w + QStringLiteral("(elcopy = True)"),
         kDeclOut + ww + QStringLiteral("(elcopy = 1)")},
        {kDecl + w + QStringLiteral("(datedecl BETWEEN '01.01.2022' AND '31.03.2022')"),
         kDeclOut + ww + QStringLiteral("(datedecl BETWEEN '2022-01-01' AND '2022-03-31')")},
        {kDecl + w + QStringLiteral("(datedecl NOT BETWEEN '1.1.2022' AND '31.12.2023')"),
         kDeclOut + ww + QStringLiteral("(datedecl NOT BETWEEN '2022-01-01' AND '2023-12-31')")},
        {kDecl + w + QStringLiteral("((datedecl >= '01.01.2023'))"),
         kDeclOut + ww + QStringLiteral("((datedecl >= '2023-01-01'))")},
        {kDecl + w + QStringLiteral("((datedecl < '10.01.2023')) AND ('01.01.2022' <= datedecl)"),
         kDeclOut + ww +
             QStringLiteral("((datedecl < '2023-01-10')) AND ('2022-01-01' <= datedecl)")},
        {kDecl + w + QStringLiteral("(datedecl IN ('10.01.2022', '11.01.2022'))"),
         kDeclOut + ww + QStringLiteral("(datedecl IN ('2022-01-10', '2022-01-11'))")},
        {kDecl + w + QStringLiteral("(datedecl = '10.01.2022') OR (datedecl <> '11.01.2022')"),
         kDeclOut + ww + QStringLiteral("(datedecl = '2022-01-10') OR (datedecl <> '2022-01-11')")},
        {kDecl + w + QStringLiteral("(typeid = 1) OR (typeid IN (2, 3)) OR (typeid NOT IN (4))"),
         kDeclOut + ww +
             QStringLiteral("(typeid = 1) OR (typeid IN (2, 3)) OR (typeid NOT IN (4))")},
        {kDecl + w +
             QStringLiteral("NOT ((f5 > 5) AND (f5 <= 10)) AND (f12 >= 1000.5) AND (f6 < 3)"),
         kDeclOut + ww +
             QStringLiteral("NOT ((f5 > 5) AND (f5 <= 10)) AND (f12 >= 1000.5) AND (f6 < 3)")},
        {kDecl + w +
             QStringLiteral("((f7_1 + '/' + f7_2 + '/' + f7_3) = '10702070/100122/0000001')"),
         kDeclOut + ww +
             QStringLiteral("((COALESCE(f7_1, '') || '/' || COALESCE(f7_2, '') || '/' || "
                            "COALESCE(f7_3, '')) = '10702070/100122/0000001')")},
        {kDecl + w +
             QStringLiteral("(f7_1 NOT LIKE '101%') AND (f7_1 NOT IN ('10702070', "
                            "'10714040'))"),
         kDeclOut + ww +
             QStringLiteral("(f7_1 NOT LIKE '101%') AND (f7_1 NOT IN ('10702070', "
                            "'10714040'))")},
        // A name of the select list in WHERE stands for its expression.
        {kDecl + w + QStringLiteral("(numblanks > 2)"),
         kDeclOut + ww + QStringLiteral("((f5) > 2)")},
        // "is blank" and "is not blank" in the filter's own form.
        {kDecl + w + QStringLiteral("(f2_name1 <> NULL) AND (f20_date = NULL)"),
         kDeclOut + ww + QStringLiteral("(f2_name1 IS NOT NULL) AND (f20_date IS NULL)")},
        // Arithmetic, signs and casts.
        {QStringLiteral(
             "SELECT f45 / 1000 as f46k, f5 / 2, -f12, f5 * 2 + 1, CAST('05.03.2022' AS "
             "DATE) FROM decl, goods WHERE decl.declid = goods.declid AND goods.number = "
             "1 AND datedecl > CAST('01.03.2022' AS DATE)"),
         QStringLiteral("SELECT f45 / 1000 AS f46k, CAST(f5 AS REAL) / 2, -f12, f5 * 2 + 1, "
                        "'2022-03-05' FROM decl, goods WHERE decl.declid = goods.declid AND "
                        "goods.number = 1 AND datedecl > '2022-03-01'")},
        // Places are held as text and compared with numbers as numbers.
        {QStringLiteral("SELECT declid FROM goods WHERE (f31_places > 5) AND (f31_places BETWEEN 1 "
                        "AND 99.5) AND (f31_places IN (1, 2)) AND (f33 = '8471300000')"),
         QStringLiteral("SELECT declid FROM goods WHERE (CAST(f31_places AS INTEGER) > 5) AND "
                        "(CAST(f31_places AS REAL) BETWEEN 1 AND 99.5) AND (CAST(f31_places AS "
                        "INTEGER) IN (1, 2)) AND (f33 = '8471300000')")},
        // Subqueries: a list of keys, a correlated existence test, a value.
        {QStringLiteral("SELECT declid FROM decl WHERE declid IN (SELECT declid FROM atzpage) AND "
                        "NOT EXISTS (SELECT id FROM f2 WHERE f2.declid = decl.declid) AND f5 < "
                        "(SELECT count(*) FROM goods g WHERE g.declid = decl.declid) + 1"),
         QStringLiteral("SELECT declid FROM decl WHERE declid IN (SELECT declid FROM atzpage) AND "
                        "NOT EXISTS (SELECT id FROM f2 WHERE f2.declid = decl.declid) AND f5 < "
                        "(SELECT COUNT(*) FROM goods g WHERE g.declid = decl.declid) + 1")},
        // Two signs stay apart: "--" would make the engine read the rest as a comment.
        {QStringLiteral("SELECT declid FROM decl WHERE declid > - -1 AND declid < 3"),
         QStringLiteral("SELECT declid FROM decl WHERE declid > - -1 AND declid < 3")},
        // A select of everything, and one statement ended by ";".
        {QStringLiteral("SELECT * FROM f1821 WHERE declid = 3;"),
         QStringLiteral("SELECT recid, declid, \"case\", code, name FROM f1821 WHERE declid = 3")},
    };
}

SqliteDeclarationStore& Store() {
    // Opened once on first use and then shared by every test of this file, so each test only reads
    // from it.
    static SqliteDeclarationStore store(test::SharedDemoFile());
    return store;
}

}  // namespace

TEST(SqlTranslate, TableOfCasesTranslatesAndRuns) {
    const Schema& schema = Store().schema();
    // An empty schema would make every name unknown, so each case below would fail for that reason
    // alone.
    ASSERT_FALSE(schema.isEmpty());
    for (const Case& c : Cases()) {
        const SqlTranslation t = TranslateSql(c.in, schema);
        // ASSERT ends the whole test at the first case that fails to translate, so later cases are
        // not reported until it passes.
        ASSERT_TRUE(t.ok) << c.in.toStdString() << "\n" << t.error.toStdString();
        EXPECT_EQ(t.sql, c.out) << c.in.toStdString();
        // Runs the source text, not t.sql. The result must have exactly as many columns as the
        // translation lists.
        const QueryOutcome q = Store().query(c.in);
        EXPECT_TRUE(q.ok()) << t.sql.toStdString() << "\n" << q.message.toStdString();
        EXPECT_EQ(q.rows.columnCount(), t.columns.size());
    }
}

TEST(SqlTranslate, ResultColumnsKeepTheDialectsNamesAndTypes) {
    // The stored master narrowed to one declaration. Result columns take the alias or the bare
    // column name (decl.declid becomes declid); the concatenated f7 reports Text and datedecl
    // reports Date. Index 4 is the first payment column because 0 to 3 are declid, f7, datedecl
    // and f33.
    const QueryOutcome q = Store().query(Master() + QStringLiteral("\r\nWHERE (decl.declid = 5)"));
    ASSERT_TRUE(q.ok()) << q.message.toStdString();
    const RowSet& r = q.rows;
    ASSERT_GE(r.columnCount(), 4);
    EXPECT_EQ(r.columnName(0), QStringLiteral("declid"));
    EXPECT_EQ(r.columnName(1), QStringLiteral("f7"));
    EXPECT_EQ(r.columnType(1), ColumnType::Text);
    EXPECT_EQ(r.columnName(2), QStringLiteral("datedecl"));
    EXPECT_EQ(r.columnType(2), ColumnType::Date);
    EXPECT_EQ(r.columnName(4), QStringLiteral("f47_1_calctype"));
    ASSERT_GT(r.rowCount(), 0);
    // The full number: post/ddmmyy/serial.
    EXPECT_EQ(r.text(0, 1).count(QLatin1Char('/')), 2);
    // 8 + 1 + 6 + 1 + 7 is 23: the three parts of the number at their full lengths plus the two
    // slashes. A missing or short part would change the length.
    EXPECT_EQ(r.text(0, 1).size(), 8 + 1 + 6 + 1 + 7);

    // The integer cast reports Integer, and elcopy reports Boolean although the translator writes
    // True and False as 1 and 0. An unaliased count(*) is named as the source wrote it, in
    // lowercase, not as the translation's COUNT(*).
    const QueryOutcome places = Store().query(QStringLiteral(
        "SELECT cast(f31_places as integer) as f31_places, elcopy, count(*) FROM goods, decl WHERE "
        "goods.declid = decl.declid GROUP BY 1, 2"));
    ASSERT_TRUE(places.ok()) << places.message.toStdString();
    EXPECT_EQ(places.rows.columnType(0), ColumnType::Integer);
    EXPECT_EQ(places.rows.columnType(1), ColumnType::Boolean);
    EXPECT_EQ(places.rows.columnName(2), QStringLiteral("count(*)"));
}

TEST(SqlTranslate, ConcatenationReadsANullPartAsEmpty) {
    // In SQL, "||" with a NULL operand yields NULL. This equality therefore holds only because
    // each part is wrapped in COALESCE: with f8_name2 NULL, f8_name1 + f8_name2 must read as
    // f8_name1. The ASSERT_GT keeps the loop from passing on no rows.
    const QueryOutcome q = Store().query(QStringLiteral(
        "SELECT declid, f8_name1 + f8_name2 as n, f8_name1 FROM decl WHERE f8_name2 IS NULL"));
    ASSERT_TRUE(q.ok()) << q.message.toStdString();
    ASSERT_GT(q.rows.rowCount(), 0);
    for (int i = 0; i < q.rows.rowCount(); ++i)
        EXPECT_EQ(q.rows.text(i, 1), q.rows.text(i, 2));
}

TEST(SqlTranslate, CyrillicLikeOnALowerNameFindsRomashka) {
    // The names are stored in capitals, as the startsWith check shows, while the pattern is
    // lowercase. A match therefore needs LOWER to fold Cyrillic letters and not just ASCII ones.
    const QueryOutcome q =
        Store().query(kDecl + QStringLiteral("\r\nWHERE (LOWER(f8_name1+f8_name2) LIKE "
                                             "'%ромашка%')"));
    ASSERT_TRUE(q.ok()) << q.message.toStdString();
    ASSERT_GT(q.rows.rowCount(), 0);
    const int name = q.rows.columnIndex(QStringLiteral("f8_name"));
    for (int i = 0; i < q.rows.rowCount(); ++i)
        EXPECT_TRUE(q.rows.text(i, name).startsWith(QStringLiteral("ООО РОМАШКА")));
}

TEST(SqlTranslate, DatePeriodsSelectTheRightDeclarations) {
    // The demo dates run from 10.01.2022, one a few days: January 2022 has declarations, all in it.
    const QueryOutcome q = Store().query(
        kDecl +
        QStringLiteral("\r\nWHERE ((datedecl >= '01.01.2022') AND (datedecl < '01.02.2022'))"));
    ASSERT_TRUE(q.ok()) << q.message.toStdString();
    const QueryOutcome all = Store().query(QStringLiteral(
        "SELECT datedecl FROM decl WHERE datedecl BETWEEN '01.01.2022' AND '31.01.2022'"));
    ASSERT_TRUE(all.ok());
    EXPECT_GT(q.rows.rowCount(), 0);
    EXPECT_EQ(q.rows.rowCount(), all.rows.rowCount());
    // Every row of the BETWEEN result must fall in month 1, so the period is neither wider nor
    // empty.
    for (int i = 0; i < all.rows.rowCount(); ++i)
        EXPECT_EQ(all.rows.date(i, 0).month(), 1);
}

// Every input must be refused with no SQL, errorPosition set to the zero-based index of the
// offending token in the input and errorToken set to its text. Only one SELECT is allowed: after
// ";" even a second SELECT is refused at 25, as are DELETE, UNION and LIMIT. Also refused are
// unknown tables and columns, a column of a table not in FROM (goods.f33 over decl), a literal
// that is no valid date, unknown functions, ORDER BY 3 with one column, a "?" marker, a non-ASCII
// digit, a dangling NOT, date plus number, an empty IN list and a subquery in FROM.
TEST(SqlTranslate, RefusesWithPositionAndToken) {
    const struct {
        const char* sql;
        int position;
        const char* token;
    } cases[] = {
        {"DELETE FROM decl", 0, "DELETE"},
        {"SELECT declid FROM decl; DELETE FROM decl", 25, "DELETE"},
        {"SELECT declid FROM decl; SELECT 1 FROM decl", 25, "SELECT"},
        {"SELECT declid FROM decl UNION SELECT declid FROM goods", 24, "UNION"},
        {"SELECT declid FROM decl LIMIT 1", 24, "LIMIT"},
        {"SELECT nosuch FROM decl", 7, "nosuch"},
        {"SELECT declid FROM nosuch", 19, "nosuch"},
        {"SELECT decl.declid FROM decl LEFT JOIN nosuch ON (decl.declid = nosuch.declid)", 39,
         "nosuch"},
        {"SELECT goods.f33 FROM decl", 7, "goods.f33"},
        {"SELECT decl.nosuch FROM decl", 7, "decl.nosuch"},
        {"SELECT declid FROM decl WHERE datedecl > '31.02.2022'", 41, "'31.02.2022'"},
        {"SELECT declid FROM decl WHERE datedecl > 'yesterday'", 41, "'yesterday'"},
        {"SELECT declid FROM decl WHERE (f5 > 1", 37, ""},
        {"SELECT declid FROM decl WHERE f7_1 = 'abc", 37, "'"},
        {"SELECT frobnicate(declid) FROM decl", 7, "frobnicate(declid)"},
        {"SELECT declid FROM decl ORDER BY 3", 33, "3"},
        {"SELECT declid FROM decl WHERE declid = ?", 39, "?"},
        {"SELECT declid FROM decl WHERE declid = \u0663", 39, "\u0663"},  // an Arabic-Indic 3
        {"SELECT declid FROM decl WHERE f5 NOT 3", 33, "NOT"},
        {"SELECT declid FROM decl WHERE datedecl + 1 > f5", 30, "datedecl + 1"},
        {"SELECT declid FROM decl WHERE typeid IN ()", 41, ")"},
        {"SELECT declid FROM (SELECT declid FROM decl)", 19, "("},
        {"", 0, ""},
    };
    const Schema& schema = Store().schema();
    // End-of-text errors point one past the last character with an empty token: "(f5 > 1" makes
    // the text 37 characters long, so its missing ")" is at 37. An unclosed string is reported at
    // its opening quote, and an empty input at 0.
    for (const auto& c : cases) {
        const SqlTranslation t = TranslateSql(QString::fromUtf8(c.sql), schema);
        EXPECT_FALSE(t.ok) << c.sql;
        EXPECT_TRUE(t.sql.isEmpty()) << c.sql;
        EXPECT_EQ(t.errorPosition, c.position) << c.sql << ": " << t.error.toStdString();
        EXPECT_EQ(t.errorToken, QString::fromUtf8(c.token))
            << c.sql << ": " << t.error.toStdString();
        // The message counts from one, so it must quote position + 1, for example 26 for the
        // DELETE at index 25.
        EXPECT_TRUE(t.error.contains(QStringLiteral("position %1").arg(c.position + 1)))
            << t.error.toStdString();
    }
}

TEST(SqlTranslate, AnyPrefixOfAStatementGivesATextOrAnErrorInsideIt) {
    // Every cut of a valid statement, from the empty text up to one character short, must either
    // translate or fail with a position inside the cut and a message. No cut point inside a
    // string, comment or keyword may crash or point past the text.
    const Schema& schema = Store().schema();
    const QString full = Master() + QStringLiteral(
                                        "\r\nWHERE ((datedecl >= '01.01.2022') AND NOT (f7_1 IN "
                                        "('1', '2'))) AND (LOWER(f8_name1+f8_name2) LIKE '%р%')"
                                        "\r\nORDER BY f7 ASC, 2 DESC");
    // Guards the premise: if the whole text failed, the loop's errors would say nothing about
    // prefixes.
    ASSERT_TRUE(TranslateSql(full, schema).ok);
    for (int n = 0; n < full.size(); ++n) {
        const SqlTranslation t = TranslateSql(full.left(n), schema);
        if (!t.ok) {
            EXPECT_GE(t.errorPosition, 0);
            EXPECT_LE(t.errorPosition, n);
            EXPECT_FALSE(t.error.isEmpty());
        }
    }
    // Deep nesting is an error, not a crash.
    const QString deep = QStringLiteral("SELECT declid FROM decl WHERE ") + QString(5000, '(') +
                         QStringLiteral("1") + QString(5000, ')');
    // Too deep a nesting is reported in a message that mentions "nested".
    const SqlTranslation t = TranslateSql(deep, schema);
    EXPECT_FALSE(t.ok);
    EXPECT_TRUE(t.error.contains(QStringLiteral("nested"))) << t.error.toStdString();
    // A long run of minus signs, 50000 chained additions and 5000 NOTs must likewise come back not
    // ok rather than crash.
    EXPECT_FALSE(
        TranslateSql(QStringLiteral("SELECT ") + QString(5000, '-') + QStringLiteral("1 FROM decl"),
                     schema)
            .ok);
    EXPECT_FALSE(TranslateSql(QStringLiteral("SELECT 1") + QStringLiteral(" + f5").repeated(50000) +
                                  QStringLiteral(" FROM decl"),
                              schema)
                     .ok);
    EXPECT_FALSE(TranslateSql(QStringLiteral("SELECT declid FROM decl WHERE ") +
                                  QStringLiteral("NOT ").repeated(5000) + QStringLiteral("1"),
                              schema)
                     .ok);
}

TEST(SqlTokenize, StoredLineBreaksAndCommentsAreBlanks) {
    const sql::TokenizeResult r = sql::Tokenize(QStringLiteral(
        "SELECT\r\n\tcase, \"my name\" -- note\r\n\t/* more */ FROM f1821 'it''s' 1.5e3"));
    ASSERT_TRUE(r.error.isEmpty());
    QStringList kinds;
    for (const sql::Token& t : r.tokens)
        kinds << QString::number(int(t.kind)) + QLatin1Char(':') + t.text;
    EXPECT_EQ(kinds.join(QLatin1Char(' ')),
              QStringLiteral("3:SELECT 1:case 6:, 2:my name 3:FROM 1:f1821 4:it's 5:1.5e3 0:"));
    // Positions count raw characters of the input: "SELECT", CRLF and the tab take 9, so case
    // starts at 9.
    EXPECT_EQ(r.tokens[1].position, 9);
}

// Every field of the catalogue in one master query over all eight tables, as the query builder
// writes it, with every parameter expression of the WHERE rules: it translates and runs.
TEST(SqlTranslate, EveryCatalogueFieldAndParameterExpressionRuns) {
    // The whole catalogue as the builder writes it: plain fields qualified by table, computed ones
    // as expressions with an alias. The count is asserted because the column total below depends
    // on it.
    const QStringList items = {
        // decl
        "decl.elcopy", "decl.datedecl", "decl.f7_1", "decl.f7_3", "decl.f7_2",
        "( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7",
        "( f1_1 + ' ' + f1_2 + ' ' + f1_3 + ' ' + f1_4 )  as f1",
        "( f2_name1 + ' ' + f2_name2 )  as f2_name1", "( f2_addr1 + ' ' + f2_addr2 )  as f2_addr1",
        "decl.f5", "( f5 ) as numblanks", "decl.f6", "decl.numdecl",
        "( f8_name1 + ' ' + f8_name2 )  as f8_name", "( f8_addr1 + ' ' + f8_addr2 )  as f8_addr",
        "( f9_name1 + ' ' + f9_name2 )  as f9_name", "( f9_addr1 + ' ' + f9_addr2 )  as f9_addr",
        "decl.f12", "decl.f15_c3code", "decl.f16_c3code", "decl.f17_c3code", "decl.f18_transname",
        "decl.f18_a3code", "decl.f19", "decl.f20_acode", "decl.f20_date", "decl.f20_comment",
        "decl.f21_transname", "decl.f21_a3code", "decl.ecu_course", "decl.f22_1", "decl.f22_2",
        "decl.f23", "decl.f24", "decl.f25", "decl.f26", "decl.f29_1", "decl.f49",
        "( f50_name1 + ' ' + f50_name2 )  as f50_name",
        "( f50_addr1 + ' ' + f50_addr2 )  as f50_addr", "decl.f54_fio",
        // goods
        "( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 + ' ' + f31_6 + ' ' + "
        "f31_7 )  as f31_1",
        "goods.f31_quantity", "cast(f31_places as integer) as f31_places", "goods.f31_units",
        "goods.f33", "goods.f34", "goods.f35", "goods.f36_1", "goods.f36_2", "goods.f36_3",
        "goods.f37_1", "goods.f37_2", "goods.f37_3", "goods.f38", "goods.f40_custcode",
        "goods.f40_numdecl", "goods.f41", "goods.f42", "goods.f45", "goods.f46", "goods.f47_1_4",
        "goods.f47_2_4", "goods.f47_3_4",
        // f44, fb, f2, f1821, atzpage, invoice
        "f44.f44_1", "f44.f44_2", "f44.f44_3", "f44.f44_4", "fb.fb_1", "fb.fb_2", "fb.fb_3",
        "fb.fb_7", "( f2.f2_addr1 + ' ' + f2.f2_addr2 )  as f2_addr2",
        "( f2.f2_name1 + ' ' + f2.f2_name2 )  as f2_name2", "f1821.code", "f1821.name",
        "atzpage.numauto", "atzpage.number", "atzpage.docserial", "invoice.number",
        "invoice.numpos", "invoice.f31", "invoice.f31_art", "invoice.vendor", "invoice.f31_tm",
        "invoice.f31_cnt", "invoice.uprice", "invoice.price", "invoice.f31_unit",
        "invoice.f31quantity"};
    ASSERT_EQ(items.size(), 90);
    // decl.declid leads, and every item follows on its own line, then a break, the payment block
    // and FROM decl. Each other table is then left-joined on declid alone, and the text ends with
    // a break so WHERE can follow directly.
    QString sql = QStringLiteral("SELECT\r\n decl.declid\r\n,") +
                  items.join(QStringLiteral("\r\n,")) + kCrLf + QLatin1String(kPaymentBlock) +
                  QStringLiteral("FROM decl\r\n");
    for (const char* t : {"goods", "f44", "fb", "f2", "f1821", "atzpage", "invoice"})
        sql += QStringLiteral("LEFT JOIN %1 ON (decl.declid = %1.declid)\r\n").arg(t);

    // The parameter expressions of every catalogue field, as "is not blank".
    const QStringList expressions = {"elcopy",
                                     "datedecl",
                                     "f7_1",
                                     "f7_3",
                                     "f7_2",
                                     "(f7_1 + '/' + f7_2 + '/' + f7_3)",
                                     "typeid",
                                     "LOWER(f2_name1)",
                                     "LOWER(f2_addr1)",
                                     "f5",
                                     "numblanks",
                                     "f6",
                                     "numdecl",
                                     "LOWER(f8_name1)",
                                     "LOWER(f8_addr1)",
                                     "LOWER(f9_name1)",
                                     "LOWER(f9_addr1)",
                                     "f12",
                                     "f15_c3code",
                                     "f16_c3code",
                                     "f17_c3code",
                                     "f18_transname",
                                     "f18_a3code",
                                     "f19",
                                     "f20_acode",
                                     "f20_comment",
                                     "f21_transname",
                                     "f21_a3code",
                                     "ecu_course",
                                     "f22_1",
                                     "f22_2",
                                     "f23",
                                     "f24",
                                     "f25",
                                     "f26",
                                     "f29_1",
                                     "f49",
                                     "LOWER(f50_name1)",
                                     "LOWER(f50_addr1)",
                                     "LOWER(f54_fio)",
                                     "LOWER(f31_1)",
                                     "f31_quantity",
                                     "f31_places",
                                     "f31_units",
                                     "f33",
                                     "f34",
                                     "f35",
                                     "f36_1",
                                     "f36_2",
                                     "f36_3",
                                     "f37_1",
                                     "f37_2",
                                     "f37_3",
                                     "f38",
                                     "f40_numdecl IS NULL OR f40_custcode",
                                     "f41",
                                     "f42",
                                     "f45",
                                     "f46",
                                     "f47_1_4",
                                     "f44_1",
                                     "f44_2",
                                     "f44_3",
                                     "f44_4",
                                     "fb_1",
                                     "fb_2",
                                     "fb_3",
                                     "LOWER(f2.f2_name1)",
                                     "LOWER(f2.f2_addr1)",
                                     "code",
                                     "name",
                                     "numauto",
                                     "number",
                                     "numpos",
                                     "f31",
                                     "vendor",
                                     "price",
                                     "f31quantity"};
    // Each expression is wrapped as "(e IS NOT NULL)", the filter's "is not blank". For
    // "f40_numdecl IS NULL OR f40_custcode" this gives one parenthesized OR. typeid is tested
    // though no item selects it, and numblanks names a select alias.
    QStringList conditions;
    for (const QString& e : expressions)
        conditions << QStringLiteral("(%1 IS NOT NULL)").arg(e);
    const Schema& schema = Store().schema();
    // Selects one declaration, and the trailing number limit is the sample form the builder
    // appends.
    const QString where = QStringLiteral("WHERE (decl.declid = 11) AND ") +
                          conditions.join(QStringLiteral(" AND ")) +
                          QStringLiteral(" AND (number <= 1)");
    const SqlTranslation t = TranslateSql(sql + where, schema);
    ASSERT_TRUE(t.ok) << t.error.toStdString();
    // One column for decl.declid, 90 items and the 11 payment columns: 102.
    EXPECT_EQ(t.columns.size(), 1 + 90 + 11);
    const QueryOutcome q = Store().query(sql + where);
    // Only checks that the statement executes; no rows are required.
    ASSERT_TRUE(q.ok()) << q.message.toStdString();

    // The eleven concatenated name expressions whole, with LIKE.
    const QStringList names = {"LOWER(f2_name1+f2_name2)",
                               "LOWER(f2_addr1+f2_addr2)",
                               "LOWER(f2.f2_name1+f2.f2_name2)",
                               "LOWER(f2.f2_addr1+f2.f2_addr2)",
                               "LOWER(f8_name1+f8_name2)",
                               "LOWER(f8_addr1+f8_addr2)",
                               "LOWER(f9_name1+f9_name2)",
                               "LOWER(f9_addr1+f9_addr2)",
                               "LOWER(f50_name1+f50_name2)",
                               "LOWER(f50_addr1+f50_addr2)",
                               "LOWER(f31_1+f31_2+f31_3+f31_4+f31_5+f31_6+f31_7)"};
    // Each whole concatenation runs in a query of its own, so a failure names its expression. sql
    // already ends with a break, so WHERE starts its own line.
    for (const QString& n : names) {
        const QueryOutcome like = Store().query(
            sql + QStringLiteral("WHERE (decl.declid = 11) AND (%1 LIKE '%о%') AND (number <= 1)")
                      .arg(n));
        EXPECT_TRUE(like.ok()) << n.toStdString() << ": " << like.message.toStdString();
    }
}
