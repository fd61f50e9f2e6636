/*
 * Checks XlsxWriter the way the .xls tests check XlsWriter: the shared sample workbook and a
 * 70,000-row report are written and read back with openpyxl through Python. A failed export must
 * leave an existing file as it was. Types and styles come back as openpyxl names (str, float,
 * thin, center) rather than xlrd codes. The folder listings check that no temporary or partial
 * file is left beside the result, after a success or a failure.
 */
#include "export_Fixtures.h"
#include "export_ReadBack.h"

#include "print/export/SheetStream.h"
#include "print/export/XlsxWriter.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orvel;
using namespace orvel::sheet;
using orvel::test::Kind;

namespace {

TEST(XlsxWriter, SampleReadsBackWithOpenpyxl) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xlsx"));
    XlsxWriter writer;
    ASSERT_TRUE(test::WriteSampleWorkbook(writer, path)) << writer.errorText().toStdString();
    // Only the finished file remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"sample.xlsx"});

    const auto r =
        test::RunPython(QStringLiteral("openpyxl"), test::OpenpyxlDumpScript(), {path, "10"});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = r.json.object()["sheets"].toArray();
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject s = sheets[0].toObject();
    EXPECT_EQ(s["name"].toString(), QStringLiteral("Отчет"));
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), QStringLiteral("Second"));

    for (const test::ExpectedCell& e : test::SampleCells()) {
        SCOPED_TRACE(testing::Message() << "cell " << e.row << "," << e.column);
        const QJsonObject c = test::FindCell(s, e.row, e.column);
        ASSERT_FALSE(c.isEmpty());
        switch (e.kind) {
            case Kind::Text:
                EXPECT_EQ(c["type"].toString(), "str");
                EXPECT_EQ(c["value"].toString(), e.text);
                break;
            case Kind::Number:
                // openpyxl may return a whole number as int, so either type is accepted.
                EXPECT_TRUE(c["type"].toString() == "float" || c["type"].toString() == "int");
                EXPECT_DOUBLE_EQ(c["value"].toDouble(), e.number);
                break;
            case Kind::Date: {
                EXPECT_EQ(c["type"].toString(), "datetime");
                std::vector<int> got;
                for (const QJsonValue& v : c["value"].toArray())
                    got.push_back(v.toInt());
                EXPECT_EQ(got, e.date);
                break;
            }
            case Kind::Blank:
                break;
        }
    }
    EXPECT_EQ(test::FindCell(s, 2, 3)["type"].toString(), "");  // an empty text is no value

    std::vector<std::vector<int>> merged;
    for (const QJsonValue& m : s["merged"].toArray()) {
        std::vector<int> v;
        for (const QJsonValue& x : m.toArray())
            v.push_back(x.toInt());
        merged.push_back(v);
    }
    // Sorting makes the check independent of the order openpyxl lists merged ranges in.
    std::sort(merged.begin(), merged.end());
    EXPECT_EQ(merged, test::SampleMerges());

    const QJsonObject title = test::FindCell(s, 0, 0);
    EXPECT_TRUE(title["bold"].toBool());
    // openpyxl gives colours as ARGB hex: FF opaque, then 12 AB 34, the same colour the .xls test
    // sees as bytes.
    EXPECT_EQ(title["fill"].toString(), "FF12AB34");
    EXPECT_EQ(title["left"].toString(), "thin");
    EXPECT_EQ(title["halign"].toString(), "center");
    const QJsonObject declaration = test::FindCell(s, 1, 0);
    EXPECT_TRUE(declaration["italic"].toBool());
    EXPECT_EQ(declaration["font"].toString(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(declaration["bottom"].toString(), "medium");
    EXPECT_EQ(test::FindCell(s, 1, 1)["format"].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(test::FindCell(s, 1, 2)["format"].toString(), QStringLiteral("DD.MM.YYYY"));

    const double a = s["widths"].toObject()["A"].toDouble();
    const double b = s["widths"].toObject()["B"].toDouble();
    // openpyxl widths are in characters: 80 / 7 ≈ 11.43 and 120 / 7 ≈ 17.14; the 0.8 tolerance
    // leaves room for rounding or padding in the stored width.
    EXPECT_NEAR(a, 80.0 / 7, 0.8);
    EXPECT_NEAR(b, 120.0 / 7, 0.8);
    // Row heights are in points: 30 px at 96 px per inch is 22.5 pt.
    EXPECT_DOUBLE_EQ(s["heights"].toObject()["0"].toDouble(), 22.5);
}

// An .xlsx sheet holds a million rows: the same 70,000-row report stays on one sheet.
TEST(XlsxWriter, SeventyThousandRowsStayOnOneSheet) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xlsx"));
    StyleTable styles;
    XlsxWriter writer;
    ASSERT_TRUE(writer.open(path, styles));
    // The same SheetStream use as the .xls test; the sheet count stays 1 here.
    SheetStream stream(writer, QStringLiteral("Отчет"), {60, 200});
    const int rows = 70000;
    for (int i = 0; i < rows; ++i)
        ASSERT_TRUE(stream.writeRow(
            {i,
             0,
             {Cell::ofNumber(0, i, 0), Cell::ofText(1, QStringLiteral("Строка %1").arg(i), 0)}}));
    ASSERT_TRUE(writer.close()) << writer.errorText().toStdString();
    EXPECT_EQ(stream.sheetCount(), 1);

    // read_only mode streams the rows, and each row unpacks into exactly two values, so a stray
    // third column would make the script fail.
    const QString script = QStringLiteral(R"PY(
import json, sys, openpyxl
book = openpyxl.load_workbook(sys.argv[1], read_only=True)
out = []
for sh in book.worksheets:
    n = 0; bad = 0; total = 0
    for a, b in sh.iter_rows(values_only=True):
        n += 1; total += a
        if b != "Строка %d" % a: bad += 1
    out.append({"rows": n, "bad": bad, "sum": total})
print(json.dumps(out))
)PY");
    const auto r = test::RunPython(QStringLiteral("openpyxl"), script, {path});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = r.json.array();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].toObject()["rows"].toInt(), rows);
    EXPECT_EQ(sheets[0].toObject()["bad"].toInt(), 0);
    // 0 + … + 69,999 = 2,449,965,000.
    EXPECT_DOUBLE_EQ(sheets[0].toObject()["sum"].toDouble(), double(rows) * (rows - 1) / 2);
}

TEST(XlsxWriter, FailedExportKeepsTheOlderFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.xlsx"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // A file already at the target path holds the bytes "older".
    old.write("older");
    old.close();
    StyleTable styles;
    {
        XlsxWriter writer;
        ASSERT_TRUE(writer.open(path, styles));
        ASSERT_TRUE(writer.addSheet("S", {}));
        ASSERT_TRUE(writer.writeRow({1, 0, {Cell::ofNumber(0, 1, 0)}}));
        // Row 0 after row 1 is out of order and refused, which makes close fail.
        EXPECT_FALSE(writer.writeRow({0, 0, {Cell::ofNumber(0, 1, 0)}}));
        EXPECT_FALSE(writer.close());
        EXPECT_FALSE(writer.errorText().isEmpty());
    }
    // After the failed close, the older file keeps its bytes and no leftover file sits beside it.
    EXPECT_EQ(test::ReadFileBytes(path), QByteArray("older"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"keep.xlsx"});
}

}  // namespace
