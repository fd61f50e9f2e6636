#pragma once

// Printing the prepared pages: every page through the one page painter onto a QPrinter, each page
// with its own paper size and orientation, in the page range and copies the print dialog chose.

#include <functional>

#include "print/engine/PreparedReport.h"

class QPrinter;
class QWidget;

namespace orvel::preview {

// The pages a printer's settings ask for, 0-based and inclusive: its page range when it has one
// (clamped to the report), else `currentPage` for "current page", else all pages. Empty
// (first > last) when nothing is left.
struct PageSpan {
    int first = 0;
    int last = -1;
};
PageSpan PrinterPageSpan(const QPrinter& printer, int pageCount, int currentPage);

// Prints `span` of the report on the printer. The copies and collation the printer cannot do
// itself are printed here. `progress` hears of each page sheet printed (done, total) and may
// return false to cancel. False when the printer failed or printing was cancelled.
bool PrintPages(QPrinter& printer, const print::PreparedReport& report, PageSpan span,
                const std::function<bool(int done, int total)>& progress = {});

// The "Печать" command: the print dialog (printer, page range, copies, collation) and printing
// with a progress dialog that can cancel. False when cancelled or failed.
bool RunPrintCommand(QWidget* parent, const print::PreparedReport& report, int currentPage);

}  // namespace orvel::preview
