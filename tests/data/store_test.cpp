// The SQLite store: read-only guard, probe outcomes, typed rows, key reads and Cyrillic folding.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "data/store/DataConnection.h"
#include "data/store/SqliteFunctions.h"
#include "data/store/SqliteStore.h"
#include "store_support.h"
#include "support/OrvelProLocation.h"

using namespace orvel;

namespace {

// Joins a data folder with the shared database file-name constant; tests hand the folder to
// OpenDeclarationStore but reach the file itself through this path.
QString DbFile(const QString& folder) {
    return QDir(folder).filePath(kSqliteDatabaseFileName);
}

// A second process holding the database with a write transaction until it is told to stop.
class Holder {
public:
    // Starts the sqlite3 shell on the file and feeds it the opening statement followed by a marker
    // query, then waits until the marker shows on standard output. The shell runs its input in
    // order, so the marker prints only after the transaction has begun and taken its lock. Each
    // wait for output is capped at 10 seconds. The default opening is an exclusive transaction;
    // callers pass other openings to hold weaker locks.
    explicit Holder(const QString& file, const QByteArray& begin = "BEGIN EXCLUSIVE;") {
        p_.start(QStringLiteral("sqlite3"), {file});
        p_.waitForStarted();
        p_.write(begin + "\nSELECT 'locked';\n");
        // readAllStandardOutput drains only what has arrived so far, so the loop keeps reading
        // until the marker appears or no output comes within the timeout.
        while (!p_.readAllStandardOutput().contains("locked") && p_.waitForReadyRead(10000)) {
        }
    }
    // Releasing in the destructor ties the lock to the Holder's scope, which is how the tests
    // below bound the held period with braces.
    ~Holder() { release(); }
    void release() {
        // A process that has stopped, or never started, has nothing to commit; this early return
        // also makes a second call do nothing.
        if (p_.state() == QProcess::NotRunning)
            return;
        // COMMIT ends the transaction and drops its lock, and .quit makes the shell exit.
        p_.write("COMMIT;\n.quit\n");
        // Closing standard input gives the shell end of input, so waitForFinished is not left
        // waiting on further commands.
        p_.closeWriteChannel();
        p_.waitForFinished(10000);
    }

private:
    // The shell process; its open transaction is the lock the tests observe, and it lasts as long
    // as the Holder.
    QProcess p_;
};

}  // namespace

// The shared demo folder must probe as Readable, and a readable result carries no message.
TEST(StoreProbe, ReadableOnADemoDatabase) {
    auto store = OpenDeclarationStore(test::SharedDemoFolder());
    const ProbeOutcome p = store->probe();
    EXPECT_EQ(p.result, ProbeResult::Readable) << p.message.toStdString();
    EXPECT_TRUE(p.message.isEmpty());
}

TEST(StoreProbe, ReadableOnADatabaseWithoutDeclarations) {
    QTemporaryDir dir;
    // The copy goes into a temporary folder so the shared demo file is left as it is.
    QFile::copy(test::SharedDemoFile(), DbFile(dir.path()));
    // Owner read and write are set so the direct connection below can run the DELETE on the copy.
    QFile::setPermissions(DbFile(dir.path()), QFile::ReadOwner | QFile::WriteOwner);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbFile(dir.path())).constData(), &db), SQLITE_OK);
    // With every declaration row deleted the tables still exist, and the probe must still call the
    // database readable: an empty decl table is no failure.
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM decl", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_EQ(OpenDeclarationStore(dir.path())->probe().result, ProbeResult::Readable);
}

