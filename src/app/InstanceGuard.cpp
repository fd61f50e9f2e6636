#include "InstanceGuard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <unistd.h>

namespace orvel {

namespace {
// The user's own runtime folder when the session has one; otherwise a folder of the user's own
// under the temporary folder, so that no other user can put a lock or socket in the way.
QString GuardFolder() {
    if (qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (!runtime.isEmpty())
            return runtime;
    }
    const uint uid = ::getuid();
    const QString own =
        QDir(QDir::tempPath()).filePath(QStringLiteral("orvel-reports-%1").arg(uid));
    QDir().mkpath(own);
    QFile::setPermissions(own,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QFileInfo info(own);
    if (info.isDir() && !info.isSymLink() && info.ownerId() == uid)
        return own;
    return QDir::tempPath();
}
}  // namespace

QString InstanceName() {
    const QByteArray custom = qgetenv("ORVEL_REPORTS_INSTANCE");
    if (!custom.isEmpty())
        return QString::fromLocal8Bit(custom);
    return QStringLiteral("OrvelReports-%1").arg(static_cast<qulonglong>(::getuid()));
}

InstanceGuard::InstanceGuard(const QString& name) : name_(name) {}

InstanceGuard::~InstanceGuard() {
    if (server_)
        server_->close();
    if (lock_)
        lock_->unlock();
}

QString InstanceGuard::lockPath() const {
    return QDir(GuardFolder()).filePath(name_ + QStringLiteral(".lock"));
}

QString InstanceGuard::socketPath() const {
    return QDir(GuardFolder()).filePath(name_ + QStringLiteral(".socket"));
}

bool InstanceGuard::acquire() {
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: only a lock whose process is gone is taken over.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return true;
    lock_.reset();
    return false;
}

bool InstanceGuard::notifyRunningCopy(int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    if (!socket.waitForConnected(timeoutMs))
        return false;  // no window there yet: nothing is sent
    socket.write(kFocusRequest);
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

bool InstanceGuard::listen(std::function<void()> onFocusRequest) {
    if (!lock_)
        return false;
    onFocus_ = std::move(onFocusRequest);
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath()))
        return false;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = server_->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                // One line per request; anything else is ignored.
                while (s->canReadLine())
                    if (s->readLine(64) == kFocusRequest && onFocus_)
                        onFocus_();
                if (s->bytesAvailable() > 64)
                    s->abort();
            });
        }
    });
    return true;
}

}  // namespace orvel
