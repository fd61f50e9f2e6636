/*
 * Reads one SQLite database file for the declaration store, read-only and with checks on every
 * statement. ensureOpen opens and hardens the connection on first use. ensureSchema then lists
 * tables and columns once into schema_, which both query's translator and readRows' name checks
 * rely on. Every read ends in runPrepared, which fills a RowSet typed by column. query passes
 * through runEngineSql's one-statement, read-only checks, while readRows builds its own keyed
 * SELECT and caches it. probe combines a probe query with a look at the file's write locks, and
 * close drops the connection, cache and schema so that the next call starts over.
 */
#include "SqliteStore.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include "SqliteFunctions.h"
#include "data/paradox/ParadoxFolder.h"
#include "data/paradox/ParadoxStore.h"
#include "data/sql/TranslateSql.h"

namespace orvel {

namespace {

// A null handle means the engine could not even allocate a connection, so there is no message to
// ask it for.
QString ErrorText(sqlite3* db) {
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("out of memory");
}

// Doubles any embedded quotes, so a"b becomes "a""b" and stays a single identifier.
QString QuoteName(const QString& name) {
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Extended result codes are on for the connection, so the low byte is the primary code;
// SQLITE_BUSY_SNAPSHOT, for example, still counts as busy.
bool IsBusy(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// "yyyy-mm-dd" at the start of a text, as a Julian day; -1 when it is no such date.
qint64 IsoDay(const unsigned char* p, int n) {
    // Only the first ten bytes are read, so a datetime text yields its day. The eight digit
    // positions skip the two dashes. QDate rejects impossible months and days, which then give -1
    // just as a non-digit does.
    if (n < 10 || p[4] != '-' || p[7] != '-')
        return -1;
    int v[8];
    const int at[8] = {0, 1, 2, 3, 5, 6, 8, 9};
    for (int i = 0; i < 8; ++i) {
        const unsigned char c = p[at[i]];
        if (c < '0' || c > '9')
            return -1;
        v[i] = c - '0';
    }
    const QDate d(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
    return d.isValid() ? d.toJulianDay() : -1;
}

// Integer kinds bind as 64-bit integers, bool as 0/1 and dates as ISO text, matching how the
// columns store them. Other non-null values bind as their text form, and invalid or null values
// bind as SQL NULL.
void Bind(sqlite3_stmt* stmt, int index, const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            sqlite3_bind_int64(stmt, index, v.toLongLong());
            return;
        case QMetaType::Bool:
            sqlite3_bind_int(stmt, index, v.toBool() ? 1 : 0);
            return;
        case QMetaType::Double:
            sqlite3_bind_double(stmt, index, v.toDouble());
            return;
        case QMetaType::QDate: {
            const QByteArray t = v.toDate().toString(Qt::ISODate).toUtf8();
            sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            return;
        }
        default:
            if (!v.isValid() || v.isNull()) {
                sqlite3_bind_null(stmt, index);
                return;
            }
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            return;
    }
}

// Names are compared without regard to case, as the engine matches function names, and a null name
// is refused. lower, upper and like here are the replacements registered on open.
bool IsReportFunction(const char* name) {
    static const char* const allowed[] = {
        "count",   "sum",      "total",     "avg",    "min",          "max",
        "lower",   "upper",    "trim",      "ltrim",  "rtrim",        "length",
        "abs",     "round",    "coalesce",  "ifnull", "date",         "datetime",
        "like",    "substr",   "instr",     "nullif", "typeof",       "iif",
        "replace", "strftime", "julianday", "time",   "group_concat", "printf",
    };
    if (!name)
        return false;
    for (const char* a : allowed)
        if (qstricmp(name, a) == 0)
            return true;
    return false;
}

}  // namespace

SqliteDeclarationStore::SqliteDeclarationStore(const QString& databaseFile, int busyTimeoutMs)
    : file_(databaseFile), busyTimeoutMs_(busyTimeoutMs) {}

SqliteDeclarationStore::~SqliteDeclarationStore() {
    close();
}

void SqliteDeclarationStore::interrupt() {
    // The mutex stops close() from clearing the handle between the check and the call, because
    // this method is the one used from other threads.
    std::lock_guard<std::mutex> lock(interruptMutex_);
    if (interruptible_)
        sqlite3_interrupt(interruptible_);
}

void SqliteDeclarationStore::close() {
    {
        // The handle is withdrawn from interrupt() first, before the statements and the connection
        // it refers to are released.
        std::lock_guard<std::mutex> lock(interruptMutex_);
        interruptible_ = nullptr;
    }
    // Cached statements are finalized before the connection, because sqlite3_close_v2 only
    // completes once none remain.
    for (sqlite3_stmt* s : std::as_const(cached_))
        sqlite3_finalize(s);
    cached_.clear();
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
    schemaLoaded_ = false;
    schema_ = {};
}

QString SqliteDeclarationStore::probeSql() {
    // Selects the rows whose declid exceeds the highest one minus one, which with integer ids is
    // just the last declaration.
    return QStringLiteral(
        "SELECT declid from decl                         \r\n"
        "WHERE declid >                                  \r\n"
        "(SELECT max(declid) - 1 from decl)              ");
}

StoreStatus SqliteDeclarationStore::classify(int code) const {
    // Held for lock waits, Refused for statements the authorizer denied, and Failed for everything
    // else, including an interrupted read.
    if (IsBusy(code))
        return StoreStatus::Held;
    if ((code & 0xFF) == SQLITE_AUTH)
        return StoreStatus::Refused;
    return StoreStatus::Failed;
}

int SqliteDeclarationStore::authorize(void* self, int action, const char*, const char* name,
                                      const char*, const char*) {
    // self is the store passed to sqlite3_set_authorizer. Any denial makes preparation fail with
    // SQLITE_AUTH, which classify turns into Refused. Everything not listed, such as writes,
    // ATTACH and transactions, falls to the default case.
    switch (action) {
        case SQLITE_SELECT:
        case SQLITE_READ:
        case SQLITE_RECURSIVE:
            return SQLITE_OK;
        case SQLITE_FUNCTION:
            // Only the functions the dialect's texts use. The engine's build may carry others that
            // are no business of a report (fts3_tokenizer hands out and takes raw pointers).
            return IsReportFunction(name) ? SQLITE_OK : SQLITE_DENY;
        case SQLITE_PRAGMA:
            // This is open only while ensureSchema reads table_info with internal_ set.
            return static_cast<SqliteDeclarationStore*>(self)->internal_ ? SQLITE_OK : SQLITE_DENY;
        default:
            return SQLITE_DENY;
    }
}

SqliteDeclarationStore::OpenResult SqliteDeclarationStore::ensureOpen() {
    if (db_)
        return {};
    if (file_.isEmpty())
        return {StoreStatus::Failed, QStringLiteral("No data folder is set")};
    const QFileInfo info(file_);
    if (!info.dir().exists())
        return {StoreStatus::Failed,
                QStringLiteral("The data folder \"%1\" does not exist").arg(info.absolutePath())};
    if (!info.exists())
        return {StoreStatus::Failed,
                QStringLiteral("The database file \"%1\" does not exist").arg(file_)};
    if (!info.isFile())
        return {StoreStatus::Failed, QStringLiteral("\"%1\" is not a file").arg(file_)};

    // Read only, never created. The engine may be built to read names beginning with "file:" as
    // URIs with parameters (vfs, mode, nolock, ...); an absolute path never begins so, so nothing
    // in a folder's name can change how the file is opened.
    const int rc = sqlite3_open_v2(QFile::encodeName(info.absoluteFilePath()).constData(), &db_,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine usually hands back a handle even when opening fails. Its message is taken before
    // the handle is closed, and a busy file classifies as Held.
    if (rc != SQLITE_OK) {
        const QString message = QStringLiteral("Cannot open \"%1\": %2").arg(file_, ErrorText(db_));
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return {classify(rc), message};
    }
    // Extended codes must be on for IsBusy and classify to mask them correctly. The settings that
    // follow all apply before any caller's statement: a lock wait of busyTimeoutMs, defensive
    // mode, no extension loading, an untrusted schema and no attached databases.
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db_, SQLITE_LIMIT_ATTACHED, 0);
    char* err = nullptr;
    const int qrc = sqlite3_exec(db_, "PRAGMA query_only = 1", nullptr, nullptr, &err);
    sqlite3_free(err);
    if (qrc != SQLITE_OK || !RegisterTextFunctions(db_)) {
        const QString message = ErrorText(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return {StoreStatus::Failed, message};
    }
    sqlite3_set_authorizer(db_, &SqliteDeclarationStore::authorize, this);
    {
        std::lock_guard<std::mutex> lock(interruptMutex_);
        interruptible_ = db_;
    }
    return {};
}

SqliteDeclarationStore::OpenResult SqliteDeclarationStore::ensureSchema() {
    OpenResult open = ensureOpen();
    // Open failures pass straight through, and a schema that is already loaded is not read again.
    if (open.status != StoreStatus::Ok || schemaLoaded_)
        return open;
    internal_ = true;
    Schema schema;
    OpenResult result;
    sqlite3_stmt* tables = nullptr;
    // Skips the engine's own sqlite_ tables. The backslash escapes _, which LIKE would otherwise
    // read as any character, and the LIKE used is the replacement registered on open.
    int rc = sqlite3_prepare_v2(
        db_,
        "SELECT name FROM sqlite_schema WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' "
        "ESCAPE '\\' ORDER BY rowid",
        -1, &tables, nullptr);
    // A failed prepare leaves rc neither OK nor ROW, so the loop is skipped and the error is
    // recorded below it.
    while (rc == SQLITE_OK || rc == SQLITE_ROW) {
        if ((rc = sqlite3_step(tables)) != SQLITE_ROW)
            break;
        TableInfo t;
        t.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(tables, 0)));
        schema.tables.append(t);
    }
    if (rc == SQLITE_DONE)
        rc = SQLITE_OK;
    if (rc != SQLITE_OK)
        result = {classify(rc), ErrorText(db_)};
    sqlite3_finalize(tables);
    // Column reads stop at the first table that fails.
    for (int i = 0; rc == SQLITE_OK && i < schema.tables.size(); ++i) {
        sqlite3_stmt* cols = nullptr;
        const QByteArray sql =
            QStringLiteral("PRAGMA table_info(%1)").arg(QuoteName(schema.tables[i].name)).toUtf8();
        rc = sqlite3_prepare_v2(db_, sql.constData(), -1, &cols, nullptr);
        while (rc == SQLITE_OK || rc == SQLITE_ROW) {
            if ((rc = sqlite3_step(cols)) != SQLITE_ROW)
                break;
            ColumnInfo c;
            // table_info gives the column name in result column 1 and the declared type in column
            // 2.
            c.name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols, 1)));
            c.type = ColumnTypeFromDeclared(
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(cols, 2))));
            schema.tables[i].columns.append(c);
        }
        if (rc == SQLITE_DONE)
            rc = SQLITE_OK;
        if (rc != SQLITE_OK)
            result = {classify(rc), ErrorText(db_)};
        sqlite3_finalize(cols);
    }
    internal_ = false;
    // Only a complete read is kept. After a failure schemaLoaded_ stays false, so the next call
    // tries again, and schema_ keeps whatever it held before.
    if (result.status == StoreStatus::Ok) {
        schema_ = schema;
        schemaLoaded_ = true;
    }
    return result;
}

