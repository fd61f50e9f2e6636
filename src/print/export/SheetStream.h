#pragma once

#include "SheetModel.h"

namespace orvel::sheet {

// One long sheet over a workbook writer whose sheets have a row limit: rows and merged ranges are
// given in the report's own row numbers, and past the limit the report continues on a new sheet
// ("Name (2)", ...) so that no row is lost. keepTogether() moves a block (a page) to a new sheet
// when it would not fit on the current one.
class SheetStream {
public:
    // `defaultRowHeight` (pixels, 0 for none) goes to every sheet.
    SheetStream(WorkbookWriter& writer, QString name, std::vector<double> columnWidths,
                double defaultRowHeight = 0);

    bool keepTogether(int rows);
    bool writeRow(const Row& row);
    // A range whose top lies on the current sheet; its part past the sheet's end is cut off.
    bool mergeCells(const MergedRange& range);

    int sheetCount() const { return sheets_; }

private:
    bool newSheet(int firstRow);

    WorkbookWriter& writer_;
    QString name_;
    std::vector<double> widths_;
    double defaultRowHeight_ = 0;
    int sheets_ = 0;
    int offset_ = 0;  // the report row that is row 0 of the current sheet
    int next_ = 0;    // the report row after the last one written
};

}  // namespace orvel::sheet
