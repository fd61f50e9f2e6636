#pragma once

#include "print/export/SheetModel.h"

#include <QJsonObject>
#include <QString>
#include <vector>

namespace orvel::test {

// A small workbook exercising what the writers must keep: typed cells, Cyrillic texts, fonts,
// fills, frames, number and date formats, merged ranges (across columns and across rows), sizes
// and two sheets.
bool WriteSampleWorkbook(sheet::WorkbookWriter& writer, const QString& path);

enum class Kind { Text, Number, Date, Blank };
struct ExpectedCell {
    int row;
    int column;
    Kind kind;
    QString text;                // texts
    double number = 0;           // numbers
    std::vector<int> date = {};  // y, m, d, h, min, s
};
std::vector<ExpectedCell> SampleCells();

// The sample's merged ranges as [first row, last row + 1, first column, last column + 1].
std::vector<std::vector<int>> SampleMerges();

// The cell dumped by a reader script at (row, column) on a sheet, or an empty object.
QJsonObject FindCell(const QJsonObject& sheet, int row, int column);

}  // namespace orvel::test
