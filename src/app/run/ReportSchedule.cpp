/*
 * Works out which days a scheduled run must handle and which library reports fall due on each,
 * then drives a runner and clock supplied by the caller over them. RunSchedule asks DaysToRun for
 * the days not yet marked done; ScheduleTarget::isDone looks for the day's marker file. For each
 * such day it creates the folder, runs every due report and appends one log line per report. It
 * writes the day's marker last. A day is marked done only after all its reports ran and none
 * failed on its data, so a later run repeats a day that stopped early or hit a data failure.
 */
#include "ReportSchedule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "app/run/RunnerOptions.h"
#include "definitions/DefinitionReader.h"
#include "definitions/ReportLibrary.h"
#include "support/Messenger.h"
#include "support/SettingsStore.h"

namespace orvel {

namespace {

// Second-resolution text shared by every log line and by the marker body, so both read the same
// way.
QString Stamp(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// Flattens a reason so each log entry stays on one line: CRLF pairs become one space, lone line
// breaks become spaces, and simplified() collapses runs of whitespace and trims the ends.
QString OneLine(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.simplified();
}

// Opens the log in append mode on each call and closes it when `log` leaves scope. Returns true
// only when every byte of the joined lines plus a final newline was written, so a short write
// counts as a failure.
bool AppendLines(const QString& folder, const QStringList& lines) {
    QFile log(QDir(folder).filePath(kScheduleLogName));
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return false;
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    return log.write(bytes) == bytes.size();
}

// QSaveFile writes to a temporary file and commit() puts it in place only on success. isDone
// checks only that the marker exists, not its text.
bool WriteMarker(const QString& folder, const QDate& day, const QDateTime& when) {
    QSaveFile marker(QDir(folder).filePath(DayMarkerName(day)));
    if (!marker.open(QIODevice::WriteOnly))
        return false;
    marker.write(QStringLiteral("done %1\n").arg(Stamp(when)).toUtf8());
    return marker.commit();
}

}  // namespace

// An invalid day is never due. The quarterly test (month - 1) % 3 == 0 holds for months 1, 4, 7
// and 10: April gives 3 % 3 == 0, May gives 4 % 3 == 1. Weekly relies on Qt numbering Monday as
// day 1.
bool IsReportDue(int frequency, const QDate& day) {
    if (!day.isValid())
        return false;
    const bool first = day.day() == 1;
    switch (frequency) {
        case 0:
            return true;
        case 1:
            return day.dayOfWeek() == Qt::Monday;
        case 2:
            return first;
        case 3:
            return first && (day.month() - 1) % 3 == 0;
        case 4:
            return first && (day.month() == 1 || day.month() == 7);
        case 5:
            return first && day.month() == 1;
        default:
            return false;
    }
}

// Keeps the order ScanReportFiles returns. A file that does not parse is skipped without a
// message, so a broken definition is never due.
QStringList DueReportFiles(const QString& libraryFolder, const QDate& day) {
    QStringList due;
    for (const QString& file : ScanReportFiles(libraryFolder)) {
        const std::optional<ReportDefinition> definition =
            ParseDefinition(ReadDefinitionFile(file));
        if (definition && IsReportDue(definition->freq, day))
            due << file;
    }
    return due;
}

// Caption plus ISO day, so outputs of several days can share one --out-dir folder without
// overwriting each other.
QString ScheduledOutputName(const QString& reportFile, const QDate& day) {
    return QStringLiteral("%1 %2.pdf")
        .arg(ReportCaption(QFileInfo(reportFile).fileName()), day.toString(Qt::ISODate));
}

QString DefaultScheduleFolder() {
    return QDir(QDir::homePath()).filePath(QStringLiteral("Отчеты OrvelPro"));
}

// The settings key is held only for the read, inside the inner block. An empty or whitespace-only
// setting gives the default. A bare "~" or a leading "~/" is expanded against the home folder. Any
// other value, relative or absolute, is returned unchanged.
QString ScheduleFolder() {
    QString folder;
    {
        ScopedSettingsKey key(kSettingsKeyPath);
        folder = ReadStrSetting(kScheduleFolderSetting, QString()).trimmed();
    }
    if (folder.isEmpty())
        return DefaultScheduleFolder();
    if (folder == QLatin1String("~"))
        return QDir::homePath();
    if (folder.startsWith(QLatin1String("~/")))
        return QDir(QDir::homePath()).filePath(folder.mid(2));
    return folder;
}

// Stores the text as given; ScheduleFolder trims it and expands "~" when reading.
void SetScheduleFolder(const QString& folder) {
    ScopedSettingsKey key(kSettingsKeyPath);
    WriteStrSetting(kScheduleFolderSetting, folder);
}

// The name carries the day, so when every day shares one --out-dir folder each day still has its
// own marker.
QString DayMarkerName(const QDate& day) {
    return QStringLiteral("orvel-reports-due %1.done").arg(day.toString(Qt::ISODate));
}

// A non-empty outDir is used for every day; otherwise each day gets its own ISO-named sub-folder
// of baseFolder.
QString ScheduleTarget::folderFor(const QDate& day) const {
    if (!outDir.isEmpty())
        return outDir;
    return QDir(baseFolder).filePath(day.toString(Qt::ISODate));
}

// A day counts as done only when its marker exists as a regular file in that day's folder; a
// directory of that name does not count.
bool ScheduleTarget::isDone(const QDate& day) const {
    return QFileInfo(QDir(folderFor(day)).filePath(DayMarkerName(day))).isFile();
}

// Catch-up walks back from yesterday, at most kCatchUpDays days, and stops at the first day found
// done; the run then starts the day after it. If none is done, `first` stays today, so a first run
// never back-fills. Example: today is the 10th and the 7th is done: the walk stops at back 3,
// first is the 8th, and the days are 8, 9 and 10, minus any already done.
QList<QDate> DaysToRun(const QDate& today, bool catchUp,
                       const std::function<bool(const QDate&)>& isDone) {
    QList<QDate> days;
    if (!today.isValid())
        return days;
    QDate first = today;
    if (catchUp) {
        for (int back = 1; back <= kCatchUpDays; ++back) {
            const QDate day = today.addDays(-back);
            if (isDone(day)) {
                first = day.addDays(1);
                break;
            }
        }
    }
    for (QDate day = first; day <= today; day = day.addDays(1)) {
        if (!isDone(day))
            days << day;
    }
    return days;
}

// Only kDone shows counts, with seconds at two decimals, so 1.5 prints as 1.50. kNoRows and every
// other code show the flattened reason.
QString ScheduleLogLine(const QDateTime& when, const QDate& day, const QString& report,
                        const ScheduledReportResult& result) {
    QString outcome;
    if (result.exitCode == runnerexit::kDone)
        outcome = QStringLiteral("%1 rows | %2 pages | %3 s")
                      .arg(result.rows)
                      .arg(result.pages)
                      .arg(QString::number(result.seconds, 'f', 2));
    else if (result.exitCode == runnerexit::kNoRows)
        outcome = QStringLiteral("no rows: %1").arg(OneLine(result.reason));
    else
        outcome =
            QStringLiteral("failed (exit %1): %2").arg(result.exitCode).arg(OneLine(result.reason));
    return QStringLiteral("%1 | %2 | %3 | %4")
        .arg(Stamp(when), day.toString(Qt::ISODate), report, outcome);
}

QString ScheduleNoteLine(const QDateTime& when, const QDate& day, const QString& text) {
    return QStringLiteral("%1 | %2 | %3").arg(Stamp(when), day.toString(Qt::ISODate), text);
}

// Returns the highest exit code seen, which relies on the runnerexit codes rising with severity. A
// folder that cannot be created ends the whole run at once. A log or marker failure raises the
// code to at least kRefused and the run carries on.
int RunSchedule(const ScheduleRequest& request, const ScheduledReportRunner& runReport,
                const ScheduleClock& clock, Messenger& messenger) {
    const ScheduleTarget& target = request.target;
    const QList<QDate> days = DaysToRun(request.today, request.catchUp,
                                        [&target](const QDate& day) { return target.isDone(day); });
    // When nothing is left to run, even with catch-up, the message names only today's folder and
    // marker.
    if (days.isEmpty()) {
        messenger.information(
            QStringLiteral("The reports of %1 are done already in %2; delete \"%3\" there to run "
                           "the day again.")
                .arg(request.today.toString(Qt::ISODate),
                     QDir::toNativeSeparators(target.folderFor(request.today)),
                     DayMarkerName(request.today)));
        return runnerexit::kDone;
    }
    int code = runnerexit::kDone;
    for (const QDate& day : days) {
        const QString folder = target.folderFor(day);
        // mkpath also succeeds when the folder already exists. A failure stops all later days, but
        // days already handled keep their markers.
        if (!QDir().mkpath(folder)) {
            messenger.error(QStringLiteral("Cannot create the folder %1")
                                .arg(QDir::toNativeSeparators(folder)));
            return std::max(code, runnerexit::kRefused);
        }
        const QString logPath = QDir(folder).filePath(kScheduleLogName);
        // Each line is written at once, so a run that stops half-way still leaves its lines.
        auto log = [&](const QString& line) {
            if (!AppendLines(folder, {line})) {
                messenger.error(QStringLiteral("Cannot write the log %1")
                                    .arg(QDir::toNativeSeparators(logPath)));
                code = std::max(code, runnerexit::kRefused);
            }
        };
        // Due reports are worked out per day, so a catch-up that spans a Monday picks up weekly
        // reports only for that Monday.
        const QStringList due = DueReportFiles(request.library, day);
        bool dataFailed = false;
        // A day with nothing due still gets a log line and, further down, its marker.
        if (due.isEmpty()) {
            log(ScheduleNoteLine(clock(), day, QStringLiteral("no report is due")));
            messenger.information(
                QStringLiteral("No report of %1 is due on %2.")
                    .arg(QDir::toNativeSeparators(request.library), day.toString(Qt::ISODate)));
        }
        for (const QString& file : due) {
            const QString caption = ReportCaption(QFileInfo(file).fileName());
            const QString output = QDir(folder).filePath(ScheduledOutputName(file, day));
            // The day is passed on so the runner can count date periods from it rather than from
            // the real today.
            const ScheduledReportResult result = runReport(file, output, day);
            log(ScheduleLogLine(clock(), day, caption, result));
            if (result.exitCode == runnerexit::kDone)
                messenger.information(QStringLiteral("%1: %2").arg(caption, output));
            else
                messenger.information(
                    QStringLiteral("%1: exit code %2").arg(caption).arg(result.exitCode));
            // Data failures are tracked apart from `code`, because `code` also rises for no rows
            // or refusals, and those still let the day be marked.
            dataFailed = dataFailed || result.exitCode == runnerexit::kDataFailed;
            code = std::max(code, result.exitCode);
        }
        // Only a data failure holds back the marker. A day whose reports were refused or had no
        // rows is marked done and is not tried again.
        if (dataFailed) {
            log(ScheduleNoteLine(clock(), day,
                                 QStringLiteral("not marked done: the data failed, a later run "
                                                "tries the day again")));
        } else if (!WriteMarker(folder, day, clock())) {
            messenger.error(
                QStringLiteral("Cannot write the marker %1")
                    .arg(QDir::toNativeSeparators(QDir(folder).filePath(DayMarkerName(day)))));
            code = std::max(code, runnerexit::kRefused);
        }
    }
    return code;
}

}  // namespace orvel
