/*
 * Exports in-memory pages with ExportPagesToFile and reads the files back with xlrd or openpyxl
 * scripts to check how positioned text runs become typed cells on a grid. Helpers build text,
 * number and date runs. ListPages gives a two-page list that the parameterized tests export as
 * both .xls and .xlsx. Further tests cover a decoration drawn behind a row, splitting at the .xls
 * row limit, a refused extension and the mapping of display formats to Excel codes.
 */
#include "export_Fixtures.h"
#include "export_ReadBack.h"

#include "print/export/ExcelFormat.h"
#include "print/export/PageExport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orvel;
using namespace orvel::sheet;

namespace {

ExportRun Text(double x, double y, double w, double h, const QString& text, CellStyle style = {}) {
    ExportRun r;
    r.left = x, r.top = y, r.width = w, r.height = h;
    r.text = text;
    r.style = style;
    return r;
}

// The run keeps a two-decimal display text, but the test expects the cell to carry the number and
// the Excel form of the display format.
ExportRun Number(double x, double y, double w, double h, double v, const QString& format) {
    ExportRun r = Text(x, y, w, h, QString::number(v, 'f', 2));
    r.type = RunValue::Number;
    r.number = v;
    r.format = format;
    return r;
}

ExportRun Date(double x, double y, double w, double h, QDate d) {
    ExportRun r = Text(x, y, w, h, d.toString(QStringLiteral("dd.MM.yyyy")));
    r.type = RunValue::Date;
    r.date = QDateTime(d, QTime(0, 0));
    r.format = QStringLiteral("dd.mm.yyyy");
    return r;
}

// Two pages of a list: a title over three columns on the first, a framed header and data rows
// on both; a second run on top of the title (within the grid tolerance of its edges).
MemoryPageSource ListPages() {
    CellStyle bold;
    bold.font.bold = true;
    CellStyle framed;
    framed.frame = {Line::Thin, Line::Thin, Line::Thin, Line::Thin, 0};
    MemoryPageSource src;
    for (int page = 0; page < 2; ++page) {
        std::vector<ExportRun> runs;
        double y = 0;
        if (page == 0) {
            runs.push_back(Text(0, 0, 300, 30, QStringLiteral("Ведомость деклараций"), bold));
            // Offset by half a unit and one unit from the title's edges, this run falls into the
            // same cell, and its text is joined to the title's with a space, as the check on cell
            // (0, 0) expects.
            runs.push_back(Text(0.5, 1, 299, 29, QStringLiteral("(черновик)")));
            y = 30;
        }
        runs.push_back(Text(0, y, 100, 20, QStringLiteral("Номер"), framed));
        runs.push_back(Text(100, y, 100, 20, QStringLiteral("Сумма"), framed));
        // Starting at 200.8 instead of 200, the header still shares the data rows' third column,
        // so the sheet has three columns, not four.
        runs.push_back(Text(200.8, y, 99.2, 20, QStringLiteral("Дата"), framed));
        for (int i = 0; i < 2; ++i) {
            const double top = y + 20 + 20 * i;
            // n counts data rows across pages: 0 and 1 on the first page, 2 and 3 on the second.
            const int n = page * 2 + i;
            runs.push_back(Text(0, top, 100, 20, QStringLiteral("10702010/010124/%1").arg(n)));
            runs.push_back(Number(100, top, 100, 20, 1000.5 * (n + 1), QStringLiteral("%2.2n")));
            runs.push_back(Date(200, top, 100, 20, QDate(2024, 1, n + 1)));
        }
        src.pages.push_back(runs);
    }
    return src;
}

class PagesToWorkbook : public testing::TestWithParam<const char*> {};

TEST_P(PagesToWorkbook, RunsBecomeTypedCellsOnTheGrid) {
    const QString suffix = QString::fromLatin1(GetParam());
    const bool xls = suffix == "xls";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.") + suffix);
    QString error;
    ASSERT_TRUE(ExportPagesToFile(ListPages(), path, QStringLiteral("Ведомость"), &error))
        << error.toStdString();

    const auto r = xls ? test::RunPython("xlrd", test::XlrdDumpScript(), {path, "100"})
                       : test::RunPython("openpyxl", test::OpenpyxlDumpScript(), {path, "100"});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = r.json.object()["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject s = sheets[0].toObject();
    EXPECT_EQ(s["name"].toString(), QStringLiteral("Ведомость"));
    // Rows: title, header, two data rows; then the second page's header and two data rows.
    EXPECT_EQ(s["nrows"].toInt(), 7);
    EXPECT_EQ(s["ncols"].toInt(), 3);
    // Only the title is merged, across all three columns.
    EXPECT_EQ(s["merged"].toArray(), (QJsonArray{QJsonArray{0, 1, 0, 3}}));

    auto value = [&](int row, int col) -> QJsonValue {
        return test::FindCell(s, row, col).value(QStringLiteral("value"));
    };
    EXPECT_EQ(value(0, 0).toString(), QStringLiteral("Ведомость деклараций (черновик)"));
    EXPECT_TRUE(test::FindCell(s, 0, 0)["bold"].toBool());
    EXPECT_EQ(value(1, 2).toString(), QStringLiteral("Дата"));
    EXPECT_EQ(value(4, 0).toString(), QStringLiteral("Номер"));
    EXPECT_EQ(value(6, 0).toString(), QStringLiteral("10702010/010124/3"));
    // Row 6 is the second page's last data row, n = 3, so 1000.5 × 4 = 4002; %2.2n comes out as
    // #,##0.00.
    const QJsonObject sum = test::FindCell(s, 6, 1);
    EXPECT_DOUBLE_EQ(sum["value"].toDouble(), 4002.0);
    EXPECT_EQ(sum["format"].toString(), QStringLiteral("#,##0.00"));
    const QJsonObject date = test::FindCell(s, 5, 2);
    EXPECT_EQ(date["value"].toArray(), (QJsonArray{2024, 1, 3, 0, 0, 0}));
    EXPECT_EQ(date["format"].toString(), QStringLiteral("dd.mm.yyyy"));
    if (xls) {
        // 2 and 3 are xlrd's codes for a number and a date cell, and a left line of 1 is a thin
        // one.
        EXPECT_EQ(sum["type"].toInt(), 2);
        EXPECT_EQ(date["type"].toInt(), 3);
        EXPECT_EQ(test::FindCell(s, 1, 0)["left"].toInt(), 1);
        EXPECT_EQ(s["widths"].toObject()["0"].toInt(), 3657);  // 100 px
        // Both heights scale at 15 units per pixel: 30 px gives 450 and 20 px gives 300.
        EXPECT_EQ(s["heights"].toObject()["0"].toInt(), 450);  // 30 px
        EXPECT_EQ(s["heights"].toObject()["2"].toInt(), 300);  // 20 px
    } else {
        EXPECT_TRUE(sum["type"].toString() == "float" || sum["type"].toString() == "int");
        EXPECT_EQ(date["type"].toString(), "datetime");
        EXPECT_EQ(test::FindCell(s, 1, 0)["left"].toString(), "thin");
        // openpyxl reports points: 30 px × 0.75 = 22.5, and a 20 px row would be 15.0, the same as
        // the sheet default, so row 2 has no height of its own.
        EXPECT_DOUBLE_EQ(s["heights"].toObject()["0"].toDouble(), 22.5);
        // The rows of the page's usual height take the sheet's default instead of their own.
        EXPECT_DOUBLE_EQ(s["defaultHeight"].toDouble(), 15.0);
        EXPECT_FALSE(s["heights"].toObject().contains("2"));
    }
}

// A document without pages still gives a workbook: one empty sheet under the report's name.
TEST_P(PagesToWorkbook, NoPagesGiveOneEmptySheet) {
    const QString suffix = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("empty.") + suffix);
    QString error;
    ASSERT_TRUE(ExportPagesToFile(MemoryPageSource{}, path, QStringLiteral("Пусто"), &error))
        << error.toStdString();
    const auto r = suffix == "xls"
                       ? test::RunPython("xlrd", test::XlrdDumpScript(), {path, "10"})
                       : test::RunPython("openpyxl", test::OpenpyxlDumpScript(), {path, "10"});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = r.json.object()["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), QStringLiteral("Пусто"));
    // The xlrd dump lists even styled blanks, so an empty list means nothing at all in the first
    // ten rows.
    EXPECT_TRUE(sheets[0].toObject()["cells"].toArray().isEmpty());
}

// Stopped from its progress after the first page, an export fails and leaves no file; the
// progress hears of every page of a full one.
TEST_P(PagesToWorkbook, StoppedExportLeavesNoFile) {
    const QString suffix = QString::fromLatin1(GetParam());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stopped.") + suffix);
    std::vector<std::pair<int, int>> heard;
    QString error;
    // The callback gets pages done and the page count, and returning false stops the export; it is
    // heard once, after page 1 of 2.
    EXPECT_FALSE(
        ExportPagesToFile(ListPages(), path, QStringLiteral("x"), &error, [&](int done, int count) {
            heard.push_back({done, count});
            return false;
        }));
    EXPECT_EQ(error, QStringLiteral("Экспорт прерван."));
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 2}}));
    // Hidden files count too, so no partial or temporary file may remain.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());

    heard.clear();
    EXPECT_TRUE(
        ExportPagesToFile(ListPages(), path, QStringLiteral("x"), &error, [&](int done, int count) {
            heard.push_back({done, count});
            return true;
        }));
    EXPECT_EQ(heard, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    EXPECT_TRUE(QFile::exists(path));
}

