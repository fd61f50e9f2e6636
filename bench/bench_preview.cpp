// The window's preview on a demo database of 20,000 declarations, through the same host, view
// and search the window uses (offscreen): the first page of a detailed report after the
// parameters are confirmed (query, assembly and layout up to the first page on screen), flipping
// to any page, searching every page of the goods report (about 200,000 rows) for a text, and the
// longest time the event loop was kept from turning while a report was built.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include "app/run/ReportRun.h"
#include "data/DataModule.h"
#include "data/demo/DemoDatabase.h"
#include "print/LevelDataSetAdapter.h"
#include "print/Styles.h"
#include "support/Messenger.h"
#include "support/OrvelProLocation.h"
#include "support/SettingsStore.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"
#include "ui/preview/SearchRunner.h"

using namespace orvel;

namespace {

constexpr int kDeclarations = 20000;
// Every declaration with a positive id qualifies.
const QString kCondition = QStringLiteral("(decl.declid > 0)");

QString SampleFile(const QString& name) {
    // Report definitions are read from the source tree, under the folder fixed at build time by
    // ORVEL_SOURCE_DIR.
    return QDir(QStringLiteral(ORVEL_SOURCE_DIR "/resources/Reports"))
        .filePath(name + QStringLiteral(".xml"));
}

// The window's parts of one run: the preview pane, the print assembly on its host, the data
// module and the run road.
struct Window {
    StderrMessenger messenger;
    // Members are built in the order they are declared. The assembly needs the pane's host, the
    // levels need the data module, and the run needs the module, the assembly and the messenger,
    // so reordering these lines would hand over parts not yet built.
    Tdm dm{messenger};
    preview::PreviewPane pane;
    print::PrintAssembly assembly{pane.host()};
    print::ModuleDataSets levels{dm.master(), dm.detail(), dm.subDetail()};
    ReportRun run{dm, assembly, messenger};

