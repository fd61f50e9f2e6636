/*
 * Implements the designer's parameter commands over the ParameterFieldList interface and a
 * Messenger, so they run without widgets. Adding, removing and reordering parameters all clear the
 * stored parameter string through ResetParamValues, because the stored values would no longer
 * match the fields. Only adding clears them without a message.
 */
#include "ReportParameters.h"

#include "support/Messenger.h"

namespace orvel {

bool ReportHasParameters(const ParameterFieldList& list, Messenger& messenger) {
    // Both the group and at least one link are needed; a group that exists but is empty also gets
    // the warning.
    if (list.hasParameterGroup() && list.parameterCount() > 0)
        return true;
    messenger.show(caption::kAttention, QStringLiteral("Не определены параметры отчета !"),
                   MessageIcon::Warning);
    return false;
}

void ResetParamValues(QString& paramString, bool quiet, Messenger& messenger) {
    // With nothing stored there is nothing to reset, so no warning is shown even when not quiet.
    if (paramString.isEmpty())
        return;
    paramString.clear();
    if (!quiet)
        messenger.show(caption::kAttention,
                       QStringLiteral("Произошли изменения в настройках параметров.\r\n"
                                      "Значения параметров установлены по умолчанию."),
                       MessageIcon::Warning);
}

bool AddReportParameter(ParameterFieldList& list, QString& paramString, Messenger& messenger) {
    const std::optional<int> active = list.activeGroupTag();
    // Adding works only from a group other than the parameters group, and only when the parameters
    // group exists.
    if (!active || *active == kParameterGroupTag || !list.hasParameterGroup())
        return false;
    const std::optional<int> id = list.selectedItemId();
    if (!id)
        return false;
    // A duplicate is refused before anything changes, so the stored values survive.
    if (list.parameterGroupHolds(*id)) {
        messenger.show(caption::kAttention,
                       list.selectedItemCaption().trimmed() +
                           QStringLiteral("\r\nуже добавлена в параметры отчета !"),
                       MessageIcon::Warning);
        return false;
    }
    list.appendParameter(*id);
    ResetParamValues(paramString, true, messenger);
    return true;
}

bool RemoveReportParameter(ParameterFieldList& list, QString& paramString, Messenger& messenger) {
    const std::optional<int> active = list.activeGroupTag();
    // Removal works only inside the parameters group, and only with a link selected.
    if (!active || *active != kParameterGroupTag || !list.selectedItemId())
        return false;
    list.removeSelectedLink();
    ResetParamValues(paramString, false, messenger);
    return true;
}

void ParametersReordered(QString& paramString, Messenger& messenger) {
    ResetParamValues(paramString, false, messenger);
}

}  // namespace orvel
