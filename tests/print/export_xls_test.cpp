/*
 * Checks the binary .xls side end to end: XlsWriter and SheetStream write workbooks that xlrd, run
 * from Python, reads back. The compound-file layer is checked both in its sector arithmetic and on
 * a multi-megabyte stream. The sample test covers cell types, merges, styles and sizes; other
 * tests cover long shared strings, the 65,536-row sheet limit, refused input, and DIFAT sectors.
 * Writer tests follow one order: open, addSheet or a SheetStream, writeRow in rising row order,
 * then close.
 */
#include "export_Fixtures.h"
#include "export_ReadBack.h"

#include "print/export/CompoundFile.h"
#include "print/export/SheetStream.h"
#include "print/export/XlsWriter.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtEndian>

using namespace orvel;
using namespace orvel::sheet;
using orvel::test::Kind;

namespace {

// The shared dump scripts print an object with a "sheets" array; a missing key gives an empty
// array, since value() then returns an undefined value.
QJsonArray Sheets(const test::PythonResult& r) {
    return r.json.object().value(QStringLiteral("sheets")).toArray();
}

// Reads the little-endian 32-bit field at the given byte offset of the compound document's
// 512-byte header; returns 0 when the file cannot be opened.
uint32_t HeaderField(const QString& path, int offset) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray h = f.read(512);
    return qFromLittleEndian<uint32_t>(h.constData() + offset);
}

