#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace orvel {

namespace {
QString ExecutablePath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}
}  // namespace

QString ProgramFolder() {
    const QString home = qEnvironmentVariable("ORVEL_REPORTS_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(home);
    return QFileInfo(ExecutablePath()).absolutePath();
}

QString ProgramFile(const QString& fileName) {
    return QDir(ProgramFolder()).filePath(fileName);
}

QString HelpFilePathIn(const QString& folder, const QString& programName) {
    const QString path = QDir(folder).filePath(programName + QStringLiteral(".pdf"));
    return QFileInfo(path).isFile() ? path : QString();
}

QString HelpFilePath() {
    return HelpFilePathIn(ProgramFolder(), QFileInfo(ExecutablePath()).completeBaseName());
}

bool OpenHelp() {
    const QString path = HelpFilePath();
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace orvel
