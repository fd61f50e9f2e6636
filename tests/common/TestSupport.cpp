/*
 * All settings helpers share one function-local temporary folder, created on first use and deleted
 * at process exit; IsolateSettings points the settings store at it.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include "support/SettingsStore.h"

namespace orvel::test {

namespace {
QTemporaryDir& SettingsDir() {
    static QTemporaryDir dir;
    return dir;
}
}  // namespace

void IsolateSettings() {
    UseSettingsFolder(SettingsDir().path());
}

QString SettingsFolder() {
    return SettingsDir().path();
}

void ClearSettings() {
    QDir dir(SettingsDir().path());
    dir.removeRecursively();
    // Recreated after removal so the folder the stores point at exists again.
    QDir().mkpath(SettingsDir().path());
}

QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure.
    return f.write(bytes) == bytes.size();
}

}  // namespace orvel::test
