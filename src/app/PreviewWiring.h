#pragma once

// The window's side of a run: the print assembly on the host of the window's preview, the run
// command on the shared run road with the parameter dialog, the abort, the build events attached
// and detached with the designer, the export's data check, and the lower levels' reads checked
// when a run's build ends. The window itself drives the preview's paging, zoom, search, print,
// export and thumbnails and follows its run mode and pages.

#include <QObject>

#include <functional>
#include <memory>

#include "app/run/ReportRun.h"
#include "params/RunParameters.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PrintAssembly.h"

namespace orvel {

class Messenger;
class TReportsForm;
class Tdm;

namespace preview {
class PreviewPane;
}

class PreviewWiring : public QObject {
    Q_OBJECT
public:
    // Made a child of the window; `dm` and `messenger` must outlive the window.
    PreviewWiring(TReportsForm& form, Tdm& dm, Messenger& messenger);
    ~PreviewWiring() override;

    // "Просмотр" / "Выполнить": on the main tab only; the report selected in the list with the
    // parameters the dialog confirms.
    void RunSelectedReport();
    // "Прервать": the build ends keeping its pages, RunMode goes off, the user is told.
    void StopBuild();

    preview::PreviewPane* pane() const { return pane_; }
    print::PrintAssembly& assembly() { return *assembly_; }
    ReportRun& run() { return *run_; }
    // Where the run takes its parameters; the dialog unless replaced (tests).
    void setParameterSource(std::function<RunParameterSource&()> source) {
        parameterSource_ = std::move(source);
    }

private:
    void onBuildFinished();

    TReportsForm& form_;
    Tdm& dm_;
    Messenger& messenger_;
    preview::PreviewPane* pane_;
    std::unique_ptr<print::PrintAssembly> assembly_;
    std::unique_ptr<print::ModuleDataSets> levels_;
    std::unique_ptr<ReportRun> run_;
    std::unique_ptr<RunParameterSource> dialogSource_;
    std::function<RunParameterSource&()> parameterSource_;
    bool runBuild_ = false;  // the build in progress was started by a run (not the designer)
};

}  // namespace orvel
