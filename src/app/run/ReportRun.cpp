/*
 * Runs one report in two stages that share state in the object. Prepare reads the definition, asks
 * the parameter source for a WHERE clause and keeps the composed query in definition_. Execute
 * fetches it, builds the printable report and records the file among the recent reports. Prepare
 * resets definition_ and masterRows_ first, so a refused preparation leaves nothing of an earlier
 * run for Execute or EngineSql. RunReport chains both stages; the other public methods serve
 * callers after Execute.
 */
#include "ReportRun.h"

#include <QElapsedTimer>

#include "data/DataModule.h"
#include "data/QueryBuilder.h"
#include "definitions/DefinitionReader.h"
#include "print/PrintAssembly.h"
#include "support/ErrorLog.h"
#include "support/Messenger.h"

namespace orvel {

RunOutcome ReportRun::Prepare(const QString& definitionFile, RunParameterSource& parameters) {
    definition_ = RunDefinition();
    masterRows_ = 0;
    if (!dm_.CheckData())
        return {RunStatus::DataFailed, QString()};

    RunDefinition d;
    d.file = definitionFile;
    // An empty file name skips reading; both that and an unreadable file refuse, with the name in
    // the reason.
    d.text = definitionFile.isEmpty() ? QString() : ReadDefinitionFile(definitionFile);
    if (d.text.isEmpty())
        return {RunStatus::Refused,
                QStringLiteral("The report definition cannot be read: %1").arg(definitionFile)};

    // The readers in the order the run takes them.
    d.detailTable = ReadLevelTableId(d.text, kDetailView);
    d.subDetailTable = ReadLevelTableId(d.text, kSubDetailView);
    d.storedSql = ReadViewSql(d.text, kMasterView);
    d.kind = ReadReportKind(d.text);
    d.masterColumns = ReadViewColumns(d.text, kMasterView);
    const std::optional<std::vector<int>> params = ReadParamFields(d.text);
    d.paramString = ReadParamString(d.text, kMasterView);
    // All readers have run by now, but only the parameter fields decide this refusal: nullopt
    // means the RSchema root or the MasterView is missing.
    if (!params)
        return {RunStatus::Refused,
                QStringLiteral("The report definition has no RSchema root or no MasterView: %1")
                    .arg(definitionFile)};
    d.paramIds = *params;

    // The source receives the stored SQL before its dialog runs.
    parameters.setReportSql(d.storedSql);
    switch (parameters.RunParameterDialog(d.paramIds, d.paramString, d.where)) {
        case RunParameterSource::Result::Confirmed:
            break;
        // Only Cancelled carries a reason for the caller; NoCondition and Invalid return an empty
        // one.
        case RunParameterSource::Result::Cancelled:
            return {RunStatus::Refused, QStringLiteral("The parameters were cancelled.")};
        case RunParameterSource::Result::NoCondition:
        case RunParameterSource::Result::Invalid:
            return {RunStatus::Refused, QString()};
    }

    // The WHERE clause is joined with the stored SQL and an ORDER BY built from the master
    // columns; definition_ is replaced only on this success path.
    d.sql = ComposeReportSql(d.storedSql, d.where, BuildOrderByOf(d.masterColumns));
    definition_ = std::move(d);
    return {RunStatus::Done, QString()};
}

RunOutcome ReportRun::Execute() {
    const RunDefinition& d = definition_;
    QElapsedTimer timer;
    timer.start();
    // The returned row count chooses the branch below: above zero builds, zero with an open query
    // means no rows, and anything else (e.g. -1) is a failure.
    masterRows_ = dm_.OpenReportQuery(d.sql, d.kind, d.detailTable, d.subDetailTable);
    // Nanoseconds to seconds; buildSeconds_ is reset so a fetch without a build reports 0.
    querySeconds_ = timer.nsecsElapsed() / 1e9;
    buildSeconds_ = 0;

    RunOutcome outcome;
    if (masterRows_ > 0) {
        timer.restart();
        // The lower levels are read during this build, so their read errors are checked only after
        // it succeeds, and such an error turns the outcome from Done into DataFailed.
        const bool built = assembly_.BuildPrintDocument(d.text);
        buildSeconds_ = timer.nsecsElapsed() / 1e9;
        if (!built)
            outcome = {RunStatus::BuildFailed,
                       QStringLiteral("The printable report could not be built.")};
        else if (const QString levelError = LevelReadError(); !levelError.isEmpty())
            outcome = TellLevelReadFailure(levelError);
    } else if (masterRows_ == 0 && dm_.qReport().open) {
        // Zero rows from an open query is a valid empty result, told as information rather than as
        // an error.
        messenger_.information(kNoRowsText);
        outcome = {RunStatus::NoRows, QString()};
    } else {
        // The data check inside the fetch failed (the query never opened), or the query failed:
        // either has been told and logged.
        outcome = {RunStatus::DataFailed, QString()};
    }
    // Recorded whatever the outcome, failures included.
    recent_.AddRecentReport(d.file);
    return outcome;
}

QString ReportRun::LevelReadError() {
    const QString detail = dm_.detail().errorMessage();
    // The detail level's error comes first; the sub-detail's is consulted only when the detail has
    // none.
    return detail.isEmpty() ? dm_.subDetail().errorMessage() : detail;
}

// The lower levels read their rows while the pages are laid out. A read that failed there (the
// data taken away in mid-run) must not pass for a report that simply has fewer rows: it is told
// and logged like a failed query.
RunOutcome ReportRun::TellLevelReadFailure(const QString& error) {
    WriteQueryErrorLog(dm_.qReport().sql, error);
    messenger_.show(caption::kAttention, datamessage::kQueryFailed, MessageIcon::Error);
    return {RunStatus::DataFailed, QString()};
}

RunOutcome ReportRun::CheckLevelReads() {
    if (const QString levelError = LevelReadError(); !levelError.isEmpty())
        return TellLevelReadFailure(levelError);
    return {RunStatus::Done, QString()};
}

RunOutcome ReportRun::RunReport(const QString& definitionFile, RunParameterSource& parameters) {
    const RunOutcome prepared = Prepare(definitionFile, parameters);
    if (prepared.status != RunStatus::Done)
        return prepared;
    return Execute();
}

bool ReportRun::StopBuild(const std::function<void()>& terminate) {
    // Without run mode there is no build to stop, and nothing is told.
    if (!assembly_.runMode())
        return false;
    // Any exception from terminate is swallowed, so OnEndDoc and the message always follow.
    try {
        if (terminate)
            terminate();
    } catch (...) {
        // Stopping must not fail the window; whatever the engine had built stays.
    }
    assembly_.OnEndDoc();
    messenger_.show(caption::kAttention, kBuildStoppedText, MessageIcon::Error);
    return true;
}

SqlTranslation ReportRun::EngineSql() const {
    // Without a connected store the result carries only an error text and no translation.
    if (DeclarationStore* store = dm_.store())
        return TranslateSql(definition_.sql, store->schema());
    SqlTranslation none;
    none.error = QStringLiteral("No data folder is connected");
    return none;
}

LevelRowCounts ReportRun::CountLevelRows() {
    LevelRowCounts counts;
    LevelDataSet& master = dm_.master();
    if (!master.isOpen())
        return counts;
    LevelDataSet& detail = dm_.detail();
    LevelDataSet& sub = dm_.subDetail();
    // A lower level is walked only when it is both open and linked.
    const bool detailLinked = detail.isOpen() && detail.isLinked();
    const bool subLinked = sub.isOpen() && sub.isLinked();
    // Detail rows are walked under each master row and sub-detail rows are counted under each
    // detail row, e.g. 2 masters with 3 details each and 4 sub-details per detail give 2, 6 and
    // 24.
    for (master.first(); !master.eof(); master.next()) {
        ++counts.master;
        if (!detailLinked)
            continue;
        for (detail.first(); !detail.eof(); detail.next()) {
            ++counts.detail;
            if (!subLinked)
                continue;
            sub.first();
            counts.subDetail += sub.rowCount();
        }
    }
    // The walk left the master cursor at the end; it is put back on the first row.
    master.first();
    return counts;
}

}  // namespace orvel
