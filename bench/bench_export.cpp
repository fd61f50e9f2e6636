// Spreadsheet export of a one-level report (eight columns) laid out by the print engine: to .xls
// (our BIFF8 writer), to .xlsx (libxlsxwriter through the page mapping) and, as the yardstick, a
// bare libxlsxwriter loop writing the same values straight from the rows. Each runs at 50,000
// and 200,000 rows; the counters give the file size and the memory the export itself added to
// the process at its peak (the prepared pages it reads are laid out beforehand and not counted),
// which should not grow with the number of rows.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <xlsxwriter.h>
#include <cstdio>
#include <map>
#include <memory>

#include "GeneratedRows.h"
#include "print/engine/DataSet.h"
#include "print/engine/Layout.h"
#include "print/export/PageExport.h"
#include "print/export/PreparedPageSource.h"

using namespace orvel::print;

namespace {

using namespace orvel::bench;

// One report column: the data set field, the header caption, its width, and the display format
// applied to the cell.
struct Column {
    const char* field;
    const char* caption;
    double width;
    FormatKind kind;
    const char* format;
};
// The eight fields appear in the data set's order. The bare libxlsxwriter loop writes values at
// fixed indices 0 to 7, which follow this order, so the two must change together.
const Column kColumns[] = {
    {"declid", "№", 50, FormatKind::None, ""},
    {"num", "Номер ДТ", 130, FormatKind::None, ""},
    {"datedecl", "Дата", 70, FormatKind::DateTime, "dd.mm.yyyy"},
    {"sender", "Отправитель", 150, FormatKind::None, ""},
    {"country", "Страна", 70, FormatKind::None, ""},
    {"code", "Код ТН ВЭД", 80, FormatKind::None, ""},
    {"weight", "Вес", 70, FormatKind::Numeric, "%2.2f"},
    {"amount", "Стоимость", 98, FormatKind::Numeric, "%2.2n"},
};

// Owns one layout. rows sits behind a unique_ptr so the address handed to doc stays fixed, and
// report holds the laid-out pages the exports read.
struct Prepared {
    int count = 0;
    std::unique_ptr<GeneratedRows> rows;
    Document doc;
    PreparedReport report;
};

// One layout per row count, kept for all exports.
Prepared& Layout(int rows) {
    // Each row count is laid out once, by the first benchmark that asks for it, before that
    // benchmark's measured loop. Entries live until the program exits.
    static std::map<int, std::unique_ptr<Prepared>> cache;
    auto& slot = cache[rows];
    if (slot)
        return *slot;
    slot = std::make_unique<Prepared>();
    Prepared& p = *slot;
    p.count = rows;
    p.rows = std::make_unique<GeneratedRows>(rows);
    Document& doc = p.doc;
    doc.addDataSet("rdsMaster", p.rows.get());
    doc.options.doublePass = true;
    // Four bands are pushed. With room reserved for eight, push_back never reallocates, so the
    // Band references from addBand stay valid.
    doc.page.bands.reserve(8);  // the references below stay valid
    auto addBand = [&](const QString& name, BandKind kind, double height) -> Band& {
        Band b;
        b.name = name;
        b.kind = kind;
        b.height = height;
        doc.page.bands.push_back(std::move(b));
        return doc.page.bands.back();
    };
    // Each memo takes its band's height. Callers use the returned reference before the next push
    // into the same band, because that push could move the memos.
    auto addMemo = [](Band& band, const QString& text, double left, double width) -> Memo& {
        Memo m;
        m.text = text;
        m.left = left;
        m.width = width;
        m.height = band.height;
        m.font.pixelSize = 12;
        band.memos.push_back(std::move(m));
        return band.memos.back();
    };
    Band& title = addBand("ReportTitle", BandKind::ReportTitle, 30);
    addMemo(title, QStringLiteral("Декларации за год"), 0, 718).font.bold = true;
    Band& header = addBand("PageHeader", BandKind::PageHeader, 19);
    Band& master = addBand("MasterData", BandKind::MasterData, 19);
    master.dataSet = "rdsMaster";
    Band& footer = addBand("PageFooter", BandKind::PageFooter, 19);
    // 718 is the total of the eight column widths, so the footer memo spans the whole row.
    addMemo(footer, QStringLiteral("[PAGE#] из [TOTALPAGES#]"), 0, 718).hAlign = HAlign::Center;
    double x = 0;
    for (const Column& c : kColumns) {
        Memo& cap = addMemo(header, QString::fromUtf8(c.caption), x, c.width);
        cap.font.bold = true;
        cap.frame = {FrameAll, Qt::black, 1};
        Memo& cell = addMemo(master, QString(), x, c.width);
        cell.dataSet = "rdsMaster";
        cell.dataField = QString::fromLatin1(c.field);
        cell.frame = {FrameAll, Qt::black, 1};
        cell.displayFormat = {c.kind, QString::fromUtf8(c.format)};
        // Only the numeric columns, weight and amount, are right-aligned; dates and texts keep the
        // default alignment.
        if (c.kind == FormatKind::Numeric)
            cell.hAlign = HAlign::Right;
        x += c.width;
    }
    // The engine gets the same Russian locale as the engine benchmark, so formats such as %2.2n
    // come out the same way.
    LayoutEngine engine(doc);
    engine.setLocale(QLocale(QLocale::Russian));
    engine.run();
    p.report = engine.takeResult();
    return p;
}

// Returns the number in kB from the /proc/self/status line that starts with key, where key
// includes its colon. Returns -1 when the file or the line is missing.
long StatusKb(const char* key) {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(int(qstrlen(key))).trimmed().split(' ').first().toLong();
    return -1;
}

// Resets the process's peak so that it measures from here (Linux: clear_refs 5).
bool ResetPeak() {
    QFile f("/proc/self/clear_refs");
    // This fails wherever the file cannot be written, and Measure then leaves the added peak at
    // -1.
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

template <typename Export>
void Measure(benchmark::State& state, const QString& file, Export&& run) {
    const int rows = int(state.range(0));
    // The layout happens before the loop, so its time and memory count in neither of this
    // benchmark's figures.
    Prepared& p = Layout(rows);
    // ORVEL_BENCH_KEEP names a folder to keep the written files in, for a look at them.
    QTemporaryDir dir;
    const QString keep = qEnvironmentVariable("ORVEL_BENCH_KEEP");
    // When ORVEL_BENCH_KEEP is set, the file is written under the same name in that folder and
    // left there. Otherwise it goes into dir and is removed with it.
    const QString path = keep.isEmpty() ? dir.filePath(file) : keep + QLatin1Char('/') + file;
    double addedMb = -1;
    for (auto _ : state) {
        // After the reset, VmHWM equals the current RSS, so VmHWM afterwards minus the RSS read
        // just before is the most the export added. For example, 900 MB before and a peak of 960
        // MB after gives 60 MB.
        const bool reset = ResetPeak();
        const long before = StatusKb("VmRSS:");
        QString error;
        if (!run(p, path, &error))
            state.SkipWithError(error.toStdString().c_str());
        // Without a reset, the high-water mark could still hold the earlier layout's peak, so the
        // figure stays -1 instead.
        if (reset)
            addedMb = double(StatusKb("VmHWM:") - before) / 1024.0;
    }
    // These counters come from the last iteration. Iterations(1) makes that the only one.
    state.counters["rows"] = rows;
    state.counters["pages"] = p.report.pageCount();
    state.counters["file_MB"] = double(QFileInfo(path).size()) / 1048576.0;
    state.counters["added_peak_MB"] = addedMb;
}

void BM_ExportXls(benchmark::State& state) {
    Measure(state, "report.xls", [](Prepared& p, const QString& path, QString* error) {
        orvel::sheet::PreparedPageSource source(p.report);
        return orvel::sheet::ExportPagesToFile(source, path, QStringLiteral("Отчет"), error);
    });
}

// This lambda is identical to the .xls one; only the file name passed in by Measure differs.
void BM_ExportXlsx(benchmark::State& state) {
    Measure(state, "report.xlsx", [](Prepared& p, const QString& path, QString* error) {
        orvel::sheet::PreparedPageSource source(p.report);
        return orvel::sheet::ExportPagesToFile(source, path, QStringLiteral("Отчет"), error);
    });
}

// The page mapping alone, into a writer that only counts: what the export adds to the writers.
class CountingWriter : public orvel::sheet::WorkbookWriter {
public:
    // Every call succeeds, and only writeRow does any work, adding the row's cell count. The
    // measured time is therefore almost all page mapping.
    bool open(const QString&, const orvel::sheet::StyleTable&) override { return true; }
    bool addSheet(const QString&, const std::vector<double>&) override { return true; }
    bool writeRow(const orvel::sheet::Row& row) override {
        cells += row.cells.size();
        return true;
    }
    bool mergeCells(const orvel::sheet::MergedRange&) override { return true; }
    bool close() override { return true; }
    // These are the row and column limits of an .xlsx worksheet.
    int maxRows() const override { return 1048576; }
    int maxColumns() const override { return 16384; }
    size_t cells = 0;
};

void BM_MappingOnly(benchmark::State& state) {
    Measure(state, "none", [](Prepared& p, const QString& path, QString* error) {
        orvel::sheet::PreparedPageSource source(p.report);
        CountingWriter writer;
        // The path is passed on, but CountingWriter::open ignores it.
        const bool ok = orvel::sheet::ExportPages(source, writer, path, "Отчет", error);
        benchmark::DoNotOptimize(writer.cells);
        return ok;
    });
}

// The yardstick: the same captions and values written by libxlsxwriter directly.
void BM_BareLibxlsxwriter(benchmark::State& state) {
    Measure(state, "bare.xlsx", [](Prepared& p, const QString& path, QString* error) {
        const int rows = p.count;
        // In constant_memory mode libxlsxwriter flushes each row as soon as a later row is
        // started. Rows must therefore be written in ascending order, as this loop does.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        lxw_worksheet* sheet = workbook_add_worksheet(book, "Отчет");
        lxw_format* date = workbook_add_format(book);
        format_set_num_format(date, "dd.mm.yyyy");
        lxw_format* fixed = workbook_add_format(book);
        format_set_num_format(fixed, "0.00");
        lxw_format* money = workbook_add_format(book);
        format_set_num_format(money, "#,##0.00");
        lxw_col_t c = 0;
        for (const Column& col : kColumns)
            worksheet_write_string(sheet, 0, c++, col.caption, nullptr);
        for (int i = 0; i < rows; ++i) {
            // Row 0 holds the captions, so data row i goes to sheet row i + 1.
            const auto r = lxw_row_t(i + 1);
            worksheet_write_number(sheet, r, 0, i + 1, nullptr);
            worksheet_write_string(sheet, r, 1, Number(i).toUtf8().constData(), nullptr);
            // Spreadsheet dates count days from 30 December 1899, so 1 January 2023 is stored as
            // 44927.
            worksheet_write_number(sheet, r, 2, QDate(1899, 12, 30).daysTo(DateOf(i)), date);
            worksheet_write_string(sheet, r, 3, kSenders[i % 5].toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, r, 4, kCountries[i % 4].toUtf8().constData(), nullptr);
            worksheet_write_string(sheet, r, 5, Code(i).toUtf8().constData(), nullptr);
            worksheet_write_number(sheet, r, 6, Weight(i), fixed);
            worksheet_write_number(sheet, r, 7, Amount(i), money);
        }
        // workbook_close assembles and writes the file, and its error code decides the result.
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR && error)
            *error = QString::fromUtf8(lxw_strerror(e));
        return e == LXW_NO_ERROR;
    });
}

// Benchmarks run in registration order: mapping, bare writer, .xlsx, .xls. The first of them at
// each row count triggers the layout, outside its own timing.
BENCHMARK(BM_MappingOnly)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_BareLibxlsxwriter)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ExportXlsx)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();
BENCHMARK(BM_ExportXls)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // ORVEL_BENCH_ROWS runs every export at that row count only (quick looks, profilers).
    const int rows = qEnvironmentVariableIntValue("ORVEL_BENCH_ROWS");
    if (rows > 0) {
        // The static registrations are dropped, and the same four are registered again under their
        // names, at the one row count and in the same order.
        benchmark::ClearRegisteredBenchmarks();
        // The braced list deduces a pair of a name and a function pointer from its first element,
        // and the other three entries convert to that type.
        for (auto [name, fn] : {std::pair{"BM_MappingOnly", &BM_MappingOnly},
                                {"BM_BareLibxlsxwriter", &BM_BareLibxlsxwriter},
                                {"BM_ExportXlsx", &BM_ExportXlsx},
                                {"BM_ExportXls", &BM_ExportXls}})
            benchmark::RegisterBenchmark(name, fn)
                ->Arg(rows)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(1)
                ->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::printf("peak memory of the process: %.1f MB\n", double(StatusKb("VmHWM:")) / 1024.0);
    return 0;
}