const Schema& SqliteDeclarationStore::schema() {
    // Open or read failures are not reported here; the caller gets the last loaded schema, which
    // is empty if none has loaded.
    ensureSchema();
    return schema_;
}

QueryOutcome SqliteDeclarationStore::runEngineSql(const QString& sql,
                                                  const QVector<ColumnInfo>* columns) {
    QueryOutcome out;
    const OpenResult open = ensureOpen();
    if (open.status != StoreStatus::Ok) {
        out.status = open.status;
        out.message = open.message;
        return out;
    }
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    // Passing the byte length and taking tail lets the text after the first statement be examined.
    int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()), 0, &stmt, &tail);
    // Authorizer denials fail here as SQLITE_AUTH, before anything runs.
    if (rc != SQLITE_OK) {
        out.status = classify(rc);
        out.message = ErrorText(db_);
        sqlite3_finalize(stmt);
        return out;
    }
    if (!stmt) {
        out.status = StoreStatus::Refused;
        out.message = QStringLiteral("No statement to run");
        return out;
    }
    // Whatever follows the first statement must be blanks or comments: a second statement (even a
    // harmless one) is refused before anything runs.
    if (tail && *tail) {
        sqlite3_stmt* next = nullptr;
        // The rest of the text is prepared but never stepped. A statement or an error there
        // refuses the whole text, while a null statement means only blanks or comments follow.
        const int nrc = sqlite3_prepare_v3(db_, tail, -1, 0, &next, nullptr);
        const bool more = nrc != SQLITE_OK || next != nullptr;
        sqlite3_finalize(next);
        if (more) {
            sqlite3_finalize(stmt);
            out.status = StoreStatus::Refused;
            out.message = QStringLiteral("Only one statement may be run");
            return out;
        }
    }
    // A statement with no result columns is refused even when it is read-only.
    if (!sqlite3_stmt_readonly(stmt) || sqlite3_column_count(stmt) == 0) {
        sqlite3_finalize(stmt);
        out.status = StoreStatus::Refused;
        out.message = QStringLiteral("Only a read-only SELECT statement may be run");
        return out;
    }
    out = runPrepared(stmt, columns);
    sqlite3_finalize(stmt);
    return out;
}

