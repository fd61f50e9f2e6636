#pragma once

#include "SheetModel.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <vector>

namespace orvel::sheet {

// What the export needs of one prepared page: its text runs where they stand, with the value
// behind each text when the text is that value alone.
enum class RunValue : uint8_t { Text, Number, Date };

struct ExportRun {
    double left = 0, top = 0, width = 0, height = 0;  // 1/96 inch, on the page
    QString text;                                     // as printed (empty: only fill and frame)
    RunValue type = RunValue::Text;
    double number = 0;  // a number; for a date without `date`, its serial day (ExcelDateSerial)
    QDateTime date;
    QString format;   // the display format of a number or date ("%2.2n", "dd.mm.yyyy")
    CellStyle style;  // font, fill, frame, alignment; the number format comes from `format`
    // The source's id of `style` when it has one (runs with the same id have the same style),
    // so the export converts each look once; -1 when the runs' styles carry no id.
    int styleKey = -1;
};

// Where a visible run stands: what the columns are made from.
struct RunBox {
    double left, right;
};

class PageSource {
public:
    virtual ~PageSource() = default;
    virtual int pageCount() const = 0;
    // The runs of one page into `runs` (replacing its content); false with a message on failure.
    virtual bool pageRuns(int page, std::vector<ExportRun>& runs, QString* error) const = 0;
    // The horizontal extent of the page's visible runs (those with a text, a fill or a frame);
    // the columns are made from them before any page is written. By default from pageRuns().
    virtual bool pageBoxes(int page, std::vector<RunBox>& boxes, QString* error) const;
};

// Pages held as they are (tests, small documents).
class MemoryPageSource : public PageSource {
public:
    std::vector<std::vector<ExportRun>> pages;

    int pageCount() const override { return static_cast<int>(pages.size()); }
    bool pageRuns(int page, std::vector<ExportRun>& runs, QString* error) const override;
};

// Edges closer than this (in 1/96 inch) are one grid line: runs that line up on the page share a
// column or a row in the sheet.
inline constexpr double kGridTolerance = 2.0;

// The pages into one sheet of a workbook: every visible run becomes a cell on a grid made from
// the runs' edges (columns shared by all pages, rows per page), a run spanning several grid
// columns or rows becomes a merged range, numbers and dates stay numbers and dates with their
// display format, and pages follow each other down the sheet. A page that would pass the sheet's
// row limit starts the next sheet. Returns false with a message on failure; the target file is
// then left as it was. `progress` (may be empty) hears of each page written and stops the export
// by returning false.
using ExportProgress = std::function<bool(int pagesDone, int pageCount)>;
bool ExportPages(const PageSource& pages, WorkbookWriter& writer, const QString& path,
                 const QString& sheetName, QString* error, const ExportProgress& progress = {});

// The same, choosing the writer by the file's extension: ".xlsx" or ".xls".
bool ExportPagesToFile(const PageSource& pages, const QString& path, const QString& sheetName,
                       QString* error, const ExportProgress& progress = {});

}  // namespace orvel::sheet
