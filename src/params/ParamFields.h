#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "params/FilterEditorModel.h"

namespace orvel {

class DeclarationStore;
class FieldCatalogue;
class TFilterObject;
enum class EditorKind : int;

// The editor kind of a catalogue data type: whole number for 2, 3 and 4, check box for 5,
// calculator for 6, date for 9 and 11, text otherwise.
EditorKind EditorKindForType(int typeCode);

// The query that lists the declaration types, run through the data module's spare query.
inline const QString kDeclarationTypeQuery =
    QStringLiteral("SELECT distinct f1_1,f1_2,f1_3,f1_4,typeid FROM decl");

// Runs a query and hands over its rows as texts, one row at a time; false on failure (the rows
// handed over so far count). The data module provides it; tests give rows of their own.
using ParamQuery =
    std::function<bool(const QString& sql, const std::function<void(const QStringList&)>& row)>;

// The query above through a declaration store: each row's values as texts (null as empty).
ParamQuery StoreParamQuery(DeclarationStore& store);

// Fills the filter fields from a definition's parameter list (catalogue ids, in order): the root
// group is cleared and set to AND, the date format becomes the process's short date format, and
// each field gets its default condition: "is blank" when `paramValue` is 0, "is not blank"
// otherwise. The declaration type (f1) becomes a list of described values read with `query`. An id
// the catalogue does not have ends the filling; the fields added so far stay.
void FillFilterFields(FilterEditorModel& editor, TFilterObject& fields,
                      const std::vector<int>& paramIds, const FieldCatalogue& catalogue,
                      int paramValue, const ParamQuery& query);

}  // namespace orvel
