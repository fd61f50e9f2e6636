#pragma once

#include <QString>
#include <optional>

namespace orvel {

class Messenger;

// Tag of the field list's parameters group ("Панель параметров отчета").
inline constexpr int kParameterGroupTag = 888;

// What the parameter commands need of the designer's field list. The field list model implements
// it; the commands stay free of its widgets.
class ParameterFieldList {
public:
    virtual ~ParameterFieldList() = default;
    // Tag of the active group, or nothing when no group is active.
    virtual std::optional<int> activeGroupTag() const = 0;
    virtual bool hasParameterGroup() const = 0;
    virtual int parameterCount() const = 0;  // links of the parameters group
    // Catalogue id and caption of the active group's selected link, nothing when none is selected.
    virtual std::optional<int> selectedItemId() const = 0;
    virtual QString selectedItemCaption() const = 0;
    virtual bool parameterGroupHolds(int id) const = 0;
    virtual void appendParameter(int id) = 0;  // a link at the end of the parameters group
    virtual void removeSelectedLink() = 0;     // from the active group
};

// "Параметры отчета" in the designer may open only when the report has parameters; otherwise it
// says so and the caller stops.
bool ReportHasParameters(const ParameterFieldList& list, Messenger& messenger);

// Clears the stored parameter values when there are any; unless quiet, says so.
void ResetParamValues(QString& paramString, bool quiet, Messenger& messenger);

// "Добавить в параметры отчета": the selected field of another group joins the parameters at the
// end (stored values are reset quietly); a field that is already a parameter is refused with a
// warning. Returns whether a parameter was added.
bool AddReportParameter(ParameterFieldList& list, QString& paramString, Messenger& messenger);

// "Удалить из параметров отчета": the selected link of the parameters group is removed and the
// stored values are reset with the warning. Returns whether a parameter was removed.
bool RemoveReportParameter(ParameterFieldList& list, QString& paramString, Messenger& messenger);

// A completed drag inside the parameters group: stored values refer to fields by position, so they
// are reset with the warning.
void ParametersReordered(QString& paramString, Messenger& messenger);

}  // namespace orvel
