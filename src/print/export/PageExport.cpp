#include "PageExport.h"

#include "ExcelFormat.h"
#include "SheetStream.h"
#include "XlsWriter.h"
#include "XlsxWriter.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>

namespace orvel::sheet {

namespace {

bool Visible(const ExportRun& run) {
    return !run.text.isEmpty() || run.style.fill != kNoColor || run.style.frame.any();
}

// Sorted edges merged into grid lines: an edge within `tolerance` of the line's first edge joins
// it.
std::vector<double> GridLines(const std::vector<double>& sortedEdges, double tolerance) {
    std::vector<double> lines;
    for (double e : sortedEdges)
        if (lines.empty() || e - lines.back() > tolerance)
            lines.push_back(e);
    return lines;
}

int NearestLine(const std::vector<double>& lines, double x) {
    const auto it = std::lower_bound(lines.begin(), lines.end(), x);
    if (it == lines.begin())
        return 0;
    if (it == lines.end())
        return static_cast<int>(lines.size()) - 1;
    const int i = static_cast<int>(it - lines.begin());
    return (x - lines[i - 1] <= lines[i] - x) ? i - 1 : i;
}

// Cell span of a run on grid lines: [first, last] with at least one cell.
std::pair<int, int> Span(const std::vector<double>& lines, double from, double to) {
    const int a = NearestLine(lines, from);
    int b = NearestLine(lines, to);
    if (b <= a)
        b = a + 1;
    b = std::min(b, static_cast<int>(lines.size()) - 1);
    return {a, std::max(a, b - 1)};
}

struct Placed {
    int row, column, lastRow, lastColumn;
    Cell cell;
    QString shown;  // the printed text, for joining an overlapping run
};

class PageMapper {
public:
    PageMapper(SheetStream& stream, StyleTable& styles, const std::vector<double>& columns)
        : stream_(stream), styles_(styles), columns_(columns) {}

    bool page(const std::vector<ExportRun>& runs);

private:
    int styleOf(const ExportRun& run, bool multiline);
    int styleOfKey(const ExportRun& run, bool multiline);
    void paint(const ExportRun& run, int r0, int c0, int r1, int c1, std::vector<int>& owner,
               int columnCount, std::vector<Placed>& placed, std::vector<int>& painted,
               int decoration);
    Cell cellOf(const ExportRun& run, int column, int style) const;