// Six sources must each probe Unreadable with a message: a missing folder, an empty folder, a text
// file, a damaged database, a database of unrelated tables and an empty folder path.
TEST(StoreProbe, UnreadableForMissingDamagedOrForeignFiles) {
    QTemporaryDir dir;
    // Never created, so the folder itself is missing.
    const QString missingFolder = dir.path() + QStringLiteral("/nowhere");
    // Created but left without a database file.
    const QString emptyFolder = dir.path() + QStringLiteral("/empty");
    QDir().mkpath(emptyFolder);
    const QString textFolder = dir.path() + QStringLiteral("/text");
    QDir().mkpath(textFolder);
    // 200 repetitions make a file several kilobytes long that holds only text.
    test::WriteFileBytes(DbFile(textFolder),
                         QByteArray("this is a text file, not a database\n").repeated(200));
    // A database whose pages past the header are overwritten.
    const QString corruptFolder = dir.path() + QStringLiteral("/corrupt");
    QDir().mkpath(corruptFolder);
    QByteArray bytes = test::ReadFileBytes(test::SharedDemoFile());
    // Every seventh byte from offset 100 on is overwritten, so the 100-byte SQLite file header
    // stays intact and the damage lies only past it.
    for (qsizetype i = 100; i < bytes.size(); i += 7)
        bytes[i] = char(0xA5);
    test::WriteFileBytes(DbFile(corruptFolder), bytes);
    // A database of another program.
    const QString otherFolder = dir.path() + QStringLiteral("/other");
    QDir().mkpath(otherFolder);
    sqlite3* db = nullptr;
    // A valid SQLite file whose only table is unrelated, so opening the file alone must not count
    // as readable.
    sqlite3_open(QFile::encodeName(DbFile(otherFolder)).constData(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(id INTEGER, body TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);

    // The last entry is an empty folder path.
    for (const QString& folder :
         {missingFolder, emptyFolder, textFolder, corruptFolder, otherFolder, QString()}) {
        const ProbeOutcome p = OpenDeclarationStore(folder)->probe();
        EXPECT_EQ(p.result, ProbeResult::Unreadable) << folder.toStdString();
        EXPECT_FALSE(p.message.isEmpty()) << folder.toStdString();
    }
    // Opening read-only never creates the missing file.
    EXPECT_FALSE(QFile::exists(DbFile(emptyFolder)));
}

TEST(StoreProbe, AFolderNamedLikeAnEngineUriIsReadAsAPath) {
    // Given relatively, "file:..." would reach the engine as a URI naming another file and VFS.
    QTemporaryDir dir;
    const QString name = QStringLiteral("file:elsewhere?vfs=nosuch&x=");
    ASSERT_TRUE(QDir(dir.path()).mkpath(name));
    ASSERT_TRUE(QFile::copy(test::SharedDemoFile(), DbFile(QDir(dir.path()).filePath(name))));
    const QString before = QDir::currentPath();
    // The relative name only resolves from the temporary directory, so the working directory is
    // switched for the probe.
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const ProbeOutcome p = OpenDeclarationStore(name)->probe();
    // Restored before the expectation, so later tests run in the original working directory
    // whatever the probe gave.
    QDir::setCurrent(before);
    EXPECT_EQ(p.result, ProbeResult::Readable) << p.message.toStdString();
}

// The probe of a folder as another user sees it, through the tool's --probe; -1 when it cannot
// be run as that user.
int ProbeAsNobody(const QString& folder, QString* output) {
    // Without setpriv the user cannot be switched, so -1 tells the caller to skip.
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        return -1;
    QProcess p;
    // setpriv runs the demo tool with real and effective user and group 65534 and no supplementary
    // groups, so the file's owner and group permission bits do not apply to it.
    p.start(QStringLiteral("setpriv"),
            {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
             QStringLiteral("--clear-groups"), QStringLiteral(ORVEL_TEST_BIN_DIR "/orvel-demo-db"),
             QStringLiteral("--probe"), folder});
    // A start failure, a run longer than 30 seconds or a crash all give -1, so callers skip
    // instead of failing.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit)
        return -1;
    *output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    // The exit code is the tool's probe verdict, 0 when readable and 2 when unreadable as checked
    // below; output holds both streams joined.
    return p.exitCode();
}

TEST(StoreProbe, UnreadableWithoutReadPermission) {
    // A folder others may enter, holding a copy of the database.
    const QString folder = test::CopyOfDemoFolder();
    const QString file = DbFile(folder);
    // The folder gets full owner rights plus read and enter for others, so another user can reach
    // the file and only the file's own bits decide.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    // Permission bits stop a non-root process directly, so the probe can run in this process.
    if (geteuid() != 0) {
        // Write-only for the owner: the file exists but cannot be opened for reading.
        QFile::setPermissions(file, QFileDevice::WriteOwner);
        const ProbeOutcome p = OpenDeclarationStore(folder)->probe();
        // Read permission is restored before the checks, whatever they find.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(p.result, ProbeResult::Unreadable);
        EXPECT_FALSE(p.message.isEmpty());
        return;
    }
    // Root reads every file, so the probe runs as an unprivileged user: first with read
    // permission for others (readable), then without (unreadable).
    QString output;
    QFile::setPermissions(
        file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    // The first run, with read for others, proves the other user can reach the file at all; only
    // then does the second run's failure mean anything.
    const int readable = ProbeAsNobody(folder, &output);
    if (readable < 0)
        GTEST_SKIP() << "running as root and cannot run the probe as another user";
    if (readable != 0)
        GTEST_SKIP() << "the unprivileged user cannot reach the test folder: "
                     << output.toStdString();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // With read for others removed, the tool must exit with 2 and print its "unreadable: " line.
    EXPECT_EQ(ProbeAsNobody(folder, &output), 2) << output.toStdString();
    EXPECT_TRUE(output.startsWith(QStringLiteral("unreadable: "))) << output.toStdString();
}

TEST(StoreProbe, HeldWhileAnotherProcessHoldsAWriteTransaction) {
    const QString folder = test::CopyOfDemoFolder();
    // One store object is kept across the held period to show that an open store sees the lock
    // come and go without reopening.
    auto store = OpenDeclarationStore(folder);
    ASSERT_EQ(store->probe().result, ProbeResult::Readable);
    {
        Holder holder(DbFile(folder));
        const ProbeOutcome held = store->probe();
        EXPECT_EQ(held.result, ProbeResult::Held);
        // A Held result must name the lock in its message.
        EXPECT_TRUE(held.message.contains(QStringLiteral("locked"))) << held.message.toStdString();
        // A fresh store (as after ConnectData) sees the same.
        EXPECT_EQ(OpenDeclarationStore(folder)->probe().result, ProbeResult::Held);
        // Under an exclusive lock reads are blocked too, and the query reports Held rather than a
        // generic failure.
        const QueryOutcome q = store->query(QStringLiteral("SELECT count(*) FROM goods"));
        EXPECT_EQ(q.status, StoreStatus::Held);
    }
    // Leaving the block destroys the Holder, which commits; the same store then probes Readable
    // again.
    EXPECT_EQ(store->probe().result, ProbeResult::Readable);
}

TEST(StoreProbe, HeldWhileAWriteTransactionHasNotReachedItsCommit) {
    // Reads still pass while the writer holds only its reserved lock; the probe reports it held.
    const QString folder = test::CopyOfDemoFolder();
    auto store = OpenDeclarationStore(folder);
    // Two ways to hold the write lock before commit: BEGIN IMMEDIATE takes it at once, and a
    // deferred BEGIN takes it at its first write, here an UPDATE that changes no values.
    for (const QByteArray& begin :
         {QByteArray("BEGIN IMMEDIATE;"),
          QByteArray("BEGIN; UPDATE decl SET f5 = f5 WHERE declid = 1;")}) {
        {
            Holder holder(DbFile(folder), begin);
            EXPECT_EQ(store->probe().result, ProbeResult::Held) << begin.toStdString();
            // Reading still succeeds while the writer has not committed, so Held from the probe
            // does not mean queries fail.
            EXPECT_TRUE(store->query(QStringLiteral("SELECT count(*) FROM decl")).ok());
        }
        EXPECT_EQ(store->probe().result, ProbeResult::Readable) << begin.toStdString();
    }
}

TEST(StoreProbe, HeldByASecondConnectionOfThisProcess) {
    const QString folder = test::CopyOfDemoFolder();
    sqlite3* writer = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(DbFile(folder)).constData(), &writer), SQLITE_OK);
    // The exclusive lock comes from a connection in this same process, and the store's own
    // connection must still see it.
    ASSERT_EQ(sqlite3_exec(writer, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(OpenDeclarationStore(folder)->probe().result, ProbeResult::Held);
    // Commit and close release the lock; a fresh store then probes Readable.
    sqlite3_exec(writer, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(writer);
    EXPECT_EQ(OpenDeclarationStore(folder)->probe().result, ProbeResult::Readable);
}

TEST(StoreGuard, RefusesEveryWriteAndLeavesTheFileUnchanged) {
    const QString folder = test::CopyOfDemoFolder();
    const QString file = DbFile(folder);
    // The file's bytes are kept to prove at the end that no attempt changed it.
    const QByteArray before = test::ReadFileBytes(file);
    SqliteDeclarationStore store(file);
    const QString target = QDir(folder).filePath(QStringLiteral("copy.sqlite"));
    const QStringList attempts = {
        QStringLiteral("INSERT INTO decl (declid) VALUES (99999)"),
        QStringLiteral("UPDATE decl SET elcopy = 1"),
        QStringLiteral("DELETE FROM goods"),
        QStringLiteral("DROP TABLE invoice"),
        QStringLiteral("CREATE TABLE x (a)"),
        QStringLiteral("CREATE TEMP TABLE x (a)"),
        QStringLiteral("ALTER TABLE decl ADD COLUMN x"),
        QStringLiteral("ATTACH DATABASE '%1' AS other").arg(target),
        QStringLiteral("DETACH DATABASE main"),
        QStringLiteral("PRAGMA user_version = 7"),
        QStringLiteral("PRAGMA journal_mode = WAL"),
        QStringLiteral("PRAGMA query_only = 0"),
        QStringLiteral("PRAGMA table_info(decl)"),
        QStringLiteral("VACUUM"),
        QStringLiteral("VACUUM INTO '%1'").arg(target),
        QStringLiteral("REINDEX"),
        QStringLiteral("ANALYZE"),
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("SAVEPOINT a"),
        QStringLiteral("SELECT 1; DELETE FROM goods"),
        QStringLiteral("SELECT 1; SELECT 2"),
        QStringLiteral("SELECT 1;\n-- a comment\nUPDATE decl SET f5 = 0"),
        QStringLiteral("WITH d AS (SELECT 1) DELETE FROM goods"),
        QStringLiteral("SELECT load_extension('/tmp/x.so')"),
        QStringLiteral("SELECT fts3_tokenizer('simple')"),
        QStringLiteral(""),
        QStringLiteral("   -- nothing but a comment"),
    };
    // Each text goes to both entry points: runEngineSql takes engine SQL and must refuse with a
    // message, and query takes the dialect form and must refuse as well.
    for (const QString& sql : attempts) {
        const QueryOutcome engine = store.runEngineSql(sql);
        EXPECT_FALSE(engine.ok()) << sql.toStdString();
        EXPECT_FALSE(engine.message.isEmpty()) << sql.toStdString();
        const QueryOutcome dialect = store.query(sql);
        EXPECT_FALSE(dialect.ok()) << sql.toStdString();
    }
    // Closed before the file is compared, so no connection is left open on it.
    store.close();
    // No file may appear at the target named by ATTACH and VACUUM INTO.
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(test::ReadFileBytes(file), before);
    // Reading still works after the refusals, and one trailing ";" or comment is no second
    // statement.
    SqliteDeclarationStore again(file);
    EXPECT_TRUE(again.runEngineSql(QStringLiteral("SELECT count(*) FROM decl; -- done")).ok());
}

TEST(StoreRows, AreTypedAndKeepNullApartFromEmpty) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    // One column of each type: integer key, date, boolean flag, real, text name, plus f5.
    const QueryOutcome q = store.runEngineSql(QStringLiteral(
        "SELECT declid, datedecl, elcopy, f12, f8_name2, f5 FROM decl ORDER BY declid"));
    ASSERT_TRUE(q.ok()) << q.message.toStdString();
    const RowSet& r = q.rows;
    // The shared demo database holds 300 declarations.
    ASSERT_EQ(r.rowCount(), 300);
    EXPECT_EQ(r.columnType(0), ColumnType::Integer);
    EXPECT_EQ(r.columnType(1), ColumnType::Date);
    EXPECT_EQ(r.columnType(2), ColumnType::Boolean);
    EXPECT_EQ(r.columnType(3), ColumnType::Real);
    EXPECT_EQ(r.columnType(4), ColumnType::Text);
    // Integers arrive as qlonglong and dates as QDate inside the QVariant, not as stored text.
    EXPECT_EQ(r.value(0, 0), QVariant(qlonglong(1)));
    EXPECT_EQ(r.value(0, 1).typeId(), QMetaType::QDate);
    EXPECT_EQ(r.date(0, 1), QDate(2022, 1, 10));
    // Column lookup by name ignores case: DATEDECL finds datedecl at index 1.
    EXPECT_EQ(r.columnIndex(QStringLiteral("DATEDECL")), 1);
    // The counters require the demo data to hold every case: null, true and false flags, and both
    // null and empty names.
    int nullFlags = 0, trueFlags = 0, falseFlags = 0, nullNames = 0, emptyNames = 0;
    for (int i = 0; i < r.rowCount(); ++i) {
        if (r.isNull(i, 2)) {
            ++nullFlags;
            // A NULL cell gives an invalid QVariant, so NULL is never taken for false or an empty
            // string.
            EXPECT_FALSE(r.value(i, 2).isValid());
        } else if (r.value(i, 2) == QVariant(true))
            ++trueFlags;
        else if (r.value(i, 2) == QVariant(false))
            ++falseFlags;
        // The null check comes first, so the empty-text branch counts only cells holding an empty
        // string.
        if (r.isNull(i, 4))
            ++nullNames;
        else if (r.text(i, 4).isEmpty())
            ++emptyNames;
    }
    EXPECT_GT(nullFlags, 0);
    EXPECT_GT(trueFlags, 0);
    EXPECT_GT(falseFlags, 0);
    EXPECT_GT(nullNames, 0);
    EXPECT_GT(emptyNames, 0);
}

TEST(StoreRows, ReadsATableByKeyInKeyOrder) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    // f5 of declaration 42 serves as the expected number of its goods rows.
    const qint64 expected =
        store.runEngineSql(QStringLiteral("SELECT f5 FROM decl WHERE declid = 42"))
            .rows.integer(0, 0);
    // readRows takes a table, its key columns and one value per leading key; with only the first
    // key given it returns every goods row of declaration 42.
    const QueryOutcome goods =
        store.readRows(QStringLiteral("goods"),
                       {QStringLiteral("declid"), QStringLiteral("number")}, {QVariant(42)});
    ASSERT_TRUE(goods.ok()) << goods.message.toStdString();
    ASSERT_EQ(goods.rows.rowCount(), expected);
    const int number = goods.rows.columnIndex(QStringLiteral("number"));
    for (int i = 0; i < goods.rows.rowCount(); ++i) {
        EXPECT_EQ(goods.rows.integer(i, goods.rows.columnIndex(QStringLiteral("declid"))), 42);
        // Rows come in key order: the i-th row has number i + 1.
        EXPECT_EQ(goods.rows.integer(i, number), i + 1);
    }
    // Columns not named as keys come back too, typed as in the schema.
    EXPECT_EQ(goods.rows.columnType(goods.rows.columnIndex(QStringLiteral("f31_places"))),
              ColumnType::Text);

    // Both keys given: the sub-detail rows of one goods line; the statement is reused.
    for (int line = 1; line <= 2; ++line) {
        // The table name is given as F44 in capitals and still matches; the two key values pick
        // the sub-detail rows of one goods line.
        const QueryOutcome docs = store.readRows(
            QStringLiteral("F44"), {QStringLiteral("declid"), QStringLiteral("number")},
            {QVariant(42), QVariant(line)});
        ASSERT_TRUE(docs.ok());
        EXPECT_GT(docs.rows.rowCount(), 0);
        for (int i = 0; i < docs.rows.rowCount(); ++i)
            EXPECT_EQ(docs.rows.integer(i, docs.rows.columnIndex(QStringLiteral("number"))), line);
    }

    // Names that are not in the schema are refused, never pasted into SQL.
    EXPECT_EQ(store
                  .readRows(QStringLiteral("goods; DROP TABLE decl"), {QStringLiteral("declid")},
                            {QVariant(1)})
                  .status,
              StoreStatus::Refused);
    // A key column name holding an expression is refused just as the table name above.
    EXPECT_EQ(
        store.readRows(QStringLiteral("goods"), {QStringLiteral("declid = 1 OR 1")}, {QVariant(1)})
            .status,
        StoreStatus::Refused);
    // Two values for one key column are refused: values may not outnumber the keys.
    EXPECT_EQ(store
                  .readRows(QStringLiteral("goods"), {QStringLiteral("declid")},
                            {QVariant(1), QVariant(2)})
                  .status,
              StoreStatus::Refused);
}

TEST(StoreText, LowerUpperAndLikeFoldCyrillicCase) {
    SqliteDeclarationStore store(test::SharedDemoFile());
    // lower() must fold the capitals stored in f8_name1, so a lower-case LIKE finds names stored
    // in capitals.
    const QueryOutcome q = store.runEngineSql(
        QStringLiteral("SELECT count(*) FROM decl WHERE lower(f8_name1) LIKE '%ромашка%'"));
    ASSERT_TRUE(q.ok());
    const QueryOutcome exact = store.runEngineSql(
        QStringLiteral("SELECT count(*) FROM decl WHERE f8_name1 = 'ООО РОМАШКА'"));
    // At least one match, and as many as the exact capitalised comparison finds.
    EXPECT_GT(q.rows.integer(0, 0), 0);
    EXPECT_EQ(q.rows.integer(0, 0), exact.rows.integer(0, 0));

    // Nine results in one row: 0 and 1 fold Cyrillic case including Ё while ß stays one letter, 2
    // is NULL through lower, 3 and 4 are case-blind LIKE on Cyrillic, 5 is the _ wildcard, 6 and 7
    // use '\' as ESCAPE so % is literal, and 8 is NULL LIKE giving NULL.
    const QueryOutcome f = store.runEngineSql(QStringLiteral(
        "SELECT lower('ООО РОМАШКА Ёлка ABC'), upper('ёжик straße Ω'), lower(NULL), "
        "'Ромашка' LIKE 'РОМ%', 'Ёж' LIKE 'ёж', 'abc' LIKE 'a_c', 'a%c' LIKE 'a\\%c' ESCAPE '\\', "
        "'abc' LIKE 'a\\%c' ESCAPE '\\', NULL LIKE 'a'"));
    ASSERT_TRUE(f.ok()) << f.message.toStdString();
    EXPECT_EQ(f.rows.text(0, 0), QStringLiteral("ооо ромашка ёлка abc"));
    EXPECT_EQ(f.rows.text(0, 1), QStringLiteral("ЁЖИК STRAßE Ω"));  // one letter for one
    EXPECT_TRUE(f.rows.isNull(0, 2));
    EXPECT_EQ(f.rows.integer(0, 3), 1);
    EXPECT_EQ(f.rows.integer(0, 4), 1);
    EXPECT_EQ(f.rows.integer(0, 5), 1);
    EXPECT_EQ(f.rows.integer(0, 6), 1);
    EXPECT_EQ(f.rows.integer(0, 7), 0);
    EXPECT_TRUE(f.rows.isNull(0, 8));
}

TEST(StoreText, LikeMatchesWildcards) {
    const struct {
        const char* pattern;
        const char* text;
        bool match;
    } cases[] = {
        {"%ромашка%", "ооо ромашка", true},
        {"%РОМАШКА%", "ооо ромашка", true},
        {"ром%", "ооо ромашка", false},
        {"%ка", "ромашка", true},
        {"%ка", "ромашкаа", false},
        {"р_машка", "ромашка", true},
        {"р_машка", "рмашка", false},
        {"%", "", true},
        {"", "", true},
        {"_", "", false},
        {"%a%b%c%", "xxaxxbxxcxx", true},
        {"%a%b%c%", "xxaxxcxxbxx", false},
        {"ё%", "Ёлка", true},
        {"%%%", "что угодно", true},
    };
    // LikeMatch is called directly with pattern then text: matching is case-blind for Cyrillic, %
    // takes any run including none, and _ takes exactly one character, so "_" fails on "" and
    // "%a%b%c%" needs the letters in that order.
    for (const auto& c : cases)
        EXPECT_EQ(LikeMatch(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
    // A third argument sets the escape character: "!%" is a literal percent sign, so "100%"
    // matches and "1000" does not.
    EXPECT_TRUE(LikeMatch("100!%", "100%", U'!'));
    EXPECT_FALSE(LikeMatch("100!%", "1000", U'!'));
}

TEST(DataConnection, FindsTheFolderThroughOrvelProsSettings) {
    QTemporaryDir home;
    qputenv("ORVEL_REPORTS_HOME", home.path().toUtf8());
    // INI format in the user scope with the same organisation and application constants, so
    // ConnectData picks up the UserData and CommonData values written here.
    QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                kOrvelProApplication);

    s.setValue(QStringLiteral("UserData"), test::SharedDemoFolder());
    s.setValue(QStringLiteral("CommonData"), home.path());
    // sync writes the values out before DataConnection reads them through its own settings object.
    s.sync();
    DataConnection c;
    EXPECT_TRUE(c.ConnectData());
    EXPECT_EQ(c.dataFolder(), test::SharedDemoFolder());
    EXPECT_EQ(c.commonFolder(), home.path());
    // ProbeData gives 0 when readable, 1 when held and 2 when unreadable, as this test checks.
    EXPECT_EQ(c.ProbeData(), 0);
    // A readable probe writes no error log.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("errorlog.txt"))));

    // A folder that does not exist: no connection, the probe fails and is logged.
    s.setValue(QStringLiteral("UserData"), home.filePath(QStringLiteral("gone")));
    s.sync();
    // A missing data folder makes ConnectData fail and leaves dataFolder empty.
    EXPECT_FALSE(c.ConnectData());
    EXPECT_TRUE(c.dataFolder().isEmpty());
    EXPECT_EQ(c.ProbeData(), 2);
    EXPECT_FALSE(c.lastProbeMessage().isEmpty());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("errorlog.txt"))));

    // Held: code 1, logged too.
    const QString folder = test::CopyOfDemoFolder();
    s.setValue(QStringLiteral("UserData"), folder);
    s.sync();
    // The log from the failure above is removed, so a log found afterwards can only come from the
    // held probe.
    QFile::remove(home.filePath(QStringLiteral("errorlog.txt")));
    {
        Holder holder(DbFile(folder));
        // Connecting succeeds under the lock; only the probe reports it held.
        EXPECT_TRUE(c.ConnectData());
        EXPECT_EQ(c.ProbeData(), 1);
    }
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("errorlog.txt"))));
    // After the Holder commits, the same connection probes 0 again.
    EXPECT_EQ(c.ProbeData(), 0);

    // The keys and the variable are removed so later tests in the process do not inherit them.
    s.remove(QStringLiteral("UserData"));
    s.remove(QStringLiteral("CommonData"));
    qunsetenv("ORVEL_REPORTS_HOME");
}
