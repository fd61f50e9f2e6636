// A detailed report built over the data module's levels of a demo database and laid out: the
// printed goods totals equal the sums SQL computes over the same rows.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <map>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "data/DataModule.h"
#include "data/QueryBuilder.h"
#include "data/demo/DemoDatabase.h"
#include "data/store/DataConnection.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "support/OrvelProLocation.h"

namespace orvel::print::testing {
namespace {

// Rows of an SQLite statement as texts, straight from the file.
std::vector<QStringList> Query(const QString& file, const char* sql) {
    // Opens the file read-only and returns each result row as a list of column texts, so numbers
    // come back in SQLite's own text form and callers convert them. If the open or the prepare
    // fails, the list is simply empty, and the callers' size assertions catch that.
    std::vector<QStringList> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i)
                    row << QString::fromUtf8(
                        reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)));
                out.push_back(row);
            }
        }
        // Finalizing a statement that failed to prepare is harmless, so this runs on both paths.
        sqlite3_finalize(stmt);
    }
    // Runs even when the open failed, because SQLite can hand back a handle that still needs
    // closing; closing a null handle does nothing.
    sqlite3_close(db);
    return out;
}

// Strips the grouping commas before parsing, so a footer text such as "1,070.50" becomes 1070.5.
// This only works with the C locale's '.' decimal point, and a text that cannot be parsed gives 0.
double Number(const QString& printed) {
    QString t = printed;
    return t.remove(QLatin1Char(',')).toDouble();
}

// Each test gets a fresh demo database in one temporary folder and a separate reports home. SetUp
// points the environment variable and the user-scope UserData setting at them, and TearDown undoes
// both so that later tests start from a blank state.
class ModuleRun : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid() && home_.isValid());
        // Stops the test with the writer's message when the demo database cannot be written.
        const DemoResult r = WriteDemoDatabase({folder_.path(), 12, 7});
        ASSERT_TRUE(r.ok) << r.message.toStdString();
        file_ = r.databaseFile;
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), folder_.path());
        // sync flushes the value to the settings file, so other QSettings objects opened by the
        // code under test read it.
        s.sync();
    }
    void TearDown() override {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        // clear drops every key of this organisation's user-scope settings, not only UserData.
        s.clear();
        s.sync();
        qunsetenv("ORVEL_REPORTS_HOME");
    }

    QTemporaryDir folder_, home_;
    QString file_;
    RecordingMessenger messenger_;
};

