#pragma once

#include <QHash>
#include <QString>
#include <mutex>

#include "DeclarationStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace orvel {

// The SQLite engine: one database file opened read-only. Every statement is checked before it
// runs: one statement only (no tail), read-only as the engine judges it, and allowed by an
// authorizer that admits reading and the report functions and nothing else (no ATTACH, PRAGMA,
// transactions, engine-specific functions). The connection also has query_only set, extensions
// off and no room for attached databases.
class SqliteDeclarationStore final : public DeclarationStore {
public:
    // busyTimeoutMs: how long a read waits for a writer's lock before the store reports Held.
    explicit SqliteDeclarationStore(const QString& databaseFile, int busyTimeoutMs = 200);
    ~SqliteDeclarationStore() override;
    SqliteDeclarationStore(const SqliteDeclarationStore&) = delete;
    SqliteDeclarationStore& operator=(const SqliteDeclarationStore&) = delete;

    QString location() const override { return file_; }
    ProbeOutcome probe() override;
    QueryOutcome query(const QString& dialectSql) override;
    QueryOutcome readRows(const QString& table, const QStringList& keyFields,
                          const QVariantList& keyValues) override;
    const Schema& schema() override;
    void interrupt() override;

    // Runs SQL written for SQLite itself, under the same checks as every query. columns, when
    // given, names each result column and its type (the translator knows them); otherwise the
    // engine's names and the declared types of the source columns are used.
    QueryOutcome runEngineSql(const QString& sql, const QVector<ColumnInfo>* columns = nullptr);

    // The probe text in the system's dialect, as the data module writes it.
    static QString probeSql();

    // Closes the connection; the next use opens it again.
    void close();

private:
    struct OpenResult {
        StoreStatus status = StoreStatus::Ok;
        QString message;
    };
    OpenResult ensureOpen();
    OpenResult ensureSchema();
    QueryOutcome runPrepared(sqlite3_stmt* stmt, const QVector<ColumnInfo>* columns);
    StoreStatus classify(int code) const;
    bool writerActive();  // another connection holds the reserved (write) lock
    static int authorize(void* self, int action, const char*, const char*, const char*,
                         const char*);

    QString file_;
    int busyTimeoutMs_;
    sqlite3* db_ = nullptr;
    std::mutex interruptMutex_;         // guards `interruptible_` against close()
    sqlite3* interruptible_ = nullptr;  // db_ once open, for interrupt() from other threads
    bool internal_ = false;             // the store's own schema reads may use PRAGMA
    bool schemaLoaded_ = false;
    Schema schema_;
    QHash<QString, sqlite3_stmt*> cached_;  // table reads by key, prepared once
};

}  // namespace orvel
