#pragma once

// The values of the computed print variables, asked for by the engine row by row: declaration
// sheets, packages, the goods description and the three payment totals of box 47.

#include <QString>
#include <QVariant>

#include "print/engine/DataSet.h"

namespace orvel::print {

// Where the callback reads its rows. The source row is the level-1 row for report kinds other than
// 2 and the level-2 row for kind 2; "varnumblanks" always reads level 1.
struct ComputedSources {
    const DataSet* master = nullptr;
    const DataSet* detail = nullptr;
    // Level 2 is the goods table itself (its description lies in f31_1..f31_7), not a query that
    // joins the parts into f31_1.
    bool detailIsGoodsTable = false;
    int reportKind = 0;
};

// Declaration sheets for a goods count: one main sheet and one more for every three further items.
int DeclarationSheets(int goodsCount);

// Fills the slot for the computed variables and leaves it unchanged for any other name, while the
// level-1 data set is closed, and where a field is missing or a value does not convert.
void OrvelFReportGetValue(const ComputedSources& sources, const QString& name, QVariant& value);

}  // namespace orvel::print