QueryOutcome SqliteDeclarationStore::runPrepared(sqlite3_stmt* stmt,
                                                 const QVector<ColumnInfo>* columns) {
    QueryOutcome out;
    const int n = sqlite3_column_count(stmt);
    QVector<ColumnInfo> info(n);
    for (int i = 0; i < n; ++i) {
        // A caller's non-empty name wins over the engine's name, and a caller's known type wins
        // over the source column's declared type. An expression with no declared type stays
        // Unknown.
        info[i].name = columns && i < columns->size() && !(*columns)[i].name.isEmpty()
                           ? (*columns)[i].name
                           : QString::fromUtf8(sqlite3_column_name(stmt, i));
        if (columns && i < columns->size() && (*columns)[i].type != ColumnType::Unknown) {
            info[i].type = (*columns)[i].type;
        } else {
            const char* declared = sqlite3_column_decltype(stmt, i);
            info[i].type = declared ? ColumnTypeFromDeclared(QString::fromUtf8(declared))
                                    : ColumnType::Unknown;
        }
    }
    RowSet rows(info);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rows.addRow();
        for (int i = 0; i < n; ++i) {
            // Dispatch is on each value's storage class, not on the column's type, so one column
            // may mix kinds. A NULL leaves the cell as addRow made it.
            switch (sqlite3_column_type(stmt, i)) {
                case SQLITE_NULL:
                    break;
                case SQLITE_INTEGER:
                    rows.setInteger(i, sqlite3_column_int64(stmt, i));
                    break;
                case SQLITE_FLOAT:
                    rows.setReal(i, sqlite3_column_double(stmt, i));
                    break;
                // This branch takes text and blob values. In a Date column only texts that parse
                // as an ISO day are kept; any other text leaves the cell unset.
                default: {
                    const unsigned char* p = sqlite3_column_text(stmt, i);
                    const int bytes = sqlite3_column_bytes(stmt, i);
                    if (info[i].type == ColumnType::Date) {
                        const qint64 day = IsoDay(p, bytes);
                        if (day >= 0)
                            rows.setDay(i, day);
                        break;
                    }
                    rows.setText(i, QString::fromUtf8(reinterpret_cast<const char*>(p), bytes));
                    break;
                }
            }
        }
    }
    // Rows read before an error are discarded, and a failed or interrupted step is classified like
    // a preparation error.
    if (rc != SQLITE_DONE) {
        out.status = classify(rc);
        out.message = ErrorText(db_);
        // The statement is reset on both paths so that a cached statement can be stepped again.
        sqlite3_reset(stmt);
        return out;
    }
    sqlite3_reset(stmt);  // ends the read, so no lock outlives the call
    out.rows = std::move(rows);
    return out;
}

