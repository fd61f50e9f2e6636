#pragma once

#include <QSet>
#include <QString>
#include <array>
#include <vector>

#include "data/store/RowSet.h"
#include "grid/GridLayout.h"

namespace orvel {

// What a row of the designer's grid shows.
enum class PlanRowKind {
    GroupHeader,   // level 1: one value of a grouping column
    Data,          // a sample row of a level
    DetailHeader,  // the caption and column headers of a nested level
    Footer,        // level totals
    GroupFooter,   // totals of a level-1 group
};

// One row of the flat plan the grid view draws: the nesting is in `depth`, the cells belong to
// the visible columns of the row's level, in display order.
struct PlanRow {
    PlanRowKind kind = PlanRowKind::Data;
    int level = 1;
    int depth = 0;         // indentation steps (groups, then nested levels)
    int source = -1;       // Data: the row in its level's sample rows
    int groupColumn = -1;  // GroupHeader: the grouping column (index in the level-1 view)
    QString text;          // GroupHeader: "caption : value"; DetailHeader: the level caption
    int count = 0;         // GroupHeader: rows in the group
    QString key;           // identifies the row for expanding and collapsing
    bool expandable = false;
    bool expanded = false;
    std::vector<QString> cells;  // Data: cell texts; footers: summary texts ("" without one)
};

// The sample rows of the three levels (any may be null) and the rows the user collapsed; rows
// are expanded unless collapsed.
struct RowPlanInput {
    std::array<const RowSet*, 3> rows{};
    QSet<QString> collapsed;
};

// The flat row plan of the layout over the sample rows: level-1 rows sorted and grouped as the
// layout says, each expanded row followed by its detail rows (and theirs), footers and group
// footers with their summaries.
std::vector<PlanRow> BuildRowPlan(const GridLayout& layout, const RowPlanInput& input);

// The summary of a kind over values as a footer shows it; empty for kind none.
QString SummaryText(int kind, const std::vector<QVariant>& values, int fieldType,
                    const QString& format = QString());

}  // namespace orvel
