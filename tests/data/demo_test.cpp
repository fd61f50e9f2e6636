// The demo database: schema columns and types, determinism, scale and the spread of its values.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "data/demo/DemoDatabase.h"
#include "data/store/SqliteStore.h"
#include "store_support.h"

using namespace orvel;

namespace {

QueryOutcome Run(SqliteDeclarationStore& store, const QString& sql) {
    // The query goes through the store's runEngineSql. A failure is reported with the SQL and
    // message without stopping the test, and the outcome is still returned.
    QueryOutcome q = store.runEngineSql(sql);
    EXPECT_TRUE(q.ok()) << sql.toStdString() << ": " << q.message.toStdString();
    return q;
}

qint64 Scalar(SqliteDeclarationStore& store, const QString& sql) {
    const QueryOutcome q = Run(store, sql);
    // Returns the first cell of the first row, or -1 when the outcome holds no rows.
    return q.rows.rowCount() ? q.rows.integer(0, 0) : -1;
}

// Every row of every table, in key order, as one digest.
QByteArray ContentDigest(const QString& file) {
    SqliteDeclarationStore store(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const TableInfo& t : store.schema().tables) {
        const QueryOutcome q =
            store.runEngineSql(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(t.name));
        EXPECT_TRUE(q.ok()) << q.message.toStdString();
        for (int r = 0; r < q.rows.rowCount(); ++r)
            for (int c = 0; c < q.rows.columnCount(); ++c)
                hash.addData(
                    (q.rows.isNull(r, c) ? QStringLiteral("\x01") : q.rows.text(r, c) + "|")
                        .toUtf8());
    }
    return hash.result();
}

}  // namespace

// The columns that the field catalogue, the query templates, the WHERE rules and the computed
// print values name, with the type each must have.
TEST(DemoSchema, HasEveryColumnTheProgramNamesWithItsType) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    const Schema& schema = store.schema();
    struct Expect {
        const char* table;
        const char* columns;  // blank-separated
        ColumnType type;
    };
    const Expect expected[] = {
        {"decl", "declid typeid numdecl f5 f6", ColumnType::Integer},
        {"decl", "elcopy f19", ColumnType::Boolean},
        {"decl", "datedecl", ColumnType::Date},
        {"decl",
         "f1_1 f1_2 f1_3 f1_4 f7_1 f7_2 f7_3 f2_name1 f2_name2 f2_addr1 f2_addr2 f8_name1 "
         "f8_name2 f8_addr1 f8_addr2 f9_name1 f9_name2 f9_addr1 f9_addr2 f15_c3code f16_c3code "
         "f17_c3code f18_transname f18_a3code f20_acode f20_comment f21_transname f21_a3code "
         "f22_1 f24 f25 f26 f29_1 f49 f50_name1 f50_name2 f50_addr1 f50_addr2 f54_fio",
         ColumnType::Text},
        {"decl", "f12 ecu_course f22_2 f23", ColumnType::Real},
        {"goods",
         "declid number f47_1_calctype f47_2_calctype f47_3_calctype f47_4_calctype "
         "f47_5_calctype f47_6_calctype f47_7_calctype",
         ColumnType::Integer},
        {"goods",
         "f31_1 f31_2 f31_3 f31_4 f31_5 f31_6 f31_7 f31_places f31_units f33 f34 f36_1 f36_2 "
         "f36_3 f37_1 f37_2 f37_3 f40_custcode f40_numdecl",
         ColumnType::Text},
        {"goods",
         "f31_quantity f35 f38 f41 f42 f45 f46 f47_1_4 f47_2_4 f47_3_4 f47_4_4 f47_5_4 f47_6_4 "
         "f47_7_4",
         ColumnType::Real},
        {"f44", "recid declid number", ColumnType::Integer},
        {"f44", "f44_1 f44_2 f44_4", ColumnType::Text},
        {"fb", "recid declid", ColumnType::Integer},
        {"fb", "fb_1 fb_3", ColumnType::Text},
        {"fb", "fb_2", ColumnType::Real},
        {"f2", "id declid", ColumnType::Integer},
        {"f2", "f2_name1 f2_name2 f2_addr1 f2_addr2", ColumnType::Text},
        {"f1821", "recid declid case", ColumnType::Integer},
        {"f1821", "code name", ColumnType::Text},
        {"atzpage", "declid number numpages", ColumnType::Integer},
        {"atzpage", "numauto docserial docnumber owner", ColumnType::Text},
        {"atzpage", "docdate", ColumnType::Date},
        {"invoice", "declid number numpos f31_cnt", ColumnType::Integer},
        {"invoice", "f31 f31_art vendor f31_tm f31_unit", ColumnType::Text},
        {"invoice", "uprice price f31quantity", ColumnType::Real},
    };
    for (const Expect& e : expected) {
        // The ASSERT stops the test at the first missing table or column, before the pointer is
        // used.
        const TableInfo* t = schema.table(QString::fromLatin1(e.table));
        ASSERT_NE(t, nullptr) << e.table;
        // The column lists are split on single blanks.
        for (const QString& c : QString::fromLatin1(e.columns).split(' ')) {
            const ColumnInfo* col = t->column(c);
            ASSERT_NE(col, nullptr) << e.table << "." << c.toStdString();
            EXPECT_EQ(col->type, e.type) << e.table << "." << c.toStdString();
        }
    }
    // The eight tables listed above are the only ones in the schema.
    EXPECT_EQ(schema.tables.size(), 8);
}

