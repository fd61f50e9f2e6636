/*
 * Runs the report designer inside the main window. It owns a design session, puts a field list and
 * a template grid into the window's slots, and wraps the window's hooks so that entering, leaving
 * and preview rebuilding also drive the session. Commands reach it through the registry's actions.
 * Every layout or undo-stack change goes through syncWindowState, which copies layout facts into
 * the window's WindowState and asks the window to recompute its commands; opening, starting and
 * saving a report each end with that same sync.
 */
#include "DesignerMode.h"

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>

#include "app/ReportsForm.h"
#include "definitions/DefinitionReader.h"
#include "definitions/ReportLibrary.h"
#include "ui/designer/DesignerGrid.h"
#include "ui/designer/DesignerPreview.h"
#include "ui/designer/FieldListPanel.h"
#include "ui/reportlist/ReportListPane.h"

namespace orvel {

namespace {

// The save dialog, kept inside the library folder (SaveReport takes only the name part).
QString AskWithDialog(QWidget* parent, const SaveDialogRequest& r) {
    // The filter's bars become spaces and only its first three words are kept; for example
    // "Reports (*.xml)|*.xml" becomes "Reports (*.xml) *.xml". A cancelled dialog or an empty
    // selection returns an empty string.
    QFileDialog dialog(parent, r.title, r.folder);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QString(r.filter)
                             .replace(QLatin1Char('|'), QLatin1Char(' '))
                             .section(QLatin1Char(' '), 0, 2));
    dialog.setDefaultSuffix(r.defaultSuffix);
    dialog.setDirectory(r.folder);
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().first()
               : QString();
}

}  // namespace

DesignerMode::DesignerMode(TReportsForm& form, Tdm& dm, Messenger& messenger,
                           print::PrintAssembly* assembly, AskSaveFileName askFileName)
    : QObject(&form),
      form_(form),
      messenger_(messenger),
      session_(dm, messenger),
      askFileName_(std::move(askFileName)) {
    // A caller may pass its own name asker; without one, the file dialog above is used, parented
    // to the window.
    if (!askFileName_)
        askFileName_ = [this](const SaveDialogRequest& r) { return AskWithDialog(&form_, r); };
    fieldList_ = new FieldListPanel(session_.fields(), session_.editor());
    grid_ = new DesignerGrid(session_.editor(), [this] { return session_.sample(); });
    TReportsForm::FillSlot(form.fieldListSlot(), fieldList_);
    TReportsForm::FillSlot(form.gridTemplateSlot(), grid_);

    WindowHooks& hooks = form.hooks();
    // The preview's steps set before (build events detached, the preview cleared) still run.
    hooks.enterDesigner = [this, before = hooks.enterDesigner] {
        if (before)
            before();
        session_.layout().setLayoutPageShowing(true);
    };
    hooks.leaveDesigner = [this, before = hooks.leaveDesigner] {
        session_.Leave();
        fieldList_->refresh();
        if (before)
            before();
        syncWindowState();
    };
    hooks.refreshGridLayout = [this] {
        session_.layout().setLayoutPageShowing(true);
        grid_->refresh();
    };
    // "Новый": the wizard's choice opens as a new design; its table check reads the data.
    hooks.startNewReport = [this](int kind, const std::vector<int>& tables) {
        StartNewReport(kind, tables);
    };
    hooks.canOpenTable = [this](int table) { return session_.data().HasRecords(table); };
    setPrintAssembly(assembly);
    // Marks the designer surface present, so ComputeCommandStates no longer disables the designer
    // tab's commands for lack of it.
    form.state().surfaces.designer = true;

    CommandRegistry& c = form.commands();
    // The list's "Редактировать" triggers this command too.
    connect(c[Cmd::ReportEdit], &QAction::triggered, this, [this] { EditSelectedReport(); });
    connect(c[Cmd::Save], &QAction::triggered, this, [this] { Save(false); });
    connect(c[Cmd::SaveAs], &QAction::triggered, this, [this] { Save(true); });
    // The window flips its own state first; the layout decides (a refusal keeps it as it was).
    connect(c[Cmd::GroupBox], &QAction::triggered, this, [this](bool on) {
        session_.editor().SetGroupByBoxShown(on);
        syncWindowState();
    });
    connect(c[Cmd::Footer], &QAction::triggered, this, [this](bool on) {
        session_.editor().SetFooterShown(1, on);
        syncWindowState();
    });
    connect(c[Cmd::Undo], &QAction::triggered, this, [this] { session_.editor().stack().undo(); });
    connect(c[Cmd::Redo], &QAction::triggered, this, [this] { session_.editor().stack().redo(); });
    // Any undo, redo or clean-state change refreshes canUndo and canRedo, which gate the Undo and
    // Redo commands.
    connect(&session_.editor().stack(), &QUndoStack::indexChanged, this,
            &DesignerMode::syncWindowState);
    connect(&session_.editor().stack(), &QUndoStack::cleanChanged, this,
            &DesignerMode::syncWindowState);
    connect(fieldList_, &FieldListPanel::statusTextChanged, this,
            [this](const QString& text) { form_.statusPanel(0)->setText(text); });
    // The listener handle is kept so the destructor can remove it.
    listener_ = session_.layout().addChangedListener([this] { syncWindowState(); });
    syncWindowState();
}

