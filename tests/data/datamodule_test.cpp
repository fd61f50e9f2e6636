// The data module on demo databases: connection messages, row counts, sample conditions, the
// designer's sample fetch and the run fetch with its linked levels.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "TestSupport.h"
#include "data/DataModule.h"
#include "data/QueryBuilder.h"
#include "data/demo/DemoDatabase.h"
#include "store_support.h"
#include "support/Cp1251.h"
#include "support/OrvelProLocation.h"

namespace orvel {
namespace {

// Builds the path of the database file inside a data folder; the raw engine helpers below open
// this path.
QString DbFile(const QString& folder) {
    return QDir(folder).filePath(kSqliteDatabaseFileName);
}

// The first column of every row of an SQLite statement, straight from the file.
std::vector<qint64> EngineInts(const QString& folder, const char* sql) {
    // Reads through the raw SQLite API rather than the data module, so the expected values never
    // come from the code under test. If opening or preparing fails, the result is empty, and a
    // caller's .at(0) then throws and fails the test.
    std::vector<qint64> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(DbFile(folder).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW)
                out.push_back(sqlite3_column_int64(stmt, 0));
        }
        // sqlite3_finalize and sqlite3_close accept null handles. The close runs even when opening
        // failed, because sqlite3_open_v2 can still allocate a handle then.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return out;
}

bool EngineExec(const QString& folder, const char* sql) {
    sqlite3* db = nullptr;
    // Because of the && short-circuit, exec runs only when the open succeeded. The result is true
    // only if both steps succeed.
    bool ok = sqlite3_open_v2(DbFile(folder).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE,
                              nullptr) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// A demo database of its own, in a folder living as long as the test program.
QString MakeDemoFolder(int declarations, quint64 seed) {
    // The static vector keeps every temporary folder alive until the program exits, so the
    // returned path stays valid. Each call adds a new folder.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    dirs.push_back(std::make_unique<QTemporaryDir>());
    const DemoResult r = WriteDemoDatabase({dirs.back()->path(), declarations, seed});
    // EXPECT, not ASSERT, is used here, because gtest's ASSERT macros cannot be used in a function
    // that returns a value.
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return dirs.back()->path();
}

QString EmptyDemoFolder() {
    // The empty database (0 declarations, seed 1) is written once, on first use, and then shared
    // by every test that asks for it.
    static const QString folder = MakeDemoFolder(0, 1);
    return folder;
}

// Each test gets its own home folder through ORVEL_REPORTS_HOME, where errorlog.txt is written. It
// also gets user settings whose UserData points at the shared demo folder. TearDown clears those
// settings and the variable, so a folder chosen by one test never carries over into the next.
class DataModule : public ::testing::Test {
protected:
    void SetUp() override {
        // If the temporary home could not be created, the test stops here, before any setting
        // points at it.
        ASSERT_TRUE(home_.isValid());
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        UseDataFolder(test::SharedDemoFolder());
    }
    void TearDown() override {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.clear();
        s.sync();
        qunsetenv("ORVEL_REPORTS_HOME");
    }

    static void UseDataFolder(const QString& folder) {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        // The data module takes its data folder from the UserData key; sync writes the file at
        // once.
        s.setValue(QStringLiteral("UserData"), folder);
        s.sync();
    }

    QString ErrorLog() const {
        // The log bytes are decoded with DecodeCp1251 before the tests compare them with expected
        // text.
        return DecodeCp1251(test::ReadFileBytes(home_.filePath(QStringLiteral("errorlog.txt"))));
    }
    bool HasErrorLog() const {
        return QFile::exists(home_.filePath(QStringLiteral("errorlog.txt")));
    }

    void ExpectOnlyMessage(const QString& caption, const QString& text) {
        // The count is asserted first, so [0] is never read from an empty list; on failure the
        // output shows every text joined by "|".
        ASSERT_EQ(messenger_.messages().size(), 1u) << messenger_.texts().join("|").toStdString();
        EXPECT_EQ(messenger_.messages()[0].caption, caption);
        EXPECT_EQ(messenger_.messages()[0].text, text);
        EXPECT_EQ(messenger_.messages()[0].icon, MessageIcon::Error);
    }

    QTemporaryDir home_;
    RecordingMessenger messenger_;
    // dm_ is declared after messenger_, and members are built in declaration order, so the
    // messenger exists before Tdm is handed it.
    Tdm dm_{messenger_};
};

// --- CheckData ----------------------------------------------------------------------------------

TEST_F(DataModule, CheckDataPassesOnAReadableDatabase) {
    EXPECT_TRUE(dm_.CheckData());
    EXPECT_TRUE(messenger_.messages().empty());
    EXPECT_FALSE(HasErrorLog());
}

TEST_F(DataModule, CheckDataWithoutTheFolderTellsAndLogs) {
    // This folder does not exist, which gives a different message from a folder that exists
    // without a database.
    UseDataFolder(home_.filePath(QStringLiteral("missing")));
    EXPECT_FALSE(dm_.CheckData());
    ExpectOnlyMessage(QStringLiteral("Ошибка"),
                      QStringLiteral("Невозможно установить связь с данными OrvelPro !"));
    // The log must end with the same text as the message, with or without a closing CRLF.
    EXPECT_TRUE(
        ErrorLog().endsWith(
            QStringLiteral("Невозможно установить связь с данными OrvelPro !\r\n")) ||
        ErrorLog().endsWith(QStringLiteral("Невозможно установить связь с данными OrvelPro !")))
        << ErrorLog().toStdString();
}

TEST_F(DataModule, CheckDataOnAFolderWithoutDatabaseSaysUnreadable) {
    // This folder exists but holds no database file, so the connection succeeds while reading
    // fails.
    QTemporaryDir folder;
    UseDataFolder(folder.path());
    EXPECT_FALSE(dm_.CheckData());
    ExpectOnlyMessage(QStringLiteral("Ошибка"), QStringLiteral("Ошибка чтения данных OrvelPro !"));
    EXPECT_TRUE(HasErrorLog());
}

TEST_F(DataModule, CheckDataWhileAnotherProgramWritesSaysCloseOrvelPro) {
    // The lock is taken on a copy, so the shared demo file stays usable for other tests.
    const QString folder = test::CopyOfDemoFolder();
    UseDataFolder(folder);
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(DbFile(folder).toUtf8().constData(), &writer), SQLITE_OK);
    // The exclusive transaction holds the write lock, so the module's probe fails for as long as
    // it is open.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_FALSE(dm_.CheckData());
    // Rolling back and closing release the lock. The messages are cleared so the second CheckData
    // is checked on its own.
    sqlite3_exec(writer, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    ExpectOnlyMessage(
        QStringLiteral("Ошибка"),
        QStringLiteral(
            "Для работы с отчетами Orvel Reports\r\nПрограмма OrvelPro должна быть закрыта."));
    EXPECT_TRUE(HasErrorLog());  // the probe logs the engine's message as well
    messenger_.clear();
    EXPECT_TRUE(dm_.CheckData());
}

// --- Row counts ---------------------------------------------------------------------------------

TEST_F(DataModule, HasRecordsForEveryTableOfTheDemo) {
    ASSERT_TRUE(dm_.CheckData());
    // Tables 0 to 7 each have rows in the demo; 8 and -1 are out of range and report false.
    for (int table = 0; table <= 7; ++table)
        EXPECT_TRUE(dm_.HasRecords(table)) << table;
    EXPECT_FALSE(dm_.HasRecords(8));
    EXPECT_FALSE(dm_.HasRecords(-1));
    EXPECT_TRUE(dm_.CheckLevelsReadable({0, 1, 2}));
    // An empty list of levels has nothing that can fail.
    EXPECT_TRUE(dm_.CheckLevelsReadable({}));
    EXPECT_TRUE(messenger_.messages().empty());
}

TEST_F(DataModule, EmptyDatabaseProbesReadableButHasNoDeclarations) {
    UseDataFolder(EmptyDemoFolder());
    ASSERT_TRUE(dm_.CheckData());
    EXPECT_EQ(dm_.ProbeData(), 0);
    EXPECT_FALSE(dm_.HasRecords(0));
    // Level 0 has no rows, so the check fails and names the caption of level 0.
    EXPECT_FALSE(dm_.CheckLevelsReadable({0, 1}));
    ExpectOnlyMessage(QStringLiteral("Внимание"),
                      QStringLiteral("Ошибка доступа к данным: Декларация"));
}

TEST_F(DataModule, UnreadableDetailLevelNamesItsCaption) {
    const QString folder = test::CopyOfDemoFolder();
    // Only the f1821 table of this copy is emptied, so the single message names level 5, the first
    // unreadable level in the list.
    ASSERT_TRUE(EngineExec(folder, "DELETE FROM f1821"));
    UseDataFolder(folder);
    ASSERT_TRUE(dm_.CheckData());
    EXPECT_FALSE(dm_.CheckLevelsReadable({0, 5, 1}));
    ExpectOnlyMessage(QStringLiteral("Внимание"),
                      QStringLiteral("Ошибка доступа к данным: Траспорт"));
}

TEST_F(DataModule, HasRecordsIsFalseWithoutConnection) {
    // CheckData was never called, so there is no connection to count rows through.
    EXPECT_FALSE(dm_.HasRecords(0));
}

// --- Sample condition ---------------------------------------------------------------------------

TEST_F(DataModule, SampleConditionOfDeclarationsTakesTheNewest) {
    ASSERT_TRUE(dm_.CheckData());
    const qint64 newest =
        EngineInts(test::SharedDemoFolder(), "SELECT max(declid) FROM decl").at(0);
    // For table 0 and a limit of 5, the condition takes the last five keys. With newest 300 it
    // reads " (declid >= 296) ", including its outer blanks.
    EXPECT_EQ(dm_.DeclLimitCondition(5, 0), QStringLiteral(" (declid >= %1) ").arg(newest - 4));
    EXPECT_EQ(dm_.DeclLimitCondition(1, 0), QStringLiteral(" (declid >= %1) ").arg(newest));
}

TEST_F(DataModule, SampleConditionOfATableTakesTheFullestDeclarationWithinTheLimit) {
    ASSERT_TRUE(dm_.CheckData());
    // For table 1 the condition picks a single declaration by key, not a range.
    const QString condition = dm_.DeclLimitCondition(5, 1);
    ASSERT_TRUE(condition.startsWith(" (declid = ") && condition.endsWith(") "))
        << condition.toStdString();
    // 11 is the length of " (declid = ", and 13 adds the closing ") ". For " (declid = 42) ", of
    // size 15, mid(11, 2) gives "42".
    const QString id = condition.mid(11, condition.size() - 13);
    const qint64 rows = EngineInts(test::SharedDemoFolder(),
                                   QStringLiteral("SELECT count(*) FROM goods WHERE declid = %1")
                                       .arg(id)
                                       .toUtf8()
                                       .constData())
                            .at(0);
    // Several declarations can have the same fullest count, so the test compares line counts, not
    // keys.
    const qint64 fullest =
        EngineInts(test::SharedDemoFolder(),
                   "SELECT max(c) FROM (SELECT count(*) AS c FROM goods GROUP BY "
                   "declid HAVING count(*) <= 5)")
            .at(0);
    EXPECT_EQ(rows, fullest);
}

TEST_F(DataModule, SampleConditionFallsBackToTheDeclarationWithFewestRows) {
    const QString folder = test::CopyOfDemoFolder();
    // This removes the goods of every declaration with at most five lines, so no declaration fits
    // within the limit.
    ASSERT_TRUE(EngineExec(folder,
                           "DELETE FROM goods WHERE declid IN (SELECT declid FROM goods GROUP BY "
                           "declid HAVING count(*) <= 5)"));
    UseDataFolder(folder);
    ASSERT_TRUE(dm_.CheckData());
    const QString condition = dm_.DeclLimitCondition(5, 1);
    ASSERT_TRUE(condition.startsWith(" (declid = ")) << condition.toStdString();
    const QString id = condition.mid(11, condition.size() - 13);
    const qint64 rows =
        EngineInts(folder, QStringLiteral("SELECT count(*) FROM goods WHERE declid = %1")
                               .arg(id)
                               .toUtf8()
                               .constData())
            .at(0);
    const qint64 fewest =
        EngineInts(folder, "SELECT min(c) FROM (SELECT count(*) AS c FROM goods GROUP BY declid)")
            .at(0);
    // Every declaration left has more than five lines, so the chosen one must be the declaration
    // with the fewest.
    EXPECT_GT(fewest, 5);
    EXPECT_EQ(rows, fewest);
}

TEST_F(DataModule, SampleConditionDefaultsWhenThereIsNothingToChooseFrom) {
    // Without a connection, the default "(declid <= N)" comes back without outer blanks, unlike a
    // computed condition.
    EXPECT_EQ(dm_.DeclLimitCondition(5, 0), "(declid <= 5)");  // not connected
    UseDataFolder(EmptyDemoFolder());
    ASSERT_TRUE(dm_.CheckData());
    EXPECT_EQ(dm_.DeclLimitCondition(5, 0), "(declid <= 5)");
    EXPECT_EQ(dm_.DeclLimitCondition(3, 1), "(declid <= 3)");
    // Table 8 is outside 0 to 7 and also falls back to the default.
    EXPECT_EQ(dm_.DeclLimitCondition(5, 8), "(declid <= 5)");
}

// --- Designer sample ----------------------------------------------------------------------------

TEST_F(DataModule, TemplateQueryWithoutLevelOneColumnsDoesNothing) {
    // A layout with no level-one columns succeeds without opening the report query or showing a
    // message.
    EXPECT_TRUE(dm_.OpenTemplateQuery({}, false));
    EXPECT_FALSE(dm_.qReport().open);
    EXPECT_TRUE(messenger_.messages().empty());
}

TEST_F(DataModule, TemplateQueryOfOneLevelSamplesTheNewestDeclarations) {
    int begun = 0, ended = 0;
    // The hooks count one begin and one end for the single fetch.
    dm_.setFetchHooks({[&] { ++begun; }, [&] { ++ended; }});
    dm_.SetupLevelLinks(0, {0, 1});
    TemplateLayout layout;
    layout.masterColumnIds = {713, 359, 500};
    ASSERT_TRUE(dm_.OpenTemplateQuery(layout, false)) << ErrorLog().toStdString();
    EXPECT_EQ(begun, 1);
    EXPECT_EQ(ended, 1);

    const qint64 newest =
        EngineInts(test::SharedDemoFolder(), "SELECT max(declid) FROM decl").at(0);
    // The WHERE shows two blanks because the condition carries its own leading blank; the goods
    // lines are cut at number 5.
    EXPECT_EQ(dm_.qReport().sql,
              BuildMasterSql({713, 359, 500}) +
                  QStringLiteral("\r\nWHERE  (declid >= %1)  AND (number <= 5)").arg(newest - 4));
    const RowSet& rows = dm_.qReport().rows;
    // The LEFT JOIN gives one row per matching goods line, so the expected count is joined rows,
    // not declarations.
    const qint64 expected =
        EngineInts(test::SharedDemoFolder(),
                   QStringLiteral("SELECT count(*) FROM decl LEFT JOIN goods ON "
                                  "decl.declid = goods.declid WHERE decl.declid "
                                  ">= %1 AND number <= 5")
                       .arg(newest - 4)
                       .toUtf8()
                       .constData())
            .at(0);
    EXPECT_EQ(rows.rowCount(), expected);
    EXPECT_EQ(rows.columnName(0).toLower(), "declid");

    LevelDataSet& master = dm_.master();
    EXPECT_EQ(master.name(), "rdsMaster");
    int walked = 0;
    for (master.first(); !master.eof(); master.next()) {
        EXPECT_GE(master.value("declid").toLongLong(), newest - 4);
        ++walked;
    }
    EXPECT_EQ(walked, expected);
    // A one-level layout leaves the detail closed.
    EXPECT_FALSE(dm_.detail().isOpen());
}

TEST_F(DataModule, TemplateQueryOfThreeLevelsSamplesOneDeclarationWithLinkedLevels) {
    dm_.SetupLevelLinks(2, {0, 1, 2});
    dm_.SetDetailSources(true);
    TemplateLayout layout;
    layout.masterColumnIds = {359, 713};
    layout.detailTable = 1;
    layout.detailFieldNames = {"f31_1", "f33", "f31_places"};
    layout.subDetailTable = 2;
    layout.subDetailFieldNames = {"f44_1", "f44_3"};
    ASSERT_TRUE(dm_.OpenTemplateQuery(layout, false)) << ErrorLog().toStdString();
    ASSERT_TRUE(messenger_.messages().empty());

    // The sample declaration comes from the level-3 table; goods lines are cut to the first.
    ASSERT_EQ(dm_.qReport().rows.rowCount(), 1);
    const qint64 declid = dm_.qReport().rows.integer(0, 0);
    // The three-level sample takes its single declaration in the " (declid = N) " form.
    EXPECT_TRUE(dm_.qReport().sql.endsWith(QStringLiteral("WHERE  (declid = %1) ").arg(declid)))
        << dm_.qReport().sql.toStdString();
    EXPECT_TRUE(dm_.qDetail().sql.contains("WHERE (number <= 1) AND  (declid = "));

    LevelDataSet& master = dm_.master();
    LevelDataSet& detail = dm_.detail();
    LevelDataSet& sub = dm_.subDetail();
    master.first();
    detail.first();
    ASSERT_EQ(detail.rowCount(), 1);
    EXPECT_EQ(detail.value("number").toLongLong(), 1);
    EXPECT_EQ(detail.value("declid").toLongLong(), declid);
    // Field lookup ignores case, so the upper-case name also finds f31_places.
    EXPECT_GE(detail.fieldIndex("F31_PLACES"), 0);
    sub.first();
    const qint64 documents = EngineInts(test::SharedDemoFolder(),
                                        QStringLiteral("SELECT count(*) FROM f44 WHERE declid = %1 "
                                                       "AND number = 1")
                                            .arg(declid)
                                            .toUtf8()
                                            .constData())
                                 .at(0);
    EXPECT_EQ(sub.rowCount(), documents);
    for (; !sub.eof(); sub.next()) {
        EXPECT_EQ(sub.value("declid").toLongLong(), declid);
        EXPECT_EQ(sub.value("number").toLongLong(), 1);
    }
}

TEST_F(DataModule, TemplateQueryOfTwoLevelsLimitsGoodsToFiveLines) {
    dm_.SetupLevelLinks(2, {0, 1});
    dm_.SetDetailSources(true);
    TemplateLayout layout;
    layout.masterColumnIds = {359};
    layout.detailTable = 1;
    layout.detailFieldNames = {"f33"};
    // The second argument is true here; with a working layout the result is the same.
    ASSERT_TRUE(dm_.OpenTemplateQuery(layout, true)) << ErrorLog().toStdString();
    const RowSet& goods = dm_.qDetail().rows;
    ASSERT_GT(goods.rowCount(), 0);
    // Every goods row of the sample must have a line number of 5 or less.
    const int number = goods.columnIndex("number");
    for (int row = 0; row < goods.rowCount(); ++row)
        EXPECT_LE(goods.integer(row, number), 5);
    // With only two levels, the sub-detail query is never opened.
    EXPECT_FALSE(dm_.qSubDetail().open);
}

TEST_F(DataModule, TemplateQueryRunsTheSampleOfEveryDetailTable) {
    // The test goes through every detail table in turn. goods gets the field f33; the others get
    // declid, which every detail table has.
    for (int table = 1; table <= 7; ++table) {
        dm_.SetupLevelLinks(2, {0, table});
        dm_.SetDetailSources(true);
        TemplateLayout layout;
        layout.masterColumnIds = {359};
        layout.detailTable = table;
        layout.detailFieldNames = {table == 1 ? "f33" : "declid"};
        ASSERT_TRUE(dm_.OpenTemplateQuery(layout, false))
            << table << ": " << ErrorLog().toStdString();
        EXPECT_TRUE(dm_.qReport().sql.contains("WHERE  (declid = ")) << table;
        ASSERT_EQ(dm_.qReport().rows.rowCount(), 1) << table;
        const qint64 declid = dm_.qReport().rows.integer(0, 0);
        const RowSet& rows = dm_.qDetail().rows;
        ASSERT_GT(rows.rowCount(), 0) << table;
        // Each detail sample holds between one and five rows, all for the master's one
        // declaration.
        EXPECT_LE(rows.rowCount(), 5) << table;
        for (int row = 0; row < rows.rowCount(); ++row)
            EXPECT_EQ(rows.integer(row, rows.columnIndex("declid")), declid) << table;
        dm_.master().first();
        dm_.detail().first();
        // The linked detail level shows as many rows as the detail query fetched.
        EXPECT_EQ(dm_.detail().rowCount(), rows.rowCount()) << table;
    }
    EXPECT_TRUE(messenger_.messages().empty());
}

TEST_F(DataModule, FailedTemplateQueryLogsBothTextsAndTellsUnlessSilent) {
    dm_.SetupLevelLinks(2, {0, 1});
    TemplateLayout layout;
    layout.masterColumnIds = {359};
    layout.detailTable = 1;
    // The unknown field makes the detail query fail after the master query has been built.
    layout.detailFieldNames = {"no_such_field"};
    EXPECT_FALSE(dm_.OpenTemplateQuery(layout, false));
    ExpectOnlyMessage(
        QStringLiteral("Внимание"),
        QStringLiteral("Ошибка построения шаблона отчета !\r\nподробности: файл errorlog.txt"));
    const QString log = ErrorLog();
    // The log holds the master SQL and the detail SQL, joined by CRLF.
    EXPECT_TRUE(log.contains(dm_.qReport().sql + "\r\n" + dm_.qDetail().sql)) << log.toStdString();
    EXPECT_TRUE(log.contains("no_such_field"));

    messenger_.clear();
    // The log is removed, so the later check proves that the silent run wrote it again.
    QFile::remove(home_.filePath("errorlog.txt"));
    // With the silent flag, the failure is still logged but no message is shown.
    EXPECT_FALSE(dm_.OpenTemplateQuery(layout, true));
    EXPECT_TRUE(messenger_.messages().empty());
    EXPECT_TRUE(HasErrorLog());
}

TEST_F(DataModule, TemplateQueryStopsWhenTheDataCannotBeReached) {
    UseDataFolder(home_.filePath("missing"));
    TemplateLayout layout;
    layout.masterColumnIds = {359};
    EXPECT_FALSE(dm_.OpenTemplateQuery(layout, false));
    ExpectOnlyMessage(QStringLiteral("Ошибка"),
                      QStringLiteral("Невозможно установить связь с данными OrvelPro !"));
}

// --- Run ----------------------------------------------------------------------------------------

QString RunSql(const QString& where) {
    // Builds the run query with the given WHERE and ORDER BY datedecl. Each test supplies its own
    // WHERE.
    return ComposeReportSql(BuildMasterSql({359, 713}), where,
                            QStringLiteral("ORDER BY datedecl ASC"));
}

TEST_F(DataModule, RunSelectingNothingGivesZeroAndOpensNoTable) {
    // No declaration has a negative key, so the count is 0. The master opens at eof, and no detail
    // table is opened.
    EXPECT_EQ(dm_.OpenReportQuery(RunSql("WHERE (decl.declid < 0)"), 2, 1, 2), 0);
    EXPECT_TRUE(messenger_.messages().empty());
    EXPECT_FALSE(dm_.tblDetail().open);
    EXPECT_FALSE(dm_.tblSubDetail().open);
    EXPECT_FALSE(dm_.detail().isOpen());
    EXPECT_TRUE(dm_.master().isOpen());
    EXPECT_TRUE(dm_.master().eof());
    EXPECT_FALSE(HasErrorLog());
}

TEST_F(DataModule, DetailedRunWithoutDetailTableFailsWithTheQueryMessage) {
    const QString sql = RunSql("WHERE (decl.declid <= 10)");
    // A failed run returns -1, which tells it apart from the 0 of an empty result.
    EXPECT_EQ(dm_.OpenReportQuery(sql, 2, 0, 0), -1);
    ExpectOnlyMessage(QStringLiteral("Внимание"),
                      QStringLiteral("Ошибка выполнения запроса !\r\nПостроение отчета аварийно "
                                     "завершено.\r\nподробности: файл errorlog.txt"));
    // The log: versions, data folder, then the SQL, the time and the reason, between separators.
    const QString stars(50, QLatin1Char('*'));
    const QString log = ErrorLog();
    // The SQL sits between two lines of fifty stars, followed by the error text.
    const qsizetype at = log.indexOf(stars + "\r\n" + sql + "\r\n" + stars + "\r\nОшибка: ");
    EXPECT_GT(at, 0) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("OrvelPro Data: ") + test::SharedDemoFolder()));
    // Something must follow the last separator: the engine's error text.
    EXPECT_FALSE(log.mid(log.lastIndexOf(stars) + 50).trimmed().isEmpty());
    EXPECT_FALSE(dm_.tblDetail().open);
}

