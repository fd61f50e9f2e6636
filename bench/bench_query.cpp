// The run fetch of a three-level report (declarations, goods lines, documents of each line) over a
// demo database of 20,000 declarations: OpenReportQuery, then a walk over every row of every level
// reading every value. Beside it, the time of the sqlite3 shell writing the equivalent join as CSV.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>

#include "data/DataModule.h"
#include "data/QueryBuilder.h"
#include "data/demo/DemoDatabase.h"
#include "definitions/DefinitionWriter.h"
#include "support/Messenger.h"
#include "support/OrvelProLocation.h"
#include "support/SettingsStore.h"

using namespace orvel;

namespace {

constexpr int kDeclarations = 20000;

QTemporaryDir* g_home = nullptr;
// The data folder written in main; ShellJoin reads the database file from it.
QString g_dataFolder;

// Level 1: number, date, sender, total value; level 2: goods lines; level 3: their documents.
const std::vector<int> kMasterColumns = {713, 359, 381, 447};

QString ReportSql() {
    // The condition keeps every declaration, and the order by declid makes the master level come
    // back in id order.
    return ComposeReportSql(StoredSqlText(BuildMasterSql(kMasterColumns)),
                            QStringLiteral("WHERE (decl.declid > 0)"),
                            QStringLiteral("ORDER BY declid ASC"));
}

struct Walk {
    // Rows visited at each level, plus the values that were valid across all of them.
    qint64 master = 0, detail = 0, subDetail = 0, values = 0;
};

qint64 TouchRow(const LevelDataSet& level) {
    // Reads every field of the current row and counts those whose value is valid; an invalid
    // QVariant is not counted.
    qint64 values = 0;
    for (int f = 0; f < level.fieldCount(); ++f)
        values += level.value(f).isValid() ? 1 : 0;
    return values;
}

Walk WalkLevels(Tdm& dm) {
    Walk w;
    LevelDataSet& master = dm.master();
    LevelDataSet& detail = dm.detail();
    LevelDataSet& sub = dm.subDetail();
    // detail.first() runs again for every master row, and sub.first() for every detail row. The
    // inner counts therefore add up whatever each level holds while positioned under each parent.
    for (master.first(); !master.eof(); master.next()) {
        ++w.master;
        w.values += TouchRow(master);
        for (detail.first(); !detail.eof(); detail.next()) {
            ++w.detail;
            w.values += TouchRow(detail);
            for (sub.first(); !sub.eof(); sub.next()) {
                ++w.subDetail;
                w.values += TouchRow(sub);
            }
        }
    }
    return w;
}

void BM_OpenReportQueryThreeLevels(benchmark::State& state) {
    StderrMessenger messenger;
    Tdm dm(messenger);
    const QString sql = ReportSql();
    Walk w;
    for (auto _ : state) {
        const int count = dm.OpenReportQuery(sql, 2, 1, 2);
        // The return value must equal the number of declarations, since the condition excludes
        // none; otherwise the benchmark stops with an error.
        if (count != kDeclarations) {
            state.SkipWithError("OpenReportQuery did not return every declaration");
            return;
        }
        w = WalkLevels(dm);
        // Keeps the compiler from dropping the walk, whose result is otherwise unused.
        benchmark::DoNotOptimize(w.values);
    }
    // The counters report the walk of the last iteration.
    state.counters["master"] = double(w.master);
    state.counters["detail"] = double(w.detail);
    state.counters["subdetail"] = double(w.subDetail);
    state.counters["values"] = double(w.values);
}
BENCHMARK(BM_OpenReportQueryThreeLevels)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same rows as one join in the sqlite3 shell, written as CSV to a null device.
void ShellJoin() {
    const QString sqlite3 = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    // findExecutable searches PATH and returns an empty string when sqlite3 is absent. The
    // comparison is then skipped with a note.
    if (sqlite3.isEmpty()) {
        std::printf("sqlite3 shell: not found, no comparison\n");
        return;
    }
    const QString join = QStringLiteral(
        "SELECT decl.declid, f7_1 || '/' || f7_2 || '/' || f7_3 AS f7, datedecl, "
        "f2_name1 || ' ' || f2_name2 AS f2_name1, f12, goods.*, f44.* "
        "FROM decl LEFT JOIN goods ON goods.declid = decl.declid "
        "LEFT JOIN f44 ON f44.declid = goods.declid AND f44.number = goods.number "
        "ORDER BY decl.declid, goods.number, f44.recid;");
    const QString db = QDir(g_dataFolder).filePath(kSqliteDatabaseFileName);
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    rusage before{};
    // RUSAGE_CHILDREN counts only children that have been waited for, and it is cumulative. The
    // difference across waitForFinished is therefore this shell's CPU time.
    getrusage(RUSAGE_CHILDREN, &before);
    QElapsedTimer t;
    t.start();
    p.start(sqlite3, {QStringLiteral("-readonly"), QStringLiteral("-csv"), db, join});
    p.waitForFinished(-1);
    const qint64 ms = t.elapsed();
    rusage after{};
    getrusage(RUSAGE_CHILDREN, &after);
    auto cpuMs = [](const rusage& r) {
        // User plus system time, in ms. For example, 1 s and 250,000 µs of user time with no
        // system time give 1000 + 250 = 1250.
        return (r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000LL +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000;
    };
    QProcess count;
    count.start(sqlite3, {QStringLiteral("-readonly"), db,
                          QStringLiteral("SELECT count(*) FROM (%1)").arg(join.chopped(1))});
    count.waitForFinished(-1);
    // Prints the wall and CPU time of the CSV run, the row count from the second shell, and the
    // exit code of the first.
    std::printf(
        "sqlite3 -readonly -csv of the equivalent join: %lld ms (CPU %lld ms), %s rows "
        "(exit %d)\n",
        ms, cpuMs(after) - cpuMs(before), count.readAllStandardOutput().trimmed().constData(),
        p.exitCode());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    g_home = &home;
    // Settings, the error log and the database all live in the temporary folder.
    UseSettingsFolder(home.filePath(QStringLiteral("settings")));
    qputenv("ORVEL_REPORTS_HOME", home.path().toUtf8());
    g_dataFolder = home.filePath(QStringLiteral("data"));
    QElapsedTimer t;
    t.start();
    const DemoResult demo = WriteDemoDatabase({g_dataFolder, kDeclarations, 1});
    if (!demo.ok) {
        std::fprintf(stderr, "demo database: %s\n", qPrintable(demo.message));
        return 1;
    }
    std::printf("demo database: %d declarations, %lld goods lines, written in %lld ms\n",
                kDeclarations, demo.goodsLines, t.elapsed());
    {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), g_dataFolder);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The shell runs after all benchmarks finish, so its process does not compete with them for
    // the machine.
    ShellJoin();
    return 0;
}
