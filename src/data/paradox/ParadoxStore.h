#pragma once

#include <atomic>
#include <memory>

#include "ParadoxSnapshot.h"
#include "data/store/DeclarationStore.h"

namespace orvel {

class SqliteDeclarationStore;

// The engine of a Paradox data folder (OrvelPro's own tables). The folder is mirrored into an
// SQLite snapshot in the cache folder (see ParadoxSnapshot) and every query runs there, through
// the same dialect translation and checks as on an SQLite data folder. The snapshot is brought up
// to date by each probe (the check before every run) and before the first query.
class ParadoxDeclarationStore final : public DeclarationStore {
public:
    // cacheFolder empty: the user's cache location.
    explicit ParadoxDeclarationStore(const QString& dataFolder,
                                     const QString& cacheFolder = QString());
    ~ParadoxDeclarationStore() override;

    QString location() const override { return folder_; }
    QString engine() const override { return QStringLiteral("paradox"); }
    ProbeOutcome probe() override;
    QueryOutcome query(const QString& dialectSql) override;
    QueryOutcome readRows(const QString& table, const QStringList& keyFields,
                          const QVariantList& keyValues) override;
    const Schema& schema() override;
    void interrupt() override;
    void setProgressHandler(StoreProgress progress) override { progress_ = std::move(progress); }

    QString snapshotFile() const { return snapshot_.snapshotFile(); }
    // The tables read again by the last refresh.
    QStringList lastRebuilt() const { return lastRebuilt_; }

private:
    // Held (a lock file), Failed (the folder cannot be mirrored) or Ok.
    StoreStatus refresh(QString* message);
    StoreStatus ensureFresh(QString* message);

    QString folder_;
    ParadoxSnapshot snapshot_;
    std::unique_ptr<SqliteDeclarationStore> sqlite_;
    StoreProgress progress_;
    std::atomic<bool> stop_{false};
    bool fresh_ = false;
    QStringList lastRebuilt_;
    Schema empty_;
};

}  // namespace orvel
