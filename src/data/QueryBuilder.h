#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "data/FieldCatalogue.h"

namespace orvel {

// SQL texts of a report, in the system's own dialect. Lines end in CR LF; the texts are produced
// exactly so that stored definitions and error logs compare equal. Every builder returns an empty
// text when it fails; the caller decides what that means.

inline const QString kCrLf = QStringLiteral("\r\n");

// The payment columns of the goods lines, added to every level-1 select that reads goods columns:
// the print side computes the payment values from them. They are not grid columns.
extern const QString kGoodsPaymentBlock;

// The level-1 query without WHERE: select list, FROM and joins, over the catalogue ids (the
// column tags) of the level-1 columns in column order. Ids missing from the catalogue are skipped.
// Empty when nothing is selected.
QString BuildMasterSql(const std::vector<int>& columnIds,
                       const FieldCatalogue& catalogue = LoadFieldCatalogue());

// The select item of a catalogue entry: its computed text, else "table.field".
QString SelectItem(const CatalogueEntry& entry);

// What the ORDER BY of a run reads from one level-1 `column` element.
struct OrderColumn {
    int id = 0;
    int groupIndex = 0;  // 0 or more groups; below 0 sorts
    int sortOrder = 0;   // 1 ascending, anything else descending; 0 is "not sorted" for sorters
};

// "ORDER BY ..." from the level-1 columns in document order: the grouping columns in document
// order, then the first sorting column that sorts. Empty when there is nothing to order by.
QString BuildOrderBy(const std::vector<OrderColumn>& columns,
                     const FieldCatalogue& catalogue = LoadFieldCatalogue());

// The same over any columns with members id, groupIndex and sortOrder (the definition's columns).
template <class Columns>
QString BuildOrderByOf(const Columns& columns,
                       const FieldCatalogue& catalogue = LoadFieldCatalogue()) {
    std::vector<OrderColumn> order;
    for (const auto& c : columns)
        order.push_back({c.id, c.groupIndex, c.sortOrder});
    return BuildOrderBy(order, catalogue);
}

// The query of a run: the stored level-1 text, then the WHERE clause and the ORDER BY clause, each
// on a line of its own when not empty.
QString ComposeReportSql(const QString& storedSql, const QString& whereClause,
                         const QString& orderBy);

// Designer samples: " AND (number <= N)" when the query reads a table with line numbers (goods,
// f44, atzpage, invoice; the name followed by "." in any case), else empty.
QString BuildNumberLimit(const QString& sql, int limit);

// The line limit of the designer's samples: one line per declaration under a three-level layout.
inline int SampleLineLimit(bool subDetailLinked) {
    return subDetailLinked ? 1 : 5;
}

// The designer's level-1 sample query: the master text, a line break, "WHERE ", the sample
// condition and the line limit.
QString ComposeSampleSql(const QString& masterSql, const QString& condition, int lineLimit);

// The designer's sample query of a level-2 or level-3 table (1 to 7) under the sample condition.
// For goods the select list is built from the view's field names and the line limit applies;
// the other tables use their fixed template. Empty for an unknown table.
QString BuildDetailSql(int table, const QString& condition, const QStringList& goodsFieldNames,
                       int lineLimit);

// The key fields given to the level-2 and level-3 views: those of the last table of the report,
// "declid" when there is none (or the last is "decl").
QString DetailKeyFields(const std::vector<int>& tableIdList);

// The three-level test: more than two tables.
inline bool HasThreeLevels(const std::vector<int>& tableIdList) {
    return tableIdList.size() > 2;
}

}  // namespace orvel
