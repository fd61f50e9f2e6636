/*
 * Two Python reader scripts, returned as source text, turn a written workbook into one JSON dump
 * so tests can compare it with what was exported. Both take the file path and a row count `detail`
 * as arguments and walk every sheet. They emit the same keys, with merged ranges as zero-based
 * [first row, last row + 1, first column, last column + 1]. The number, text and date counts and
 * the sum cover the whole sheet, while per-cell records and row heights stop at `detail` rows.
 */
#include "export_ReadBack.h"

namespace orvel::test {

// xlrd reports types as its integer codes and dates as serial numbers, so each date is turned into
// a [y, m, d, h, min, s] list through the book's date mode. A fill is read only for a solid
// pattern (fill_pattern 1) and looked up in colour_map, so any other cell reports null. Every cell
// that is not empty is listed, including blanks that carry only a style.
QString XlrdDumpScript() {
    return QStringLiteral(R"PY(
import json, sys, xlrd
path, detail = sys.argv[1], int(sys.argv[2])
book = xlrd.open_workbook(path, formatting_info=True)
out = {"sheets": []}
for sh in book.sheets():
    s = {"name": sh.name, "nrows": sh.nrows, "ncols": sh.ncols,
         "merged": [list(m) for m in sh.merged_cells],
         "widths": {str(c): i.width for c, i in sh.colinfo_map.items()},
         "heights": {str(r): i.height for r, i in sh.rowinfo_map.items() if r < detail},
         "numbers": 0, "sum": 0.0, "texts": 0, "dates": 0, "cells": []}
    for r in range(sh.nrows):
        for c in range(sh.ncols):
            cell = sh.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                s["numbers"] += 1; s["sum"] += cell.value
            elif cell.ctype == xlrd.XL_CELL_TEXT:
                s["texts"] += 1
            elif cell.ctype == xlrd.XL_CELL_DATE:
                s["dates"] += 1
            if r < detail and cell.ctype != xlrd.XL_CELL_EMPTY:
                xf = book.xf_list[cell.xf_index]
                font = book.font_list[xf.font_index]
                fmt = book.format_map[xf.format_key].format_str
                fill = None
                if xf.background.fill_pattern == 1:
                    fill = book.colour_map.get(xf.background.pattern_colour_index)
                value = cell.value
                if cell.ctype == xlrd.XL_CELL_DATE:
                    value = list(xlrd.xldate_as_tuple(cell.value, book.datemode))
                s["cells"].append({"r": r, "c": c, "type": cell.ctype, "value": value,
                    "format": fmt, "bold": bool(font.bold), "italic": bool(font.italic),
                    "font": font.name, "height": font.height, "fill": fill,
                    "left": xf.border.left_line_style, "bottom": xf.border.bottom_line_style,
                    "halign": xf.alignment.hor_align})
    out["sheets"].append(s)
print(json.dumps(out))
)PY");
}

// openpyxl counts rows and columns from one, so every index is shifted down by one to match the
// xlrd dump. Types come out as Python type names and widths are keyed by column letter. Only rows
// with a height of their own appear, beside the sheet's default row height. Cells whose value is
// None are skipped entirely, so styled blanks are never listed.
QString OpenpyxlDumpScript() {
    return QStringLiteral(R"PY(
import json, sys, datetime, openpyxl
path, detail = sys.argv[1], int(sys.argv[2])
book = openpyxl.load_workbook(path)
out = {"sheets": []}
for sh in book.worksheets:
    s = {"name": sh.title, "nrows": sh.max_row, "ncols": sh.max_column,
         "merged": [[m.min_row - 1, m.max_row, m.min_col - 1, m.max_col] for m in sh.merged_cells.ranges],
         "widths": {k: v.width for k, v in sh.column_dimensions.items() if v.width},
         "heights": {str(k - 1): v.height for k, v in sh.row_dimensions.items() if v.height and k <= detail},
         "defaultHeight": sh.sheet_format.defaultRowHeight,
         "numbers": 0, "sum": 0.0, "texts": 0, "dates": 0, "cells": []}
    for row in sh.iter_rows():
        for cell in row:
            v = cell.value
            if v is None:
                continue
            if isinstance(v, datetime.datetime):
                s["dates"] += 1
                v = [v.year, v.month, v.day, v.hour, v.minute, v.second]
            elif isinstance(v, (int, float)):
                s["numbers"] += 1; s["sum"] += v
            elif isinstance(v, str):
                s["texts"] += 1
            if cell.row <= detail:
                fill = None
                if cell.fill is not None and cell.fill.fill_type == "solid":
                    fill = cell.fill.fgColor.rgb
                s["cells"].append({"r": cell.row - 1, "c": cell.column - 1,
                    "type": type(cell.value).__name__, "value": v,
                    "format": cell.number_format, "bold": bool(cell.font.b),
                    "italic": bool(cell.font.i), "font": cell.font.name,
                    "fill": fill, "left": cell.border.left.style,
                    "bottom": cell.border.bottom.style, "halign": cell.alignment.horizontal})
    out["sheets"].append(s)
print(json.dumps(out))
)PY");
}

}  // namespace orvel::test
