/*
 * Decides where the program's user files and read-only shared files live, and resolves file names
 * against them. ProgramLayoutFor chooses among the home-variable, build-tree and installed
 * layouts. In the installed case it also creates the user folder and seeds its library.
 * CurrentProgramLayout caches the result per value of ORVEL_REPORTS_HOME. ProgramDataFile and
 * HelpFilePath look in the user folder first, then the share folder.
 */
#include "ProgramPaths.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#ifndef ORVEL_INSTALLED_SHARE
// Relative to the executable's folder; a build can override it with its own definition.
#define ORVEL_INSTALLED_SHARE "../share/orvel-reports"
#endif

namespace orvel {

namespace {

const QString kUserFolderName = QStringLiteral("orvel-reports");
const QString kLibraryName = QStringLiteral("Reports");

QString ExecutablePath() {
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without an application object, the path comes from the /proc link, resolved to the real
    // file.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// The program's own name, also when a test or a tool asks: the help file is "orvel-reports.pdf"
// for the window, named after the executable otherwise.
QString ProgramName() {
    return QFileInfo(ExecutablePath()).completeBaseName();
}

}  // namespace

bool CopySampleLibrary(const QString& sampleLibrary, const QString& userFolder) {
    const QDir target(QDir(userFolder).filePath(kLibraryName));
    // An existing Reports folder, even an empty one, stops the copy, and so does a failed mkpath.
    if (target.exists() || !QDir().mkpath(target.path()))
        return false;
    bool copied = false;
    const QDir samples(sampleLibrary);
    for (const QString& name : samples.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
        if (QFile::copy(samples.filePath(name), target.filePath(name))) {
            // Installed files are read-only; the user's copies are theirs to edit.
            QFile::setPermissions(target.filePath(name), QFile::ReadOwner | QFile::WriteOwner |
                                                             QFile::ReadGroup | QFile::ReadOther);
            // Failed copies are skipped silently; the result is true as soon as one file arrives.
            copied = true;
        }
    }
    return copied;
}

ProgramLayout ProgramLayoutFor(const QString& executableFolder, const QString& home,
                               const QString& userDataBase, const QString& installedShare) {
    ProgramLayout layout;
    // "installed" means only that the share folder exists next to the executable. For example,
    // /opt/x/bin with "../share/orvel-reports" gives /opt/x/share/orvel-reports.
    const QString share = QDir::cleanPath(QDir(executableFolder).filePath(installedShare));
    layout.installed = QFileInfo(share).isDir();
    // The home variable wins over both other layouts. It is used even when the folder does not
    // exist, and nothing is created or copied for it.
    if (!home.isEmpty()) {
        layout.folder = QDir::cleanPath(home);
        layout.shareFolder = layout.installed ? share : layout.folder;
        return layout;
    }
    // Without a share folder, or without a user data base, the executable's folder holds the
    // user's files.
    if (!layout.installed || userDataBase.isEmpty()) {
        layout.folder = QDir::cleanPath(executableFolder);
        layout.shareFolder = layout.installed ? share : layout.folder;
        return layout;
    }
    layout.folder = QDir::cleanPath(QDir(userDataBase).filePath(kUserFolderName));
    layout.shareFolder = share;
    // Creating and copying run on every layout computation. CopySampleLibrary returns early once
    // Reports exists, so later starts keep the user's library.
    QDir().mkpath(layout.folder);
    CopySampleLibrary(QDir(share).filePath(kLibraryName), layout.folder);
    return layout;
}

const ProgramLayout& CurrentProgramLayout() {
    // ORVEL_REPORTS_HOME is read on every call (tests set and clear it); the rest once.
    static ProgramLayout cached;
    static QString cachedFor;
    static bool ready = false;
    const QString home = qEnvironmentVariable("ORVEL_REPORTS_HOME");
    // Recomputing when the variable changes means the installed layout's folder creation and
    // sample copy can run again.
    if (!ready || cachedFor != home) {
        cached =
            ProgramLayoutFor(QFileInfo(ExecutablePath()).absolutePath(), home,
                             QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
                             QStringLiteral(ORVEL_INSTALLED_SHARE));
        cachedFor = home;
        ready = true;
    }
    return cached;
}

QString ProgramFolder() {
    return CurrentProgramLayout().folder;
}

QString ProgramFile(const QString& fileName) {
    return QDir(ProgramFolder()).filePath(fileName);
}

QString ProgramDataFile(const QString& fileName) {
    const ProgramLayout& layout = CurrentProgramLayout();
    const QString own = QDir(layout.folder).filePath(fileName);
    // Falls back to the user-folder path even when neither file exists, so callers get a path to
    // test or create rather than an empty string.
    if (QFileInfo::exists(own))
        return own;
    const QString shared = QDir(layout.shareFolder).filePath(fileName);
    return QFileInfo::exists(shared) ? shared : own;
}

QString HelpFilePathIn(const QString& folder, const QString& programName) {
    const QString path = QDir(folder).filePath(programName + QStringLiteral(".pdf"));
    return QFileInfo(path).isFile() ? path : QString();
}

QString HelpFilePath() {
    const ProgramLayout& layout = CurrentProgramLayout();
    const QString own = HelpFilePathIn(layout.folder, ProgramName());
    // Both lookups use the executable's base name, so a differently named executable looks for a
    // differently named PDF.
    return own.isEmpty() ? HelpFilePathIn(layout.shareFolder, ProgramName()) : own;
}

bool OpenHelp() {
    const QString path = HelpFilePath();
    if (path.isEmpty())
        return false;
    // False without a help file; otherwise the desktop service's own result.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

}  // namespace orvel
