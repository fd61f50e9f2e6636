// The designer on 20,000 demo declarations: opening the library's largest report (layout, the
// sample fetch, the grid filled and painted) and switching a column on and off.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include "data/DataModule.h"
#include "data/demo/DemoDatabase.h"
#include "definitions/DefinitionReader.h"
#include "grid/DesignerSession.h"
#include "support/OrvelProLocation.h"
#include "support/SettingsStore.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/DesignerGridView.h"

using namespace orvel;

namespace {

// Settings go to one temporary folder and the demo database to another. The data folder's path is
// then stored under UserData in the INI settings opened here.
struct Demo {
    QTemporaryDir settings;
    QTemporaryDir data;
    QString largest;  // the largest definition of the sample library
    Demo() {
        UseSettingsFolder(settings.path());
        const DemoResult r = WriteDemoDatabase({data.path(), 20000, 1});
        if (!r.ok)
            qFatal("demo data: %s", qPrintable(r.message));
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), data.path());
        // sync writes the value out at once, before the designer objects are built.
        s.sync();
        const QDir library(QStringLiteral(ORVEL_BENCH_SOURCE_DIR "/resources/Reports"));
        // Starting below zero lets even an empty file be chosen. Because the test is a strict >,
        // the first of several equally large files wins. With no .xml files in the folder, largest
        // stays empty.
        qint64 size = -1;
        for (const QFileInfo& f : library.entryInfoList({QStringLiteral("*.xml")}, QDir::Files)) {
            if (f.size() > size) {
                size = f.size();
                largest = f.filePath();
            }
        }
    }
};

// The static makes the 20,000-declaration database and the library scan happen once, in the first
// benchmark that asks for them.
Demo& SharedDemo() {
    static Demo demo;
    return demo;
}

// Members are built in declaration order, and each initializer uses the ones declared before it,
// so this order must be kept. The grid reaches its sample through the session by calling the
// lambda.
struct Designer {
    RecordingMessenger messenger;
    Tdm dm{messenger};
    DesignerSession session{dm, messenger};
    DesignerGrid grid{session.editor(), [this] { return session.sample(); }};
    Designer() { grid.resize(1100, 700); }
};

void BM_OpenLargestReportInDesigner(benchmark::State& state) {
    Demo& demo = SharedDemo();
    const QString text = ReadDefinitionFile(demo.largest);
    Designer d;
    for (auto _ : state) {
        // Every iteration repeats the whole open: layout, sample fetch, grid refill and a paint.
        // repaint paints at once rather than queuing an update, so the paint falls inside the
        // timing.
        if (!d.session.OpenForDesign(text))
            state.SkipWithError("the report did not open");
        d.grid.refresh();
        d.grid.view().viewport()->repaint();
    }
    // The label gives the grid row count left by the last iteration.
    state.SetLabel(QFileInfo(demo.largest).completeBaseName().toStdString() + ", " +
                   std::to_string(d.grid.model().rowCount()) + " grid rows");
}
BENCHMARK(BM_OpenLargestReportInDesigner)->Unit(benchmark::kMillisecond);

// One toggle per iteration, alternately on and off, each with its sample fetch and refill.
void BM_ToggleColumn(benchmark::State& state) {
    Demo& demo = SharedDemo();
    Designer d;
    if (!d.session.OpenForDesign(ReadDefinitionFile(demo.largest)))
        state.SkipWithError("the report did not open");
    const CatalogueEntry* entry = FindCatalogueEntry(389);  // всего мест, level 1
    // Alternating makes odd iterations switch the column on and even ones switch it off.
    bool on = true;
    for (auto _ : state) {
        d.session.editor().ToggleFieldColumn(*entry, on);
        d.grid.view().viewport()->repaint();
        on = !on;
    }
}
BENCHMARK(BM_ToggleColumn)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set only when none is given, so a platform can still be chosen
    // from the environment. QApplication is used because the designer grid is a widget.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
