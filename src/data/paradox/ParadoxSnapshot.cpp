/*
 * Keeps an SQLite copy of a Paradox data folder's declaration tables in a per-folder cache and
 * rebuilds only the tables whose files changed. refresh stamps each table's .db and .mb files by
 * size and modification time and compares the stamps with manifest.json. Changed tables go through
 * TableCopier into a temporary SQLite file, which starts from a copy of the old snapshot when that
 * snapshot is still valid. TableCopier reads records through ParadoxTable, decodes the field bytes
 * itself, binds them to one prepared INSERT and then adds indexes from IndexStatements. The
 * temporary file replaces snapshot.sqlite, and the manifest is rewritten, only after every changed
 * table copied.
 */
#include "ParadoxSnapshot.h"

// pxlib's header declares its functions without C linkage.
extern "C" {
#include <paradox.h>
}
#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ParadoxFolder.h"
#include "ParadoxTable.h"
#include "support/Cp1251.h"

namespace orvel {

namespace {

// Stored in the manifest. A manifest with another version makes the snapshot invalid, so every
// table is copied again.
constexpr int kManifestVersion = 2;  // a new layout of the snapshot builds it again
// Paradox counts days from 1 January of year 1 as day 1.
constexpr qint64 kJulianDayOfDayZero = 1721425;

// Wraps an SQL identifier in double quotes and doubles any quote inside: a"b becomes "a""b".
QString Quote(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Size and modification time of a file, "" when it does not exist.
QString Stamp(const QString& file) {
    if (file.isEmpty())
        return {};
    const QFileInfo i(file);
    if (!i.exists())
        return {};
    // The stamp is size and last-modified time in milliseconds, so it changes when either changes.
    return QStringLiteral("%1/%2").arg(i.size()).arg(i.lastModified().toMSecsSinceEpoch());
}

// windows-1251 byte to UTF-8, one table entry per byte.
struct Utf8Table {
    // Up to four UTF-8 bytes per windows-1251 byte, with length giving how many are used. Each
    // entry is filled once through DecodeCp1251.
    char bytes[256][4];
    unsigned char length[256];
    Utf8Table() {
        for (int b = 0; b < 256; ++b) {
            const QByteArray u = DecodeCp1251(QByteArray(1, char(b))).toUtf8();
            length[b] = static_cast<unsigned char>(u.size());
            std::memcpy(bytes[b], u.constData(), size_t(u.size()));
        }
    }
};

// Built on first use and shared by every later call.
const Utf8Table& Cp1251ToUtf8() {
    static const Utf8Table t;
    return t;
}

// Replaces the contents of out with the UTF-8 form of n windows-1251 bytes. The buffer is grown to
// the worst case of three bytes per input byte, filled, then cut to the bytes actually written.
// ASCII bytes are copied as they are and the rest come from the table, so a Cyrillic letter takes
// two bytes.
void AppendUtf8(std::string* out, const unsigned char* p, int n) {
    static const Utf8Table& t = Cp1251ToUtf8();
    out->resize(size_t(n) * 3);  // the longest UTF-8 form of a windows-1251 byte
    char* o = out->data();
    for (int i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            *o++ = char(c);
        } else {
            for (int k = 0; k < t.length[c]; ++k)
                *o++ = t.bytes[c][k];
        }
    }
    out->resize(size_t(o - out->data()));
}

// True when all n bytes are zero; the field decoders bind such a field as null.
bool AllZero(const unsigned char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

quint32 Be32(const unsigned char* p) {
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | p[3];
}

// Reads the eight stored bytes big-endian. A stored 1.0 has the sign bit set; clearing it leaves
// the IEEE bits of 1.0.
double PxDouble(const unsigned char* p) {
    quint64 v = 0;
    for (int i = 0; i < 8; ++i)
        v = (v << 8) | p[i];
    // Positive values are stored with the sign bit set, negative ones with every bit inverted,
    // so that the bytes sort as the numbers do.
    if (v & 0x8000000000000000ull)
        v &= ~0x8000000000000000ull;
    else
        v = ~v;
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
}

// "yyyy-mm-dd" into out (10 characters, no terminator).
void FormatDate(char* out, qint64 julianDay) {
    // Years outside 1 to 9999 are clamped so the four year digits stay valid. Month and day are
    // always two digits, so 3 is written "03".
    int y, m, d;
    QDate::fromJulianDay(julianDay).getDate(&y, &m, &d);
    if (y < 1 || y > 9999) {
        y = qBound(1, y, 9999);
    }
    out[0] = char('0' + y / 1000);
    out[1] = char('0' + y / 100 % 10);
    out[2] = char('0' + y / 10 % 10);
    out[3] = char('0' + y % 10);
    out[4] = '-';
    out[5] = char('0' + m / 10);
    out[6] = char('0' + m % 10);
    out[7] = '-';
    out[8] = char('0' + d / 10);
    out[9] = char('0' + d % 10);
}

// The SQLite column type for a Paradox field type. Times and memos become TEXT, so they can hold
// converted text. Currency and BCD join numbers as REAL, and timestamps are DATETIME text. Any
// type not listed becomes BLOB.
QString DeclaredType(int pxType) {
    switch (pxType) {
        case pxfAlpha:
        case pxfMemoBLOb:
        case pxfFmtMemoBLOb:
        case pxfTime:
            return QStringLiteral("TEXT");
        case pxfShort:
        case pxfLong:
        case pxfAutoInc:
            return QStringLiteral("INTEGER");
        case pxfNumber:
        case pxfCurrency:
        case pxfBCD:
            return QStringLiteral("REAL");
        case pxfLogical:
            return QStringLiteral("BOOLEAN");
        case pxfDate:
            return QStringLiteral("DATE");
        case pxfTimestamp:
            return QStringLiteral("DATETIME");
        default:
            return QStringLiteral("BLOB");
    }
}

// The link-key indexes of a table: those of the program's own declaration schema where its
// columns are there (so that a read by link key meets the same index, and rows with equal keys come
// in the same order, as on an SQLite folder), else its primary key and the level keys.
QStringList IndexStatements(const QString& table, const QStringList& columns, int keyFields) {
    QStringList out;
    auto has = [&](const QString& c) { return columns.contains(c, Qt::CaseInsensitive); };
    // The schema's CREATE INDEX lines are read once from the Qt resource and kept for later calls.
    // When the resource cannot be opened, the list is empty and only the fallback indexes below
    // apply.
    static const QStringList schemaIndexes = [] {
        QStringList list;
        QFile f(QStringLiteral(":/schema/indexes.sql"));
        if (f.open(QIODevice::ReadOnly))
            for (const QString& line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n')))
                if (line.startsWith(QLatin1String("CREATE INDEX ")))
                    list << line.trimmed().remove(QLatin1Char(';'));
        return list;
    }();
    // Only single-line statements of the plain form CREATE INDEX name ON table (col, col) are
    // used; any other shape is skipped.
    static const QRegularExpression shape(
        QStringLiteral("^CREATE INDEX (\\w+) ON (\\w+) \\(([\\w, ]+)\\)$"));
    for (const QString& statement : schemaIndexes) {
        const QRegularExpressionMatch m = shape.match(statement);
        if (!m.hasMatch() || m.captured(2) != table)
            continue;
        const QStringList cols = m.captured(3).split(QLatin1Char(','), Qt::SkipEmptyParts);
        // A schema index is kept only when every one of its columns exists in this table, compared
        // without case. Its names are quoted in the rebuilt statement.
        bool all = true;
        QStringList quoted;
        for (const QString& c : cols) {
            all = all && has(c.trimmed());
            quoted << Quote(c.trimmed());
        }
        if (all)
            out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                       .arg(Quote(m.captured(1)), Quote(table), quoted.join(QLatin1Char(',')));
    }
    // Adds an index named <table>_<suffix> on cols, or nothing when any of them is missing from
    // the table.
    auto index = [&](const QString& suffix, const QStringList& cols) {
        for (const QString& c : cols)
            if (!has(c))
                return;
        QStringList q;
        for (const QString& c : cols)
            q << Quote(c);
        out << QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                   .arg(Quote(table + QStringLiteral("_") + suffix), Quote(table),
                        q.join(QLatin1Char(',')));
    };
    // decl is keyed by declid; a table the schema does not index gets its own keys.
    if (table == QStringLiteral("decl"))
        index(QStringLiteral("declid"), {QStringLiteral("declid")});
    else if (out.isEmpty()) {
        // The first keyFields columns form the primary key: with keyFields 2 and columns A, B, C,
        // the index <table>_pk covers A and B. Without a usable key count, declid is indexed if
        // the table has it.
        if (keyFields > 0 && keyFields <= columns.size())
            index(QStringLiteral("pk"), columns.mid(0, keyFields));
        else
            index(QStringLiteral("declid"), {QStringLiteral("declid")});
    }
    return out;
}

// One table's files as found in the data folder. db is the .db path and mb the .mb path or empty.
// stamp is their two stamps joined by '|', which the manifest stores under the table name.
struct TableSource {
    QString name;
    QString db;
    QString mb;
    QString stamp;
};

// Runs one or more semicolon-separated SQL statements. On failure it stores the message and frees
// the copy SQLite allocated.
bool Exec(sqlite3* db, const QString& sql, QString* error) {
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) == SQLITE_OK)
        return true;
    *error = QString::fromUtf8(err ? err : sqlite3_errmsg(db));
    sqlite3_free(err);
    return false;
}

// Copies Paradox tables into an open SQLite connection inside the caller's transaction. done is
// shared across tables, so progress counts rows over all changed tables against total.
class TableCopier {
public:
    TableCopier(sqlite3* db, const SnapshotProgress& progress, const std::atomic<bool>* stop,
                qint64* done, qint64 total)
        : db_(db), progress_(progress), stop_(stop), done_(done), total_(total) {}

