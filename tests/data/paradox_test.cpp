// The Paradox engine: field types read back as written, the demo data equal on both engines,
// damaged tables and lock files classified, the snapshot rebuilt only for tables that changed.
#include <gtest/gtest.h>

extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "data/demo/DemoDatabase.h"
#include "data/demo/ParadoxDemo.h"
#include "data/paradox/ParadoxFolder.h"
#include "data/paradox/ParadoxStore.h"
#include "data/paradox/ParadoxWriter.h"
#include "data/store/DataConnection.h"
#include "data/store/SqliteStore.h"
#include "store_support.h"

namespace orvel {
namespace {

// An empty table with only declid, for the tables a test does not look at.
void WriteKeyOnlyTable(const QString& file) {
    // Each field is given as name, Paradox type and length; close must succeed for the file to be
    // finished.
    ParadoxTableWriter w;
    ASSERT_TRUE(w.create(file, {{"declid", pxfLong, 4}})) << w.error().toStdString();
    ASSERT_TRUE(w.close());
}

// Writes every declaration table but one, so the probe, which reports a missing table as
// unreadable, passes while the test writes the remaining table itself.
void WriteOtherTables(const QString& folder, const QString& except) {
    for (const QString& t : DeclarationTableNames())
        if (t != except)
            WriteKeyOnlyTable(QDir(folder).filePath(t + QStringLiteral(".db")));
}

// The demo data of one seed as a Paradox folder and as an SQLite folder, written once.
struct DemoPair {
    // cache holds the Paradox store's snapshot, shared by tests that open the demo folder with it.
    QTemporaryDir paradox, sqlite, cache;
};
DemoPair& Demo() {
    // Built on first use and never freed, so every test sees the same folders; both writers get
    // the same arguments apart from the folder, so their contents can be compared row by row.
    static DemoPair* pair = [] {
        auto* p = new DemoPair;
        EXPECT_TRUE(WriteDemoParadoxFolder({p->paradox.path(), 120, 7}).ok);
        EXPECT_TRUE(WriteDemoDatabase({p->sqlite.path(), 120, 7}).ok);
        return p;
    }();
    return *pair;
}

// Copies top-level files only, failing the test on any copy that fails, and returns the
// destination.
QString CopyFolder(const QString& from, const QString& to) {
    for (const QString& f : QDir(from).entryList(QDir::Files))
        EXPECT_TRUE(QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f)));
    return to;
}