void DesignerMode::setPrintAssembly(print::PrintAssembly* assembly) {
    // Without an assembly there is no preview, but the hook is still installed and then only hides
    // the layout page.
    preview_.reset(assembly ? new DesignerPreview(session_, *assembly) : nullptr);
    form_.hooks().rebuildPrintFromDesigner = [this] {
        session_.layout().setLayoutPageShowing(false);
        if (preview_)
            preview_->RebuildPrintFromDesigner();
    };
}

DesignerMode::~DesignerMode() {
    // The window may be half gone by now (this object dies with its children): the undo stack's
    // last signals, sent while it clears itself, must not reach the window's commands.
    session_.editor().stack().disconnect(this);
    session_.layout().removeChangedListener(listener_);
}

void DesignerMode::syncWindowState() {
    const GridLayout& layout = session_.layout();
    WindowState& s = form_.state();
    // Index 1 feeds the master facts and 2 the detail count. A master with no columns, or any
    // designer page other than the report page, disables titles, page setup and styles.
    s.masterColumns = layout.columnCount(1);
    s.masterHasGroupedColumn = layout.groupingColumnCount() > 0;
    s.detailLinked = layout.detailLinked();
    s.groupByBoxShown = layout.view(1).groupByBox;
    s.footerShown = layout.view(1).footer;
    s.canUndo = session_.editor().stack().canUndo();
    s.canRedo = session_.editor().stack().canRedo();
    form_.setDetailColumns(layout.columnCount(2));
    form_.updateCommands();
}

bool DesignerMode::EditSelectedReport() {
    ReportListPane* list = form_.reportList();
    const QString file = list ? list->SelectedReportFile() : QString();
    // With no list or no selection, nothing is opened and the session is left untouched.
    if (file.isEmpty())
        return false;
    const bool opened = session_.OpenForDesign(ReadDefinitionFile(file));
    // The panels are refreshed whether or not the open succeeded. On failure, the current file and
    // mode stay as they were.
    fieldList_->refresh();
    grid_->refresh();
    if (!opened) {
        syncWindowState();
        return false;
    }
    form_.setCurrentReportFile(file);
    form_.EnterDesignerMode();
    syncWindowState();
    return true;
}

bool DesignerMode::StartNewReport(int kind, const std::vector<int>& tables) {
    const bool started = session_.StartNewReport(kind, tables);
    fieldList_->refresh();
    grid_->refresh();
    if (!started) {
        syncWindowState();
        return false;
    }
    // The new design has no file yet, so the current report file is cleared before the window
    // switches mode.
    form_.setCurrentReportFile(QString());
    form_.EnterDesignerMode();
    syncWindowState();
    return true;
}

QString DesignerMode::Save(bool saveAs) {
    const GridLayout& layout = session_.layout();
    SaveContext context;
    context.detailLinked = layout.detailLinked();
    context.subDetailLinked = layout.subDetailLinked();
    context.allTablesUsed = session_.fields().AllTablesUsed(layout.state().tableIdList);
    CurrentReportFile current;
    current.set(form_.currentReportFile());
    const QString written =
        SaveReport(layout.ToDefinition(), context, saveAs, ReportLibraryFolder(), current, nullptr,
                   askFileName_, messenger_);
    // An empty path leaves the undo history, current file and list unchanged.
    if (written.isEmpty())
        return written;
    session_.editor().clear();  // saved: nothing to undo
    form_.setCurrentReportFile(written);
    // The list pane is refilled so that a new or renamed file shows up in it.
    if (ReportListPane* list = form_.reportList())
        list->RebuildReportList();
    syncWindowState();
    return written;
}

}  // namespace orvel
