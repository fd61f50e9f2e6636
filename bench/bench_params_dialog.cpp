// The parameter dialog while its match count runs, over a demo database of 20,000 declarations:
// a user types into a "содержит" condition on the goods description (a change every 40 ms for
// 2 s, each one stopping the count in progress and asking for a new one), then waits for the
// count. A 2 ms timer measures the longest the dialog's event loop went without running.
// Beside it, the same count on the calling thread: the stall the dialog would have without the
// worker.
//
//   ./build/bench/bench_params_dialog [--benchmark_repetitions=3]
//
// ORVEL_BENCH_DATA names a data folder to use instead of writing a fresh one.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "data/FieldCatalogue.h"
#include "data/demo/DemoDatabase.h"
#include "data/store/DeclarationStore.h"
#include "params/MatchCount.h"
#include "params/WhereText.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"
#include "ui/params/FilterControl.h"
#include "ui/params/FilterItemModel.h"
#include "ui/params/ParamsForm.h"

using namespace orvel;

namespace {

const int kDeclarations = 20000;
// Reference number, declaration date, goods description.
const std::vector<int> kParams = {358, 359, 495};
const QString kReportSql = QStringLiteral(
    "SELECT decl.numdecl, decl.datedecl, goods.f33\r\nFROM decl\r\n"
    "LEFT JOIN goods ON (decl.declid = goods.declid)\r\n");

QString Folder() {
    static QTemporaryDir dir;
    static const QString folder = [] {
        QString f = qEnvironmentVariable("ORVEL_BENCH_DATA");
        if (f.isEmpty()) {
            f = dir.path();
            const DemoResult r = WriteDemoDatabase({f, kDeclarations, 1});
            if (!r.ok)
                std::fprintf(stderr, "demo database: %s\n", qPrintable(r.message));
        }
        return f;
    }();
    return folder;
}

// What a user types, one more letter each time.
const QString kTyped = QStringLiteral("%машины вычислительные портативные%");

void BM_DialogWhileCounting(benchmark::State& state) {
    const QString folder = Folder();
    ProcessDateFormat dateFormat;
    RecordingMessenger messenger;
    double worstStall = 0, lastCountMs = 0;
    qint64 counts = 0, interrupted = 0;
    for (auto _ : state) {
        TParamsForm form(ParamDialogModel::Mode::Run, messenger);
        form.fill(kParams, QString(), LoadFieldCatalogue(), 1, {});
        form.setMatchCounting([folder] { return OpenDeclarationStore(folder); }, kReportSql);
        form.show();
        FilterItemModel* items = form.filterControl()->itemModel();
        const QModelIndex goods = items->indexOf({2}, 0);
        items->setData(goods, filter_op::Like, FilterItemModel::ChoiceRole);

        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0, stall = 0;
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        ticker.start();

        int typed = 2;
        qint64 lastChange = 0, countedAt = -1, countsNow = 0;
        QObject::connect(form.counter(), &MatchCounter::counted, [&](qint64) {
            ++countsNow;
            countedAt = clock.elapsed();
        });
        QTimer typist;
        typist.setInterval(40);
        QObject::connect(&typist, &QTimer::timeout, [&] {
            if (clock.elapsed() > 2000 || typed > kTyped.size()) {
                typist.stop();
                return;
            }
            QString text = kTyped.left(typed++);
            if (!text.endsWith(QLatin1Char('%')))
                text += QLatin1Char('%');
            items->setData(goods, QVariant::fromValue(FilterValue::text(text)),
                           FilterItemModel::ValueRole);
            lastChange = clock.elapsed();
        });
        typist.start();

        QEventLoop loop;
        QTimer done;
        done.setInterval(20);
        QObject::connect(&done, &QTimer::timeout, [&] {
            if (!typist.isActive() && (countedAt > lastChange || clock.elapsed() > 60000))
                loop.quit();
        });
        done.start();
        loop.exec();
        worstStall = std::max(worstStall, double(stall));
        lastCountMs = double(countedAt - lastChange);
        counts += countsNow;
        interrupted += typed - 2 - countsNow;
    }
    state.counters["max_stall_ms"] = worstStall;
    state.counters["count_after_last_change_ms"] = lastCountMs;
    state.counters["counts_reported"] = double(counts) / double(state.iterations());
    state.counters["changes_not_counted"] = double(interrupted) / double(state.iterations());
}
BENCHMARK(BM_DialogWhileCounting)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same dialog and timer for 2.5 s with nothing counted: what the machine itself adds to the
// longest gap (other processes on the cores).
void BM_DialogIdle(benchmark::State& state) {
    ProcessDateFormat dateFormat;
    RecordingMessenger messenger;
    double worstStall = 0;
    for (auto _ : state) {
        TParamsForm form(ParamDialogModel::Mode::Run, messenger);
        form.fill(kParams, QString(), LoadFieldCatalogue(), 1, {});
        form.show();
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0, stall = 0;
        QTimer ticker;
        ticker.setInterval(2);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.elapsed();
            stall = std::max(stall, now - lastTick);
            lastTick = now;
        });
        ticker.start();
        QEventLoop loop;
        QTimer::singleShot(2500, &loop, &QEventLoop::quit);
        loop.exec();
        worstStall = std::max(worstStall, double(stall));
    }
    state.counters["max_stall_ms"] = worstStall;
}
BENCHMARK(BM_DialogIdle)->Unit(benchmark::kMillisecond)->Iterations(3);

// The count of the final filter, run on the calling thread.
void BM_CountOnTheCallingThread(benchmark::State& state) {
    const QString folder = Folder();
    ProcessDateFormat dateFormat;
    std::unique_ptr<DeclarationStore> store = OpenDeclarationStore(folder);
    const QString sql = MatchCountSql(
        kReportSql, QStringLiteral("WHERE (LOWER(f31_1+f31_2+f31_3+f31_4+f31_5+f31_6+f31_7) LIKE "
                                   "'%машины вычислительные портативные%')"));
    qint64 rows = 0;
    for (auto _ : state) {
        const QueryOutcome q = store->query(sql);
        if (!q.ok()) {
            state.SkipWithError(qPrintable(q.message));
            return;
        }
        rows = q.rows.integer(0, 0);
    }
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_CountOnTheCallingThread)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