TEST(DemoSchema, IndexesTheLinkKeys) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    // The query plans of the level reads use an index on the link keys.
    const struct {
        const char* table;
        const char* where;
    } reads[] = {{"goods", "declid = 5 ORDER BY declid, number"},
                 {"f44", "declid = 5 ORDER BY declid, recid"},
                 {"f44", "declid = 5 AND number = 1"},
                 {"fb", "declid = 5 ORDER BY declid, recid"},
                 {"f2", "declid = 5 ORDER BY declid, id"},
                 {"f1821", "declid = 5 ORDER BY declid, recid"},
                 {"atzpage", "declid = 5 AND number = 1"},
                 {"invoice", "declid = 5 AND number = 1"}};
    // EXPLAIN is refused by the store's guard, so the plan is read with the engine's own tool.
    for (const auto& r : reads) {
        QProcess p;
        // This runs the sqlite3 command-line tool, read-only, which must be found on the PATH.
        // Each read is one plan.
        p.start(QStringLiteral("sqlite3"),
                {QStringLiteral("-readonly"), test::SharedDemoFile(),
                 QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2")
                     .arg(QString::fromLatin1(r.table), QString::fromLatin1(r.where))});
        // The test fails if the tool does not finish within ten seconds, or does not start.
        ASSERT_TRUE(p.waitForFinished(10000));
        const QString plan = QString::fromUtf8(p.readAllStandardOutput());
        // Either form of the plan shows that an index serves the read.
        EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX")) ||
                    plan.contains(QStringLiteral("USING COVERING INDEX")))
            << r.table << " " << r.where << ": " << plan.toStdString();
    }
}

TEST(DemoData, SameSeedGivesTheSameDataAndAnotherSeedOtherData) {
    QTemporaryDir a, b, c;
    // a and b use the same seed 11, and c uses seed 12, all with 40 declarations.
    ASSERT_TRUE(WriteDemoDatabase({a.path(), 40, 11}).ok);
    ASSERT_TRUE(WriteDemoDatabase({b.path(), 40, 11}).ok);
    ASSERT_TRUE(WriteDemoDatabase({c.path(), 40, 12}).ok);
    const QString name = kSqliteDatabaseFileName;
    const QByteArray da = ContentDigest(QDir(a.path()).filePath(name));
    EXPECT_EQ(da, ContentDigest(QDir(b.path()).filePath(name)));
    EXPECT_NE(da, ContentDigest(QDir(c.path()).filePath(name)));
}

