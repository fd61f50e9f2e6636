#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QLocalServer;

namespace orvel {

// One running copy per user. A lock file in the user's runtime folder tells whether a copy runs
// (a lock left by a crashed copy is taken over); the running copy listens on a local socket once
// its window exists, and a second copy that reaches it sends one focus request. A copy still at
// its splash or data check has no socket yet, so the second copy sends nothing.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // `name` is per user, e.g. InstanceName().
    explicit InstanceGuard(const QString& name);
    ~InstanceGuard() override;

    // True when this is the only copy; the guard is then held until destruction.
    bool acquire();
    // For a second copy: sends the focus request to the running copy when it listens. True when
    // it was delivered.
    bool notifyRunningCopy(int timeoutMs = 1000);
    // The running copy's window exists: listen for focus requests (removing a socket left behind
    // by a crashed copy, which is safe while the lock is ours).
    bool listen(std::function<void()> onFocusRequest);

    QString lockPath() const;
    QString socketPath() const;

private:
    QString name_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<void()> onFocus_;
};

// "OrvelReports-<user id>", or the name in ORVEL_REPORTS_INSTANCE (tests run copies of their own).
QString InstanceName();

inline const QByteArray kFocusRequest = QByteArrayLiteral("focus\n");

}  // namespace orvel
