#include "PreviewWiring.h"

#include <QFileInfo>

#include "app/ReportsForm.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "data/store/DeclarationStore.h"
#include "print/Styles.h"
#include "support/AppSettings.h"
#include "support/Messenger.h"
#include "ui/params/ParamsDialogs.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"
#include "ui/reportlist/ReportListPane.h"

namespace orvel {

PreviewWiring::PreviewWiring(TReportsForm& form, Tdm& dm, Messenger& messenger)
    : QObject(&form), form_(form), dm_(dm), messenger_(messenger), pane_(form.preview()) {
    assembly_ = std::make_unique<print::PrintAssembly>(pane_->host());
    pane_->host()->attach(assembly_.get());
    assembly_->settings = LoadAppSettings();
    assembly_->styleSheet = print::CreateBasicStyleSheet();
    levels_ = std::make_unique<print::ModuleDataSets>(dm.master(), dm.detail(), dm.subDetail());
    levels_->bind(*assembly_);
    run_ = std::make_unique<ReportRun>(dm, *assembly_, messenger);

    ParamsDialogSetup setup;
    setup.parent = &form;
    setup.messenger = &messenger;
    setup.catalogue = &LoadFieldCatalogue();
    setup.paramValue = assembly_->settings.paramValue;
    setup.query = [&dm](const QString& sql, const auto& row) {
        DeclarationStore* store = dm.store();
        return store && StoreParamQuery(*store)(sql, row);
    };
    setup.countStore = [&dm] { return OpenDeclarationStore(dm.connection().dataFolder()); };
    dialogSource_ = std::make_unique<DialogParameterSource>(setup);
    parameterSource_ = [this]() -> RunParameterSource& { return *dialogSource_; };

    // The export refuses a run whose level-1 query is closed or empty, whatever the pages show.
    pane_->setExportContext([this] { return dm_.qReport().open && run_->masterRows() > 0; },
                            &messenger_, QStringLiteral("Отчет"));
    // F3 is the window's key (with its rule for RunMode); the pane's own would make it ambiguous.
    pane_->findAgainAction()->setShortcut(QKeySequence());

    WindowHooks& h = form.hooks();
    h.runSelectedReport = [this] { RunSelectedReport(); };
    h.stopBuild = [this] { StopBuild(); };
    // The designer builds without touching RunMode; back on the main tab the preview is empty.
    // Hooks set before (the designer's own steps) still run.
    h.enterDesigner = [this, before = h.enterDesigner] {
        assembly_->setBuildEventsAttached(false);
        if (before)
            before();
    };
    h.leaveDesigner = [this, before = h.leaveDesigner] {
        if (before)
            before();
        // Attached first: the empty document's own end-of-build event then clears the suppress
        // flag it set, so the next run switches RunMode.
        assembly_->setBuildEventsAttached(true);
        assembly_->ClearPrintDocument();
    };
    connect(pane_, &preview::PreviewPane::buildFinished, this, &PreviewWiring::onBuildFinished);
    form.state().surfaces.run = true;
    form.updateCommands();
}

PreviewWiring::~PreviewWiring() = default;

void PreviewWiring::RunSelectedReport() {
    if (form_.activeTab() != RibbonTab::Main || assembly_->runMode())
        return;
    ReportListPane* list = form_.reportList();
    const QString file = list ? list->SelectedReportFile() : QString();
    RunParameterSource& parameters = parameterSource_();
    const RunOutcome prepared = run_->Prepare(file, parameters);
    if (prepared.status != RunStatus::Done)
        return;  // told already, or silent as the road says
    form_.setCurrentReportFile(file);
    runBuild_ = true;
    const RunOutcome outcome = run_->Execute();
    form_.AddRecentReport(file);
    if (outcome.status != RunStatus::Done || !pane_->building())
        runBuild_ = false;
}

void PreviewWiring::StopBuild() {
    run_->StopBuild([this] { pane_->host()->stop(); });
}

// The lower levels are read while the pages are laid out: a read that failed there is told
// once the build of the run has ended.
void PreviewWiring::onBuildFinished() {
    if (runBuild_) {
        runBuild_ = false;
        if (!pane_->host()->lastBuildStopped())
            run_->CheckLevelReads();
    }
}

}  // namespace orvel
