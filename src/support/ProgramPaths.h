#pragma once

#include <QString>

namespace orvel {

// Where the program keeps its files. Three layouts:
// - ORVEL_REPORTS_HOME names a folder: it holds everything (tests, portable set-ups).
// - The build tree (or any unpacked copy): the executable's folder holds everything.
// - Installed (<prefix>/bin with <prefix>/share/orvel-reports): the shared, read-only files (the
//   sample library, locales/, the help file) stay in share/orvel-reports; the user's own files
//   (Reports/, errorlog.txt) live in the user's data folder (~/.local/share/orvel-reports), whose
//   Reports/ is copied from the samples on the first start.
struct ProgramLayout {
    QString folder;       // the user's files: errorlog.txt, Reports/
    QString shareFolder;  // the read-only files: locales/, the help file, the sample Reports/
    bool installed = false;
};

// The layout for an executable folder, the value of ORVEL_REPORTS_HOME and the user's data
// folder base (~/.local/share); `installedShare` is the share folder relative to the executable's
// folder. Prepares the user's folder of an installed layout (see CopySampleLibrary).
ProgramLayout ProgramLayoutFor(const QString& executableFolder, const QString& home,
                               const QString& userDataBase, const QString& installedShare);

// The layout of this process (prepared once).
const ProgramLayout& CurrentProgramLayout();

// The folder of the user's files (errorlog.txt, Reports/).
QString ProgramFolder();

// The folder joined with a file name.
QString ProgramFile(const QString& fileName);

// A read-only file of the program (locales/, the help file): in the program's folder when it is
// there, else in the installed share folder; the program's folder's path when in neither.
QString ProgramDataFile(const QString& fileName);

// Copies the sample library's "*.xml" files into `userFolder`/Reports when that folder does not
// exist yet (a user who empties the library does not get the samples back). Returns whether it
// copied anything.
bool CopySampleLibrary(const QString& sampleLibrary, const QString& userFolder);

// The help file: the program's name with ".pdf" in the given folder; empty when it does not exist.
QString HelpFilePathIn(const QString& folder, const QString& programName);
// In the program's folder, else in the share folder.
QString HelpFilePath();

// Asks the system to open the help file with its associated program; does nothing without one.
// Returns whether it asked.
bool OpenHelp();

}  // namespace orvel