TEST_F(DataModule, FailedMasterQueryIsLoggedWithItsText) {
    const QString sql = QStringLiteral("SELECT nothing FROM nowhere");
    // A master query on an unknown table fails with -1, and the log shows its text followed by
    // CRLF.
    EXPECT_EQ(dm_.OpenReportQuery(sql, 0, 0, 0), -1);
    ASSERT_EQ(messenger_.messages().size(), 1u);
    const QString log = ErrorLog();
    EXPECT_TRUE(log.contains(sql + "\r\n")) << log.toStdString();
}

TEST_F(DataModule, RunWithoutDataGivesZeroAfterCheckDataMessage) {
    UseDataFolder(home_.filePath("missing"));
    // An unreachable folder gives 0, not -1. Only the CheckData message appears, not the query
    // failure message.
    EXPECT_EQ(dm_.OpenReportQuery(RunSql("WHERE (decl.declid <= 10)"), 0, 0, 0), 0);
    ExpectOnlyMessage(QStringLiteral("Ошибка"),
                      QStringLiteral("Невозможно установить связь с данными OrvelPro !"));
}

TEST_F(DataModule, SimpleRunOpensTheMasterOnly) {
    // The demo keys run from 1 upward without gaps, so declid <= 10 selects exactly ten
    // declarations.
    EXPECT_EQ(dm_.OpenReportQuery(RunSql("WHERE (decl.declid <= 10)"), 0, 1, 0), 10);
    EXPECT_FALSE(dm_.tblDetail().open);
    EXPECT_FALSE(dm_.detail().isOpen());
    EXPECT_EQ(dm_.master().rowCount(), 10);
}