INSTANTIATE_TEST_SUITE_P(Formats, PagesToWorkbook, testing::Values("xls", "xlsx"));

// A frame with a fill behind a data row (printed before the row's texts) must not swallow them:
// the texts stay cells of their own and take the fill and the frame's outer lines.
TEST(PageExport, DecorationBehindARowLendsItsLookToTheCells) {
    CellStyle look;
    look.fill = 0xBFBFBF;
    look.frame = {Line::Thin, Line::Thin, Line::Thin, Line::Thin, 0};
    MemoryPageSource src;
    // The empty styled run spans the whole first row and comes before the three texts lying on it;
    // the last run is a framed area with nothing on top.
    src.pages.push_back({Text(0, 0, 300, 20, QString(), look), Text(0, 0, 100, 20, "a"),
                         Text(100, 0, 100, 20, "b"), Text(200, 0, 100, 20, "c"),
                         Text(0, 20, 300, 20, QString(), look)});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.xls"));
    QString error;
    ASSERT_TRUE(ExportPagesToFile(src, path, QStringLiteral("S"), &error)) << error.toStdString();

    const QString script = QStringLiteral(R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
sh = book.sheet_by_index(0)
cells = []
for r in range(sh.nrows):
    for c in range(sh.ncols):
        xf = book.xf_list[sh.cell_xf_index(r, c)]
        b = xf.border
        cells.append([r, c, sh.cell_value(r, c), list(book.colour_map.get(xf.background.pattern_colour_index) or []),
                      b.left_line_style, b.top_line_style, b.right_line_style, b.bottom_line_style])
print(json.dumps({"merged": [list(m) for m in sh.merged_cells], "cells": cells}))
)PY");
    const auto r = test::RunPython("xlrd", script, {path});
    RUN_OR_SKIP(r);
    const QJsonObject o = r.json.object();
    // The lone frame of the second row is one styled blank area.
    EXPECT_EQ(o["merged"].toArray(), (QJsonArray{QJsonArray{1, 2, 0, 3}}));
    const QJsonArray cells = o["cells"].toArray();
    ASSERT_GE(cells.size(), 3);
    const QJsonArray grey{0xBF, 0xBF, 0xBF};
    // Only the decoration's outer lines reach the texts: a takes the left line, c the right, all
    // three the top and bottom, and no inner line appears between them.
    const struct {
        const char* text;
        int left, right;
    } expected[] = {{"a", 1, 0}, {"b", 0, 0}, {"c", 0, 1}};
    for (int c = 0; c < 3; ++c) {
        // The script walks row by row, so the first three entries are row 0, columns 0 to 2, each
        // as [row, column, value, fill RGB, left, top, right, bottom].
        const QJsonArray cell = cells[c].toArray();
        EXPECT_EQ(cell[2].toString(), expected[c].text);
        EXPECT_EQ(cell[3].toArray(), grey);
        EXPECT_EQ(cell[4].toInt(), expected[c].left) << expected[c].text;
        EXPECT_EQ(cell[5].toInt(), 1);
        EXPECT_EQ(cell[6].toInt(), expected[c].right) << expected[c].text;
        EXPECT_EQ(cell[7].toInt(), 1);
    }
}

