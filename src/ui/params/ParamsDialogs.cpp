/*
 * Opens the parameter dialog in run or store mode from one setup: each entry point builds a
 * TParamsForm, fills it, switches on the match count when a store opener is given, runs it modally
 * and turns the outcome into a result or a new stored string. AskReportWhere and
 * DialogParameterSource both go through RunParamsDialog, so they share its cancel and no-condition
 * rules.
 */
#include "ParamsDialogs.h"

#include "data/QueryBuilder.h"
#include "params/ReportParameters.h"
#include "support/Messenger.h"
#include "ui/params/ParamsForm.h"

namespace orvel {

namespace {

// The level-1 text the count line uses: the report's own, else one that joins what the
// parameter fields read.
QString CountBase(const ParamsDialogSetup& setup, const std::vector<int>& paramIds,
                  const QString& reportSql) {
    // A blank report text with a catalogue falls back to a statement built from the parameter
    // fields; without a catalogue the text is returned as given, blank or not.
    if (!reportSql.trimmed().isEmpty() || !setup.catalogue)
        return reportSql;
    return BuildMasterSql(paramIds, *setup.catalogue);
}

void Prepare(TParamsForm& form, const ParamsDialogSetup& setup, const std::vector<int>& paramIds,
             const QString& paramString, const QString& reportSql) {
    // Dereferences the catalogue, so both entry points check it before calling.
    form.fill(paramIds, paramString, *setup.catalogue, setup.paramValue, setup.query);
    if (setup.countStore)
        form.setMatchCounting(setup.countStore, CountBase(setup, paramIds, reportSql));
}

}  // namespace

RunParameterSource::Result RunParamsDialog(const ParamsDialogSetup& setup,
                                           const std::vector<int>& paramIds,
                                           const QString& paramString, const QString& reportSql,
                                           QString& where) {
    where.clear();
    // Without a messenger or catalogue no dialog opens; this counts as a cancel, with `where`
    // already cleared.
    if (!setup.messenger || !setup.catalogue)
        return RunParameterSource::Result::Cancelled;
    TParamsForm form(ParamDialogModel::Mode::Run, *setup.messenger, setup.parent);
    Prepare(form, setup, paramIds, paramString, reportSql);
    if (form.exec() != QDialog::Accepted)
        return RunParameterSource::Result::Cancelled;
    // Only after acceptance does whereClause fill `where` and choose between Confirmed and
    // NoCondition.
    return form.model().whereClause(*setup.messenger, where)
               ? RunParameterSource::Result::Confirmed
               : RunParameterSource::Result::NoCondition;
}

bool AskReportWhere(const ParamsDialogSetup& setup, const std::vector<int>& paramIds,
                    const QString& paramString, QString& where, const QString& reportSql) {
    return RunParamsDialog(setup, paramIds, paramString, reportSql, where) ==
           RunParameterSource::Result::Confirmed;
}

bool EditParamValues(const ParamsDialogSetup& setup, const ParameterFieldList& list,
                     const std::vector<int>& paramIds, QString& paramString,
                     const QString& reportSql) {
    if (!setup.messenger || !setup.catalogue)
        return false;
    // A report without parameters stops here, before any dialog, leaving paramString unchanged.
    if (!ReportHasParameters(list, *setup.messenger))
        return false;
    TParamsForm form(ParamDialogModel::Mode::Store, *setup.messenger, setup.parent);
    Prepare(form, setup, paramIds, paramString, reportSql);
    if (form.exec() != QDialog::Accepted)
        return false;
    paramString = form.model().storedParamString();
    return true;
}

RunParameterSource::Result DialogParameterSource::RunParameterDialog(
    const std::vector<int>& paramIds, const QString& paramString, QString& where) {
    return RunParamsDialog(setup_, paramIds, paramString, reportSql_, where);
}

}  // namespace orvel