    // Rebuilds one table from scratch. It drops any old table of that name, creates the columns in
    // field order typed by DeclaredType, inserts every record and then adds the indexes. Returns
    // false with *error set on any failure or stop.
    bool copy(const TableSource& src, QString* error) {
        ParadoxTable table;
        if (!table.open(src.db, src.mb)) {
            *error = table.error();
            return false;
        }
        const QVector<ParadoxField>& fields = table.fields();
        QStringList columns, defs, marks;
        for (const ParadoxField& f : fields) {
            // Field names in the table header are decoded from windows-1251.
            const QString name = DecodeCp1251(f.name);
            columns << name;
            defs << Quote(name) + QLatin1Char(' ') + DeclaredType(f.type);
            marks << QStringLiteral("?");
        }
        if (!Exec(db_, QStringLiteral("DROP TABLE IF EXISTS %1").arg(Quote(src.name)), error) ||
            !Exec(db_,
                  QStringLiteral("CREATE TABLE %1 (%2)")
                      .arg(Quote(src.name), defs.join(QStringLiteral(", "))),
                  error))
            return false;
        sqlite3_stmt* insert = nullptr;
        const QByteArray sql = QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                   .arg(Quote(src.name), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db_, sql.constData(), -1, &insert, nullptr) != SQLITE_OK) {
            *error = QString::fromUtf8(sqlite3_errmsg(db_));
            return false;
        }
        // Stop and progress are checked once before the first row, so a stop request is seen even
        // for a table shorter than one reporting interval.
        if ((stop_ && stop_->load()) || (progress_ && !progress_(src.name, *done_, total_))) {
            sqlite3_finalize(insert);
            *error = QStringLiteral("stopped");
            return false;
        }
        // One buffer per field: the texts stay put until the row is stepped, so they are bound
        // without a copy.
        std::vector<std::string> texts(size_t(fields.size()));
        // Reserving keeps most field texts from reallocating from row to row.
        for (std::string& t : texts)
            t.reserve(256);
        bool failed = false;
        QString failure;
        qint64 sinceReport = 0;
        // The callback returns false to end the read early. failed separates a bind or step
        // failure, which sets its own message, from a stop or a read error, which take the table's
        // error.
        const bool ok = table.read([&](const unsigned char* record) {
            for (int i = 0; i < fields.size(); ++i) {
                if (!bind(table, insert, i + 1, fields[i], record + fields[i].offset,
                          &texts[size_t(i)])) {
                    failure = QStringLiteral(
                                  "The memo file of the table \"%1\" is missing or "
                                  "damaged")
                                  .arg(src.name);
                    failed = true;
                    return false;
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE) {
                failure = QString::fromUtf8(sqlite3_errmsg(db_));
                failed = true;
                sqlite3_reset(insert);
                return false;
            }
            // Resetting after each step lets the same statement and the same text buffers serve
            // the next record.
            sqlite3_reset(insert);
            ++*done_;
            // Stop and progress are checked every 2048 rows to keep the per-row cost low.
            if (++sinceReport >= 2048) {
                sinceReport = 0;
                if (stop_ && stop_->load())
                    return false;
                if (progress_ && !progress_(src.name, *done_, total_))
                    return false;
            }
            return true;
        });
        sqlite3_finalize(insert);
        if (!ok) {
            *error = failed ? failure : table.error();
            return false;
        }
        // Indexes are built only after all rows are inserted.
        for (const QString& s : IndexStatements(src.name, columns, table.primaryKeyFields()))
            if (!Exec(db_, s, error))
                return false;
        return true;
    }

private:
    // Binds one field's value; false only for a memo that cannot be read.
    bool bind(ParadoxTable& table, sqlite3_stmt* s, int at, const ParadoxField& f,
              const unsigned char* p, std::string* text) {
        switch (f.type) {
            case pxfAlpha: {
                int n = 0;
                // An alpha field ends at its first zero byte or at its full length.
                while (n < f.length && p[n])
                    ++n;
                // An empty alpha field is blank in the format itself: the engine reads it as null.
                if (n == 0) {
                    sqlite3_bind_null(s, at);
                    return true;
                }
                AppendUtf8(text, p, n);
                sqlite3_bind_text(s, at, text->data(), int(text->size()), SQLITE_STATIC);
                return true;
            }
            case pxfShort:
                // Stored big-endian with the sign bit flipped: bytes 80 05 give 5, and bytes 7F FB
                // give 0x7FFB ^ 0x8000 = 0xFFFB, that is -5. Two zero bytes are null.
                if (p[0] == 0 && p[1] == 0)
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_int(s, at, qint16(quint16((p[0] << 8) | p[1]) ^ 0x8000));
                return true;
            case pxfLong:
            case pxfAutoInc:
                // The same encoding over four bytes, read as a signed 32-bit value.
                if (AllZero(p, 4))
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_int64(s, at, qint32(Be32(p) ^ 0x80000000u));
                return true;
            case pxfNumber:
            case pxfCurrency:
                if (AllZero(p, 8))
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_double(s, at, PxDouble(p));
                return true;
            case pxfLogical:
                // Zero is null. Otherwise the low seven bits decide, so 0x81 binds 1 and 0x80
                // binds 0.
                if (p[0] == 0)
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_int(s, at, (p[0] & 0x7F) ? 1 : 0);
                return true;
            case pxfDate: {
                if (AllZero(p, 4)) {
                    sqlite3_bind_null(s, at);
                    return true;
                }
                text->resize(10);
                // The stored value is a signed day count; adding kJulianDayOfDayZero gives the
                // Julian day QDate expects. The text is written into the field's own buffer, which
                // stays alive until the step.
                FormatDate(text->data(),
                           qint64(qint32(Be32(p) ^ 0x80000000u)) + kJulianDayOfDayZero);
                sqlite3_bind_text(s, at, text->data(), 10, SQLITE_STATIC);
                return true;
            }
            case pxfTime: {
                if (AllZero(p, 4)) {
                    sqlite3_bind_null(s, at);
                    return true;
                }
                // Milliseconds since midnight: 45296000 gives 12:34:56, and the hour wraps at 24.
                const qint64 ms = qint32(Be32(p) ^ 0x80000000u);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(ms / 3600000 % 24),
                              int(ms / 60000 % 60), int(ms / 1000 % 60));
                sqlite3_bind_text(s, at, buf, -1, SQLITE_TRANSIENT);
                return true;
            }
            case pxfTimestamp: {
                if (AllZero(p, 8)) {
                    sqlite3_bind_null(s, at);
                    return true;
                }
                // Milliseconds held in a Paradox number, counted from the same day zero as dates.
                const double ms = PxDouble(p);
                const qint64 seconds = qint64(std::floor(ms / 1000.0));
                // Days round toward minus infinity so the time of day stays positive: -1 second
                // gives day -1 and 86399 seconds into it, 23:59:59.
                const qint64 days = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
                const qint64 inDay = seconds - days * 86400;
                char date[11] = {}, buf[32];
                FormatDate(date, days + kJulianDayOfDayZero);
                std::snprintf(buf, sizeof buf, "%s %02d:%02d:%02d", date, int(inDay / 3600),
                              int(inDay / 60 % 60), int(inDay % 60));
                sqlite3_bind_text(s, at, buf, -1, SQLITE_TRANSIENT);
                return true;
            }
            case pxfBCD: {
                // table.bcd gives the value as text with f.decimals places. Empty text is null;
                // any other text is bound as a double.
                const QByteArray v = table.bcd(p, f.decimals);
                if (v.isEmpty())
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_double(s, at, v.toDouble());
                return true;
            }
            case pxfMemoBLOb:
            case pxfFmtMemoBLOb: {
                bool ok = true;
                // An unreadable memo fails the whole table. An empty memo is null, and any other
                // memo is converted from windows-1251 to UTF-8.
                const QByteArray m = table.memo(p, f.length, &ok);
                if (!ok)
                    return false;
                if (m.isEmpty()) {
                    sqlite3_bind_null(s, at);
                    return true;
                }
                AppendUtf8(text, reinterpret_cast<const unsigned char*>(m.constData()),
                           int(m.size()));
                sqlite3_bind_text(s, at, text->data(), int(text->size()), SQLITE_STATIC);
                return true;
            }
            case pxfBytes:
                // Raw bytes are copied unchanged; all-zero bytes are null.
                if (AllZero(p, f.length))
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_blob(s, at, p, f.length, SQLITE_TRANSIENT);
                return true;
            default: {  // binary blobs, graphics, OLE: kept as bytes from the memo file
                bool ok = true;
                // The same memo rule as above, but the bytes are bound as a blob without
                // conversion.
                const QByteArray m = table.memo(p, f.length, &ok);
                if (!ok)
                    return false;
                if (m.isEmpty())
                    sqlite3_bind_null(s, at);
                else
                    sqlite3_bind_blob(s, at, m.constData(), int(m.size()), SQLITE_TRANSIENT);
                return true;
            }
        }
    }

