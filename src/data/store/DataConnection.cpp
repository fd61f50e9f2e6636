/*
 * Opens the store on the data folder and probes it. ConnectData resolves the folder and replaces
 * the store. ProbeData asks that store, or reports Unreadable when there is none, and logs any
 * message.
 */
#include "DataConnection.h"

#include <QDir>
#include <QFileInfo>

#include "support/ErrorLog.h"
#include "support/OrvelProLocation.h"

namespace orvel {

bool DataConnection::ConnectData() {
    store_.reset();
    probeMessage_.clear();
    // The shared folder held the engine's lock file for OrvelPro's own engine; kept for engines
    // that need it.
    commonFolder_ = ReadOrvelProValue(QStringLiteral("CommonData"));
    // A non-empty override set by the caller takes the place of the UserData setting.
    QString folder =
        folderOverride_.isEmpty() ? ReadOrvelProValue(QStringLiteral("UserData")) : folderOverride_;
    // A path that is empty or not an existing directory counts as no folder. The empty folder is
    // still passed on, so the store then reports its own failure when probed.
    const bool exists = !folder.isEmpty() && QFileInfo(folder).isDir();
    if (!exists)
        folder.clear();
    dataFolder_ = folder;
    store_ = OpenDeclarationStore(folder);
    // The handler is applied again to each new store, because ConnectData discards the previous
    // one.
    if (progress_)
        store_->setProgressHandler(progress_);
    return exists;
}

int DataConnection::ProbeData() {
    ProbeOutcome outcome;
    if (store_) {
        outcome = store_->probe();
    } else {
        outcome.result = ProbeResult::Unreadable;
        outcome.message = QStringLiteral("No data folder is set");
    }
    probeMessage_ = outcome.message;
    if (!probeMessage_.isEmpty())
        WriteErrorLog(probeMessage_);
    // The enum's explicit values 0, 1 and 2 are the codes the header documents.
    return static_cast<int>(outcome.result);
}

}  // namespace orvel