TEST(XlsWriter, SampleReadsBackWithXlrd) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sample.xls"));
    XlsWriter writer;
    ASSERT_TRUE(test::WriteSampleWorkbook(writer, path)) << writer.errorText().toStdString();
    // A workbook this small lives in the compound document's mini stream.
    EXPECT_NE(HeaderField(path, 60), 0xFFFFFFFEu);

    const auto r = test::RunPython(QStringLiteral("xlrd"), test::XlrdDumpScript(), {path, "10"});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = Sheets(r);
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject s = sheets[0].toObject();
    EXPECT_EQ(s["name"].toString(), QStringLiteral("Отчет"));
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), QStringLiteral("Second"));
    // Six rows means nothing is written past the sample's rows.
    EXPECT_EQ(s["nrows"].toInt(), 6);

    for (const test::ExpectedCell& e : test::SampleCells()) {
        SCOPED_TRACE(testing::Message() << "cell " << e.row << "," << e.column);
        const QJsonObject c = test::FindCell(s, e.row, e.column);
        // Every expected cell must exist in the dump before its type is checked; Blank entries
        // check only that presence.
        ASSERT_FALSE(c.isEmpty());
        switch (e.kind) {
            case Kind::Text:
                // xlrd type codes: 1 text, 2 number, 3 date, and 6 blank, which is checked further
                // down.
                EXPECT_EQ(c["type"].toInt(), 1);
                EXPECT_EQ(c["value"].toString(), e.text);
                break;
            case Kind::Number:
                EXPECT_EQ(c["type"].toInt(), 2);
                EXPECT_DOUBLE_EQ(c["value"].toDouble(), e.number);
                break;
            case Kind::Date: {
                EXPECT_EQ(c["type"].toInt(), 3);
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
    // An empty text is a blank cell, not an empty string.
    EXPECT_EQ(test::FindCell(s, 2, 3)["type"].toInt(), 6);

    std::vector<std::vector<int>> merged;
    for (const QJsonValue& m : s["merged"].toArray()) {
        std::vector<int> v;
        for (const QJsonValue& x : m.toArray())
            v.push_back(x.toInt());
        merged.push_back(v);
    }
    // Not sorted here, unlike the .xlsx test, so the writer's merge order must match SampleMerges
    // as given.
    EXPECT_EQ(merged, test::SampleMerges());

    const QJsonObject title = test::FindCell(s, 0, 0);
    EXPECT_TRUE(title["bold"].toBool());
    EXPECT_EQ(title["height"].toInt(), 280);
    EXPECT_EQ(title["fill"].toArray(), (QJsonArray{0x12, 0xAB, 0x34}));
    EXPECT_EQ(title["left"].toInt(), 1);
    // xlrd alignment 2 is centred, the same cell that openpyxl reports as "center" in the .xlsx
    // test.
    EXPECT_EQ(title["halign"].toInt(), 2);
    EXPECT_EQ(test::FindCell(s, 0, 3)["fill"].toArray(), (QJsonArray{0x12, 0xAB, 0x34}));
    const QJsonObject declaration = test::FindCell(s, 1, 0);
    EXPECT_TRUE(declaration["italic"].toBool());
    EXPECT_EQ(declaration["font"].toString(), QStringLiteral("Times New Roman"));
    // xlrd border styles: 1 on the title's left and 2 on the declaration's bottom, which openpyxl
    // reads as "thin" and "medium".
    EXPECT_EQ(declaration["bottom"].toInt(), 2);
    EXPECT_EQ(test::FindCell(s, 1, 1)["format"].toString(), QStringLiteral("#,##0.00"));
    EXPECT_EQ(test::FindCell(s, 1, 2)["format"].toString(), QStringLiteral("DD.MM.YYYY"));

    // Widths are in 1/256 of a character: 80 / 7 × 256 = 2925.7, rounded to 2926.
    EXPECT_EQ(s["widths"].toObject()["0"].toInt(), 2926);  // 80 px at 7 px a digit
    // 120 px: 120 / 7 × 256 = 4388.6, rounded to 4389.
    EXPECT_EQ(s["widths"].toObject()["1"].toInt(), 4389);
    // Row heights are in twentieths of a point: 22.5 × 20 = 450.
    EXPECT_EQ(s["heights"].toObject()["0"].toInt(), 450);  // 30 px = 22.5 pt
}

TEST(XlsWriter, LongTextsCrossContinueRecordsIntact) {
    // Texts of many lengths, one byte and two bytes a character, so that the shared string table
    // splits inside strings and at their boundaries.
    std::vector<QString> texts;
    for (int i = 0; i < 120; ++i) {
        const QString unit = i % 2 ? QStringLiteral("Ж") : QStringLiteral("z");
        // The "i:" prefix keeps every text distinct. Lengths jump between 1 and 9000 characters as
        // (i × 397) % 9000 + 1: row 1 has 398 letters and row 23 has 9131 % 9000 + 1 = 132.
        texts.push_back(QStringLiteral("%1:").arg(i) + unit.repeated((i * 397) % 9000 + 1));
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.xls"));
    StyleTable styles;
    XlsWriter writer;
    ASSERT_TRUE(writer.open(path, styles));
    ASSERT_TRUE(writer.addSheet(QStringLiteral("S"), {}));
    // Each text goes into its own row, in rising row order as the writer requires.
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
        ASSERT_TRUE(writer.writeRow({i, 0, {Cell::ofText(0, texts[i], 0)}}));
    // Repeats share one entry.
    ASSERT_TRUE(writer.writeRow({200, 0, {Cell::ofText(0, texts[7], 0)}}));
    ASSERT_TRUE(writer.close()) << writer.errorText().toStdString();

    const auto r = test::RunPython(QStringLiteral("xlrd"), test::XlrdDumpScript(), {path, "1000"});
    RUN_OR_SKIP(r);
    const QJsonObject s = Sheets(r)[0].toObject();
    for (int i = 0; i < static_cast<int>(texts.size()); ++i)
        ASSERT_EQ(test::FindCell(s, i, 0)["value"].toString(), texts[i]) << "row " << i;
    // Row 200, after a gap of empty rows, reads back the same text as row 7.
    EXPECT_EQ(test::FindCell(s, 200, 0)["value"].toString(), texts[7]);
}

// A report past the sheet's 65,536 rows continues on a second sheet with every row kept; past the
// shared string table's cap the texts are stored in their cells.
TEST(XlsWriter, SeventyThousandRowsSplitOverTwoSheets) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.xls"));
    StyleTable styles;
    CellStyle number;
    // The "0" format gives the number column a style of its own; add returns the index that cells
    // then pass as their style.
    number.numberFormat = QStringLiteral("0");
    const int sNumber = styles.add(number);
    XlsWriter writer;
    ASSERT_TRUE(writer.open(path, styles));
    // Rows go through SheetStream rather than straight to the writer; it is what opens the second
    // sheet once the first is full, as sheetCount shows.
    SheetStream stream(writer, QStringLiteral("Отчет"), {60, 200});
    const int rows = 70000;
    // 70,000 rows exceed the 65,536 an .xls sheet can hold, leaving 4,464 for the second sheet.
    for (int i = 0; i < rows; ++i) {
        ASSERT_TRUE(stream.writeRow({i,
                                     0,
                                     {Cell::ofNumber(0, i, sNumber),
                                      Cell::ofText(1, QStringLiteral("Строка %1").arg(i), 0)}}));
    }
    ASSERT_TRUE(writer.close()) << writer.errorText().toStdString();
    EXPECT_EQ(stream.sheetCount(), 2);

    // For each sheet, the script counts rows whose column 0 is not a number or whose text is not
    // "Строка n" for that number, and it sums column 0.
    const QString script = QStringLiteral(R"PY(
import json, sys, xlrd
book = xlrd.open_workbook(sys.argv[1])
out = []
for sh in book.sheets():
    bad = 0; total = 0.0
    for r in range(sh.nrows):
        n = sh.cell_value(r, 0); total += n
        if sh.cell_type(r, 0) != xlrd.XL_CELL_NUMBER or sh.cell_value(r, 1) != "Строка %d" % int(n):
            bad += 1
    out.append({"name": sh.name, "nrows": sh.nrows, "sum": total, "bad": bad,
                "first": sh.cell_value(0, 0)})
print(json.dumps(out))
)PY");
    const auto r = test::RunPython(QStringLiteral("xlrd"), script, {path});
    RUN_OR_SKIP(r);
    const QJsonArray sheets = r.json.array();
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), QStringLiteral("Отчет"));
    // The continuation sheet takes the first sheet's name with " (2)" appended.
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), QStringLiteral("Отчет (2)"));
    EXPECT_EQ(sheets[0].toObject()["nrows"].toInt(), 65536);
    EXPECT_EQ(sheets[1].toObject()["nrows"].toInt(), rows - 65536);
    // The second sheet starts at 65536, so no row is lost or repeated at the split.
    EXPECT_EQ(sheets[1].toObject()["first"].toDouble(), 65536.0);
    EXPECT_EQ(sheets[0].toObject()["bad"].toInt() + sheets[1].toObject()["bad"].toInt(), 0);
    EXPECT_DOUBLE_EQ(
        sheets[0].toObject()["sum"].toDouble() + sheets[1].toObject()["sum"].toDouble(),
        double(rows) * (rows - 1) / 2);
}

