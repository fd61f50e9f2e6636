/*
 * Builds a sample workbook through a WorkbookWriter and states what a reader should find in it
 * afterwards. WriteSampleWorkbook registers five cell styles, opens the writer with them, and
 * writes two sheets row by row with two merges on the first. SampleCells and SampleMerges list the
 * valued cells and merged ranges expected on the first sheet. FindCell picks one cell out of a
 * reader script's JSON dump. The writer is called in order: open with the style table, addSheet
 * before that sheet's rows, close last.
 */
#include "export_Fixtures.h"

#include <QJsonArray>

namespace orvel::test {

using namespace sheet;

bool WriteSampleWorkbook(WorkbookWriter& writer, const QString& path) {
    StyleTable styles;
    CellStyle title;
    title.font.bold = true;
    title.font.points = 14;
    title.fill = 0x12AB34;
    title.frame = {Line::Thin, Line::Thin, Line::Thin, Line::Thin, 0x000000};
    title.hAlign = HAlign::Center;
    CellStyle money;
    money.numberFormat = QStringLiteral("#,##0.00");
    money.hAlign = HAlign::Right;
    CellStyle date;
    date.numberFormat = QStringLiteral("DD.MM.YYYY");
    CellStyle stamp;
    stamp.numberFormat = QStringLiteral("DD.MM.YYYY hh:mm");
    CellStyle italic;
    italic.font.name = QStringLiteral("Times New Roman");
    italic.font.italic = true;
    italic.frame.bottom = Line::Medium;
    const int sTitle = styles.add(title), sMoney = styles.add(money), sDate = styles.add(date),
              sStamp = styles.add(stamp), sItalic = styles.add(italic);

    if (!writer.open(path, styles))
        return false;
    // From here each step runs only while every earlier one succeeded, so the first failure skips
    // the rest and the function returns false; close is reached only when all steps went well.
    bool ok = writer.addSheet(QStringLiteral("Отчет"), {80, 120, 60, 100});
    ok = ok && writer.writeRow(
                   {0,
                    30,
                    {Cell::ofText(0, QStringLiteral("Заголовок отчета"), sTitle),
                     Cell::blank(1, sTitle), Cell::blank(2, sTitle), Cell::blank(3, sTitle)}});
    // {0, 0, 0, 3} joins row 0 across columns 0 to 3, which SampleMerges expects as [0, 1, 0, 4];
    // the row above writes a title-styled blank into each of those columns.
    ok = ok && writer.mergeCells({0, 0, 0, 3});
    ok = ok && writer.writeRow({1,
                                0,
                                {Cell::ofText(0, QStringLiteral("Декларация №1"), sItalic),
                                 Cell::ofNumber(1, 1234.5, sMoney),
                                 Cell::ofDate(2, QDateTime(QDate(2024, 3, 15), QTime(0, 0)), sDate),
                                 Cell::blank(3, sItalic)}});
    ok = ok &&
         writer.writeRow(
             {2,
              0,
              {Cell::ofText(0, QStringLiteral("Latin text"), 0), Cell::ofNumber(1, -0.25, sMoney),
               Cell::ofDate(2, QDateTime(QDate(2024, 3, 15), QTime(13, 45)), sStamp),
               Cell::ofText(3, QString(), 0)}});
    ok = ok && writer.writeRow({4,
                                0,
                                {Cell::ofText(0, QStringLiteral("Итого"), sTitle),
                                 Cell::ofNumber(1, 1e9, sMoney)}});
    // {4, 0, 5, 0} joins rows 4 and 5 in column 0, expected as [4, 6, 0, 1]; row 3 is never
    // written, and row 5 puts a title-styled blank under the merge.
    ok = ok && writer.mergeCells({4, 0, 5, 0});
    ok = ok && writer.writeRow({5, 0, {Cell::blank(0, sTitle), Cell::ofNumber(1, 3, 0)}});
    // The second sheet gets no column widths and a single text cell, so a reader sees two sheets.
    ok = ok && writer.addSheet(QStringLiteral("Second"), {});
    ok = ok && writer.writeRow({0, 0, {Cell::ofText(0, QStringLiteral("x"), 0)}});
    return ok && writer.close();
}

std::vector<ExpectedCell> SampleCells() {
    return {
        {0, 0, Kind::Text, QStringLiteral("Заголовок отчета")},
        {1, 0, Kind::Text, QStringLiteral("Декларация №1")},
        {1, 1, Kind::Number, {}, 1234.5},
        {1, 2, Kind::Date, {}, 0, {2024, 3, 15, 0, 0, 0}},
        {2, 0, Kind::Text, QStringLiteral("Latin text")},
        {2, 1, Kind::Number, {}, -0.25},
        {2, 2, Kind::Date, {}, 0, {2024, 3, 15, 13, 45, 0}},
        {4, 0, Kind::Text, QStringLiteral("Итого")},
        {4, 1, Kind::Number, {}, 1e9},
        {5, 1, Kind::Number, {}, 3},
    };
}

std::vector<std::vector<int>> SampleMerges() {
    return {{0, 1, 0, 4}, {4, 6, 0, 1}};
}

// Walks the dump's "cells" array in order and returns the first entry whose "r" and "c" both
// match; a sheet without "cells" or without that cell yields an empty object.
QJsonObject FindCell(const QJsonObject& sheet, int row, int column) {
    for (const QJsonValue& v : sheet.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject c = v.toObject();
        if (c.value(QStringLiteral("r")).toInt() == row &&
            c.value(QStringLiteral("c")).toInt() == column)
            return c;
    }
    return {};
}

}  // namespace orvel::test