    SheetStream& stream_;
    StyleTable& styles_;
    const std::vector<double>& columns_;
    int base_ = 0;  // the sheet row of this page's first grid row
    // Style ids by the source's style key, value type and wrap, with the format they were made
    // with; a run of a known look costs a lookup instead of hashing its whole style.
    struct Known {
        int key;
        uint8_t kind;
        QString format;
        int style;
    };
    std::vector<Known> known_;
};

int PageMapper::styleOfKey(const ExportRun& run, bool multiline) {
    if (run.styleKey < 0)
        return styleOf(run, multiline);
    const uint8_t kind = static_cast<uint8_t>(static_cast<int>(run.type) * 2 + (multiline ? 1 : 0));
    for (const Known& k : known_)
        if (k.key == run.styleKey && k.kind == kind && k.format == run.format)
            return k.style;
    const int style = styleOf(run, multiline);
    // A short list: a report has few looks; keep the search cheap if one has many.
    if (known_.size() < 64)
        known_.push_back({run.styleKey, kind, run.format, style});
    return style;
}

int PageMapper::styleOf(const ExportRun& run, bool multiline) {
    CellStyle s = run.style;
    switch (run.type) {
        case RunValue::Number:
            s.numberFormat = ExcelNumberFormat(run.format);
            break;
        case RunValue::Date:
            s.numberFormat = ExcelDateFormat(run.format);
            break;
        case RunValue::Text:
            s.numberFormat.clear();
            break;
    }
    if (multiline)
        s.wrap = true;
    return styles_.add(s);
}

// A decoration over placed cells: each cell under it takes its fill when it has none, and the
// frame lines on the decoration's outline; the free cells under it become blanks of that look.
void PageMapper::paint(const ExportRun& run, int r0, int c0, int r1, int c1,
                       std::vector<int>& owner, int columnCount, std::vector<Placed>& placed,
                       std::vector<int>& painted, int decoration) {
    const CellStyle& look = run.style;
    auto apply = [&](CellStyle& s, bool left, bool top, bool right, bool bottom) {
        if (s.fill == kNoColor)
            s.fill = look.fill;
        if (!look.frame.any())
            return;
        if (left && look.frame.left != Line::None && s.frame.left == Line::None)
            s.frame.left = look.frame.left;
        if (top && look.frame.top != Line::None && s.frame.top == Line::None)
            s.frame.top = look.frame.top;
        if (right && look.frame.right != Line::None && s.frame.right == Line::None)
            s.frame.right = look.frame.right;
        if (bottom && look.frame.bottom != Line::None && s.frame.bottom == Line::None)
            s.frame.bottom = look.frame.bottom;
        s.frame.color = look.frame.color;
    };
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            int& id = owner[static_cast<size_t>(r) * columnCount + c];
            if (id < 0) {
                CellStyle s;
                s.font = look.font;
                apply(s, c == c0, r == r0, c == c1, r == r1);
                id = static_cast<int>(placed.size());
                placed.push_back({r, c, r, c, Cell::blank(c, styles_.add(s)), QString()});
                painted.push_back(decoration);
                continue;
            }
            Placed& p = placed[static_cast<size_t>(id)];
            if (painted[static_cast<size_t>(id)] == decoration)
                continue;
            painted[static_cast<size_t>(id)] = decoration;
            CellStyle s = styles_.at(p.cell.style);
            apply(s, p.column == c0, p.row == r0, p.lastColumn == c1, p.lastRow == r1);
            p.cell.style = styles_.add(s);
        }
}

Cell PageMapper::cellOf(const ExportRun& run, int column, int style) const {
    if (run.text.isEmpty())
        return Cell::blank(column, style);
    if (run.type == RunValue::Number && std::isfinite(run.number))
        return Cell::ofNumber(column, run.number, style);
    if (run.type == RunValue::Date)
        return run.date.isValid() ? Cell::ofDate(column, run.date, style)
                                  : Cell{column, CellType::Date, run.number, {}, style};
    QString text = run.text;
    text.remove(QLatin1Char('\r'));
    return Cell::ofText(column, text, style);
}

// The row lines of a page: the top and bottom edges of its visible runs, merged.
std::vector<double> RowLines(const std::vector<ExportRun>& runs) {
    std::vector<double> edges;
    for (const ExportRun& r : runs)
        if (Visible(r)) {
            edges.push_back(r.top);
            edges.push_back(r.top + std::max(0.0, r.height));
        }
    std::sort(edges.begin(), edges.end());
    return GridLines(edges, kGridTolerance);
}

// The most frequent row height of a page (in whole pixels), 0 for none.
double TypicalRowHeight(const std::vector<ExportRun>& runs) {
    const std::vector<double> lines = RowLines(runs);
    std::map<long, int> counts;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        ++counts[std::lround(lines[i + 1] - lines[i])];
    long best = 0;
    int most = 0;
    for (const auto& [height, count] : counts)
        if (count > most) {
            best = height;
            most = count;
        }
    return static_cast<double>(best);
}

bool PageMapper::page(const std::vector<ExportRun>& runs) {
    const std::vector<double> rows = RowLines(runs);
    if (rows.empty())
        return true;
    const int rowCount = std::max(1, static_cast<int>(rows.size()) - 1);
    const int columnCount = static_cast<int>(columns_.size()) - 1;

    // Text runs first: a run overlapping one placed before keeps to the free part of its area,
    // and one whose corner is taken joins its text to that cell, so no text is lost. Then the
    // runs without text (frames, fills, highlights behind a row): alone they are styled blank
    // areas; over text cells they lend those cells their fill and their outer frame lines.
    std::vector<int> owner(static_cast<size_t>(rowCount) * columnCount, -1);
    auto at = [&](int r, int c) -> int& { return owner[static_cast<size_t>(r) * columnCount + c]; };
    std::vector<Placed> placed;
    std::vector<int> painted;  // the decoration that last touched a placed cell
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < runs.size(); ++i) {
            const ExportRun& run = runs[i];
            if (!Visible(run) || run.text.isEmpty() != (pass == 1))
                continue;
            auto [r0, r1] = Span(rows, run.top, run.top + run.height);
            auto [c0, c1] = Span(columns_, run.left, run.left + run.width);
            r0 = std::min(r0, rowCount - 1);
            r1 = std::min(r1, rowCount - 1);
            c0 = std::min(c0, columnCount - 1);
            c1 = std::min(c1, columnCount - 1);
            if (pass == 1) {
                bool anyTaken = false;
                for (int r = r0; r <= r1 && !anyTaken; ++r)
                    for (int c = c0; c <= c1 && !anyTaken; ++c)
                        anyTaken = at(r, c) >= 0;
                if (anyTaken) {
                    paint(run, r0, c0, r1, c1, owner, columnCount, placed, painted,
                          static_cast<int>(i));
                    continue;
                }
            }
            const int taken = at(r0, c0);
            if (taken >= 0) {
                Placed& p = placed[static_cast<size_t>(taken)];
                p.shown = p.shown.isEmpty() ? run.text : p.shown + QLatin1Char(' ') + run.text;
                p.cell = Cell::ofText(p.cell.column, QString(p.shown).remove(QLatin1Char('\r')),
                                      p.cell.style);
                continue;
            }
            int lastColumn = c0;
            while (lastColumn < c1 && at(r0, lastColumn + 1) < 0)
                ++lastColumn;
            int lastRow = r0;
            while (lastRow < r1) {
                bool free = true;
                for (int c = c0; c <= lastColumn && free; ++c)
                    free = at(lastRow + 1, c) < 0;
                if (!free)
                    break;
                ++lastRow;
            }
            const int id = static_cast<int>(placed.size());
            for (int r = r0; r <= lastRow; ++r)
                for (int c = c0; c <= lastColumn; ++c)
                    at(r, c) = id;
            const int style = styleOfKey(run, run.text.contains(QLatin1Char('\n')));
            placed.push_back({r0, c0, lastRow, lastColumn, cellOf(run, c0, style), run.text});
            painted.push_back(-1);
        }
    }

    // Rows in order: values at the top left of their area, the covered cells as blanks of the
    // same style where a fill or frame has to show.
    std::vector<std::vector<Cell>> cells(static_cast<size_t>(rowCount));
    std::vector<std::vector<MergedRange>> merges(static_cast<size_t>(rowCount));
    for (const Placed& p : placed) {
        cells[static_cast<size_t>(p.row)].push_back(p.cell);
        if (p.lastRow == p.row && p.lastColumn == p.column)
            continue;
        merges[static_cast<size_t>(p.row)].push_back(
            {base_ + p.row, p.column, base_ + p.lastRow, p.lastColumn});
        const CellStyle& s = styles_.at(p.cell.style);
        if (s.fill == kNoColor && !s.frame.any())
            continue;
        for (int r = p.row; r <= p.lastRow; ++r)
            for (int c = p.column; c <= p.lastColumn; ++c)
                if (r != p.row || c != p.column)
                    cells[static_cast<size_t>(r)].push_back(Cell::blank(c, p.cell.style));
    }
    if (!stream_.keepTogether(rowCount))
        return false;
    for (int r = 0; r < rowCount; ++r) {
        std::vector<Cell>& rowCells = cells[static_cast<size_t>(r)];
        std::sort(rowCells.begin(), rowCells.end(),
                  [](const Cell& a, const Cell& b) { return a.column < b.column; });
        const double height = rows.size() > 1 ? rows[r + 1] - rows[r] : 0;
        if (!stream_.writeRow({base_ + r, height, std::move(rowCells)}))
            return false;
        for (const MergedRange& m : merges[static_cast<size_t>(r)])
            if (!stream_.mergeCells(m))
                return false;
    }
    base_ += rowCount;
    return true;
}

}  // namespace

