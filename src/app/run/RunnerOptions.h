#pragma once

// The command line of orvel-report-run: its options, their checks and its help text.

#include <QDate>
#include <QString>
#include <QStringList>

namespace orvel {

// Exit codes of the runner.
namespace runnerexit {
inline constexpr int kDone = 0;
inline constexpr int kNoRows = 1;
inline constexpr int kRefused = 2;     // refused or bad input: the reason on standard error
inline constexpr int kDataFailed = 3;  // data unreachable, held, or a failed query (logged)
}  // namespace runnerexit

enum class OutputFormat { Pdf, Text, Xls, Xlsx, Unknown };

// The format an output file takes from its extension (any letter case).
OutputFormat OutputFormatOf(const QString& path);

struct RunnerOptions {
    QString report;         // a definition file or a report name in the library
    QString dataFolder;     // --data: in place of OrvelPro's UserData
    QString libraryFolder;  // --library: in place of Reports/ beside the program
    bool hasWhere = false;  // --where given (an empty condition is refused as no condition)
    QString where;
    QStringList outputs;  // --out, in order
    bool stats = false;
    bool printSql = false;
    bool due = false;
    QDate dueDay;    // --due's day (today when not given)
    QString outDir;  // --out-dir; with --due and without it, the schedule folder's day folders
    bool catchUp = false;  // --catch-up: with --due, also the days missed since the last one done
    bool enableSchedule = false;   // --enable-schedule
    bool disableSchedule = false;  // --disable-schedule
    QDate today;                   // --today: the day the date periods of the parameters count from
    bool help = false;
};

struct ParsedRunnerOptions {
    bool ok = false;
    QString error;  // why the command line is refused
    RunnerOptions options;
};

// Parses the arguments after the program name. `--name=value` and `--name value` both work;
// `--due` takes the following argument as its day only when it reads as yyyy-mm-dd. `systemDay`
// is the day `--due` without a day means.
ParsedRunnerOptions ParseRunnerOptions(const QStringList& arguments, const QDate& systemDay);

// What --help prints.
QString RunnerHelpText();

}  // namespace orvel
