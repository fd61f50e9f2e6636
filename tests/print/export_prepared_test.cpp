/*
 * Lays out a small report with the engine, exports its prepared pages to an .xls file through
 * PreparedPageSource and ExportPagesToFile, then reads the file back with a Python xlrd dump. The
 * report must run over more than one page, so the checks also cover pages joined onto one sheet.
 * The checks are the title merge, the header styling, and that each data row keeps its number and
 * amount as typed numeric cells.
 */
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "export_Fixtures.h"
#include "export_ReadBack.h"

#include "print/export/PreparedPageSource.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orvel;
using namespace orvel::sheet;

namespace {

// A report laid out by the engine, exported: page header captions, rows with numbers, names and
// amounts in the Russian format, a title over the whole width.
TEST(PreparedPageSource, EngineReportExportsWithTypedValues) {
    using namespace orvel::print;
    using namespace orvel::print::test;
    Document doc;
    auto rows = Numbered(30);
    SetContentHeight(doc, 300);
    doc.addDataSet("rdsMaster", rows.get());
    AddMemo(AddBand(doc, "ReportTitle", BandKind::ReportTitle, 30), "mTitle", "Реестр", 0, 300);
    Band& header = AddBand(doc, "PageHeader", BandKind::PageHeader, 20);
    // The frame on the number caption is what later reads back as a left border of 1 on cell (1,
    // 0).
    AddMemo(header, "hN", "№", 0, 50).frame = {FrameAll, Qt::black, 1};
    AddMemo(header, "hName", "Наименование", 50, 150).font.bold = true;
    AddMemo(header, "hAmount", "Сумма", 200, 100);
    Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    master.dataSet = "rdsMaster";
    AddField(master, "mN", "rdsMaster", "n", 0, 50);
    AddField(master, "mName", "rdsMaster", "name", 50, 150);
    Memo& amount = AddField(master, "mAmount", "rdsMaster", "amount", 200, 100);
    amount.displayFormat = {FormatKind::Numeric, "%2.2n"};
    amount.hAlign = orvel::print::HAlign::Right;
    const PreparedReport report = Prepare(doc);
    // More than one page is required, so the later count of 30 rows shows that rows from every
    // page land on the same sheet.
    ASSERT_GT(report.pageCount(), 1);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.xls"));
    PreparedPageSource source(report);
    QString error;
    ASSERT_TRUE(ExportPagesToFile(source, path, QStringLiteral("Реестр"), &error))
        << error.toStdString();

    const auto r = orvel::test::RunPython("xlrd", orvel::test::XlrdDumpScript(), {path, "1000"});
    RUN_OR_SKIP(r);
    const QJsonObject s = r.json.object()["sheets"].toArray()[0].toObject();
    // The memos start at x 0, 50 and 200, which gives three columns.
    EXPECT_EQ(s["ncols"].toInt(), 3);
    // xlrd lists a merge as row start, row end, column start, column end, with exclusive ends. So
    // {0, 1, 0, 3} is row 0 spanning all three columns, matching the title memo's width of 300
    // from x 0.
    EXPECT_EQ(s["merged"].toArray(), (QJsonArray{QJsonArray{0, 1, 0, 3}}));
    EXPECT_EQ(orvel::test::FindCell(s, 0, 0)["value"].toString(), QStringLiteral("Реестр"));
    EXPECT_EQ(orvel::test::FindCell(s, 1, 1)["value"].toString(), QStringLiteral("Наименование"));
    EXPECT_TRUE(orvel::test::FindCell(s, 1, 1)["bold"].toBool());
    EXPECT_EQ(orvel::test::FindCell(s, 1, 0)["left"].toInt(), 1);
    // Every data row: its number, its name and its amount, typed; all 30 rows over the pages.
    int rowsFound = 0;
    double sum = 0;
    for (const QJsonValue& v : s["cells"].toArray()) {
        const QJsonObject c = v.toObject();
        // Only column-1 cells whose text begins with "row" are data rows; the header caption in
        // that column and the cells of other columns are skipped.
        if (c["c"].toInt() != 1 || !c["value"].toString().startsWith("row"))
            continue;
        ++rowsFound;
        const int row = c["r"].toInt();
        // The row number is read back from the name, e.g. "row17" gives 17 once mid(3) drops the
        // three letters, and must equal the value in column 0 of the same row.
        const int n = c["value"].toString().mid(3).toInt();
        const QJsonObject number = orvel::test::FindCell(s, row, 0);
        const QJsonObject money = orvel::test::FindCell(s, row, 2);
        EXPECT_EQ(number["type"].toInt(), 2);
        EXPECT_EQ(number["value"].toDouble(), n);
        EXPECT_EQ(money["type"].toInt(), 2);
        // The "%2.2n" display format comes out as the spreadsheet format "#,##0.00".
        EXPECT_EQ(money["format"].toString(), QStringLiteral("#,##0.00"));
        // xlrd reports alignment 3 for right-aligned cells, matching the HAlign::Right set on the
        // amount memo.
        EXPECT_EQ(money["halign"].toInt(), 3);
        sum += money["value"].toDouble();
    }
    EXPECT_EQ(rowsFound, 30);
    // 465 is 1 + 2 + … + 30.
    EXPECT_DOUBLE_EQ(sum, 465.0);
}

}  // namespace