QueryOutcome SqliteDeclarationStore::query(const QString& dialectSql) {
    QueryOutcome out;
    // The schema must be loaded, because the translator types names against it.
    const OpenResult open = ensureSchema();
    if (open.status != StoreStatus::Ok) {
        out.status = open.status;
        out.message = open.message;
        return out;
    }
    const SqlTranslation t = TranslateSql(dialectSql, schema_);
    if (!t.ok) {
        out.status = StoreStatus::Refused;
        out.message = t.error;
        out.errorPosition = t.errorPosition;
        return out;
    }
    return runEngineSql(t.sql, &t.columns);
}

QueryOutcome SqliteDeclarationStore::readRows(const QString& table, const QStringList& keyFields,
                                              const QVariantList& keyValues) {
    QueryOutcome out;
    const OpenResult open = ensureSchema();
    if (open.status != StoreStatus::Ok) {
        out.status = open.status;
        out.message = open.message;
        return out;
    }
    // Names come from the schema, never from the caller's text, so nothing can reach the SQL.
    const TableInfo* t = schema_.table(table);
    if (!t) {
        out.status = StoreStatus::Refused;
        out.message = QStringLiteral("No table \"%1\"").arg(table);
        return out;
    }
    // Fewer values than fields is allowed: the first values filter the rows and every field orders
    // them. With fields a and b and the single value 1, the text is SELECT * FROM "t" WHERE "a" =
    // ?1 ORDER BY "a","b".
    if (keyValues.size() > keyFields.size()) {
        out.status = StoreStatus::Refused;
        out.message = QStringLiteral("More key values than key fields");
        return out;
    }
    QStringList keys;
    for (const QString& k : keyFields) {
        // Matched without regard to case; the schema's own spelling is what goes into the SQL.
        const ColumnInfo* c = t->column(k.trimmed());
        if (!c) {
            out.status = StoreStatus::Refused;
            out.message = QStringLiteral("No column \"%1\" in table \"%2\"").arg(k, t->name);
            return out;
        }
        keys << QuoteName(c->name);
    }
    QString sql = QStringLiteral("SELECT * FROM %1").arg(QuoteName(t->name));
    for (int i = 0; i < keyValues.size(); ++i)
        sql += (i == 0 ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + keys[i] +
               QStringLiteral(" = ?%1").arg(i + 1);
    if (!keys.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(','));

    // The SQL text is the cache key, so each combination of table, field list and value count gets
    // one statement, finalized only in close(). These statements skip runEngineSql's checks but
    // still pass the authorizer when they are prepared.
    sqlite3_stmt* stmt = cached_.value(sql);
    if (!stmt) {
        const QByteArray text = sql.toUtf8();
        const int rc = sqlite3_prepare_v3(db_, text.constData(), int(text.size()),
                                          SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        if (rc != SQLITE_OK) {
            out.status = classify(rc);
            out.message = ErrorText(db_);
            sqlite3_finalize(stmt);
            return out;
        }
        cached_.insert(sql, stmt);
    }
    // Old values are cleared first, and runPrepared resets the statement when it is done.
    sqlite3_clear_bindings(stmt);
    for (int i = 0; i < keyValues.size(); ++i)
        Bind(stmt, i + 1, keyValues[i]);
    return runPrepared(stmt, nullptr);
}

bool SqliteDeclarationStore::writerActive() {
    if (!db_)
        return false;
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db_, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file ||
        !file->pMethods || !file->pMethods->xCheckReservedLock)
        return false;
    // A rollback-journal writer holds the reserved lock on the database file from its first
    // change to its commit.
    int reserved = 0;
    if (file->pMethods->xCheckReservedLock(file, &reserved) == SQLITE_OK && reserved != 0)
        return true;
    // A WAL writer takes no lock on the file; it holds the write lock of the shared WAL index
    // instead. Byte 18 of the header is 2 in WAL mode, and after a read the index is mapped, so
    // the lock can be tried (and let go at once): a refusal means a writer is at work. A lock
    // that cannot be tried at all (a read-only index) counts as held, the safe side.
    unsigned char header[20] = {};
    // An unreadable header, or a file not in WAL mode once the reserved lock was found free,
    // counts as no writer.
    if (file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK || header[18] != 2)
        return false;
    // File methods without shared-memory locking also count as no writer.
    if (file->pMethods->iVersion < 2 || !file->pMethods->xShmLock)
        return false;
    constexpr int kWalWriteLock = 0;
    if (file->pMethods->xShmLock(file, kWalWriteLock, 1, SQLITE_SHM_LOCK | SQLITE_SHM_EXCLUSIVE) !=
        SQLITE_OK)
        return true;
    file->pMethods->xShmLock(file, kWalWriteLock, 1, SQLITE_SHM_UNLOCK | SQLITE_SHM_EXCLUSIVE);
    return false;
}

ProbeOutcome SqliteDeclarationStore::probe() {
    ProbeOutcome out;
    OpenResult open = ensureSchema();
    QueryOutcome q;
    if (open.status == StoreStatus::Ok) {
        // query runs ensureSchema again, which costs nothing once the schema is loaded, and
        // applies translation and every check.
        q = query(probeSql());
    } else {
        q.status = open.status;
        q.message = open.message;
    }
    // A writer that has begun a write transaction but not yet reached its commit holds the
    // reserved lock: reads still pass, but the database is being changed, so it is held as well.
    if (q.status == StoreStatus::Ok && writerActive()) {
        q.status = StoreStatus::Held;
        q.message = QStringLiteral("a write transaction is in progress");
    }
    switch (q.status) {
        case StoreStatus::Ok:
            out.result = ProbeResult::Readable;
            break;
        case StoreStatus::Held:
            out.result = ProbeResult::Held;
            out.message = QStringLiteral("The database \"%1\" is held by another program: %2")
                              .arg(file_, q.message);
            break;
        default:
            out.result = ProbeResult::Unreadable;
            out.message =
                QStringLiteral("The database \"%1\" cannot be read: %2").arg(file_, q.message);
            // A journal left by a writer that stopped mid-change: the pages may be half written,
            // and only a writer may restore them.
            if (q.message.contains(QStringLiteral("readonly database")) &&
                QFileInfo::exists(file_ + QStringLiteral("-journal")))
                out.message += QStringLiteral(
                    "; a journal left by an interrupted change is waiting: open the data in "
                    "OrvelPro once to restore it");
            break;
    }
    return out;
}

std::unique_ptr<DeclarationStore> OpenDeclarationStore(const QString& dataFolder) {
    // A folder recognised as Paradox data gets the Paradox store; any other folder, including an
    // empty one, gets SQLite. Nothing is opened here. An empty folder gives an empty path, which
    // the first use reports as no data folder being set.
    if (!dataFolder.isEmpty() && IsParadoxDataFolder(dataFolder))
        return std::make_unique<ParadoxDeclarationStore>(dataFolder);
    return std::make_unique<SqliteDeclarationStore>(
        dataFolder.isEmpty() ? QString() : QDir(dataFolder).filePath(kSqliteDatabaseFileName));
}

}  // namespace orvel