// 1,400 pages of 50 rows: the .xls sheet takes whole pages up to its 65,536 rows and the rest
// goes on a second sheet, every row kept.
TEST(PageExport, SeventyThousandRowsSplitAtAPageOverTwoXlsSheets) {
    MemoryPageSource src;
    int n = 0;
    // 1,400 pages × 50 rows = 70,000 rows, numbered 0 to 69,999.
    for (int p = 0; p < 1400; ++p) {
        std::vector<ExportRun> runs;
        for (int i = 0; i < 50; ++i, ++n) {
            runs.push_back(Number(0, 20 * i, 100, 20, n, QStringLiteral("%d")));
            runs.push_back(Text(100, 20 * i, 200, 20, QStringLiteral("Строка %1").arg(n)));
        }
        src.pages.push_back(std::move(runs));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    QString error;
    ASSERT_TRUE(ExportPagesToFile(src, path, QStringLiteral("Отчет"), &error))
        << error.toStdString();

    const QString script = QStringLiteral(R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sh in book.sheets():
    bad = 0; total = 0.0
    for r in range(sh.nrows):
        v = sh.cell_value(r, 0); total += v
        if sh.cell_value(r, 1) != "Строка %d" % int(v): bad += 1
    out.append({"name": sh.name, "nrows": sh.nrows, "sum": total, "bad": bad,
                "first": sh.cell_value(0, 0)})
print(json.dumps(out))
)PY");
    const auto r = test::RunPython("xlrd", script, {path});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = r.json.array();
    ASSERT_EQ(sheets.size(), 2);
    // 65,536 / 50 = 1,310.72, so 1,310 whole pages fit, giving 65,500 rows; the other 90 pages
    // give 4,500.
    EXPECT_EQ(sheets[0].toObject()["nrows"].toInt(), 65500);
    EXPECT_EQ(sheets[1].toObject()["nrows"].toInt(), 4500);
    // The second sheet carries the report's name with its number in brackets and starts at row
    // number 65,500, so no row is repeated or lost at the split.
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), QStringLiteral("Отчет (2)"));
    EXPECT_EQ(sheets[1].toObject()["first"].toDouble(), 65500.0);
    EXPECT_EQ(sheets[0].toObject()["bad"].toInt() + sheets[1].toObject()["bad"].toInt(), 0);
    // 0 + 1 + … + 69,999 = 70,000 × 69,999 / 2 = 2,449,965,000; together with no bad rows this
    // shows each row was kept once.
    EXPECT_DOUBLE_EQ(
        sheets[0].toObject()["sum"].toDouble() + sheets[1].toObject()["sum"].toDouble(),
        70000.0 * 69999 / 2);
}