    sqlite3* db_;
    // Held by reference, so the caller's callback must outlive the copier.
    const SnapshotProgress& progress_;
    const std::atomic<bool>* stop_;
    // The caller's row counter, advanced once for each inserted record.
    qint64* done_;
    qint64 total_;
};

}  // namespace

// The cache subfolder is named by the first 16 hex digits of the SHA-1 of the absolute data folder
// path, so each data folder gets its own snapshot and manifest. An empty cacheFolder selects
// defaultCacheFolder.
ParadoxSnapshot::ParadoxSnapshot(const QString& dataFolder, const QString& cacheFolder)
    : dataFolder_(dataFolder) {
    const QString canonical = QFileInfo(dataFolder).absoluteFilePath();
    const QByteArray key =
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    folder_ = QDir(cacheFolder.isEmpty() ? defaultCacheFolder() : cacheFolder)
                  .filePath(QString::fromLatin1(key));
    snapshotFile_ = QDir(folder_).filePath(QStringLiteral("snapshot.sqlite"));
    manifestFile_ = QDir(folder_).filePath(QStringLiteral("manifest.json"));
}

// A paradox folder under the application's cache location from QStandardPaths.
QString ParadoxSnapshot::defaultCacheFolder() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("paradox"));
}

// Brings the snapshot up to date with the data folder. ok with nothing rebuilt means it was
// already current. rebuilt lists the tables copied, and replaced tells that a new snapshot file
// was moved into place.
ParadoxSnapshot::Result ParadoxSnapshot::refresh(const SnapshotProgress& progress,
                                                 const std::atomic<bool>* stop) {
    Result result;
    if (dataFolder_.isEmpty() || !QFileInfo(dataFolder_).isDir()) {
        result.message = QStringLiteral("The data folder \"%1\" does not exist").arg(dataFolder_);
        return result;
    }
    QVector<TableSource> sources;
    for (const QString& name : DeclarationTableNames()) {
        TableSource s;
        s.name = name;
        // Each declaration table must have its .db file. The .mb memo file may be absent, which
        // leaves its half of the stamp empty.
        s.db = FindFileNoCase(dataFolder_, name + QStringLiteral(".db"));
        if (s.db.isEmpty()) {
            result.message = QStringLiteral(
                                 "The table \"%1\" is missing from the data folder "
                                 "\"%2\"")
                                 .arg(name + QStringLiteral(".db"), dataFolder_);
            return result;
        }
        s.mb = FindFileNoCase(dataFolder_, name + QStringLiteral(".mb"));
        s.stamp = Stamp(s.db) + QLatin1Char('|') + Stamp(s.mb);
        sources.append(s);
    }

    // The manifest counts only while the snapshot it describes is the one on disk.
    QJsonObject manifest;
    {
        QFile f(manifestFile_);
        if (f.open(QIODevice::ReadOnly))
            manifest = QJsonDocument::fromJson(f.readAll()).object();
    }
    // The manifest counts only when its version, its absolute data folder and the current stamp of
    // snapshot.sqlite all match. Otherwise every table is treated as changed.
    const bool valid =
        manifest.value(QStringLiteral("version")).toInt() == kManifestVersion &&
        manifest.value(QStringLiteral("folder")).toString() ==
            QFileInfo(dataFolder_).absoluteFilePath() &&
        !Stamp(snapshotFile_).isEmpty() &&
        manifest.value(QStringLiteral("snapshot")).toString() == Stamp(snapshotFile_);
    const QJsonObject stamps = manifest.value(QStringLiteral("tables")).toObject();
    QVector<TableSource> changed;
    // A table is copied again when its .db or .mb stamp differs from the recorded one, or when the
    // manifest does not count.
    for (const TableSource& s : sources)
        if (!valid || stamps.value(s.name).toString() != s.stamp)
            changed.append(s);
    // Nothing changed, so the cache is left untouched.
    if (changed.isEmpty()) {
        result.ok = true;
        return result;
    }

    if (!QDir().mkpath(folder_)) {
        result.message = QStringLiteral("Cannot create the cache folder \"%1\"").arg(folder_);
        return result;
    }
    // A unique name beside the snapshot, so two refreshes never share a temporary file and the
    // rename stays within one folder.
    const QString temp = snapshotFile_ + QStringLiteral(".") +
                         QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part");
    // When only some tables changed, the old snapshot is copied and only those tables are replaced
    // in it. Otherwise the temporary file starts empty and SQLite creates it.
    if (valid && changed.size() < sources.size() && !QFile::copy(snapshotFile_, temp)) {
        result.message = QStringLiteral("Cannot copy the snapshot into \"%1\"").arg(temp);
        return result;
    }
    qint64 total = 0, done = 0;
    // The total counts records of the changed tables only. A table that cannot be opened here adds
    // nothing and fails later in copy.
    for (const TableSource& s : changed) {
        ParadoxTable t;
        if (t.open(s.db))
            total += t.recordCount();
    }

    sqlite3* db = nullptr;
    QString error;
    bool ok = sqlite3_open_v2(QFile::encodeName(temp).constData(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK;
    if (!ok)
        error = QString::fromUtf8(sqlite3_errmsg(db));
    // Journal and sync are off and the page cache is 64 MiB, since a negative cache_size is in
    // KiB. The temporary file is deleted on any failure and becomes the snapshot only through the
    // rename below. All tables go into one transaction.
    ok = ok && Exec(db,
                    QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                   "PRAGMA cache_size = -65536; BEGIN"),
                    &error);
    TableCopier copier(db, progress, stop, &done, total);
    // Stops at the first failing table; rebuilt gains only tables copied in full.
    for (int i = 0; ok && i < changed.size(); ++i) {
        ok = copier.copy(changed[i], &error);
        if (ok)
            result.rebuilt << changed[i].name;
    }
    // A final call with an empty table name and done equal to total.
    if (ok && progress)
        progress(QString(), total, total);  // the end: a progress line may be cleared
    // Sampled statistics: the planner gets its table sizes at a fraction of a full analysis.
    ok = ok && Exec(db, QStringLiteral("COMMIT; PRAGMA analysis_limit = 1000; ANALYZE"), &error);
    sqlite3_close_v2(db);
    // A stop raised after the last progress check still discards the work.
    if (ok && stop && stop->load()) {
        ok = false;
        error = QStringLiteral("stopped");
    }
    // On failure the temporary file is deleted and rebuilt is cleared. The old snapshot and
    // manifest stay as they were.
    if (!ok) {
        QFile::remove(temp);
        result.rebuilt.clear();
        result.message = error;
        return result;
    }
    if (std::rename(QFile::encodeName(temp).constData(),
                    QFile::encodeName(snapshotFile_).constData()) != 0) {
        QFile::remove(temp);
        result.message = QStringLiteral("Cannot move the snapshot into \"%1\"").arg(snapshotFile_);
        return result;
    }
    result.replaced = true;

    // The manifest records the stamps of all tables, not just the rebuilt ones, plus the stamp of
    // the new snapshot file, so the next refresh finds it valid.
    QJsonObject tables;
    for (const TableSource& s : sources)
        tables.insert(s.name, s.stamp);
    QJsonObject out;
    out.insert(QStringLiteral("version"), kManifestVersion);
    out.insert(QStringLiteral("folder"), QFileInfo(dataFolder_).absoluteFilePath());
    out.insert(QStringLiteral("snapshot"), Stamp(snapshotFile_));
    out.insert(QStringLiteral("tables"), tables);
    // QSaveFile writes to a temporary file and replaces the manifest only on commit, so a reader
    // never sees half a manifest.
    QSaveFile save(manifestFile_);
    if (save.open(QIODevice::WriteOnly)) {
        save.write(QJsonDocument(out).toJson(QJsonDocument::Compact));
        save.commit();  // without a manifest the next refresh simply builds again
    }
    result.ok = true;
    return result;
}

}  // namespace orvel