TEST(XlsWriter, RefusesRowsOutOfOrderAndColumnsPastTheLimit) {
    QTemporaryDir dir;
    StyleTable styles;
    {
        XlsWriter w;
        ASSERT_TRUE(w.open(dir.filePath("a.xls"), styles));
        ASSERT_TRUE(w.addSheet("S", {}));
        ASSERT_TRUE(w.writeRow({3, 0, {Cell::ofNumber(0, 1, 0)}}));
        // Row 3 again: rows must strictly rise, so the repeat is refused and an error text is set.
        EXPECT_FALSE(w.writeRow({3, 0, {Cell::ofNumber(0, 1, 0)}}));
        EXPECT_FALSE(w.errorText().isEmpty());
        // After the refusal, close fails as well.
        EXPECT_FALSE(w.close());
    }
    {
        XlsWriter w;
        ASSERT_TRUE(w.open(dir.filePath("b.xls"), styles));
        ASSERT_TRUE(w.addSheet("S", {}));
        // Column 256 is past the last of the 256 columns (0 to 255) an .xls sheet has.
        EXPECT_FALSE(w.writeRow({0, 0, {Cell::ofNumber(256, 1, 0)}}));
        // Style index 99 is not in the empty StyleTable, so this row is refused too.
        EXPECT_FALSE(w.writeRow({1, 0, {Cell::ofNumber(0, 1, 99)}}));
    }
    {
        XlsWriter w;  // a folder that does not exist: the error names the file
        // Opening succeeds even for a path in a missing folder; the failure shows up only at
        // close.
        ASSERT_TRUE(w.open(dir.filePath("missing/c.xls"), styles));
        ASSERT_TRUE(w.addSheet("S", {}));
        EXPECT_FALSE(w.close());
        EXPECT_TRUE(w.errorText().contains("c.xls"));
    }
}

