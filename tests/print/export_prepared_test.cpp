#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "export_Fixtures.h"
#include "export_ReadBack.h"

#include "print/export/PreparedPageSource.h"
#include "print/export/ValueInference.h"

#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace orvel;
using namespace orvel::sheet;

namespace {

TEST(ValueInference, PrintedTextsGiveBackTheirValues) {
    const struct {
        const char* text;
        RunValue type;
        double number;
        const char* format;
    } cases[] = {
        {"17", RunValue::Number, 17, "0"},
        {"-0,25", RunValue::Number, -0.25, "0.00"},
        {"1\u00A0234,50", RunValue::Number, 1234.5, "#,##0.00"},
        {"12 345 678", RunValue::Number, 12345678, "#,##0"},
        {"10.5", RunValue::Number, 10.5, "0.0"},
        {"0", RunValue::Number, 0, "0"},
        {"15.03.2024", RunValue::Date, 0, "dd.mm.yyyy"},
        {"15.03.2024 13:45", RunValue::Date, 0, "dd.mm.yyyy hh:nn"},
        // Codes, numbers with leading zeros, bad groups and texts stay texts.
        {"0102030000", RunValue::Text, 0, ""},
        {"8471300000", RunValue::Text, 0, ""},
        {"007", RunValue::Text, 0, ""},
        {"1 23", RunValue::Text, 0, ""},
        {"1234 567", RunValue::Text, 0, ""},
        {"10702010/010124/0000001", RunValue::Text, 0, ""},
        {"Итого: 5", RunValue::Text, 0, ""},
        {"1,234.5", RunValue::Text, 0, ""},
        {"31.02.2024", RunValue::Text, 0, ""},
        {"15.03.2024 25:00", RunValue::Text, 0, ""},
        {"15.03.2024T13:45", RunValue::Text, 0, ""},
        {"1 из 4", RunValue::Text, 0, ""},
        {"", RunValue::Text, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ExportRun run;
        InferValue(QString::fromUtf8(c.text), run);
        EXPECT_EQ(run.type, c.type);
        EXPECT_EQ(run.format, QString::fromUtf8(c.format));
        if (c.type == RunValue::Number) {
            EXPECT_DOUBLE_EQ(run.number, c.number);
        }
    }
    ExportRun run;
    InferValue(u"15.03.2024 13:45", run);
    EXPECT_DOUBLE_EQ(run.number, 45366 + (13 * 60 + 45) / 1440.0);  // 15.03.2024 13:45
}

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
    EXPECT_EQ(s["ncols"].toInt(), 3);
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
        if (c["c"].toInt() != 1 || !c["value"].toString().startsWith("row"))
            continue;
        ++rowsFound;
        const int row = c["r"].toInt();
        const int n = c["value"].toString().mid(3).toInt();
        const QJsonObject number = orvel::test::FindCell(s, row, 0);
        const QJsonObject money = orvel::test::FindCell(s, row, 2);
        EXPECT_EQ(number["type"].toInt(), 2);
        EXPECT_EQ(number["value"].toDouble(), n);
        EXPECT_EQ(money["type"].toInt(), 2);
        EXPECT_EQ(money["format"].toString(), QStringLiteral("0.00"));
        EXPECT_EQ(money["halign"].toInt(), 3);
        sum += money["value"].toDouble();
    }
    EXPECT_EQ(rowsFound, 30);
    EXPECT_DOUBLE_EQ(sum, 465.0);
}

}  // namespace
