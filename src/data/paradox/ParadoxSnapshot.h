#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>

namespace orvel {

// Progress of a snapshot build: the table being read, records read so far and in all tables to
// read; a last call with an empty table name when all are read. Return false to stop the build (it
// then ends with message "stopped" and changes nothing).
using SnapshotProgress = std::function<bool(const QString& table, qint64 done, qint64 total)>;

// A copy of a Paradox data folder's eight tables as one SQLite file in a cache folder, kept for
// the SQLite engine to read. A table is read again only when its files (.db, .mb) changed in size
// or time since the last build. A build goes into a temporary file that replaces the snapshot in
// one rename, so a reader sees the old snapshot or the new one, never a part. The data folder is
// only read.
class ParadoxSnapshot {
public:
    // cacheFolder: where the snapshots of all data folders live (one subfolder per data folder).
    ParadoxSnapshot(const QString& dataFolder, const QString& cacheFolder);

    // The default cache folder: the user's cache location, "paradox" below it.
    static QString defaultCacheFolder();

    QString snapshotFile() const { return snapshotFile_; }

    struct Result {
        bool ok = false;
        QString message;        // what failed
        QStringList rebuilt;    // tables read again in this refresh
        bool replaced = false;  // the snapshot file was replaced
    };

    // Brings the snapshot up to date with the folder. stop, when set from another thread, ends a
    // build early (as does progress returning false).
    Result refresh(const SnapshotProgress& progress = {}, const std::atomic<bool>* stop = nullptr);

private:
    QString dataFolder_;
    QString folder_;
    QString snapshotFile_;
    QString manifestFile_;
};

}  // namespace orvel
