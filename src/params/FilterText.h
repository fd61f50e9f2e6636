#pragma once

#include <QDate>
#include <QString>

#include "params/FilterTree.h"

namespace orvel {

// The filter text of a tree, the form the WHERE clause is made from:
//   group      children as "(" text ")", joined by " AND " or " OR "; NOT groups as "NOT (" … ")";
//              a group without any text (no children) is left out of its parent
//   condition  expression, " ", operator text, and " " + value text when there is one
//   values     'text' with inner quotes doubled, 'dd.mm.yyyy' dates, True/False, NULL for empty,
//              numbers with "."; BETWEEN a AND b; IN (a, b, …)
//   periods    (expr >= 'first') AND (expr < 'day after'), an open side left out
// `dateFormat` is in Qt's pattern letters; `today` anchors the date periods.
// Returns false (and an empty text) when a condition has no field or a value its operator cannot
// take (a range without exactly two values, an empty list, a list where one value belongs).
bool BuildFilterText(const FilterGroup& root, const QString& dateFormat, const QDate& today,
                     QString& text);

// The operator text of a code below 12 ("=", "<>", …, "NOT IN").
QString OperatorText(int op);

// One value as the filter text writes it.
QString FilterValueText(const FilterValue& value, const QString& dateFormat);

}  // namespace orvel
