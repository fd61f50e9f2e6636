// The print engine over a one-level report of 200,000 rows and eight columns: layout (with its
// second pass for the page count), PDF and the text dump. Prints pages per second for layout and
// PDF, the second pass against the layout time, and the peak memory of the process.
#include <benchmark/benchmark.h>

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>

#include "GeneratedRows.h"
#include "print/engine/DataSet.h"
#include "print/engine/Layout.h"
#include "print/engine/Output.h"
#include "print/engine/TemplateLoader.h"

using namespace orvel::print;

namespace {

// The row count also appears in the summary that main prints.
constexpr int kRows = 200000;

using orvel::bench::GeneratedRows;

// Builds a one-level report on the mreport template. Each column gets a caption memo on the page
// header and a data-bound memo on the master band, laid left to right.
struct Report {
    Document doc;
    // doc receives a pointer to rows through addDataSet, so a Report must not move while its
    // layout runs. g_report keeps it behind a unique_ptr.
    GeneratedRows rows{kRows};

    Report() {
        LoadTemplate(doc, "mreport");
        doc.addDataSet("rdsMaster", &rows);
        // The second pass is the one whose time secondPassMs reports. The footer's [TOTALPAGES#]
        // relies on the page count that pass provides.
        doc.options.doublePass = true;
        Style data{"data", {}, {}, {}};
        data.font.name = "Arial";
        data.font.pixelSize = 12;
        Style caption = data;
        caption.name = "caption";
        caption.font.bold = true;
        caption.frame = {FrameAll, Qt::black, 1};
        doc.styleSheet.styles = {data, caption};
        Band* header = doc.findBand("PageHeader");
        Band* master = doc.findBand("MasterData");
        master->dataSet = "rdsMaster";
        Memo* frame = doc.findMemo("mMasterFrame");
        frame->align = MemoAlign::None;
        frame->height = 18.89765;
        frame->width = 0;
        // The condition holds on even line numbers, so every other data line is shaded.
        frame->highlight = {"<Line#> mod 2 = 0", QColor(0xBF, 0xBF, 0xBF)};
        struct Col {
            const char* field;
            const char* caption;
            double width;
            FormatKind kind;
            const char* format;
        };
        const Col cols[] = {
            {"declid", "№", 50, FormatKind::Text, ""},
            {"num", "Номер ДТ", 130, FormatKind::None, ""},
            {"datedecl", "Дата", 70, FormatKind::DateTime, "dd.mm.yyyy"},
            {"sender", "Отправитель", 150, FormatKind::None, ""},
            {"country", "Страна", 70, FormatKind::None, ""},
            {"code", "Код ТН ВЭД", 80, FormatKind::None, ""},
            {"weight", "Вес", 70, FormatKind::Numeric, "%g"},
            {"amount", "Стоимость", 98, FormatKind::Numeric, "%2.2n"},
        };
        // x is the sum of the widths so far: declid at 0, num at 50, datedecl at 180, and so on up
        // to 718. frame->width ends at the same 718, spanning all eight cells.
        double x = 0;
        for (const Col& c : cols) {
            Memo* cap = doc.createMemo(*header);
            cap->text = QString::fromUtf8(c.caption);
            cap->left = x;
            cap->width = c.width;
            cap->height = 18.89765;
            cap->style = "caption";
            cap->gapX = 3;
            Memo* cell = doc.createMemo(*master);
            cell->dataSet = "rdsMaster";
            cell->dataField = QString::fromLatin1(c.field);
            cell->left = x;
            cell->width = c.width;
            cell->height = 18.89765;
            cell->style = "data";
            cell->gapX = 5;
            cell->stretchMode = StretchMode::MaxHeight;
            cell->displayFormat = {c.kind, QString::fromUtf8(c.format)};
            frame->width += c.width;
            x += c.width;
        }
        doc.findMemo("mRTTop")->text = "Декларации за год";
        doc.findMemo("mRTBottom")->visible = false;
        doc.findMemo("mPageFooterFrame")->text = "[PAGE#] из [TOTALPAGES#]";
        doc.findMemo("mPageFooterFrame")->hAlign = HAlign::Center;
        doc.findMemo("mEReportDate")->text = "[DATE] [TIME]";
    }
};

// Reads the resident-memory high-water mark, in kB, from /proc/self/status. "VmHWM:" is six
// characters long, so mid(6) starts at the number. Returns -1 when the file or the line is absent,
// as on systems without /proc.
long PeakRssKb() {
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// These globals carry the layout result from BM_EngineLayout to the PDF and text-dump benchmarks.
// Those are registered after it and run in that order; if the layout is filtered out, they work on
// a default-constructed PreparedReport.
std::unique_ptr<Report> g_report;
PreparedReport g_prepared;
// These hold the times of the last run. Zero means the benchmark did not run, and main tests for
// that before dividing.
double g_layoutSeconds = 0, g_layoutCpu = 0, g_secondPassMs = 0, g_pdfSeconds = 0, g_pdfCpu = 0;

// Now gives wall-clock seconds from a monotonic clock. CpuNow gives the processor time of the
// whole process, so work on other threads also adds to it.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
double CpuNow() {
    return double(std::clock()) / CLOCKS_PER_SEC;
}

void BM_EngineLayout(benchmark::State& state) {
    for (auto _ : state) {
        // The Report is rebuilt inside the loop, so loading the template counts toward the
        // benchmark's own time. g_layoutSeconds starts only when run begins.
        g_report = std::make_unique<Report>();
        LayoutEngine engine(g_report->doc);
        engine.setLocale(QLocale(QLocale::Russian));
        const double t0 = Now(), c0 = CpuNow();
        engine.run();
        g_layoutSeconds = Now() - t0;
        g_layoutCpu = CpuNow() - c0;
        g_secondPassMs = engine.secondPassMs();
        g_prepared = engine.takeResult();
        benchmark::DoNotOptimize(g_prepared.pageCount());
    }
    state.counters["pages"] = g_prepared.pageCount();
    // kIsRate divides by the measured time, which is real time here because of UseRealTime. The
    // result is pages laid out per second.
    state.counters["pages_per_s"] = benchmark::Counter(
        double(g_prepared.pageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["prepared_MB"] = double(g_prepared.memoryBytes()) / (1024.0 * 1024.0);
    state.counters["second_pass_ms"] = g_secondPassMs;
}

void BM_EnginePdf(benchmark::State& state) {
    QTemporaryDir dir;
    for (auto _ : state) {
        QString error;
        const double t0 = Now(), c0 = CpuNow();
        // A failed write marks the benchmark as skipped, but its times are still recorded.
        if (!WritePdf(g_prepared, dir.filePath("bench.pdf"), &error))
            state.SkipWithError(error.toStdString().c_str());
        g_pdfSeconds = Now() - t0;
        g_pdfCpu = CpuNow() - c0;
    }
    state.counters["pages_per_s"] = benchmark::Counter(
        double(g_prepared.pageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    // The size is read while dir still exists; the file goes away with dir when the function
    // returns.
    state.counters["pdf_MB"] = double(QFileInfo(dir.filePath("bench.pdf")).size()) / 1048576.0;
}

void BM_EngineTextDump(benchmark::State& state) {
    qsizetype size = 0;
    for (auto _ : state) {
        const QString dump = DumpText(g_prepared);
        size = dump.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["pages_per_s"] = benchmark::Counter(
        double(g_prepared.pageCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["chars"] = double(size);
}

// Iterations(1) makes each benchmark run once, so the globals describe that single run.
BENCHMARK(BM_EngineLayout)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EnginePdf)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_EngineTextDump)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double pages = g_prepared.pageCount();
    std::printf("rows: %d, pages: %.0f\n", kRows, pages);
    // pages per second, wall and CPU: 10,000 pages in 4 s gives 2500 pages/s.
    if (g_layoutSeconds > 0)
        std::printf("layout: %.2f s wall (%.2f s CPU), %.0f pages/s wall (%.0f pages/s CPU)\n",
                    g_layoutSeconds, g_layoutCpu, pages / g_layoutSeconds, pages / g_layoutCpu);
    // The share of the layout spent in the second pass: 40 ms of a 4 s layout prints 1.00 %.
    if (g_layoutSeconds > 0)
        std::printf("second pass: %.1f ms, %.2f %% of the layout time\n", g_secondPassMs,
                    100.0 * g_secondPassMs / (g_layoutSeconds * 1000.0));
    if (g_pdfSeconds > 0)
        std::printf("pdf: %.2f s wall (%.2f s CPU), %.0f pages/s wall (%.0f pages/s CPU)\n",
                    g_pdfSeconds, g_pdfCpu, pages / g_pdfSeconds, pages / g_pdfCpu);
    std::printf("prepared pages: %.1f MB\n", double(g_prepared.memoryBytes()) / 1048576.0);
    // When /proc cannot be read, PeakRssKb returns -1 and this line prints -0.0 MB.
    std::printf("peak memory: %.1f MB\n", double(PeakRssKb()) / 1024.0);
    return 0;
}
