#pragma once

// The cells of the data levels: one caption cell and one data cell per column, the row frames
// with their alternate-row highlight, the computed columns and the group bands.

#include <QString>
#include <vector>

#include "definitions/ReportDefinition.h"
#include "print/BuildContext.h"
#include "print/engine/Document.h"

namespace orvel::print {

// The variable text a computed column's data cell shows instead of its field ("[varnumblanks]"),
// or an empty text for an ordinary field.
QString SpecialColumnText(const QString& fieldName);

// Attaches the saved value callback when the document has none.
void AttachValueCallback(Document& doc, const ValueCallback& saved);

// The master level (`MasterData`, captions in `PageHeader`, or above the values for kind 2) or the
// detail level (`DetailData`, captions in `DetailHeader`). Grouping columns are skipped.
bool BuildDataLevel(Document& doc, const std::vector<ReportColumn>& columns, bool masterLevel,
                    const BuildContext& ctx);

// The sub-detail level: every column, bound to its field as stored.
bool BuildSubDetailLevel(Document& doc, const std::vector<ReportColumn>& columns,
                         const BuildContext& ctx);

// The group condition and header memos of the grouping columns, the KeepGroup option and the group
// footer with the group totals.
bool BuildGroupBands(Document& doc, const std::vector<ReportColumn>& masterColumns,
                     const BuildContext& ctx);

// The expression of a grouping field: IntToStr for integers, DateToStr for dates.
QString GroupFieldExpression(const QString& fieldName, int fieldType);

}  // namespace orvel::print
