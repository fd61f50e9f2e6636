#include "PreviewWiring.h"

#include <QFileInfo>
#include <QScrollBar>

#include "app/ReportsForm.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "data/store/DeclarationStore.h"
#include "print/Styles.h"
#include "support/AppSettings.h"
#include "support/Messenger.h"
#include "ui/params/ParamsDialogs.h"
#include "ui/preview/PageView.h"
#include "ui/preview/PreviewHost.h"
#include "ui/preview/PreviewPane.h"
#include "ui/reportlist/ReportListPane.h"

namespace orvel {

PreviewWiring::PreviewWiring(TReportsForm& form, Tdm& dm, Messenger& messenger)
    : QObject(&form), form_(form), dm_(dm), messenger_(messenger) {
    pane_ = new preview::PreviewPane;
    TReportsForm::FillSlot(form.previewSlot(), pane_);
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

    pane_->setExportContext([this] { return dm_.qReport().open && run_->masterRows() > 0; },
                            &messenger_, QStringLiteral("Отчет"));

    WindowHooks& h = form.hooks();
    h.runSelectedReport = [this] { RunSelectedReport(); };
    h.stopBuild = [this] { StopBuild(); };
    h.setZoom = [this](int number) { pane_->SetZoom(number); };
    h.showThumbnails = [this](bool shown) { pane_->showThumbnails(shown); };
    h.findNext = [this] { pane_->repeatSearch(); };
    // F3 is the window's key (with its rule for RunMode); the pane's own would make it ambiguous.
    pane_->findAgainAction()->setShortcut(QKeySequence());
    h.previewWheel = [this](QPoint delta) {
        QScrollBar* bar = pane_->pageView()->verticalScrollBar();
        bar->setValue(bar->value() - delta.y() * bar->singleStep() / 40);
    };
    // The designer builds without touching RunMode; back on the main tab the preview is empty.
    h.enterDesigner = [this] { assembly_->setBuildEventsAttached(false); };
    h.leaveDesigner = [this] {
        assembly_->ClearPrintDocument();
        assembly_->setBuildEventsAttached(true);
    };
    form.state().surfaces.preview = true;
    form.state().surfaces.run = true;
    connectCommands();
    form.updateCommands();
}

PreviewWiring::~PreviewWiring() = default;

void PreviewWiring::connectCommands() {
    CommandRegistry& c = form_.commands();
    preview::PageView* view = pane_->pageView();
    connect(c[Cmd::FirstPage], &QAction::triggered, view, &preview::PageView::firstPage);
    connect(c[Cmd::PriorPage], &QAction::triggered, view, &preview::PageView::priorPage);
    connect(c[Cmd::NextPage], &QAction::triggered, view, &preview::PageView::nextPage);
    connect(c[Cmd::LastPage], &QAction::triggered, view, &preview::PageView::lastPage);
    connect(c[Cmd::Find], &QAction::triggered, pane_, &preview::PreviewPane::showFindBar);
    connect(c[Cmd::Print], &QAction::triggered, pane_, &preview::PreviewPane::printReport);
    connect(c[Cmd::Export], &QAction::triggered, pane_, &preview::PreviewPane::exportReport);
    // Ctrl with the wheel zooms the preview: the window's zoom command follows, so its menu and
    // the status-bar button show the zoom in force.
    connect(pane_, &preview::PreviewPane::zoomCaptionChanged, this, [this] {
        const int number = pane_->checkedZoom();
        if (form_.state().zoom == number)
            return;
        static const std::pair<int, Cmd> commands[] = {
            {0, Cmd::ZoomPageWidth}, {1, Cmd::ZoomWholePage}, {200, Cmd::Zoom200},
            {150, Cmd::Zoom150},     {100, Cmd::Zoom100},     {75, Cmd::Zoom75},
            {50, Cmd::Zoom50},       {25, Cmd::Zoom25}};
        for (const auto& [n, cmd] : commands)
            if (n == number)
                form_.commands()[cmd]->trigger();
    });
    connect(pane_, &preview::PreviewPane::statusChanged, this, &PreviewWiring::syncStatus);
    connect(pane_, &preview::PreviewPane::runModeSwitched, this,
            [this](bool on) { form_.setRunMode(on); });
    connect(pane_, &preview::PreviewPane::buildFinished, this, &PreviewWiring::onBuildFinished);
}

void PreviewWiring::syncStatus() {
    WindowState& s = form_.state();
    s.previewPages = pane_->pageCount();
    s.previewPagesBuilt = pane_->building() ? pane_->pagesBuilt() : pane_->pageCount();
    s.previewCurrentPage = pane_->currentPage();
    form_.refreshStatusTexts();
    // Paging commands follow the preview's own rules (none past the ends).
    if (!s.runMode) {
        CommandRegistry& c = form_.commands();
        c[Cmd::FirstPage]->setEnabled(pane_->firstPageAction()->isEnabled());
        c[Cmd::PriorPage]->setEnabled(pane_->priorPageAction()->isEnabled());
        c[Cmd::NextPage]->setEnabled(pane_->nextPageAction()->isEnabled());
        c[Cmd::LastPage]->setEnabled(pane_->lastPageAction()->isEnabled());
    }
}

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
    syncStatus();
}

void PreviewWiring::StopBuild() {
    run_->StopBuild([this] { pane_->host()->stop(); });
    syncStatus();
}

// The lower levels are read while the pages are laid out: a read that failed there is told
// once the build of the run has ended.
void PreviewWiring::onBuildFinished() {
    if (runBuild_) {
        runBuild_ = false;
        if (!pane_->host()->lastBuildStopped())
            run_->CheckLevelReads();
    }
    syncStatus();
}

}  // namespace orvel
