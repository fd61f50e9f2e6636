#pragma once

#include <QString>
#include <vector>

#include "params/FilterEditorModel.h"
#include "params/FilterObject.h"
#include "params/ParamFields.h"

namespace orvel {

class FieldCatalogue;
class Messenger;

// What the parameter dialog does apart from showing itself; the dialog widget sits on it.
// Run mode turns the filter into a WHERE clause; store mode into a new parameter string.
class ParamDialogModel {
public:
    enum class Mode { Run, Store };

    explicit ParamDialogModel(Mode mode) : mode_(mode) {}

    static QString title() { return QStringLiteral("Параметры отчета"); }
    QString okCaption() const;  // "Выполнить", or "Сохранить" in store mode
    static QString cancelCaption() { return QStringLiteral("Отмена"); }

    // The filter fields of the report's parameters with their default conditions, then the stored
    // values when the parameter string loads (otherwise the defaults stay).
    void open(const std::vector<int>& paramIds, const QString& paramString,
              const FieldCatalogue& catalogue, int paramValue, const ParamQuery& query);

    // The confirm button: the value checks; true when the dialog may close.
    bool confirm(Messenger& messenger);
    // The same; on failure `failing` is the path of the failing condition in the tree.
    bool confirm(Messenger& messenger, std::vector<int>& failing);

    // Store mode, after a confirmed dialog: the new parameter string.
    QString storedParamString();

    // Run mode, after a confirmed dialog: "WHERE <condition>" and true; with no condition left,
    // the refusal is told and the result is false.
    bool whereClause(Messenger& messenger, QString& where) const;

    TFilterObject& fields() { return fields_; }
    FilterEditorModel& editor() { return editor_; }
    Mode mode() const { return mode_; }

private:
    Mode mode_;
    TFilterObject fields_;
    FilterEditorModel editor_;
};

}  // namespace orvel
