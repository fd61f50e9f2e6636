#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include "params/FilterEditorModel.h"

namespace orvel {

// The SQL expression a parameter field's conditions are written against: its fldname, except for
// the composite and name fields, which are searched as one lower-case text.
QString ParamExpression(const QString& fldname);

// The concatenated name expressions (the eleven with a "+" inside LOWER), in their fixed order.
const QStringList& ConcatenatedNameExpressions();

// The condition of the report's WHERE clause (without "WHERE") from the editor's tree, or an empty
// text when no condition remains:
//  - "is blank" conditions and conditions left without a value are dropped;
//  - "is not blank" becomes "<expr> IS NOT NULL", and then the concatenated name expressions are
//    shortened to their first part (LOWER(f8_name1+f8_name2) -> LOWER(f8_name1));
//  - "elcopy = False" also takes declarations whose flag is empty.
// The rewrites never touch the inside of quoted values. The editor's tree is left as it is.
QString BuildWhereText(const FilterEditorModel& editor, const QDate& today);
QString BuildWhereText(const FilterEditorModel& editor);  // today from FilterClock

}  // namespace orvel