TEST_F(ModuleRun, GoodsTotalsPerDeclarationMatchSql) {
    Tdm dm(messenger_);
    // Limiting to declid <= 6 and sorting ascending makes the printed order line up with the ORDER
    // BY d.declid of the checking queries below.
    const std::vector<int> masterIds{713, field::kNumBlanks};
    const QString sql =
        ComposeReportSql(BuildMasterSql(masterIds), QStringLiteral("WHERE (decl.declid <= 6)"),
                         QStringLiteral("ORDER BY decl.declid ASC"));
    // A non-positive row count fails here and shows every message the messenger recorded.
    const int rows = dm.OpenReportQuery(sql, reportkind::kDetailed, 1, 7);
    ASSERT_GT(rows, 0) << messenger_.texts().join('|').toStdString();

    PreparingHost host;
    PrintAssembly a(&host);
    host.attach(&a);
    // The C locale makes totals print with ',' grouping and '.' decimals, which is the form Number
    // parses.
    host.locale = QLocale::c();
    a.styleSheet = CreateBasicStyleSheet();
    // Hands the data module's three levels to the assembly as its master, detail and sub-detail
    // data sets.
    ModuleDataSets levels(dm.master(), dm.detail(), dm.subDetail());
    levels.bind(a);
    ASSERT_TRUE(a.BuildPrintDocument(
        Def(reportkind::kDetailed, {Col(713, 100), Col(field::kNumBlanks, 40)},
            Columns{Col(field::kF31_1, 200), Col(field::kF47_1_4, 80, 1, -1, 0, summarykind::kSum)},
            Columns{Col(field::kInvoicePrice, 80, 1, -1, 0, summarykind::kSum)})));
    ASSERT_TRUE(host.prepared());
    EXPECT_TRUE(host.errors().isEmpty()) << host.errors().join('\n').toStdString();
    const PreparedReport& r = host.report();

    // Every declaration with goods prints; a goods line prints when it has invoice lines.
    const char* const tax =
        "(CASE WHEN f47_1_calctype BETWEEN 1 AND 127 THEN f47_1_4 ELSE 0 END)"
        " + (CASE WHEN f47_2_calctype BETWEEN 1 AND 127 THEN f47_2_4 ELSE 0 END)"
        " + (CASE WHEN f47_3_calctype BETWEEN 1 AND 127 THEN f47_3_4 ELSE 0 END)"
        " + (CASE WHEN f47_4_calctype BETWEEN 1 AND 127 THEN f47_4_4 ELSE 0 END)"
        " + (CASE WHEN f47_5_calctype BETWEEN 1 AND 127 THEN f47_5_4 ELSE 0 END)"
        " + (CASE WHEN f47_6_calctype BETWEEN 1 AND 127 THEN f47_6_4 ELSE 0 END)"
        " + (CASE WHEN f47_7_calctype BETWEEN 1 AND 127 THEN f47_7_4 ELSE 0 END)";
    // For each declaration that has goods, column 1 sums box 47 amounts over goods lines that have
    // at least one invoice line, counting each f47_k_4 only when its calctype lies in 1..127.
    // Column 2 sums all of the declaration's invoice prices, and ifnull turns an empty sum into 0.
    // For example, payments (127, 50), (7, 20) and (0, 9) on one line count 70.
    const QByteArray totals =
        QStringLiteral(
            "SELECT d.declid, ifnull((SELECT sum(%1) FROM goods g WHERE g.declid = d.declid AND "
            "EXISTS (SELECT 1 FROM invoice i WHERE i.declid = g.declid AND i.number = g.number)),"
            " 0), ifnull((SELECT sum(price) FROM invoice i WHERE i.declid = d.declid), 0) "
            "FROM decl d WHERE d.declid <= 6 AND EXISTS (SELECT 1 FROM goods g WHERE g.declid = "
            "d.declid) ORDER BY d.declid")
            .arg(QString::fromLatin1(tax))
            .toUtf8();
    const auto expected = Query(file_, totals.constData());
    // An empty result would make every comparison below pass without checking anything.
    ASSERT_FALSE(expected.empty());

    // One detail footer per printed declaration, in declaration order.
    std::vector<double> printed;
    // Only non-empty texts are kept, so the description column's blank footer cell drops out and
    // each DetailFooter yields just its tax total.
    for (const PreparedBand& b : r.bands)
        if (r.bandName(b) == QLatin1String("DetailFooter"))
            for (uint32_t i = b.firstItem; i < b.firstItem + b.itemCount; ++i)
                if (!r.text(r.items[i]).isEmpty())
                    printed.push_back(Number(r.text(r.items[i]).toString()));
    ASSERT_EQ(printed.size(), expected.size());
    // Footers print two decimals, so a rounded total differs from the exact SQL sum by at most
    // 0.005.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(printed[i], expected[i][1].toDouble(), 0.005) << expected[i][0].toStdString();

    // The sheet count of every printed declaration from its goods count (box 5).
    const auto goodsCounts = Query(file_,
                                   "SELECT f5 FROM decl d WHERE d.declid <= 6 AND EXISTS (SELECT 1 "
                                   "FROM goods g WHERE g.declid = d.declid) ORDER BY d.declid");
    // The blank count is the last item of each MasterData band, and its printed value must equal
    // DeclarationSheets applied to the declaration's f5.
    QStringList printedSheets, expectedSheets;
    for (const PreparedBand& b : r.bands)
        if (r.bandName(b) == QLatin1String("MasterData"))
            printedSheets << r.text(r.items[b.firstItem + b.itemCount - 1]).toString();
    for (const QStringList& row : goodsCounts)
        expectedSheets << QString::number(DeclarationSheets(row[0].toInt()));
    EXPECT_EQ(printedSheets, expectedSheets);

    // The invoice totals of every goods line add up to the declaration's invoice total.
    double lineTotals = 0, expectedLines = 0;
    // Adds up every sub-detail footer total. Each of these can be off by rounding, so the
    // tolerance grows by 0.01 per declaration.
    for (const PreparedBand& b : r.bands)
        if (r.bandName(b) == QLatin1String("SubDetailFooter"))
            for (uint32_t i = b.firstItem; i < b.firstItem + b.itemCount; ++i)
                if (!r.text(r.items[i]).isEmpty())
                    lineTotals += Number(r.text(r.items[i]).toString());
    for (const QStringList& row : expected)
        expectedLines += row[2].toDouble();
    EXPECT_NEAR(lineTotals, expectedLines, 0.01 * expected.size());

    // The goods description of the table joins its seven parts, each followed by a blank.
    const auto names =
        Query(file_,
              "SELECT trim(ifnull(f31_1,'')) || ' ' || trim(ifnull(f31_2,'')) || ' ' "
              "|| trim(ifnull(f31_3,'')) || ' ' || trim(ifnull(f31_4,'')) || ' ' || "
              "trim(ifnull(f31_5,'')) || ' ' || trim(ifnull(f31_6,'')) || ' ' || "
              "trim(ifnull(f31_7,'')) || ' ' FROM goods g WHERE g.declid <= 6 AND "
              "EXISTS (SELECT 1 FROM invoice i WHERE i.declid = g.declid AND "
              "i.number = g.number) ORDER BY g.declid, g.number LIMIT 1");
    ASSERT_EQ(names.size(), 1u);
    QString firstName;
    // The isNull check keeps only the first DetailData band, and that band's second item holds the
    // description.
    for (const PreparedBand& b : r.bands)
        if (r.bandName(b) == QLatin1String("DetailData") && firstName.isNull())
            firstName = r.text(r.items[b.firstItem + 1]).toString();
    EXPECT_EQ(firstName, names[0][0]);
}

}  // namespace
}  // namespace orvel::print::testing
