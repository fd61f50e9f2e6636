// The master query of a three-table report (declarations, goods lines, payments) over a demo
// database of 20,000 declarations, through the store (translation, engine, typed row set), next
// to the engine's own shell running the same translated SQL: sqlite3 -readonly -csv.
//
//   ./build/bench/bench_declaration_store [--benchmark_repetitions=5]
//
// ORVEL_BENCH_DATA names a data folder to use instead of writing a fresh one.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "data/demo/DemoDatabase.h"
#include "data/sql/TranslateSql.h"
#include "data/store/SqliteStore.h"

using namespace orvel;

namespace {

const int kDeclarations = 20000;

// As the query builder and the parameter dialog write it: three tables, computed columns, the
// goods payment block, a date period and a completed flag, grouped by the declaration number.
const QString kMasterSql = QStringLiteral(
    "SELECT\r\n\t decl.declid\r\n\t,( f7_1 + '/' + f7_2 + '/' + f7_3 )  as f7\r\n\t,decl.datedecl"
    "\r\n\t,( f8_name1 + ' ' + f8_name2 )  as f8_name\r\n\t,decl.elcopy\r\n\t,goods.f33"
    "\r\n\t,( f31_1 + ' ' + f31_2 + ' ' + f31_3 + ' ' + f31_4 + ' ' + f31_5 + ' ' + f31_6 + ' ' + "
    "f31_7 )  as f31_1\r\n\t,cast(f31_places as integer) as f31_places\r\n\t,goods.f45"
    "\r\n\t,goods.f47_1_4\r\n\t,fb.fb_1\r\n\t,fb.fb_2"
    "\r\n\t,goods.f47_1_calctype      \r\n\t,goods.f47_2_calctype      \r\n\t,goods.f47_3_calctype"
    "      \r\n\t,goods.f47_4_calctype      \r\n\t,goods.f47_5_calctype      "
    "\r\n\t,goods.f47_6_calctype      \r\n\t,goods.f47_7_calctype      \r\n\t,goods.f47_4_4       "
    "      \r\n\t,goods.f47_5_4             \r\n\t,goods.f47_6_4             \r\n\t,goods.f47_7_4  "
    "            \r\n\tFROM decl\r\n\tLEFT JOIN goods ON (decl.declid = goods.declid)\r\n\tLEFT "
    "JOIN fb ON (decl.declid = fb.declid)"
    "\r\nWHERE ((datedecl >= '01.01.2023') AND (datedecl < '01.01.2024')) AND (elcopy = True)"
    "\r\nORDER BY f7 ASC");

struct Fixture {
    QTemporaryDir dir;
    QString file;
    QString engineSql;
    Fixture() {
        QString folder = qEnvironmentVariable("ORVEL_BENCH_DATA");
        if (folder.isEmpty()) {
            folder = dir.path();
            const DemoResult r = WriteDemoDatabase({folder, kDeclarations, 1});
            if (!r.ok)
                std::fprintf(stderr, "demo database: %s\n", qPrintable(r.message));
        }
        file = QDir(folder).filePath(kSqliteDatabaseFileName);
        SqliteDeclarationStore store(file);
        const SqlTranslation t = TranslateSql(kMasterSql, store.schema());
        if (!t.ok)
            std::fprintf(stderr, "translation: %s\n", qPrintable(t.error));
        engineSql = t.sql;
    }
};

Fixture& Data() {
    static Fixture f;
    return f;
}

qint64 RunStore(SqliteDeclarationStore& store, QString* error) {
    const QueryOutcome q = store.query(kMasterSql);
    if (!q.ok())
        *error = q.message;
    return q.rows.rowCount();
}

qint64 RunShell(QString* error) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"),
            {QStringLiteral("-readonly"), QStringLiteral("-csv"), Data().file, Data().engineSql});
    if (!p.waitForStarted()) {
        *error = QStringLiteral("sqlite3 is not installed");
        return 0;
    }
    QByteArray out;
    while (p.state() != QProcess::NotRunning) {
        p.waitForReadyRead(-1);
        out += p.readAllStandardOutput();
    }
    out += p.readAllStandardOutput();
    // A failed shell run (no such function, a locked file) must not pass for a fast one.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QStringLiteral("sqlite3 failed: %1")
                     .arg(QString::fromUtf8(p.readAllStandardError()).trimmed());
        return 0;
    }
    return out.count('\n');
}

