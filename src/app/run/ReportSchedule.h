#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace orvel {

class Messenger;

// Whether a report of the frequency (`freq`: 0 daily, 1 weekly, 2 monthly, 3 quarterly,
// 4 half-yearly, 5 yearly) is due on the day: daily every day, weekly on Mondays, monthly on the
// 1st, quarterly on 1 January, April, July and October, half-yearly on 1 January and July, yearly
// on 1 January. Unknown frequencies are never due.
bool IsReportDue(int frequency, const QDate& day);

// The report files of the library folder that are due on the day, in the library's order.
QStringList DueReportFiles(const QString& libraryFolder, const QDate& day);

// The file name a scheduled run writes: "<report name> <yyyy-mm-dd>.pdf".
QString ScheduledOutputName(const QString& reportFile, const QDate& day);

// The folder the scheduled runs write into, one sub-folder per day: the setting "ScheduleFolder"
// of the program's settings, "~/Отчеты OrvelPro" by default ("~/" stands for the home folder).
inline const QString kScheduleFolderSetting = QStringLiteral("ScheduleFolder");
QString DefaultScheduleFolder();
QString ScheduleFolder();
void SetScheduleFolder(const QString& folder);

// The log of a folder's scheduled runs and the marker of a day done in it.
inline const QString kScheduleLogName = QStringLiteral("orvel-reports-due.log");
QString DayMarkerName(const QDate& day);  // "orvel-reports-due <yyyy-mm-dd>.done"

// Where a day's reports go: `outDir` as it is when given (every day in one folder, the files
// carry the day), else the day's sub-folder "<yyyy-mm-dd>" of `baseFolder`.
struct ScheduleTarget {
    QString outDir;
    QString baseFolder;
    QString folderFor(const QDate& day) const;
    bool isDone(const QDate& day) const;
};

// How far back a catch-up looks for the last day done.
inline constexpr int kCatchUpDays = 31;

// The days a scheduled run works through, oldest first. Without catch-up: `today` unless it is
// done. With catch-up: the days after the last day done within kCatchUpDays before `today`, up to
// `today`, leaving out days done; when no day of that span is done (the first run), `today` alone.
QList<QDate> DaysToRun(const QDate& today, bool catchUp,
                       const std::function<bool(const QDate&)>& isDone);

// What one report of a scheduled run came to.
struct ScheduledReportResult {
    int exitCode = 0;  // runnerexit
    qint64 rows = 0;   // level-1 rows
    int pages = 0;
    double seconds = 0;
    QString reason;  // why it did not write its file
};

// One line of the log: "<when> | <day> | <report> | <rows> rows | <pages> pages | <s> s", or
// "<when> | <day> | <report> | no rows: <reason>" / "| failed (exit N): <reason>"; line breaks of
// the reason become spaces.
QString ScheduleLogLine(const QDateTime& when, const QDate& day, const QString& report,
                        const ScheduledReportResult& result);
// A line without a report: "<when> | <day> | <text>".
QString ScheduleNoteLine(const QDateTime& when, const QDate& day, const QString& text);

// Runs one report file into the output file for the day (its date periods count from it).
using ScheduledReportRunner = std::function<ScheduledReportResult(
    const QString& reportFile, const QString& output, const QDate& day)>;
using ScheduleClock = std::function<QDateTime()>;

struct ScheduleRequest {
    QString library;  // with its trailing separator
    ScheduleTarget target;
    QDate today;
    bool catchUp = false;
};

// The scheduled run: for each day of DaysToRun, every report due that day into the day's folder,
// one log line per report appended to the folder's log; the day gets its marker unless a report
// failed on its data (held or unreachable data is tried again by the next run). Returns the worst
// exit code (runnerexit).
int RunSchedule(const ScheduleRequest& request, const ScheduledReportRunner& runReport,
                const ScheduleClock& clock, Messenger& messenger);

}  // namespace orvel
