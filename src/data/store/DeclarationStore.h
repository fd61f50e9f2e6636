#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "RowSet.h"
#include "Schema.h"

namespace orvel {

// What the probe of a data location found.
enum class ProbeResult {
    Readable = 0,    // the probe query ran
    Held = 1,        // another process holds the database with a write lock (OrvelPro at work)
    Unreadable = 2,  // missing, not a database, no permission, corrupt, no decl table, ...
};

struct ProbeOutcome {
    ProbeResult result = ProbeResult::Unreadable;
    QString message;  // the engine's message for the error log; empty when readable
};

// How a query or table read ended.
enum class StoreStatus {
    Ok,
    Refused,  // not one read-only SELECT, or not valid in the dialect (message and position)
    Held,     // the database is locked by a writer
    Failed,   // any other engine failure
};

struct QueryOutcome {
    StoreStatus status = StoreStatus::Ok;
    QString message;         // the engine's or translator's message when not Ok
    int errorPosition = -1;  // for Refused dialect texts: 0-based offset into the text
    RowSet rows;

    bool ok() const { return status == StoreStatus::Ok; }
};

// Progress of long preparation work of a store (a Paradox folder's snapshot build): what is being
// read, units done and in all. Returning false stops the work.
using StoreProgress = std::function<bool(const QString& what, qint64 done, qint64 total)>;

// The declaration database as the program sees it: read only, queried in the system's own SQL
// dialect, tables read by their link keys. Engines: the SQLite file of a data folder (below);
// further engines implement the same interface.
class DeclarationStore {
public:
    virtual ~DeclarationStore() = default;

    // Where the store reads from (a file or folder path), for messages and the error log.
    virtual QString location() const = 0;

    // Runs the probe query ("the newest declaration") and classifies the outcome.
    virtual ProbeOutcome probe() = 0;

    // Runs one SELECT statement written in the system's dialect (concatenation with "+", dates as
    // 'dd.mm.yyyy' text, True/False, ...). Anything but one read-only SELECT is refused before it
    // reaches the engine.
    virtual QueryOutcome query(const QString& dialectSql) = 0;

    // The rows of one table whose first key fields equal the values, ordered by all key fields:
    // readRows("goods", {"declid", "number"}, {1042}) gives the goods lines of declaration 1042
    // in line order. An empty value list reads the whole table in key order.
    virtual QueryOutcome readRows(const QString& table, const QStringList& keyFields,
                                  const QVariantList& keyValues) = 0;

    // The tables and columns; empty until the database could be opened.
    virtual const Schema& schema() = 0;

    // Asks a query running on another thread to stop; it then ends as Failed. Safe from any
    // thread; nothing happens when no query runs. Engines that cannot stop a query ignore it.
    virtual void interrupt() {}

    // The engine's name: "sqlite" or "paradox".
    virtual QString engine() const { return QStringLiteral("sqlite"); }

    // Where long preparation work reports its progress; stores without such work ignore it.
    virtual void setProgressHandler(StoreProgress) {}
};

// The file name the SQLite engine looks for in a data folder.
inline const QString kSqliteDatabaseFileName = QStringLiteral("declarations.sqlite");

// A store over a data folder (the folder holding the database), its engine chosen by the folder:
// one holding decl.db is read as Paradox tables, any other as the SQLite file. The database is
// opened lazily; a folder without a readable database gives a store whose probe says Unreadable.
std::unique_ptr<DeclarationStore> OpenDeclarationStore(const QString& dataFolder);

}  // namespace orvel
