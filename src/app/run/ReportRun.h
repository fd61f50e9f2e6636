#pragma once

// The road of one run, shared by the window and the command line: the data check, the definition
// readers, the parameters, the composed query, the fetch, the printable report and the recent
// reports. The window adds its dialog and preview; the command line its options and output files.

#include <QString>
#include <functional>
#include <vector>

#include "params/RunParameters.h"
#include "data/sql/TranslateSql.h"
#include "definitions/RecentReports.h"
#include "definitions/ReportDefinition.h"

namespace orvel {

class Messenger;
class Tdm;
namespace print {
class PrintAssembly;
}

// The abort command's message.
inline const QString kBuildStoppedText =
    QStringLiteral("Построение отчета прервано пользователем !");

// The no-rows message of a run.
inline const QString kNoRowsText =
    QStringLiteral("Нет данных, отвечающих условию отчета.\r\nПроверьте параметры отчета.");

enum class RunStatus {
    Done,         // the printable report is built
    NoRows,       // the condition selected nothing (told)
    Refused,      // no definition, no MasterView, cancelled, no condition or a bad value
    DataFailed,   // the data unreachable or held, or the query failed (told, the error log written)
    BuildFailed,  // the printable report could not be assembled
};

struct RunOutcome {
    RunStatus status = RunStatus::Done;
    // Why the run ended, for endings the window passes over in silence (a missing definition, no
    // MasterView, a cancelled dialog); empty when a message has been told already or all went well.
    QString reason;
};

// What the readers took from the definition and what the parameters gave.
struct RunDefinition {
    QString file;
    QString text;
    int detailTable = -1;
    int subDetailTable = -1;
    QString storedSql;
    int kind = reportkind::kSimple;
    std::vector<ReportColumn> masterColumns;
    std::vector<int> paramIds;
    QString paramString;
    QString where;  // "WHERE <condition>"
    QString sql;    // the composed query in the system's dialect
};

// Rows of the three levels of the last fetch: level 2 and 3 summed over their masters' rows.
struct LevelRowCounts {
    qint64 master = 0;
    qint64 detail = 0;
    qint64 subDetail = 0;
};

class ReportRun {
public:
    ReportRun(Tdm& dm, print::PrintAssembly& assembly, Messenger& messenger)
        : dm_(dm), assembly_(assembly), messenger_(messenger) {}

    // CheckData, the definition and its readers, the parameters and the composed query. Done
    // when `definition()` holds the query to run.
    RunOutcome Prepare(const QString& definitionFile, RunParameterSource& parameters);
    // The fetch of the prepared query, the printable report when there are rows, and the recent
    // reports (in all three cases of the fetch).
    RunOutcome Execute();
    // Both, as the run command does.
    RunOutcome RunReport(const QString& definitionFile, RunParameterSource& parameters);

    // A build laid out in steps after Execute returned (the window's preview) reads the lower
    // levels while it runs: at its end, a read that failed there is told and logged like a failed
    // query (DataFailed); Done otherwise.
    RunOutcome CheckLevelReads();

    // The abort command while the print engine builds pages: the engine is told to end the build
    // (`terminate`; any failure there is ignored), RunMode goes off at once and the user is told.
    // Does nothing while no build runs; returns whether it stopped one.
    bool StopBuild(const std::function<void()>& terminate);

    const RunDefinition& definition() const { return definition_; }
    // The prepared query as the engine of the connected store would run it.
    SqlTranslation EngineSql() const;
    // The master rows of the last fetch (-1 failed, 0 none).
    int masterRows() const { return masterRows_; }
    // Walks the levels of the last fetch and counts their rows.
    LevelRowCounts CountLevelRows();
    // Seconds of the last fetch and of the last build of the printable report.
    double querySeconds() const { return querySeconds_; }
    double buildSeconds() const { return buildSeconds_; }

    RecentReports& recentReports() { return recent_; }

private:
    QString LevelReadError();
    RunOutcome TellLevelReadFailure(const QString& error);

    Tdm& dm_;
    print::PrintAssembly& assembly_;
    Messenger& messenger_;
    RecentReports recent_;
    RunDefinition definition_;
    int masterRows_ = 0;
    double querySeconds_ = 0;
    double buildSeconds_ = 0;
};

}  // namespace orvel
