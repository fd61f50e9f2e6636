#pragma once

#include <QString>

namespace orvel {

// The program's folder: where errorlog.txt, Reports/, locales/ and the help file live. The folder
// of the executable, unless ORVEL_REPORTS_HOME names another one (tests, packaging).
QString ProgramFolder();

// The folder joined with a file name.
QString ProgramFile(const QString& fileName);

// The help file: the program's name with ".pdf" in the given folder; empty when it does not exist.
QString HelpFilePathIn(const QString& folder, const QString& programName);
QString HelpFilePath();

// Asks the system to open the help file with its associated program; does nothing without one.
// Returns whether it asked.
bool OpenHelp();

}  // namespace orvel
