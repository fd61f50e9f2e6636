// Exported cells take the values the report printed, not its printed texts: a total with group
// separators, a negative amount, a date and a goods code come out as number, number, date and
// text under any locale.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include "engine_fixture.h"
#include "export_Fixtures.h"
#include "export_ReadBack.h"

#include "print/export/PreparedPageSource.h"

using namespace orvel;
using namespace orvel::print;
using namespace orvel::print::test;

namespace {

// The default locale for the span of one test.
class DefaultLocale {
public:
    explicit DefaultLocale(const QLocale& l) { QLocale::setDefault(l); }
    // Restores the saved default when the object leaves scope, so each loop pass and any later
    // test start from the locale that was in force before.
    ~DefaultLocale() { QLocale::setDefault(saved_); }

private:
    // Initialised by its member initialiser before the constructor body calls setDefault, so it
    // captures the previous default, not the new one.
    QLocale saved_ = QLocale();
};

// The document keeps only the raw pointer from rows.get(), so rows must outlive doc; being
// declared first, rows is destroyed after doc.
struct Register {
    std::unique_ptr<MemoryDataSet> rows;
    Document doc;
};

// Two declarations (goods code as text, customs value, date) and the customs value total.
void BuildRegister(Register& r) {
    r.rows = std::make_unique<MemoryDataSet>(QStringList{"code", "value", "day"});
    // A value near 3.2e11 with cents checks that a large amount keeps all its digits; the code is
    // a string and must stay text.
    r.rows->addRow({QStringLiteral("8471300000"), 323412582577.02, QDate(2024, 3, 15)});
    // This code's leading zero survives only as text; the negative amount must come out as a
    // number, not as its printed text.
    r.rows->addRow({QStringLiteral("0102030000"), -1234.5, QDate(2024, 2, 1)});
    SetContentHeight(r.doc, 400, 300);
    r.doc.addDataSet("rdsMaster", r.rows.get());
    Band& master = AddBand(r.doc, "MasterData", BandKind::MasterData, 20);
    master.dataSet = "rdsMaster";
    AddField(master, "mCode", "rdsMaster", "code", 0, 100);
    AddField(master, "mValue", "rdsMaster", "value", 100, 100).displayFormat = {FormatKind::Numeric,
                                                                                "%2.2n"};
    AddField(master, "mDay", "rdsMaster", "day", 200, 100).displayFormat = {FormatKind::DateTime,
                                                                            "dd.mm.yyyy"};
    Band& summary = AddBand(r.doc, "ReportSummary", BandKind::ReportSummary, 20);
    // The total is an aggregate expression rather than a field, yet its numeric display format is
    // what gives it a value of its own.
    AddMemo(summary, "mTotal", "[SUM(<rdsMaster.\"value\">,MasterData,1)]", 100, 100)
        .displayFormat = {FormatKind::Numeric, "%2.2n"};
}

QJsonObject CellAt(const QJsonObject& sheet, int row, int column) {
    return orvel::test::FindCell(sheet, row, column);
}

TEST(ExportValues, TotalsAmountsDatesAndCodesKeepTheirTypesUnderEveryLocale) {
    const struct {
        QLocale locale;
        // The total as the engine should print it under that locale, with U+00A0 as the Russian
        // group separator.
        const char* printedTotal;
    } locales[] = {
        {QLocale::c(), "323,412,581,342.52"},
        {QLocale(QLocale::Russian, QLocale::Russia), "323\u00A0412\u00A0581\u00A0342,52"},
    };
    // 323412582577.02 − 1234.5 = 323412581342.52, the figure both printed totals spell out.
    constexpr double kTotal = 323412582577.02 - 1234.5;
    for (const auto& l : locales) {
        SCOPED_TRACE(l.locale.name().toStdString());
        // Set before the engine is built, so code that reads the default locale sees the locale
        // under test as well as the engine's own setLocale.
        DefaultLocale scoped(l.locale);
        Register reg;
        BuildRegister(reg);
        LayoutEngine engine(reg.doc);
        engine.setLocale(l.locale);
        ASSERT_TRUE(engine.run());
        const PreparedReport report = engine.takeResult();
        // The printed total follows the locale (the Russian group separator is a no-break space
        // or a narrow one, depending on the locale data); its value does not.
        const QStringList totals = TextsOfBand(report, 0, "ReportSummary");
        ASSERT_EQ(totals.size(), 1);
        QString printed = totals[0];
        // Narrow no-break spaces become no-break spaces, so one expected string fits both kinds of
        // locale data.
        printed.replace(QChar(0x202F), QChar(0x00A0));
        EXPECT_EQ(printed, QString::fromUtf8(l.printedTotal));

        QTemporaryDir dir;
        // One page source serves both formats; the inner loop exports the same prepared report
        // twice.
        sheet::PreparedPageSource source(report);
        for (const char* ext : {"xls", "xlsx"}) {
            SCOPED_TRACE(ext);
            const bool xls = QLatin1String(ext) == QLatin1String("xls");
            const QString path = dir.filePath(QStringLiteral("register.") + ext);
            QString error;
            ASSERT_TRUE(sheet::ExportPagesToFile(source, path, "Реестр", &error))
                << error.toStdString();
            // .xls files are read with xlrd and .xlsx files with openpyxl. They report types
            // differently: xlrd as codes (1 text, 2 number, 3 date), openpyxl as Python type
            // names, and the three values set below pick the matching form.
            const auto r =
                xls ? orvel::test::RunPython("xlrd", orvel::test::XlrdDumpScript(), {path, "100"})
                    : orvel::test::RunPython("openpyxl", orvel::test::OpenpyxlDumpScript(),
                                             {path, "100"});
            RUN_OR_SKIP(r);
            const QJsonObject s = r.json.object()["sheets"].toArray()[0].toObject();
            // Three columns, from the memos at x 0, 100 and 200.
            ASSERT_EQ(s["ncols"].toInt(), 3);
            // Rows: the two declarations, then the summary.
            const QJsonObject code1 = CellAt(s, 0, 0), code2 = CellAt(s, 1, 0);
            const QJsonObject value1 = CellAt(s, 0, 1), negative = CellAt(s, 1, 1);
            const QJsonObject day = CellAt(s, 0, 2), total = CellAt(s, 2, 1);
            const QJsonValue text = xls ? QJsonValue(1) : QJsonValue("str");
            const QJsonValue number = xls ? QJsonValue(2) : QJsonValue("float");
            const QJsonValue date = xls ? QJsonValue(3) : QJsonValue("datetime");
            EXPECT_EQ(code1["type"], text);
            EXPECT_EQ(code1["value"].toString(), "8471300000");
            EXPECT_EQ(code2["type"], text);
            EXPECT_EQ(code2["value"].toString(), "0102030000");
            EXPECT_EQ(value1["type"], number);
            EXPECT_DOUBLE_EQ(value1["value"].toDouble(), 323412582577.02);
            EXPECT_EQ(negative["type"], number);
            EXPECT_DOUBLE_EQ(negative["value"].toDouble(), -1234.5);
            EXPECT_EQ(negative["format"].toString(), "#,##0.00");
            EXPECT_EQ(day["type"], date);
            // Both readers give a date as an array beginning year, month, day; only those three
            // are checked, so any time parts a reader adds do not matter.
            const QJsonArray ymd = day["value"].toArray();
            ASSERT_GE(ymd.size(), 3);
            EXPECT_EQ(ymd[0].toInt(), 2024);
            EXPECT_EQ(ymd[1].toInt(), 3);
            EXPECT_EQ(ymd[2].toInt(), 15);
            // Lower-casing accepts the date format in whichever letter case the reader reports it.
            EXPECT_EQ(day["format"].toString().toLower(), "dd.mm.yyyy");
            EXPECT_EQ(total["type"], number);
            // A tolerance is used because at about 3.2e11 a double's step is about 6e-5, so the
            // summed total may differ from kTotal in its last bits.
            EXPECT_NEAR(total["value"].toDouble(), kTotal, 1e-3);
            EXPECT_EQ(total["format"].toString(), "#,##0.00");
        }
    }
}

// Captions, texts made of several parts and values the procedure or the markup replaced carry no
// value of their own; a yes/no value prints and exports as its text.
TEST(ExportValues, OnlyFormattedValuesCarryAValue) {
    auto rows = std::make_unique<MemoryDataSet>(QStringList{"n", "flag", "code"});
    // One row: an integer, a boolean, and the code "17" stored as a string.
    rows->addRow({42, true, QStringLiteral("17")});
    Document doc;
    SetContentHeight(doc, 400, 400);
    doc.addDataSet("rdsMaster", rows.get());
    Band& master = AddBand(doc, "MasterData", BandKind::MasterData, 20);
    master.dataSet = "rdsMaster";
    // A literal caption "17" looks numeric but has no data behind it, so its item stays
    // ValueKind::None.
    AddMemo(master, "mCaption", "17", 0, 50);
    // Text mixing a literal with a field joins into "№ 42" and carries no value.
    AddMemo(master, "mJoined", "№ [<rdsMaster.\"n\">]", 50, 50);
    AddField(master, "mN", "rdsMaster", "n", 100, 50);
    // Booleans print through the "нет,да" pair, so true gives "да".
    AddField(master, "mFlag", "rdsMaster", "flag", 150, 50).displayFormat = {FormatKind::Boolean,
                                                                             "нет,да"};
    // A numeric format on a string field does not make it a number: the item keeps kind Text.
    AddField(master, "mCode", "rdsMaster", "code", 200, 50).displayFormat = {FormatKind::Numeric,
                                                                             "%2.2n"};
    const PreparedReport report = Prepare(doc);
    ASSERT_EQ(report.pageCount(), 1);
    const PreparedPage& p = report.pages[0];
    // Five items, in the order the memos were added, so it[i] below is the i-th memo.
    ASSERT_EQ(p.itemCount, 5u);
    const PreparedItem* it = &report.items[p.firstItem];
    EXPECT_EQ(it[0].kind, ValueKind::None);
    EXPECT_EQ(it[1].kind, ValueKind::None);
    EXPECT_EQ(report.text(it[1]), u"№ 42");
    EXPECT_EQ(it[2].kind, ValueKind::Integer);
    EXPECT_EQ(it[2].value, 42);
    EXPECT_EQ(it[3].kind, ValueKind::Boolean);
    EXPECT_EQ(report.text(it[3]), u"да");
    EXPECT_EQ(it[4].kind, ValueKind::Text);

    sheet::PreparedPageSource source(report);
    std::vector<sheet::ExportRun> runs;
    // pageRuns turns page 0's items into runs. Of the item kinds here, only Integer becomes a
    // Number run; the rest, the Boolean included, become Text.
    ASSERT_TRUE(source.pageRuns(0, runs, nullptr));
    ASSERT_EQ(runs.size(), 5u);
    const sheet::RunValue expected[] = {sheet::RunValue::Text, sheet::RunValue::Text,
                                        sheet::RunValue::Number, sheet::RunValue::Text,
                                        sheet::RunValue::Text};
    for (size_t i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs[i].type, expected[i]) << i;
    EXPECT_EQ(runs[2].number, 42);
    // The boolean exports as the text it printed, not as a true or false value.
    EXPECT_EQ(runs[3].text, "да");
}

}  // namespace
