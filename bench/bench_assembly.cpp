// Assembling print documents from definition texts: the designer rebuilds one on every gallery
// choice, titles or page change, so a build must stay quick as the column count grows.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "definitions/DefinitionWriter.h"
#include "print/PrintAssembly.h"
#include "print/Styles.h"
#include "print/engine/Document.h"

using namespace orvel;
using namespace orvel::print;

namespace {

ReportColumn Column(int id, int width, int footerKind) {
    ReportColumn c;
    c.id = id;
    c.width = width;
    c.footerKind = footerKind;
    return c;
}

// A three-level report (declarations, goods, invoice lines) with `columns` columns per level.
QString DetailedDefinition(int columns) {
    ReportDefinition d;
    d.kind = reportkind::kDetailed;
    d.detail = ReportView{};
    d.subDetail = ReportView{};
    for (int i = 0; i < columns; ++i) {
        d.master.columns.push_back(Column(i % 2 ? 713 : 388, 20, 1));
        d.detail->columns.push_back(Column(i % 2 ? 500 : 546, 20, 1));
        d.subDetail->columns.push_back(Column(709, 20, 1));
    }
    return DefinitionText(d);
}

void BM_BuildDetailedDocument(benchmark::State& state) {
    const QString text = DetailedDefinition(int(state.range(0)));
    PrintAssembly assembly;
    assembly.styleSheet = CreateBasicStyleSheet();
    for (auto _ : state) {
        const bool ok = assembly.BuildPrintDocument(text);
        benchmark::DoNotOptimize(ok);
    }
    state.counters["cells"] = double(3 * 4 * state.range(0));
}
BENCHMARK(BM_BuildDetailedDocument)->Arg(10)->Arg(40)->Unit(benchmark::kMillisecond);

// A designer document that grows one cell at a time: every new memo asks for a fresh name.
void BM_CreateMemosOnAWideBand(benchmark::State& state) {
    for (auto _ : state) {
        Document doc;
        doc.page.bands.push_back(Band{.name = QStringLiteral("MasterData")});
        for (int i = 0; i < state.range(0); ++i)
            benchmark::DoNotOptimize(doc.createMemo(doc.page.bands.front()));
    }
    state.counters["memos"] = double(state.range(0));
}
BENCHMARK(BM_CreateMemosOnAWideBand)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
