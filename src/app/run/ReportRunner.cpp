/*
 * Carries out the command-line report command in one of three ways: it switches the schedule timer
 * on or off, runs one report into its output files, or runs the due reports of a library through
 * RunSchedule. Each report goes through RunOne, which makes its own data module, print assembly
 * and parameter source, prepares and executes a ReportRun, then writes the outputs and an optional
 * JSON statistics line. Run statuses map to runner exit codes. A scoped clock sets the day from
 * which parameter date periods count.
 */
#include "ReportRunner.h"

#include <unistd.h>

#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include "app/run/ReportRun.h"
#include "app/run/ReportSchedule.h"
#include "app/run/ScheduleTimer.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "data/QueryBuilder.h"
#include "definitions/ReportLibrary.h"
#include "params/DatePeriod.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "print/engine/Output.h"
#include "print/export/PageExport.h"
#include "print/export/PreparedPageSource.h"
#include "print/export/SheetNames.h"
#include "support/AppSettings.h"
#include "support/Messenger.h"
#include "support/ProgramPaths.h"

namespace orvel {

namespace {

// A JSON string literal with its quotes.
QString JsonString(const QString& text) {
    // The text is wrapped in a one-element compact array and the brackets are cut off, e.g. a"b
    // becomes ["a\"b"] and then "a\"b".
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString Seconds(double s) {
    // Three decimals, e.g. 1.5 gives "1.500".
    return QString::number(s, 'f', 3);
}

int ExitCodeOf(RunStatus status) {
    switch (status) {
        case RunStatus::Done:
            return runnerexit::kDone;
        case RunStatus::NoRows:
            return runnerexit::kNoRows;
        case RunStatus::Refused:
            return runnerexit::kRefused;
        case RunStatus::DataFailed:
        // A data failure and a failed build share one exit code.
        case RunStatus::BuildFailed:
            return runnerexit::kDataFailed;
    }
    // Reached only for a value outside the enumeration.
    return runnerexit::kDataFailed;
}

// Passes every message on and keeps the last error or warning: the reason a scheduled report
// gives its log.
class ReasonKeepingMessenger : public Messenger {
public:
    explicit ReasonKeepingMessenger(Messenger& inner) : inner_(inner) {}
    MessageAnswer show(const QString& caption, const QString& text, MessageIcon icon,
                       MessageButtons buttons) override {
        // Errors and warnings are joined with "; ", e.g. A then B gives "A; B"; messages with
        // other icons are passed on but not kept.
        if (icon == MessageIcon::Error || icon == MessageIcon::Warning)
            reason_ = reason_.isEmpty() ? text : reason_ + QStringLiteral("; ") + text;
        return inner_.show(caption, text, icon, buttons);
    }
    const QString& reason() const { return reason_; }

private:
    Messenger& inner_;
    QString reason_;
};

// Moved over the target only when whole, so a failed write keeps the older file.
bool WriteTextFile(const QString& path, const QString& text, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    // A short write and a failed commit both report the file's error string; an uncommitted
    // QSaveFile discards its temporary file.
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

bool WriteOutput(const print::PreparedReport& report, const QString& path, const QString& sheetName,
                 QString* error) {
    // The format is chosen from the path alone; Unknown falls through to the error below.
    switch (OutputFormatOf(path)) {
        case OutputFormat::Pdf:
            return print::WritePdf(report, path, error);
        case OutputFormat::Text:
            return WriteTextFile(path, print::DumpText(report), error);
        case OutputFormat::Xls:
        case OutputFormat::Xlsx: {
            const sheet::PreparedPageSource pages(report);
            // A spreadsheet gets one sheet, named from the report caption and made unique against
            // an empty list of taken names.
            return sheet::ExportPagesToFile(pages, path, sheet::UniqueSheetName(sheetName, {}),
                                            error);
        }
        case OutputFormat::Unknown:
            break;
    }
    *error = QStringLiteral("unknown output format");
    return false;
}

// What a run of one report came to, for the schedule's log.
struct RunFigures {
    qint64 rows = 0;
    int pages = 0;
};

// One report from its file to its outputs.
int RunOne(const RunnerOptions& options, const QString& file, const QStringList& outputs,
           Messenger& messenger, const RunnerOutput& out, RunFigures* figures = nullptr) {
    // A fresh data module for each report, so runs in one schedule share no connection.
    Tdm dm(messenger);
    if (!options.dataFolder.isEmpty())
        dm.connection().setDataFolderOverride(QDir(options.dataFolder).absolutePath());
    // A Paradox folder's snapshot may take a while to build: a terminal sees how far it is.
    if (isatty(fileno(stderr)))
        dm.connection().setProgressHandler([](const QString& table, qint64 done, qint64 total) {
            if (table.isEmpty())
                std::fprintf(stderr, "\r\x1b[K");
            else
                std::fprintf(stderr, "\rReading the data folder: %s %d%%\x1b[K", qPrintable(table),
                             total > 0 ? int(done * 100 / total) : 0);
            std::fflush(stderr);
            return true;
        });

    print::PreparingHost host;
    print::PrintAssembly assembly(&host);
    // The assembly takes the host at construction and the host is attached to it afterwards; the
    // host holds the laid-out pages read further down.
    host.attach(&assembly);
    assembly.styleSheet = print::CreateBasicStyleSheet();
    assembly.settings = LoadAppSettings();
    print::ModuleDataSets levels(dm.master(), dm.detail(), dm.subDetail());
    // The data module's three levels are bound to the assembly, so the build reads the fetched
    // rows.
    levels.bind(assembly);

    ReportRun run(dm, assembly, messenger);
    // The fields, their defaults and the stored string, confirmed as the dialog would; the
    // declaration types are read from the store connected by the run's data check.
    StoredParameters stored(messenger, LoadFieldCatalogue(), assembly.settings.paramValue,
                            [&dm](const QString& sql, const auto& row) {
                                DeclarationStore* store = dm.store();
                                // The query answers false while no store is connected yet, since
                                // the store comes only with the run's data check.
                                return store && StoreParamQuery(*store)(sql, row);
                            });
    GivenCondition given(messenger, options.where);
    // --where replaces the stored parameters entirely; GivenCondition ignores the parameter fields
    // and string.
    RunParameterSource& parameters =
        options.hasWhere ? static_cast<RunParameterSource&>(given) : stored;

    const RunOutcome prepared = run.Prepare(file, parameters);
    if (prepared.status != RunStatus::Done) {
        // Only a non-empty reason is printed here; for the other endings a message has already
        // been told.
        if (!prepared.reason.isEmpty())
            messenger.error(prepared.reason);
        // The data module's messages name OrvelPro; say which folder the tool was given.
        if (prepared.status == RunStatus::DataFailed && !options.dataFolder.isEmpty())
            messenger.error(
                QStringLiteral("The data folder was %1")
                    .arg(QDir::toNativeSeparators(QDir(options.dataFolder).absolutePath())));
        // The probe's own finding names the database file and, where there is one, what to do.
        if (prepared.status == RunStatus::DataFailed &&
            !dm.connection().lastProbeMessage().isEmpty())
            messenger.error(dm.connection().lastProbeMessage());
        return ExitCodeOf(prepared.status);
    }

    const RunDefinition& d = run.definition();
    const SqlTranslation engine = run.EngineSql();
    // A failed translation with --where is blamed on the condition only when the same query
    // without the condition translates.
    if (!engine.ok && options.hasWhere) {
        // Only the given condition's fault is bad input; a stored query that the engine refuses
        // fails as a query (logged).
        const QString withoutCondition =
            ComposeReportSql(d.storedSql, QString(), BuildOrderByOf(d.masterColumns));
        if (dm.store() && TranslateSql(withoutCondition, dm.store()->schema()).ok) {
            messenger.error(
                QStringLiteral("The condition of --where is refused: %1").arg(engine.error));
            return runnerexit::kRefused;
        }
    }
    // --sql prints the composed query and its engine translation and stops before any fetch; an
    // untranslatable query still prints its composed form.
    if (options.printSql) {
        if (!engine.ok) {
            out(d.sql + QStringLiteral("\n"));
            messenger.error(QStringLiteral("The query cannot be translated: %1").arg(engine.error));
            return runnerexit::kDataFailed;
        }
        out(d.sql + QStringLiteral("\n\n") + engine.sql + QStringLiteral("\n"));
        return runnerexit::kDone;
    }

    const RunOutcome executed = run.Execute();
    double outputSeconds = 0;
    // The statistics line, also for a run that found no rows.
    auto printStats = [&] {
        if (!options.stats)
            return;
        // Each call walks the fetched levels again.
        const LevelRowCounts rows = run.CountLevelRows();
        out(QStringLiteral("{\"rows\":{\"master\":%1,\"detail\":%2,\"subdetail\":%3},\"pages\":%4,"
                           "\"sql\":%5,\"where\":%6,\"seconds\":{\"query\":%7,\"layout\":%8,"
                           "\"output\":%9}}\n")
                .arg(rows.master)
                .arg(rows.detail)
                .arg(rows.subDetail)
                .arg(host.prepared() ? host.report().pageCount() : 0)
                .arg(JsonString(d.sql), JsonString(d.where), Seconds(run.querySeconds()),
                     Seconds(run.buildSeconds()), Seconds(outputSeconds)));
    };
    // Of the failing outcomes, only NoRows prints the statistics line.
    if (executed.status != RunStatus::Done) {
        if (!executed.reason.isEmpty())
            messenger.error(executed.reason);
        if (executed.status == RunStatus::NoRows)
            printStats();
        return ExitCodeOf(executed.status);
    }
    // Execute can end Done while the host has no laid-out pages; the host's errors then give the
    // reason.
    if (!host.prepared()) {
        messenger.error(QStringLiteral("The pages of the report could not be laid out: %1")
                            .arg(host.errors().join(QStringLiteral("; "))));
        return runnerexit::kDataFailed;
    }
    // Only scheduled runs pass figures, taking the master row count and the page count for their
    // log.
    if (figures) {
        figures->rows = run.CountLevelRows().master;
        figures->pages = host.report().pageCount();
    }

    QElapsedTimer timer;
    timer.start();
    int code = runnerexit::kDone;
    // Every output is tried even after one fails; any failure makes the exit code kRefused.
    for (const QString& path : outputs) {
        QString error;
        if (!WriteOutput(host.report(), path, ReportCaption(file), &error)) {
            messenger.error(QStringLiteral("Cannot write %1: %2").arg(path, error));
            code = runnerexit::kRefused;
        }
    }
    outputSeconds = timer.nsecsElapsed() / 1e9;
    printStats();
    return code;
}

}  // namespace

QString RunnerLibraryFolder(const RunnerOptions& options) {
    // Both branches end in a slash.
    if (!options.libraryFolder.isEmpty())
        return QDir(options.libraryFolder).absolutePath() + QLatin1Char('/');
    return QDir(ProgramFolder()).filePath(QStringLiteral("Reports")) + QLatin1Char('/');
}

QString ResolveRunnerReport(const RunnerOptions& options) {
    const QFileInfo given(options.report);
    // An existing file is used as given; otherwise the name's caption is looked up in the library,
    // and an empty result means no such report.
    if (given.isFile())
        return given.absoluteFilePath();
    return ResolveReportFile(RunnerLibraryFolder(options), ReportCaption(options.report));
}

int RunReportCommand(const RunnerOptions& options, Messenger& messenger, const RunnerOutput& out) {
    // Switching the timer does nothing else. An output folder given when enabling becomes the
    // schedule folder before the timer is set up.
    if (options.enableSchedule || options.disableSchedule) {
        if (options.enableSchedule && !options.outDir.isEmpty())
            SetScheduleFolder(QDir(options.outDir).absolutePath());
        const QString executableFolder = QCoreApplication::applicationDirPath();
        const ScheduleTimerSetup setup = CurrentScheduleTimerSetup(executableFolder);
        return SwitchScheduleTimer(setup, options.enableSchedule, ScheduleFolder(),
                                   ProcessSystemctl(setup.systemctl), messenger);
    }
    // The date periods of the parameters count from this day.
    const QDate today = options.today.isValid() ? options.today
                        : options.due           ? options.dueDay
                                                : QDate();
    // --today comes before the due day; with neither, an invalid date goes to the scoped clock.
    ScopedFilterToday clock(today);

    if (!options.due) {
        const QString file = ResolveRunnerReport(options);
        if (file.isEmpty()) {
            messenger.error(
                QStringLiteral("No such report: \"%1\" is neither a file nor a report "
                               "of the library %2")
                    .arg(options.report, QDir::toNativeSeparators(RunnerLibraryFolder(options))));
            return runnerexit::kRefused;
        }
        // An output over the definition itself would replace the report with its pages.
        const QString definition = QFileInfo(file).canonicalFilePath();
        for (const QString& path : options.outputs) {
            // Canonical paths compare the real files, so another spelling of the definition's path
            // or a link to it is caught; an output that does not exist yet has an empty canonical
            // path and never matches.
            if (QFileInfo(path).canonicalFilePath() == definition) {
                messenger.error(
                    QStringLiteral("--out %1 would overwrite the report definition").arg(path));
                return runnerexit::kRefused;
            }
        }
        return RunOne(options, file, options.outputs, messenger, out);
    }

    const QString library = RunnerLibraryFolder(options);
    // A due run needs the library to be a folder.
    if (!QFileInfo(library).isDir()) {
        messenger.error(QStringLiteral("No report library at %1").arg(library));
        return runnerexit::kRefused;
    }
    ScheduleRequest request;
    request.library = library;
    request.target.outDir = options.outDir;
    // Without an output folder, outputs go under the schedule folder.
    if (options.outDir.isEmpty())
        request.target.baseFolder = ScheduleFolder();
    request.today = options.dueDay;
    request.catchUp = options.catchUp;
    // Called by RunSchedule for each due report and day; each call has its own reason-keeping
    // messenger, so one report's reasons never reach another's log.
    auto runReport = [&](const QString& file, const QString& output, const QDate& day) {
        ScheduledReportResult result;
        ReasonKeepingMessenger keeping(messenger);
        RunFigures figures;
        QElapsedTimer timer;
        timer.start();
        // The date periods of the parameters count from the day being run (a missed day too).
        ScopedFilterToday periods(options.today.isValid() ? options.today : day);
        result.exitCode = RunOne(options, file, {output}, keeping, out, &figures);
        result.seconds = timer.nsecsElapsed() / 1e9;
        result.rows = figures.rows;
        result.pages = figures.pages;
        result.reason = keeping.reason();
        return result;
    };
    // The current time is passed as a function, so the schedule reads the clock when it needs it.
    return RunSchedule(
        request, runReport, [] { return QDateTime::currentDateTime(); }, messenger);
}

}  // namespace orvel
