/*
 * Two sources of a run's WHERE clause. StoredParameters runs the parameter dialog model over the
 * catalogue, the stored values and the query, while GivenCondition wraps a condition supplied as
 * text. Both clear `where` before anything else.
 */
#include "RunParameters.h"

#include "params/ParamDialogModel.h"
#include "support/Messenger.h"

namespace orvel {

RunParameterSource::Result StoredParameters::RunParameterDialog(const std::vector<int>& paramIds,
                                                                const QString& paramString,
                                                                QString& where) {
    where.clear();
    ParamDialogModel dialog(ParamDialogModel::Mode::Run);
    dialog.open(paramIds, paramString, catalogue_, paramValue_, query_);
    // A dialog the messenger does not confirm ends as Invalid, before any clause is asked for.
    if (!dialog.confirm(messenger_))
        return Result::Invalid;
    // A false whereClause reads as NoCondition, which ReportRun::Prepare turns into a refusal with
    // an empty reason.
    return dialog.whereClause(messenger_, where) ? Result::Confirmed : Result::NoCondition;
}

RunParameterSource::Result GivenCondition::RunParameterDialog(const std::vector<int>& /*paramIds*/,
                                                              const QString& /*paramString*/,
                                                              QString& where) {
    where.clear();
    // Trimmed, so a condition of only spaces counts as none and is reported through the messenger.
    const QString condition = condition_.trimmed();
    if (condition.isEmpty()) {
        messenger_.error(kNoConditionText);
        return Result::NoCondition;
    }
    where = QStringLiteral("WHERE %1").arg(condition);
    return Result::Confirmed;
}

}  // namespace orvel