TEST(ParadoxTypes, EveryFieldTypeReadsBackWithNullsApart) {
    QTemporaryDir dir, cache;
    const QString folder = dir.path();
    WriteOtherTables(folder, QStringLiteral("decl"));
    ParadoxTableWriter w;
    ASSERT_TRUE(w.create(QDir(folder).filePath(QStringLiteral("decl.db")),
                         {{"declid", pxfLong, 4},
                          {"name", pxfAlpha, 40},
                          {"small", pxfShort, 2},
                          {"amount", pxfNumber, 8},
                          {"money", pxfCurrency, 8},
                          {"done", pxfLogical, 1},
                          {"day", pxfDate, 4},
                          {"stamp", pxfTimestamp, 8},
                          {"at", pxfTime, 4},
                          {"exact", pxfBCD, 17, 2},
                          {"note", pxfMemoBLOb, 20},
                          {"serial", pxfAutoInc, 4}},
                         QDir(folder).filePath(QStringLiteral("decl.mb"))))
        << w.error().toStdString();
    // Longer than the 20 bytes declared for note, so the memo cannot fit in the table record alone
    // and has to come back through decl.mb.
    const QString longMemo =
        QStringLiteral("Примечание длиннее заголовка поля: ") + QString(300, QChar(0x0416));
    // Row 1: values everywhere (Cyrillic, negative, before 1970); row 2: nulls and zeros.
    w.setInteger(0, 1);
    w.setText(1, QStringLiteral("ООО «Ромашка» №5"));
    w.setInteger(2, -5);
    w.setReal(3, -0.125);
    w.setReal(4, -1234.56);
    w.setBool(5, true);
    w.setDate(6, QDate(1812, 9, 7));
    w.setTimestamp(7, QDateTime(QDate(1961, 4, 12), QTime(9, 7, 0)));
    // Time is written as milliseconds since midnight.
    w.setTime(8, QTime(23, 59, 58).msecsSinceStartOfDay());
    // BCD is written from a decimal string and reads back as a real.
    w.setBcd(9, "-12.34");
    w.setMemo(10, longMemo);
    w.setInteger(11, 100000);
    ASSERT_TRUE(w.append());
    w.setInteger(0, 2);
    w.setText(1, QString());  // blank: the format has no empty text apart from null
    w.setInteger(2, 0);
    w.setReal(3, 0.0);
    // Money, date, timestamp, time, BCD and serial are not set for row 2; they read back as null
    // below, so each append starts a row empty.
    w.setBool(5, false);
    w.setMemo(10, QStringLiteral("кратко"));
    ASSERT_TRUE(w.append());
    ASSERT_TRUE(w.close());

    // The store reads the folder through a snapshot under cache; probe builds it and must report
    // Readable before rows can be read.
    ParadoxDeclarationStore store(folder, cache.path());
    const ProbeOutcome p = store.probe();
    ASSERT_EQ(p.result, ProbeResult::Readable) << p.message.toStdString();
    const QueryOutcome q = store.readRows(QStringLiteral("decl"), {QStringLiteral("declid")}, {});
    ASSERT_TRUE(q.ok()) << q.message.toStdString();
    const RowSet& r = q.rows;
    ASSERT_EQ(r.rowCount(), 2);
    // Date and logical fields keep their own column types, while short and currency map onto
    // integer and real.
    EXPECT_EQ(r.columnType(r.columnIndex("day")), ColumnType::Date);
    EXPECT_EQ(r.columnType(r.columnIndex("done")), ColumnType::Boolean);
    EXPECT_EQ(r.columnType(r.columnIndex("small")), ColumnType::Integer);
    EXPECT_EQ(r.columnType(r.columnIndex("money")), ColumnType::Real);
    EXPECT_EQ(r.text(0, r.columnIndex("name")), QStringLiteral("ООО «Ромашка» №5"));
    EXPECT_EQ(r.integer(0, r.columnIndex("small")), -5);
    EXPECT_DOUBLE_EQ(r.real(0, r.columnIndex("amount")), -0.125);
    EXPECT_DOUBLE_EQ(r.real(0, r.columnIndex("money")), -1234.56);
    EXPECT_TRUE(r.boolean(0, r.columnIndex("done")));
    EXPECT_EQ(r.date(0, r.columnIndex("day")), QDate(1812, 9, 7));
    // Timestamp and time come back as text in the shown forms, not as date-time values.
    EXPECT_EQ(r.text(0, r.columnIndex("stamp")), QStringLiteral("1961-04-12 09:07:00"));
    EXPECT_EQ(r.text(0, r.columnIndex("at")), QStringLiteral("23:59:58"));
    EXPECT_DOUBLE_EQ(r.real(0, r.columnIndex("exact")), -12.34);
    EXPECT_EQ(r.text(0, r.columnIndex("note")), longMemo);
    EXPECT_EQ(r.integer(0, r.columnIndex("serial")), 100000);

    // Zero and false are values; a field never written is null.
    EXPECT_TRUE(r.isNull(1, r.columnIndex("name")));
    EXPECT_FALSE(r.isNull(1, r.columnIndex("small")));
    EXPECT_EQ(r.integer(1, r.columnIndex("small")), 0);
    EXPECT_FALSE(r.isNull(1, r.columnIndex("amount")));
    EXPECT_FALSE(r.isNull(1, r.columnIndex("done")));
    EXPECT_FALSE(r.boolean(1, r.columnIndex("done")));
    EXPECT_EQ(r.text(1, r.columnIndex("note")), QStringLiteral("кратко"));
    // Fields never written in row 2 read back as null.
    for (const char* c : {"money", "day", "stamp", "at", "exact", "serial"})
        EXPECT_TRUE(r.isNull(1, r.columnIndex(c))) << c;

    // The dialect runs over the snapshot as over an SQLite folder.
    const QueryOutcome d = store.query(QStringLiteral(
        "SELECT declid FROM decl WHERE day < '01.01.1970' AND name LIKE '%Ромашка%'"));
    ASSERT_TRUE(d.ok()) << d.message.toStdString();
    ASSERT_EQ(d.rows.rowCount(), 1);
    EXPECT_EQ(d.rows.integer(0, 0), 1);
}

