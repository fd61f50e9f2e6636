#pragma once

#include <QString>
#include <memory>

#include "DeclarationStore.h"

namespace orvel {

// OrvelPro's data location and the store opened on it, as the data module uses them before any
// data access: ConnectData finds the folder, ProbeData tells readable, held and unreadable apart.
class DataConnection {
public:
    // Re-reads OrvelPro's "UserData" (the data folder) and "CommonData" (the shared folder) and
    // drops whatever store was open. The folder becomes empty when no such directory exists.
    // True when the data folder exists.
    bool ConnectData();

    // A data folder given by the caller (the command-line runner's --data) in place of OrvelPro's
    // "UserData"; empty goes back to OrvelPro's value.
    void setDataFolderOverride(const QString& folder) { folderOverride_ = folder; }

    // Where each store opened by ConnectData reports long preparation work (the snapshot of a
    // Paradox folder).
    void setProgressHandler(StoreProgress progress) { progress_ = std::move(progress); }

    // 0 readable, 1 held by another program (OrvelPro at work), 2 unreadable. A failure message
    // (also the one of the held state) is written to the error log and kept.
    int ProbeData();

    // The store on the data folder; null before the first ConnectData.
    DeclarationStore* store() const { return store_.get(); }
    QString dataFolder() const { return dataFolder_; }
    QString commonFolder() const { return commonFolder_; }
    QString lastProbeMessage() const { return probeMessage_; }

private:
    QString folderOverride_;
    QString dataFolder_;
    QString commonFolder_;
    QString probeMessage_;
    std::unique_ptr<DeclarationStore> store_;
    StoreProgress progress_;
};

}  // namespace orvel