    Window() {
        // The assembly is attached to the pane's host, given its style sheet and bound to the
        // three data levels. The pane is then sized and shown, so pages are laid out and painted
        // as in the window.
        pane.host()->attach(&assembly);
        assembly.styleSheet = print::CreateBasicStyleSheet();
        levels.bind(assembly);
        pane.resize(1280, 900);
        pane.show();
    }
    bool Prepare(const QString& report) {
        GivenCondition where(messenger, kCondition);
        // Returns true only when preparing the run ends with the Done status.
        return run.Prepare(SampleFile(report), where).status == RunStatus::Done;
    }
};

// Watches the event loop: the longest gap between two turns while it runs.
class StallMeter : public QObject {
public:
    // The timer is asked to fire every 1 ms, but it can only fire when the event loop turns. Each
    // timeout restarts the clock and keeps the longest gap, so a gap of 80 ms means the loop was
    // held for about that long.
    StallMeter() {
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this,
                [this] { longest_ = std::max(longest_, clock_.restart()); });
    }
    void start() {
        // Resets the longest gap, so each start begins a new measurement.
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    qint64 stop() {
        // Returns the longest gap seen since the last start().
        timer_.stop();
        return longest_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    // CPU time of the calling thread only, in milliseconds, so work done on other threads is left
    // out.
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

template <typename F>
void Spin(F done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
}

void BM_DetailedFirstPageAndBuild(benchmark::State& state) {
    // Each benchmark runs one iteration, so these counters report that single iteration.
    double firstPageMs = 0, buildMs = 0, stallMs = 0, pages = 0, flipAvg = 0, flipMax = 0;
    for (auto _ : state) {
        Window w;
        if (!w.Prepare(QStringLiteral("Товары и платежи за неделю"))) {
            state.SkipWithError("the report could not be prepared");
            return;
        }
        StallMeter stalls;
        QElapsedTimer t;
        // The clock starts before Execute, so first_page_ms and build_ms include the query and the
        // assembly.
        t.start();
        // From the confirmed parameters: the query, the assembly, the first page painted.
        const RunOutcome outcome = w.run.Execute();
        if (outcome.status != RunStatus::Done) {
            state.SkipWithError("the run failed");
            return;
        }
        // The stall meter starts only after Execute returns, so the time spent inside Execute is
        // not part of longest_stall_ms.
        stalls.start();
        // Also stops once building ends, for a report that produces no page.
        Spin([&] { return w.pane.pageCount() > 0 || !w.pane.building(); });
        // repaint() paints at once rather than scheduling a paint, so the first-page time includes
        // drawing it.
        w.pane.pageView()->viewport()->repaint();
        firstPageMs = t.nsecsElapsed() / 1e6;
        Spin([&] { return !w.pane.building(); });
        buildMs = t.nsecsElapsed() / 1e6;
        stallMs = double(stalls.stop());
        pages = w.pane.pageCount();
        state.counters["slice_max_ms"] = double(w.pane.host()->longestSliceMs());
        state.counters["slice_max_cpu_ms"] = w.pane.host()->longestSliceCpuMs();
        state.counters["closing_pass_ms"] = w.pane.host()->closingPassMs();
        state.counters["final_slice_cpu_ms"] = w.pane.host()->finalSliceCpuMs();

        // Flipping to pages anywhere in the report, each painted.
        QRandomGenerator random(7);
        double total = 0, longest = 0, longestCpu = 0;
        constexpr int kFlips = 50;
        for (int i = 0; i < kFlips; ++i) {
            // bounded(n) gives 0 to n - 1, a zero-based page index.
            const int page = int(random.bounded(w.pane.pageCount()));
            QElapsedTimer f;
            f.start();
            const double cpu = ThreadCpuMs();
            w.pane.pageView()->goToPage(page);
            w.pane.pageView()->viewport()->repaint();
            const double ms = f.nsecsElapsed() / 1e6;
            // Keeps the largest CPU cost of a single flip on this thread, beside its wall time.
            longestCpu = std::max(longestCpu, ThreadCpuMs() - cpu);
            total += ms;
            longest = std::max(longest, ms);
        }
        flipAvg = total / kFlips;
        flipMax = longest;
        state.counters["flip_max_cpu_ms"] = longestCpu;
    }
    state.counters["first_page_ms"] = firstPageMs;
    state.counters["build_ms"] = buildMs;
    state.counters["longest_stall_ms"] = stallMs;
    state.counters["pages"] = pages;
    state.counters["flip_avg_ms"] = flipAvg;
    state.counters["flip_max_ms"] = flipMax;
}
BENCHMARK(BM_DetailedFirstPageAndBuild)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_GoodsReportSearch(benchmark::State& state) {
    double buildMs = 0, stallMs = 0, pages = 0, lateHitMs = 0, absentMs = 0, hitPage = 0;
    for (auto _ : state) {
        Window w;
        if (!w.Prepare(QStringLiteral("Товары по странам происхождения"))) {
            state.SkipWithError("the report could not be prepared");
            return;
        }
        StallMeter stalls;
        QElapsedTimer t;
        t.start();
        if (w.run.Execute().status != RunStatus::Done) {
            state.SkipWithError("the run failed");
            return;
        }
        stalls.start();
        Spin([&] { return !w.pane.building(); });
        buildMs = t.nsecsElapsed() / 1e6;
        stallMs = double(stalls.stop());
        pages = w.pane.pageCount();
        state.counters["slice_max_ms"] = double(w.pane.host()->longestSliceMs());
        state.counters["slice_max_cpu_ms"] = w.pane.host()->longestSliceCpuMs();
        state.counters["closing_pass_ms"] = w.pane.host()->closingPassMs();
        state.counters["final_slice_cpu_ms"] = w.pane.host()->finalSliceCpuMs();
        state.counters["rows"] = double(w.run.masterRows());

        // The first hit of a text printed only near the end, searched from page 1; then a text
        // printed nowhere (every page scanned).
        const print::PreparedReport& report = w.pane.host()->report();
        const print::PreparedPage& last = report.pages.back();
        // Scans the last page's items, from firstItem to firstItem + itemCount - 1, and keeps the
        // first text that qualifies. A hit so late makes the search cross most of the report.
        QString late;
        for (uint32_t i = last.firstItem; i < last.firstItem + last.itemCount && late.isEmpty();
             ++i) {
            const QString text = report.text(report.items[i]).toString();
            if (text.size() >= 14 && text.contains('/'))  // a declaration number
                late = text;
        }
        // Moves to the first page, so the search starts from page 1.
        w.pane.pageView()->firstPage();
        // The spy counts searchFinished signals across both searches, so the first wait is for one
        // signal and the second for two.
        QSignalSpy finished(&w.pane, &preview::PreviewPane::searchFinished);
        stalls.start();
        t.restart();
        w.pane.find(late, Qt::CaseInsensitive, true);
        Spin([&] { return finished.count() == 1; });
        lateHitMs = t.nsecsElapsed() / 1e6;
        // highlightPage() is zero-based, hence the + 1.
        hitPage = w.pane.pageView()->highlightPage() + 1;
        t.restart();
        w.pane.find(QStringLiteral("нет такого текста"), Qt::CaseInsensitive, true);
        Spin([&] { return finished.count() == 2; });
        absentMs = t.nsecsElapsed() / 1e6;
        // The stall figure keeps the worse of the build phase and the two searches.
        stallMs = std::max(stallMs, double(stalls.stop()));
        std::printf("late text \"%s\" first found on page %d of %d\n", qPrintable(late),
                    int(hitPage), int(pages));
    }
    state.counters["build_ms"] = buildMs;
    state.counters["pages"] = pages;
    state.counters["search_late_hit_ms"] = lateHitMs;
    state.counters["search_all_pages_ms"] = absentMs;
    state.counters["longest_stall_ms"] = stallMs;
}
BENCHMARK(BM_GoodsReportSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    // Always forces the offscreen platform, so no display is needed.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    QTemporaryDir home;
    // Settings and the reports home are placed in a temporary folder, which is removed when main
    // returns.
    UseSettingsFolder(home.filePath(QStringLiteral("settings")));
    qputenv("ORVEL_REPORTS_HOME", home.path().toUtf8());
    const QString data = home.filePath(QStringLiteral("data"));
    QElapsedTimer t;
    t.start();
    // The demo database is written once, before any benchmark, and every benchmark reads it.
    const DemoResult demo = WriteDemoDatabase({data, kDeclarations, 1});
    if (!demo.ok) {
        std::fprintf(stderr, "demo database: %s\n", qPrintable(demo.message));
        return 1;
    }
    std::printf("demo database: %d declarations, %lld goods lines, written in %lld ms\n",
                kDeclarations, demo.goodsLines, t.elapsed());
    {
        // Stores the data folder under UserData. The block ends the QSettings object, so the value
        // is written before the benchmarks start.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), data);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