// Each table is read in full from both engines, ordered by the first two columns, and compared
// cell by cell; differences are counted rather than failing on the first, so one message covers a
// table.
TEST(ParadoxDemo, HoldsTheSameRowsAsTheSqliteDemo) {
    ParadoxDeclarationStore paradox(Demo().paradox.path(), Demo().cache.path());
    SqliteDeclarationStore sqlite(QDir(Demo().sqlite.path()).filePath(kSqliteDatabaseFileName));
    ASSERT_EQ(paradox.probe().result, ProbeResult::Readable);
    for (const QString& t : DeclarationTableNames()) {
        const QueryOutcome a =
            sqlite.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(t));
        const QueryOutcome b =
            paradox.query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2").arg(t));
        ASSERT_TRUE(a.ok() && b.ok()) << t.toStdString() << b.message.toStdString();
        ASSERT_EQ(a.rows.rowCount(), b.rows.rowCount()) << t.toStdString();
        ASSERT_EQ(a.rows.columnCount(), b.rows.columnCount()) << t.toStdString();
        int differences = 0;
        for (int c = 0; c < a.rows.columnCount(); ++c) {
            EXPECT_EQ(a.rows.columnName(c), b.rows.columnName(c));
            EXPECT_EQ(a.rows.columnType(c), b.rows.columnType(c)) << t.toStdString() << " " << c;
            for (int row = 0; row < a.rows.rowCount(); ++row) {
                QVariant va = a.rows.value(row, c);
                // An empty text is blank in a Paradox alpha field, as the engine reads null.
                if (va.typeId() == QMetaType::QString && va.toString().isEmpty())
                    va = QVariant();
                // Cells count as different unless both the value and its variant type agree after
                // the empty-text adjustment.
                if (va != b.rows.value(row, c))
                    ++differences;
            }
        }
        EXPECT_EQ(differences, 0) << t.toStdString();
    }
}

TEST(ParadoxProbe, DamagedOrMissingTablesAreUnreadableWithTheirMessage) {
    struct Case {
        const char* name;
        std::function<void(const QString& folder)> damage;
        const char* message;
    };
    // Each case damages a fresh copy of the demo folder; the probe must report Unreadable with a
    // message naming the problem, and queries must fail afterwards too.
    const std::vector<Case> cases = {
        {"truncated goods",
         [](const QString& f) {
             QFile g(QDir(f).filePath("goods.db"));
             ASSERT_TRUE(g.resize(g.size() / 2));
         },
         "truncated or damaged"},
        {"garbage decl",
         [](const QString& f) {
             QFile d(QDir(f).filePath("decl.db"));
             ASSERT_TRUE(d.open(QIODevice::WriteOnly));
             // A fixed filler pattern, the same on every run, replaces the whole file, so decl.db
             // no longer holds a valid table.
             QByteArray junk(5000, '\0');
             for (int i = 0; i < junk.size(); ++i)
                 junk[i] = char((i * 7919) % 251);
             d.write(junk);
         },
         "decl.db"},
        {"empty f44", [](const QString& f) { QFile(QDir(f).filePath("f44.db")).resize(0); },
         "f44.db"},
        {"header only invoice",
         [](const QString& f) { QFile(QDir(f).filePath("invoice.db")).resize(2048); },
         "invoice.db"},
        {"missing fb", [](const QString& f) { QFile::remove(QDir(f).filePath("fb.db")); },
         "\"fb.db\" is missing"},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir, cache;
        CopyFolder(Demo().paradox.path(), dir.path());
        c.damage(dir.path());
        ParadoxDeclarationStore store(dir.path(), cache.path());
        const ProbeOutcome p = store.probe();
        EXPECT_EQ(p.result, ProbeResult::Unreadable) << c.name;
        EXPECT_TRUE(p.message.contains(QLatin1String(c.message)))
            << c.name << ": " << p.message.toStdString();
        EXPECT_FALSE(store.query(QStringLiteral("SELECT count(*) FROM decl")).ok()) << c.name;
    }
}