bool PageSource::pageBoxes(int page, std::vector<RunBox>& boxes, QString* error) const {
    std::vector<ExportRun> runs;
    if (!pageRuns(page, runs, error))
        return false;
    boxes.clear();
    for (const ExportRun& r : runs)
        if (Visible(r))
            boxes.push_back({r.left, r.left + std::max(0.0, r.width)});
    return true;
}

bool MemoryPageSource::pageRuns(int page, std::vector<ExportRun>& runs, QString* error) const {
    if (page < 0 || page >= pageCount()) {
        if (error)
            *error = QStringLiteral("Нет страницы %1.").arg(page + 1);
        return false;
    }
    runs = pages[static_cast<size_t>(page)];
    return true;
}

bool ExportPages(const PageSource& pages, WorkbookWriter& writer, const QString& path,
                 const QString& sheetName, QString* error, const ExportProgress& progress) {
    auto failWith = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Columns are shared by all pages: first the distinct vertical edges of every page.
    std::set<double> distinct;
    std::vector<RunBox> boxes;
    QString pageError;
    for (int p = 0; p < pages.pageCount(); ++p) {
        if (!pages.pageBoxes(p, boxes, &pageError))
            return failWith(pageError);
        for (const RunBox& b : boxes) {
            distinct.insert(std::round(b.left * 100) / 100);
            distinct.insert(std::round(b.right * 100) / 100);
        }
    }
    const std::vector<double> edges(distinct.begin(), distinct.end());
    std::vector<double> columns;
    // A grid too fine for the format gets coarser until it fits.
    for (double tolerance = kGridTolerance;; tolerance *= 2) {
        columns = GridLines(edges, tolerance);
        if (static_cast<int>(columns.size()) - 1 <= writer.maxColumns())
            break;
    }
    if (columns.size() < 2)
        columns = {0, 64};
    std::vector<double> widths;
    for (size_t i = 0; i + 1 < columns.size(); ++i)
        widths.push_back(columns[i + 1] - columns[i]);

    std::vector<ExportRun> runs;
    double typicalHeight = 0;
    if (pages.pageCount() > 0) {
        if (!pages.pageRuns(0, runs, &pageError))
            return failWith(pageError);
        typicalHeight = TypicalRowHeight(runs);
    }
    StyleTable styles;
    if (!writer.open(path, styles))
        return failWith(writer.errorText());
    SheetStream stream(writer, sheetName, widths, typicalHeight);
    PageMapper mapper(stream, styles, columns);
    for (int p = 0; p < pages.pageCount(); ++p) {
        if (!pages.pageRuns(p, runs, &pageError))
            return failWith(pageError);
        if (!mapper.page(runs))
            return failWith(writer.errorText().isEmpty()
                                ? QStringLiteral("Страница %1 не уложилась в лист.").arg(p + 1)
                                : writer.errorText());
        // Stopped: the writer is dropped unclosed, which leaves no file behind.
        if (progress && !progress(p + 1, pages.pageCount()))
            return failWith(QStringLiteral("Экспорт прерван."));
    }
    if (stream.sheetCount() == 0 && !stream.keepTogether(0))
        return failWith(writer.errorText());
    if (!writer.close())
        return failWith(writer.errorText());
    return true;
}

bool ExportPagesToFile(const PageSource& pages, const QString& path, const QString& sheetName,
                       QString* error, const ExportProgress& progress) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    std::unique_ptr<WorkbookWriter> writer;
    if (suffix == QLatin1String("xlsx"))
        writer = std::make_unique<XlsxWriter>();
    else if (suffix == QLatin1String("xls"))
        writer = std::make_unique<XlsWriter>();
    if (!writer) {
        if (error)
            *error = QStringLiteral("Неизвестный формат файла %1: нужен .xls или .xlsx.").arg(path);
        return false;
    }
    return ExportPages(pages, *writer, path, sheetName, error, progress);
}

}  // namespace orvel::sheet