TEST(DemoData, ScalesWithTheDeclarationCount) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    // The shared demo has 300 declarations, keyed 1 to 300.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM decl"), 300);
    EXPECT_EQ(Scalar(store, "SELECT min(declid) FROM decl"), 1);
    EXPECT_EQ(Scalar(store, "SELECT max(declid) FROM decl"), 300);
    // One to thirty goods lines, about ten on average, numbered from 1, counted in box 5.
    EXPECT_EQ(Scalar(store, "SELECT min(c) FROM (SELECT count(*) c FROM goods GROUP BY declid)"),
              1);
    EXPECT_LE(Scalar(store, "SELECT max(c) FROM (SELECT count(*) c FROM goods GROUP BY declid)"),
              30);
    const qint64 lines = Scalar(store, "SELECT count(*) FROM goods");
    // Between 2100 and 3900 lines in total keeps the average within 7 to 13 per declaration.
    EXPECT_GT(lines, 300 * 7);
    EXPECT_LT(lines, 300 * 13);
    // Box 5 (f5) must equal both the declaration's line count and its highest line number.
    EXPECT_EQ(Scalar(store,
                     "SELECT count(*) FROM decl d WHERE f5 <> (SELECT count(*) FROM goods "
                     "g WHERE g.declid = d.declid) OR f5 <> (SELECT max(number) FROM goods "
                     "g WHERE g.declid = d.declid)"),
              0);
    // Newer declarations are not older.
    EXPECT_EQ(Scalar(store,
                     "SELECT count(*) FROM decl a JOIN decl b ON b.declid = a.declid + 1 "
                     "WHERE b.datedecl < a.datedecl"),
              0);
}

TEST(DemoData, HoldsRealisticValuesWithBlanksAndNulls) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    // The completed flag: true, false and null.
    EXPECT_GT(Scalar(store, "SELECT count(*) FROM decl WHERE elcopy = 1"), 0);
    EXPECT_GT(Scalar(store, "SELECT count(*) FROM decl WHERE elcopy = 0"), 0);
    EXPECT_GT(Scalar(store, "SELECT count(*) FROM decl WHERE elcopy IS NULL"), 0);
    // Declaration number parts: post code, ddmmyy of the date, seven-digit serial.
    EXPECT_EQ(Scalar(store,
                     "SELECT count(*) FROM decl WHERE length(f7_1) <> 8 OR f7_2 <> "
                     "substr(datedecl, 9, 2) || substr(datedecl, 6, 2) || "
                     "substr(datedecl, 3, 2) OR length(f7_3) <> 7"),
              0);
    // date() returns null for text that is not a valid date.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM decl WHERE date(datedecl) IS NULL"), 0);
    EXPECT_GT(Scalar(store, "SELECT count(DISTINCT typeid) FROM decl"), 5);
    // Each typeid must come with a single set of f1 values, so adding them to DISTINCT adds no
    // rows.
    EXPECT_EQ(Scalar(store,
                     "SELECT count(*) FROM (SELECT DISTINCT typeid, f1_1, f1_2, f1_3, f1_4 "
                     "FROM decl)"),
              Scalar(store, "SELECT count(DISTINCT typeid) FROM decl"));
    // Box 47: VAT 127, excise 7 and 27, other taxes 1..126, now and then a code beyond them.
    const QString types =
        "SELECT count(*) FROM goods WHERE %1 IN (f47_1_calctype, "
        "f47_2_calctype, f47_3_calctype, f47_4_calctype, f47_5_calctype, "
        "f47_6_calctype, f47_7_calctype)";
    EXPECT_GT(Scalar(store, types.arg(127)), 0);
    EXPECT_GT(Scalar(store, types.arg(7)) + Scalar(store, types.arg(27)), 0);
    EXPECT_GT(Scalar(store, types.arg(2)), 0);
    // Wherever the first calc type is set, its amount f47_1_4 is set too.
    EXPECT_EQ(Scalar(store,
                     "SELECT count(*) FROM goods WHERE f47_1_calctype IS NOT NULL AND "
                     "f47_1_4 IS NULL"),
              0);
    // Places are text, mostly numbers, some blank.
    EXPECT_GT(Scalar(store,
                     "SELECT count(*) FROM goods WHERE typeof(f31_places) = 'text' AND "
                     "f31_places = ''"),
              0);
    // Places are always stored as text, even when they hold a number.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM goods WHERE typeof(f31_places) <> 'text'"), 0);
    // f33 is always ten characters long.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM goods WHERE length(f33) <> 10"), 0);
    // No line has f38 greater than f35.
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM goods WHERE f38 > f35"), 0);
    // Second name lines are missing on short names, as null or as empty text.
    EXPECT_GT(Scalar(store, "SELECT count(*) FROM decl WHERE f8_name2 IS NULL"), 0);
    EXPECT_GT(Scalar(store, "SELECT count(*) FROM decl WHERE f8_name2 = ''"), 0);
    EXPECT_GT(Scalar(store, "SELECT count(*) FROM decl WHERE f8_name1 = 'ООО РОМАШКА'"), 0);
    // Every detail table has rows, keyed to existing declarations.
    for (const char* t : {"f44", "fb", "f2", "f1821", "atzpage", "invoice"}) {
        EXPECT_GT(Scalar(store, QStringLiteral("SELECT count(*) FROM %1").arg(t)), 0) << t;
        // No detail row refers to a declaration that does not exist.
        EXPECT_EQ(Scalar(store, QStringLiteral("SELECT count(*) FROM %1 WHERE declid NOT IN "
                                               "(SELECT declid FROM decl)")
                                    .arg(t)),
                  0)
            << t;
    }
}

