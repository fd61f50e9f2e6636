#pragma once

// Totals of the print document: the aggregate text of a footer, group footer or summary cell, the
// footers of the detail and sub-detail levels, the report summary and the end-of-report date.

#include <vector>

#include "definitions/ReportDefinition.h"
#include "print/BuildContext.h"
#include "print/engine/Document.h"

namespace orvel::print {

// Sets the memo's text to the aggregate of the summary kind over the rows of the level (the master
// flag wins over the sub-detail flag; with neither, the detail level), with its hint and, for sums
// of reals and for averages, the format "%2.2n".
void SetAggregateText(Memo& memo, const QString& fieldName, bool subDetailLevel, bool masterLevel,
                      int kind, int fieldType);

// One footer cell per column in `DetailFooter` or `SubDetailFooter`, with the column's level total.
bool BuildLevelFooter(Document& doc, const std::vector<ReportColumn>& columns, bool subDetailLevel,
                      const BuildContext& ctx);

// The summary cells of the non-grouping master columns, the band's visibility and, with date
// placement 0, the end-of-report date.
bool BuildReportSummary(Document& doc, const std::vector<ReportColumn>& masterColumns,
                        const BuildContext& ctx);

// The two lines of the end-of-report date: "dd mmm yyyy" and the long time of the locale.
QString EndOfReportDateText(const QDateTime& when, const QLocale& locale);

}  // namespace orvel::print
