/*
 * Maps report rows onto successive writer sheets. offset_ is the report row that opened the
 * current sheet, and next_ keeps rows in ascending order. The first sheet is opened on the first
 * row, merge or keepTogether() call.
 */
#include "SheetStream.h"

namespace orvel::sheet {

SheetStream::SheetStream(WorkbookWriter& writer, QString name, std::vector<double> columnWidths,
                         double defaultRowHeight)
    : writer_(writer),
      name_(std::move(name)),
      widths_(std::move(columnWidths)),
      defaultRowHeight_(defaultRowHeight) {}

bool SheetStream::newSheet(int firstRow) {
    // The writer makes the repeated name unique: "Name", "Name (2)", ...
    if (!writer_.addSheet(name_, widths_))
        return false;
    if (defaultRowHeight_ > 0)
        writer_.setDefaultRowHeight(defaultRowHeight_);
    ++sheets_;
    offset_ = firstRow;
    return true;
}

bool SheetStream::keepTogether(int rows) {
    // Before any sheet exists, the block opens the first one at the next report row.
    if (sheets_ == 0)
        return newSheet(next_);
    const int local = next_ - offset_;
    // A block never leaves an empty sheet. With a limit of 100 and local row 95, a 10-row block
    // opens a new sheet at report row next_.
    if (local > 0 && local + rows > writer_.maxRows())
        return newSheet(next_);
    return true;
}

bool SheetStream::writeRow(const Row& row) {
    if (sheets_ == 0 && !newSheet(0))
        return false;
    // A row at or above a row already written is refused.
    if (row.index < next_)
        return false;
    // A row past the limit opens a sheet that starts at that row, so it becomes local row 0.
    if (row.index - offset_ >= writer_.maxRows() && !newSheet(row.index))
        return false;
    Row local = row;
    local.index = row.index - offset_;
    next_ = row.index + 1;
    return writer_.writeRow(local);
}

bool SheetStream::mergeCells(const MergedRange& range) {
    if (sheets_ == 0 && !newSheet(0))
        return false;
    MergedRange local = range;
    local.firstRow -= offset_;
    // Only the range's end is clipped; a top that lies before the current sheet or past its end
    // fails instead.
    local.lastRow = std::min(range.lastRow - offset_, writer_.maxRows() - 1);
    if (local.firstRow < 0 || local.firstRow >= writer_.maxRows())
        return false;
    return writer_.mergeCells(local);
}

}  // namespace orvel::sheet