void BM_StoreMasterQuery(benchmark::State& state) {
    SqliteDeclarationStore store(Data().file);
    store.schema();  // open once, as the program does at start
    qint64 rows = 0;
    QString error;
    for (auto _ : state) {
        rows = RunStore(store, &error);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

void BM_Sqlite3ShellCsv(benchmark::State& state) {
    qint64 rows = 0;
    QString error;
    for (auto _ : state) {
        rows = RunShell(&error);
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = double(rows);
}

// A name filter as the parameter dialog writes it: Cyrillic LOWER and LIKE over every declaration.
void BM_StoreCyrillicNameFilter(benchmark::State& state) {
    SqliteDeclarationStore store(Data().file);
    store.schema();
    qint64 rows = 0;
    for (auto _ : state) {
        const QueryOutcome q = store.query(QStringLiteral(
            "SELECT decl.declid, ( f8_name1 + ' ' + f8_name2 )  as f8_name FROM decl WHERE "
            "(LOWER(f8_name1+f8_name2) LIKE '%ромашка%')"));
        if (!q.ok()) {
            state.SkipWithError(qPrintable(q.message));
            break;
        }
        rows = q.rows.rowCount();
    }
    state.counters["rows"] = double(rows);
}

// The detail level of a run: the goods lines of one declaration after another, read by key.
void BM_StoreGoodsByKey(benchmark::State& state) {
    SqliteDeclarationStore store(Data().file);
    store.schema();
    qint64 declid = 1, lines = 0;
    for (auto _ : state) {
        const QueryOutcome q = store.readRows(QStringLiteral("goods"),
                                              {QStringLiteral("declid"), QStringLiteral("number")},
                                              {QVariant(declid)});
        lines += q.rows.rowCount();
        declid = declid % kDeclarations + 1;
    }
    state.counters["lines"] = benchmark::Counter(double(lines), benchmark::Counter::kAvgIterations);
}

// The median of a few wall-clock runs of each, side by side, with their ratio.
void PrintComparison() {
    SqliteDeclarationStore store(Data().file);
    store.schema();
    auto median = [](auto run) {
        std::vector<qint64> ms;
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer t;
            t.start();
            run();
            ms.push_back(t.elapsed());
        }
        std::sort(ms.begin(), ms.end());
        return ms[ms.size() / 2];
    };
    QString error;
    qint64 storeRows = 0, shellRows = 0;
    const qint64 storeMs = median([&] { storeRows = RunStore(store, &error); });
    const qint64 shellMs = median([&] { shellRows = RunShell(&error); });
    if (!error.isEmpty()) {
        std::printf("comparison not made: %s\n", qPrintable(error));
        return;
    }
    if (storeRows != shellRows) {
        std::printf("comparison not made: the store read %lld rows, the shell %lld\n",
                    static_cast<long long>(storeRows), static_cast<long long>(shellRows));
        return;
    }
    std::printf(
        "master query, %d declarations: store %lld ms (%lld rows), sqlite3 -readonly -csv "
        "%lld ms (%lld rows), ratio %.2f (goal at most 1.5)\n",
        kDeclarations, static_cast<long long>(storeMs), static_cast<long long>(storeRows),
        static_cast<long long>(shellMs), static_cast<long long>(shellRows),
        shellMs > 0 ? double(storeMs) / double(shellMs) : 0.0);
}

}  // namespace

BENCHMARK(BM_StoreMasterQuery)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StoreCyrillicNameFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StoreGoodsByKey)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Data();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintComparison();
    return 0;
}