// Every sector of the document is mapped by the FAT, and the FAT sectors past the header's 109
// places are listed in DIFAT sectors.
TEST(CompoundFile, LayoutCoversEverySector) {
    for (uint64_t size :
         {1ull, 4095ull, 4096ull, 65536ull, 7'000'000ull, 7'200'000ull, 30'000'000ull}) {
        SCOPED_TRACE(size);
        const CompoundLayout l = CompoundLayout::forStream(size);
        // Streams under 4096 bytes go to the mini stream; 4096 itself does not.
        EXPECT_EQ(l.mini, size < 4096);
        // A 512-byte FAT sector holds 128 four-byte entries. fatSectors × 128 must cover every
        // sector while one sector fewer must not, so the count is the smallest that fits.
        EXPECT_GE(uint64_t{l.fatSectors} * 128, l.totalSectors);
        EXPECT_LT(uint64_t{l.fatSectors - 1} * 128, l.totalSectors);
        // The header lists the first 109 FAT sectors. Each DIFAT sector lists 127 more, since its
        // last entry links to the next one, so the remainder needs at least beyond / 127 DIFAT
        // sectors, rounded up.
        const uint32_t beyond = l.fatSectors > 109 ? l.fatSectors - 109 : 0;
        EXPECT_GE(uint64_t{l.difatSectors} * 127, beyond);
        // DIFAT sectors appear exactly when the FAT outgrows 109 sectors.
        EXPECT_EQ(l.difatSectors > 0, beyond > 0);
    }
    EXPECT_GT(CompoundLayout::forStream(30'000'000).difatSectors, 0u);
}

TEST(CompoundFile, BigStreamWithDifatReadsBack) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.cfb"));
    const uint64_t size = 9'000'001;  // past 109 FAT sectors (about 7 MB)
    // A 64 KiB block is reused for every chunk; 9,000,001 is not a multiple of 65,536, so the last
    // chunk is partial.
    QByteArray block(1 << 16, '\0');
    QCryptographicHash hash(QCryptographicHash::Sha1);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QString error;
        // The stream size is given up front; the callback must then write exactly that many bytes
        // to out, and returns false on a short write.
        const bool ok = WriteCompoundFile(
            f, QStringLiteral("Workbook"), size,
            [&](QIODevice& out) {
                uint64_t done = 0;
                // A fixed-seed linear congruential generator gives the same bytes every run, and
                // any sector placed wrongly changes the hash.
                uint32_t x = 12345;
                while (done < size) {
                    const int n = static_cast<int>(std::min<uint64_t>(block.size(), size - done));
                    for (int i = 0; i < n; ++i) {
                        x = x * 1103515245u + 12345u;
                        // The top byte of the state is used because the low bits of a
                        // power-of-two-modulus generator repeat with short periods.
                        block[i] = static_cast<char>(x >> 24);
                    }
                    // Hashing exactly what is written gives the digest the read-back stream must
                    // match.
                    hash.addData(QByteArrayView(block.constData(), n));
                    if (out.write(block.constData(), n) != n)
                        return false;
                    done += n;
                }
                return true;
            },
            &error);
        ASSERT_TRUE(ok) << error.toStdString();
    }
    EXPECT_GT(HeaderField(path, 72), 0u);  // DIFAT sectors in use

    // xlrd's compdoc module parses the compound document on its own and returns the Workbook
    // stream, whose length and SHA-1 are compared with what was written.
    const QString script = QStringLiteral(R"PY(
import json, sys, hashlib
from xlrd import compdoc
data = open(sys.argv[1], "rb").read()
doc = compdoc.CompDoc(data)
s = doc.get_named_stream("Workbook")
print(json.dumps({"size": len(s), "sha1": hashlib.sha1(s).hexdigest()}))
)PY");
    const auto r = test::RunPython(QStringLiteral("xlrd"), script, {path});
    RUN_OR_SKIP(r);
    // JSON numbers arrive as doubles; 9,000,001 is exact in a double, so equality holds.
    EXPECT_EQ(r.json.object()["size"].toDouble(), double(size));
    EXPECT_EQ(r.json.object()["sha1"].toString(), QString::fromLatin1(hash.result().toHex()));
}

}  // namespace
