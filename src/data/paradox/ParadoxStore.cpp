#include "ParadoxStore.h"

#include <QDir>

#include "ParadoxFolder.h"
#include "data/store/SqliteStore.h"

namespace orvel {

namespace {

// The engine's own words for a folder another program's session holds; the data module reads
// this text as OrvelPro holding the data.
const char* const kControlledText = "Directory is controlled by other .NET file";

QueryOutcome Failure(StoreStatus status, const QString& message) {
    QueryOutcome out;
    out.status = status;
    out.message = message;
    return out;
}

}  // namespace

ParadoxDeclarationStore::ParadoxDeclarationStore(const QString& dataFolder,
                                                 const QString& cacheFolder)
    : folder_(dataFolder), snapshot_(dataFolder, cacheFolder) {
    sqlite_ = std::make_unique<SqliteDeclarationStore>(snapshot_.snapshotFile());
}

ParadoxDeclarationStore::~ParadoxDeclarationStore() = default;

StoreStatus ParadoxDeclarationStore::refresh(QString* message) {
    const QString lock = FindEngineLockFile(folder_);
    if (!lock.isEmpty()) {
        *message = QStringLiteral(
                       "%1: the data folder \"%2\" holds the lock file %3 of a program "
                       "working on its tables")
                       .arg(QLatin1String(kControlledText), folder_, lock);
        return StoreStatus::Held;
    }
    stop_ = false;
    const ParadoxSnapshot::Result r = snapshot_.refresh(progress_, &stop_);
    lastRebuilt_ = r.rebuilt;
    if (!r.ok) {
        *message = r.message;
        return StoreStatus::Failed;
    }
    if (r.replaced)
        sqlite_->close();  // the next use opens the new snapshot
    fresh_ = true;
    return StoreStatus::Ok;
}

StoreStatus ParadoxDeclarationStore::ensureFresh(QString* message) {
    return fresh_ ? StoreStatus::Ok : refresh(message);
}

ProbeOutcome ParadoxDeclarationStore::probe() {
    ProbeOutcome out;
    QString message;
    switch (refresh(&message)) {
        case StoreStatus::Ok:
            break;
        case StoreStatus::Held:
            out.result = ProbeResult::Held;
            out.message = message;
            return out;
        default:
            fresh_ = false;
            out.result = ProbeResult::Unreadable;
            out.message = message;
            return out;
    }
    out = sqlite_->probe();
    return out;
}

QueryOutcome ParadoxDeclarationStore::query(const QString& dialectSql) {
    QString message;
    const StoreStatus s = ensureFresh(&message);
    if (s != StoreStatus::Ok)
        return Failure(s, message);
    return sqlite_->query(dialectSql);
}

QueryOutcome ParadoxDeclarationStore::readRows(const QString& table, const QStringList& keyFields,
                                               const QVariantList& keyValues) {
    QString message;
    const StoreStatus s = ensureFresh(&message);
    if (s != StoreStatus::Ok)
        return Failure(s, message);
    return sqlite_->readRows(table, keyFields, keyValues);
}

const Schema& ParadoxDeclarationStore::schema() {
    QString message;
    if (ensureFresh(&message) != StoreStatus::Ok)
        return empty_;
    return sqlite_->schema();
}

void ParadoxDeclarationStore::interrupt() {
    stop_ = true;
    sqlite_->interrupt();
}

}  // namespace orvel