TEST(ParadoxProbe, TheEngineLockFilesMeanOrvelProHoldsTheData) {
    // Any of these lock names, in either letter case, makes the probe report Held; removing the
    // file makes the same store readable again, so the locks are checked on every probe, not only
    // the first.
    for (const char* lock : {"PDOXUSRS.LCK", "paradox.lck", "GOODS.LCK"}) {
        QTemporaryDir dir, cache;
        CopyFolder(Demo().paradox.path(), dir.path());
        QFile f(QDir(dir.path()).filePath(lock));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ParadoxDeclarationStore store(dir.path(), cache.path());
        const ProbeOutcome p = store.probe();
        EXPECT_EQ(p.result, ProbeResult::Held) << lock;
        EXPECT_TRUE(p.message.contains(QLatin1String("Directory is controlled by other .NET file")))
            << p.message.toStdString();
        // Gone again: readable.
        ASSERT_TRUE(QFile::remove(f.fileName()));
        EXPECT_EQ(store.probe().result, ProbeResult::Readable) << lock;
    }
}

TEST(ParadoxEngineChoice, TheFolderChoosesTheEngine) {
    // OpenDeclarationStore picks the engine from what the folder holds.
    EXPECT_EQ(OpenDeclarationStore(Demo().paradox.path())->engine(), QStringLiteral("paradox"));
    EXPECT_EQ(OpenDeclarationStore(Demo().sqlite.path())->engine(), QStringLiteral("sqlite"));
    QTemporaryDir upper;
    for (const QString& f : QDir(Demo().paradox.path()).entryList(QDir::Files))
        QFile::copy(QDir(Demo().paradox.path()).filePath(f),
                    QDir(upper.path()).filePath(f.toUpper()));
    // Upper-case file names still count as Paradox, and the store reads them; the separate cache
    // subfolder keeps this snapshot apart from the lower-case one.
    EXPECT_EQ(OpenDeclarationStore(upper.path())->engine(), QStringLiteral("paradox"));
    ParadoxDeclarationStore store(upper.path(), Demo().cache.path() + QStringLiteral("/upper"));
    EXPECT_EQ(store.probe().result, ProbeResult::Readable);
}

TEST(ParadoxSnapshotRefresh, RebuildsOnlyTheTableThatChangedAndNeverTouchesTheFolder) {
    QTemporaryDir dir, cache;
    CopyFolder(Demo().paradox.path(), dir.path());
    // Name, size and modification time of every file, hidden ones included, to show the store
    // writes nothing into the data folder.
    auto listing = [&] {
        QStringList out;
        for (const QFileInfo& i : QDir(dir.path()).entryInfoList(QDir::Files | QDir::Hidden))
            out << QStringLiteral("%1 %2 %3")
                       .arg(i.fileName())
                       .arg(i.size())
                       .arg(i.lastModified().toMSecsSinceEpoch());
        return out;
    };
    const QStringList before = listing();
    {
        ParadoxDeclarationStore store(dir.path(), cache.path());
        ASSERT_EQ(store.probe().result, ProbeResult::Readable);
        // The first probe rebuilds all eight tables into the snapshot; a second probe on the same
        // store rebuilds none.
        EXPECT_EQ(store.lastRebuilt().size(), 8);
        ASSERT_EQ(store.probe().result, ProbeResult::Readable);
        EXPECT_TRUE(store.lastRebuilt().isEmpty());
    }
    // A new store (the next run) on unchanged tables reads nothing again.
    ParadoxDeclarationStore store(dir.path(), cache.path());
    ASSERT_EQ(store.probe().result, ProbeResult::Readable);
    EXPECT_TRUE(store.lastRebuilt().isEmpty());
    // The goods count is taken before f2 changes, to show the untouched table keeps its rows after
    // the refresh.
    const qint64 goods =
        store.query(QStringLiteral("SELECT count(*) FROM goods")).rows.integer(0, 0);

    // f2 gains a row: only f2 is read again, and a query sees the new row.
    {
        ParadoxTableWriter w;
        // Re-creating f2.db with one row changes the file, so the next probe rebuilds that table
        // alone.
        ASSERT_TRUE(w.create(QDir(dir.path()).filePath(QStringLiteral("f2.db")),
                             {{"declid", pxfLong, 4}, {"id", pxfLong, 4}}));
        w.setInteger(0, 1);
        w.setInteger(1, 99);
        ASSERT_TRUE(w.append());
        ASSERT_TRUE(w.close());
    }
    ASSERT_EQ(store.probe().result, ProbeResult::Readable);
    EXPECT_EQ(store.lastRebuilt(), QStringList{QStringLiteral("f2")});
    const QueryOutcome f2 = store.query(QStringLiteral("SELECT id FROM f2"));
    ASSERT_TRUE(f2.ok());
    ASSERT_EQ(f2.rows.rowCount(), 1);
    EXPECT_EQ(f2.rows.integer(0, 0), 99);
    EXPECT_EQ(store.query(QStringLiteral("SELECT count(*) FROM goods")).rows.integer(0, 0), goods);

    EXPECT_EQ(listing().size(), before.size());  // nothing written beside the tables
    // No file with sqlite in its name appears in the data folder, so the snapshot lives only under
    // cache.
    EXPECT_FALSE(QDir(dir.path()).entryList(QDir::Files).join(' ').contains("sqlite"));
}

