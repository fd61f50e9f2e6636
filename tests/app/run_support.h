#pragma once

// Helpers of the run tests: a demo declaration database shared by the test program, direct SQL
// over its file, and orvel-report-run started as a process.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <vector>

namespace orvel::test {

// A demo database of 1000 declarations (seed 5), written once per test program.
QString RunDemoFolder();
QString RunDemoFile();
// A fresh copy of it, for tests that hold or damage the file.
QString CopyOfRunDemoFolder();

// Rows of a query run straight on the SQLite file, as texts (null as empty).
std::vector<QStringList> SqlRows(const QString& file, const QString& sql);
// The first value of the first row as a number (0 for none or null).
double SqlNumber(const QString& file, const QString& sql);

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs orvel-report-run with the arguments; the error log goes to `home` (ORVEL_REPORTS_HOME),
// the settings to a folder of their own, the locale is C.
ToolRun RunReportTool(const QStringList& arguments, const QString& home);

// The program folder of the tools (the build's bin/).
QString ToolFolder();

}  // namespace orvel::test
