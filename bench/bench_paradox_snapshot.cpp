// The Paradox engine on the demo data of 20,000 declarations written as Paradox tables:
//   FirstBuild        the snapshot built from nothing (goods lines per second, by CPU and by
//                     wall time: the machine may be shared, so both are shown);
//   SecondRunParadox  a new store on unchanged tables: probe (the lock and stamp checks, the
//                     probe query) — the start cost of a run;
//   SecondRunSqlite   the same on the SQLite demo folder of the same seed;
//   OneTableChanged   f2.db touched: the refresh reads f2 again and nothing else.
//
//   ./build/bench/bench_paradox_snapshot
//
// ORVEL_BENCH_PARADOX and ORVEL_BENCH_SQLITE name data folders to use instead of fresh ones.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

#include "data/demo/DemoDatabase.h"
#include "data/demo/ParadoxDemo.h"
#include "data/paradox/ParadoxSnapshot.h"
#include "data/paradox/ParadoxStore.h"
#include "data/store/DeclarationStore.h"

using namespace orvel;

namespace {

const int kDeclarations = 20000;

struct Folders {
    QTemporaryDir scratch;
    QString paradox, sqlite;
    qint64 goodsLines = 0;
};

Folders& Data() {
    static Folders* f = [] {
        auto* d = new Folders;
        d->paradox = qEnvironmentVariable("ORVEL_BENCH_PARADOX");
        d->sqlite = qEnvironmentVariable("ORVEL_BENCH_SQLITE");
        if (d->paradox.isEmpty()) {
            d->paradox = QDir(d->scratch.path()).filePath(QStringLiteral("paradox"));
            const DemoResult r = WriteDemoParadoxFolder({d->paradox, kDeclarations, 1});
            if (!r.ok)
                std::fprintf(stderr, "%s\n", qPrintable(r.message));
        }
        if (d->sqlite.isEmpty()) {
            d->sqlite = QDir(d->scratch.path()).filePath(QStringLiteral("sqlite"));
            WriteDemoDatabase({d->sqlite, kDeclarations, 1});
        }
        auto store = OpenDeclarationStore(d->sqlite);
        const QueryOutcome q = store->query(QStringLiteral("SELECT count(*) FROM goods"));
        d->goodsLines = q.ok() ? q.rows.integer(0, 0) : 0;
        return d;
    }();
    return *f;
}

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void FirstBuild(benchmark::State& state) {
    Folders& d = Data();
    for (auto _ : state) {
        QTemporaryDir cache;
        ParadoxSnapshot snapshot(d.paradox, cache.path());
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = CpuSeconds();
        const ParadoxSnapshot::Result r = snapshot.refresh();
        const double cpu = CpuSeconds() - cpu0;
        const double seconds = wall.nsecsElapsed() * 1e-9;
        if (!r.ok)
            state.SkipWithError(qPrintable(r.message));
        state.counters["goods_lines"] = double(d.goodsLines);
        state.counters["goods_lines_per_cpu_s"] = double(d.goodsLines) / cpu;
        state.counters["goods_lines_per_wall_s"] = double(d.goodsLines) / seconds;
        state.counters["snapshot_MB"] = QFileInfo(snapshot.snapshotFile()).size() / 1e6;
    }
}
BENCHMARK(FirstBuild)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

QTemporaryDir& SharedCache() {
    static QTemporaryDir cache;
    return cache;
}

void SecondRunParadox(benchmark::State& state) {
    Folders& d = Data();
    {
        ParadoxDeclarationStore warm(d.paradox, SharedCache().path());
        warm.probe();
    }
    for (auto _ : state) {
        ParadoxDeclarationStore store(d.paradox, SharedCache().path());
        const ProbeOutcome p = store.probe();
        if (p.result != ProbeResult::Readable || !store.lastRebuilt().isEmpty())
            state.SkipWithError("the snapshot was not current");
    }
}
BENCHMARK(SecondRunParadox)->Unit(benchmark::kMillisecond)->UseRealTime();

void SecondRunSqlite(benchmark::State& state) {
    Folders& d = Data();
    for (auto _ : state) {
        auto store = OpenDeclarationStore(d.sqlite);
        if (store->probe().result != ProbeResult::Readable)
            state.SkipWithError("unreadable");
    }
}
BENCHMARK(SecondRunSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

void OneTableChanged(benchmark::State& state) {
    Folders& d = Data();
    ParadoxSnapshot snapshot(d.paradox, SharedCache().path());
    snapshot.refresh();
    const QString f2 = QDir(d.paradox).filePath(QStringLiteral("f2.db"));
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(f2);
        file.open(QIODevice::ReadWrite);
        file.setFileTime(QFileInfo(f2).lastModified().addSecs(1),
                         QFileDevice::FileModificationTime);
        file.close();
        state.ResumeTiming();
        const ParadoxSnapshot::Result r = snapshot.refresh();
        if (!r.ok || r.rebuilt != QStringList{QStringLiteral("f2")})
            state.SkipWithError("more than f2 was read again");
    }
}
BENCHMARK(OneTableChanged)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