TEST(DemoData, RefusesANegativeCountAndKeepsAnEarlierDatabaseOnFailure) {
    QTemporaryDir dir;
    ASSERT_TRUE(WriteDemoDatabase({dir.path(), 5, 1}).ok);
    const QString file = QDir(dir.path()).filePath(kSqliteDatabaseFileName);
    const QByteArray before = test::ReadFileBytes(file);
    // A negative count is refused with a message, and the earlier file keeps every byte.
    const DemoResult r = WriteDemoDatabase({dir.path(), -1, 1});
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_EQ(test::ReadFileBytes(file), before);
}

TEST(DemoTool, WritesTheFolderAndRegistersItForTheUser) {
    QTemporaryDir data, config;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Qt reads its user INI settings from XDG_CONFIG_HOME on Linux. Pointing it at a temporary
    // folder keeps --register from touching the real user settings.
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    p.setProcessEnvironment(env);
    // ORVEL_TEST_BIN_DIR is the folder the tool is built into; the tool is given 60 seconds.
    p.start(QStringLiteral(ORVEL_TEST_BIN_DIR "/orvel-demo-db"),
            {QStringLiteral("--out"), data.path(), QStringLiteral("--declarations"),
             QStringLiteral("20"), QStringLiteral("--seed"), QStringLiteral("3"),
             QStringLiteral("--register")});
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    SqliteDeclarationStore store(QDir(data.path()).filePath(kSqliteDatabaseFileName));
    EXPECT_EQ(Scalar(store, "SELECT count(*) FROM decl"), 20);

    // The settings file is read straight from the temporary config folder.
    const QSettings s(config.path() + QStringLiteral("/Kestrin/Orvelpro.conf"),
                      QSettings::IniFormat);
    // UserData must hold the absolute data path, and CommonData must name an existing folder.
    EXPECT_EQ(s.value(QStringLiteral("UserData")).toString(), QDir(data.path()).absolutePath());
    EXPECT_TRUE(QDir(s.value(QStringLiteral("CommonData")).toString()).exists());

    QProcess bad;
    // A non-numeric declaration count must make the tool exit with a nonzero code.
    bad.start(QStringLiteral(ORVEL_TEST_BIN_DIR "/orvel-demo-db"),
              {QStringLiteral("--out"), data.path(), QStringLiteral("--declarations"),
               QStringLiteral("many")});
    ASSERT_TRUE(bad.waitForFinished(60000));
    EXPECT_NE(bad.exitCode(), 0);
}