TEST_F(DataModule, DetailedRunReadsEveryLevelByKey) {
    const QString folder = test::SharedDemoFolder();
    const int count = dm_.OpenReportQuery(RunSql("WHERE (decl.declid <= 40)"), 2, 1, 2);
    ASSERT_EQ(count, 40) << ErrorLog().toStdString();
    EXPECT_TRUE(messenger_.messages().empty());
    EXPECT_EQ(dm_.tblDetail().tableName, "goods");
    EXPECT_EQ(dm_.tblDetail().indexFieldNames, "declid");
    EXPECT_EQ(dm_.tblSubDetail().tableName, "f44");
    // The sub-detail links by two master fields, joined by a semicolon.
    EXPECT_EQ(dm_.tblSubDetail().masterFields, "declid;number");
    // After a run, the detail levels show the run's tables, not the designer's queries.
    EXPECT_FALSE(dm_.detailShowsQuery());

    LevelDataSet& master = *dm_.dataSet("rdsMaster");
    LevelDataSet& detail = *dm_.dataSet("rdsDetail");
    LevelDataSet& sub = *dm_.dataSet("rdsSubDetail");
    qint64 goods = 0, documents = 0;
    std::vector<int> goodsRecords;
    for (master.first(); !master.eof(); master.next()) {
        const qint64 declid = master.value("declid").toLongLong();
        qint64 lastNumber = 0;
        for (detail.first(); !detail.eof(); detail.next()) {
            EXPECT_EQ(detail.value("declid").toLongLong(), declid);
            const qint64 number = detail.value("number").toLongLong();
            EXPECT_GT(number, lastNumber);  // key order
            lastNumber = number;
            goodsRecords.push_back(detail.recordNo());
            ++goods;
            for (sub.first(); !sub.eof(); sub.next()) {
                EXPECT_EQ(sub.value("declid").toLongLong(), declid);
                EXPECT_EQ(sub.value("number").toLongLong(), number);
                ++documents;
            }
        }
    }
    EXPECT_EQ(goods, EngineInts(folder, "SELECT count(*) FROM goods WHERE declid <= 40").at(0));
    // The walk reaches f44 rows only through existing goods lines, so the documents counted are
    // those whose number is a line of their declaration.
    EXPECT_EQ(documents, EngineInts(folder,
                                    "SELECT count(*) FROM f44 WHERE declid <= 40 AND "
                                    "number IN (SELECT number FROM goods g WHERE "
                                    "g.declid = f44.declid)")
                             .at(0));
    // Detail rows are numbered through the whole set, in walking order.
    for (size_t i = 0; i < goodsRecords.size(); ++i)
        EXPECT_EQ(goodsRecords[i], int(i));
    master.first();
    detail.first();
    // Revisiting the first declaration gives its first line record 0 again.
    EXPECT_EQ(detail.recordNo(), 0);
}

