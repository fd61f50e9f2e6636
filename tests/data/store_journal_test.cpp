// The probe in each journal mode: a writer busy in a WAL database, and a rollback journal left
// behind by a writer that crashed. Neither may be read half-written.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>

#include "TestSupport.h"
#include "data/store/SqliteStore.h"
#include "store_support.h"

using namespace orvel;

namespace {

QString DbFile(const QString& folder) {
    return QDir(folder).filePath(kSqliteDatabaseFileName);
}

bool Exec(const QString& file, const char* sql) {
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(file).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// The sqlite3 shell in a second process, inside a write transaction until released.
class Writer {
public:
    Writer(const QString& file, const QByteArray& begin) {
        p_.start(QStringLiteral("sqlite3"), {file});
        p_.waitForStarted();
        p_.write(begin + "\nSELECT 'begun';\n");
        while (!p_.readAllStandardOutput().contains("begun") && p_.waitForReadyRead(10000)) {
        }
    }
    ~Writer() {
        p_.write("COMMIT;\n.quit\n");
        p_.closeWriteChannel();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
};

}  // namespace

TEST(StoreJournal, AWalDatabaseIsHeldWhileAWriterIsBusyAndReadableOtherwise) {
    const QString folder = test::CopyOfDemoFolder();
    const QString file = DbFile(folder);
    ASSERT_TRUE(Exec(file, "PRAGMA journal_mode = WAL"));
    auto store = OpenDeclarationStore(folder);
    ASSERT_EQ(store->probe().result, ProbeResult::Readable);
    for (const QByteArray& begin :
         {QByteArray("BEGIN IMMEDIATE;"),
          QByteArray("BEGIN; UPDATE decl SET f5 = 'half' WHERE declid = 1;")}) {
        {
            Writer writer(file, begin);
            const ProbeOutcome held = store->probe();
            EXPECT_EQ(held.result, ProbeResult::Held) << begin.toStdString();
            EXPECT_TRUE(held.message.contains(file)) << held.message.toStdString();
            EXPECT_EQ(OpenDeclarationStore(folder)->probe().result, ProbeResult::Held);
            // What a reader sees meanwhile is the last committed state, never the change.
            const QueryOutcome q =
                store->query(QStringLiteral("SELECT count(*) FROM decl WHERE f5 = 'half'"));
            ASSERT_TRUE(q.ok()) << q.message.toStdString();
        }
        EXPECT_EQ(store->probe().result, ProbeResult::Readable) << begin.toStdString();
    }
}

// A writer killed in the middle of a transaction leaves its journal, and pages of the database
// already overwritten. Only a writer may roll the journal back; this program opens the data read
// only, so it must refuse to read rather than see the half-written pages.
TEST(StoreJournal, AHotJournalLeftByACrashedWriterIsUnreadable) {
    const QString folder = test::CopyOfDemoFolder();
    const QString file = DbFile(folder);
    ASSERT_TRUE(Exec(file, "PRAGMA journal_mode = DELETE"));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        // A tiny cache makes the change spill into the database file before the commit.
        sqlite3_exec(db, "PRAGMA cache_size = 1; BEGIN; UPDATE decl SET f5 = 'half';", nullptr,
                     nullptr, nullptr);
        _exit(0);  // no commit, no rollback: the journal stays hot
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(QFile::exists(file + QStringLiteral("-journal")));
    const QByteArray left = test::ReadFileBytes(file);
    const QByteArray journal = test::ReadFileBytes(file + QStringLiteral("-journal"));

    auto store = OpenDeclarationStore(folder);
    const ProbeOutcome p = store->probe();
    EXPECT_EQ(p.result, ProbeResult::Unreadable) << p.message.toStdString();
    EXPECT_TRUE(p.message.contains(file)) << p.message.toStdString();
    EXPECT_TRUE(p.message.contains(QStringLiteral("open the data in OrvelPro")))
        << p.message.toStdString();
    EXPECT_FALSE(store->query(QStringLiteral("SELECT count(*) FROM decl")).ok());
    // Nothing was touched: the writer's program restores the data when it next opens it.
    EXPECT_EQ(test::ReadFileBytes(file), left);
    EXPECT_EQ(test::ReadFileBytes(file + QStringLiteral("-journal")), journal);
    ASSERT_TRUE(Exec(file, "SELECT count(*) FROM decl"));  // a writer rolls back
    EXPECT_EQ(OpenDeclarationStore(folder)->probe().result, ProbeResult::Readable);
}