TEST(ParadoxSnapshotRefresh, ReportsProgressAndStopsWithoutReplacingTheSnapshot) {
    QTemporaryDir cache;
    ParadoxDeclarationStore store(Demo().paradox.path(), cache.path());
    qint64 last = 0, total = 0;
    // The handler gets the table name, records done and the total; returning false stops the
    // rebuild. Returning done == 0 lets the first call through and stops at the next.
    store.setProgressHandler([&](const QString&, qint64 done, qint64 all) {
        last = done;
        total = all;
        return done == 0;  // stop once some records are in
    });
    // Stopping makes the probe Unreadable with the message stopped, and leaves neither the
    // snapshot nor any .part file behind.
    const ProbeOutcome p = store.probe();
    EXPECT_EQ(p.result, ProbeResult::Unreadable);
    EXPECT_EQ(p.message, QStringLiteral("stopped"));
    EXPECT_GT(last, 0);
    EXPECT_GT(total, last);
    EXPECT_FALSE(QFile::exists(store.snapshotFile()));
    EXPECT_TRUE(QDir(QFileInfo(store.snapshotFile()).path())
                    .entryList({QStringLiteral("*.part")}, QDir::Files)
                    .isEmpty());
    // An empty handler removes the limit, so the next probe builds the snapshot and succeeds.
    store.setProgressHandler({});
    EXPECT_EQ(store.probe().result, ProbeResult::Readable);
}

TEST(ParadoxDataConnection, ProbeDataTellsHeldAndReadable) {
    QTemporaryDir dir, cache;
    CopyFolder(Demo().paradox.path(), dir.path());
    // The store of a data connection keeps its snapshot in the user's cache folder.
    const QByteArray oldCache = qgetenv("XDG_CACHE_HOME");
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    DataConnection c;
    c.setDataFolderOverride(dir.path());
    ASSERT_TRUE(c.ConnectData());
    // ProbeData gives 0 for a readable folder and 1 once a lock file is present, and
    // lastProbeMessage then names the lock file.
    EXPECT_EQ(c.ProbeData(), 0);
    QFile lock(QDir(dir.path()).filePath(QStringLiteral("PDOXUSRS.LCK")));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    EXPECT_EQ(c.ProbeData(), 1);
    EXPECT_TRUE(c.lastProbeMessage().contains(QLatin1String("PDOXUSRS.LCK")));
    EXPECT_FALSE(QDir(cache.path()).isEmpty());
    qputenv("XDG_CACHE_HOME", oldCache);
}

}  // namespace
}  // namespace orvel
