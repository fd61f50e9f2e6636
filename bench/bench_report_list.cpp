// The report list pane over a 200-report library: the scan of the folder and the drawing of the
// list, in each grouping mode (the start-up fills it once; a rename, delete or save refills it).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "definitions/DefinitionWriter.h"
#include "definitions/ReportLibrary.h"
#include "support/Cp1251.h"
#include "ui/reportlist/ReportListPane.h"

using namespace orvel;

namespace {

struct Library {
    QTemporaryDir dir;
    QString folder;
    Library() {
        folder = ReportLibraryFolderIn(dir.path());
        for (int i = 0; i < 200; ++i) {
            ReportDefinition d;
            d.kind = i % 3;
            d.freq = i % 6;
            d.titles.description = QStringLiteral("Описание отчета %1").arg(i);
            for (int c = 0; c < 12; ++c) {
                ReportColumn column;
                column.id = 300 + c;
                d.master.columns.push_back(column);
            }
            d.master.params = {358};
            QFile f(folder + QStringLiteral("Отчет %1.xml").arg(i, 3, 10, QLatin1Char('0')));
            if (f.open(QIODevice::WriteOnly))
                f.write(EncodeCp1251(DefinitionText(d)));
        }
    }
};

void BM_RebuildReportList(benchmark::State& state) {
    static Library library;
    ReportListPane pane(library.folder);
    pane.resize(300, 700);
    pane.setGroupingMode(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pane.RebuildReportList();
        benchmark::DoNotOptimize(pane.itemCount());
    }
    state.SetLabel(std::to_string(pane.itemCount()) + " reports");
}
BENCHMARK(BM_RebuildReportList)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The model alone: what of the above is the scan.
void BM_ScanReportLibrary(benchmark::State& state) {
    static Library library;
    ReportList list(library.folder);
    list.setMode(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        list.RebuildReportList();
        benchmark::DoNotOptimize(list.itemCount());
    }
}
BENCHMARK(BM_ScanReportLibrary)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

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