TEST(PageExport, UnknownExtensionIsRefusedAndWritesNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QString error;
    EXPECT_FALSE(ExportPagesToFile(ListPages(), path, QStringLiteral("x"), &error));
    EXPECT_TRUE(error.contains(QStringLiteral(".xlsx")));
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(ExcelFormat, DisplayFormatsBecomeExcelCodes) {
    const struct {
        const char* display;
        const char* number;
    } numbers[] = {
        {"", ""},
        {"%g", ""},
        {"%d", "0"},
        {"%2.2f", "0.00"},
        {"%2.3n", "#,##0.000"},
        {"%2.2m", "#,##0.00"},
        {"%.0n", "#,##0"},
        {"%2.2e", "0.00E+00"},
        {"#,##0.00", "#,##0.00"},
        {"%2.2n руб.", "#,##0.00\" руб.\""},
    };
    // An empty or %g format becomes the general format and %d whole numbers. The digits after the
    // point set the decimals, n and m add thousands grouping, and e gives an exponent. An Excel
    // code passes unchanged, and trailing text is quoted.
    for (const auto& c : numbers)
        EXPECT_EQ(ExcelNumberFormat(QString::fromUtf8(c.display)), QString::fromUtf8(c.number))
            << c.display;
    // An empty date format falls back to DD.MM.YYYY, and nn is read as minutes, becoming mm.
    EXPECT_EQ(ExcelDateFormat(QString()), QStringLiteral("DD.MM.YYYY"));
    EXPECT_EQ(ExcelDateFormat(QStringLiteral("dd.mm.yyyy hh:nn:ss")),
              QStringLiteral("dd.mm.yyyy hh:mm:ss"));
}

}  // namespace