TEST_F(DataModule, ConnectingAgainClosesEveryLevel) {
    ASSERT_GT(dm_.OpenReportQuery(RunSql("WHERE (decl.declid <= 5)"), 2, 1, 0), 0);
    EXPECT_TRUE(dm_.detail().isOpen());
    // Connecting again closes every level and clears the report query, including its SQL.
    EXPECT_TRUE(dm_.CheckData());
    EXPECT_FALSE(dm_.master().isOpen());
    EXPECT_FALSE(dm_.detail().isOpen());
    EXPECT_FALSE(dm_.qReport().open);
    EXPECT_EQ(dm_.qReport().sql, QString());
}

TEST_F(DataModule, DetailSourcesSwitchBetweenSampleAndTable) {
    dm_.SetupLevelLinks(2, {0, 1});
    ASSERT_GT(dm_.OpenReportQuery(RunSql("WHERE (decl.declid <= 5)"), 2, 1, 0), 0);
    ASSERT_TRUE(dm_.detail().isOpen());
    EXPECT_EQ(dm_.detail().tableName(), "goods");

    dm_.SetDetailSources(true);  // the designer's sample query, not fetched yet
    EXPECT_TRUE(dm_.detailShowsQuery());
    EXPECT_FALSE(dm_.detail().isOpen());
    dm_.SetDetailSources(false);  // the run's table, still open
    EXPECT_TRUE(dm_.detail().isOpen());
    EXPECT_EQ(dm_.detail().tableName(), "goods");

    // Unlinking clears the detail table's name and master fields and closes the detail level.
    dm_.UnlinkDetailTables();
    EXPECT_EQ(dm_.tblDetail().tableName, QString());
    EXPECT_EQ(dm_.tblDetail().masterFields, QString());
    EXPECT_FALSE(dm_.detail().isOpen());
}

}  // namespace
}  // namespace orvel
