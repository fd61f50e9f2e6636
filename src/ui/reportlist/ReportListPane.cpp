/*
 * Builds the report list pane: a tool bar holding the grouping box, a ReportListView drawing the
 * ReportList library model, and a context menu. The view's clicks and menu requests become the
 * pane's signals. Rename and delete go through the library; when it reports a change, the pane
 * refreshes the view and emits listRebuilt and selectionChanged. The context actions, the
 * messenger and the input box each start as the pane's own and can be replaced. The combo's index
 * is set from the list's mode with its signals blocked, so only a user's choice rebuilds.
 */
#include "ReportListPane.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include "definitions/RecentReports.h"
#include "support/Localization.h"
#include "ui/dialogs/MessageBoxMessenger.h"
#include "ui/reportlist/ReportListView.h"

namespace orvel {

namespace {

// Default InputBox. The prompt argument, which renameSelected passes as the current name, becomes
// the label, and the text starts empty. Cancel gives nullopt; an accepted empty field gives an
// empty string, which still reaches the library's rename.
std::optional<QString> AskName(QWidget* parent, const QString& caption, const QString& prompt) {
    QInputDialog box(parent);
    box.setWindowTitle(caption);
    box.setLabelText(prompt);
    box.setTextValue(QString());
    box.setInputMode(QInputDialog::TextInput);
    box.setAccessibleName(caption);
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

// The untranslated text becomes the object name, so the name stays the same whatever the localized
// caption is.
QAction* MakeAction(QObject* owner, int number, const QString& text) {
    auto* action = new QAction(LocalText(number, text), owner);
    action->setObjectName(text);
    return action;
}

}  // namespace

// inputBox_ starts as AskName, so renameSelected works before any setInputBox call.
ReportListPane::ReportListPane(const QString& libraryFolder, QWidget* parent)
    : QWidget(parent), list_(libraryFolder), inputBox_(&AskName) {
    setObjectName(QStringLiteral("pnlReportList"));

    toolBar_ = new QToolBar(this);
    toolBar_->setObjectName(QStringLiteral("ReportListToolBar"));
    toolBar_->setAccessibleName(LocalText(31012, QStringLiteral("Вид списка отчетов")));
    toolBar_->setIconSize(QSize(16, 16));
    toolBar_->setMovable(false);

    combo_ = new QComboBox(toolBar_);
    combo_->setObjectName(QStringLiteral("ReportListCombo"));
    combo_->setAccessibleName(LocalText(31006, QStringLiteral("Группировка списка отчетов")));
    // Item i of the combo is mode i, so syncCombo can set the current index straight from
    // list_.mode().
    const QStringList modes = ReportListModeNames();
    for (int i = 0; i < modes.size(); ++i)
        combo_->addItem(LocalText(31000 + i, modes.at(i)));
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolBar_->addWidget(combo_);
    // activated comes only from the user. Picking the mode already held does nothing. The emitted
    // value is read back from the list after setMode and the rebuild, so it is whatever mode the
    // list ends up holding.
    connect(combo_, &QComboBox::activated, this, [this](int mode) {
        if (mode == list_.mode())
            return;
        list_.setMode(mode);
        RebuildReportList();
        emit groupingModeChanged(list_.mode());
    });

    view_ = new ReportListView(list_, this);
    connect(view_, &ReportListView::entryClicked, this, &ReportListPane::onEntryClicked);
    connect(view_, &ReportListView::contextMenuWanted, this, &ReportListPane::showContextMenu);
    connect(view_, &ReportListView::selectionChanged, this, &ReportListPane::selectionChanged);
    connect(view_, &ReportListView::entryUnderPointerChanged, this,
            &ReportListPane::entryUnderPointerChanged);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar_);
    layout->addWidget(view_, 1);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("ReportListMenu"));
    menu_->setAccessibleName(LocalText(31013, QStringLiteral("Меню отчета")));

    // Until setContextActions is called, these actions emit the request signals or call rename and
    // delete directly.
    ownActions_.run = MakeAction(this, 31007, QStringLiteral("Выполнить"));
    ownActions_.edit = MakeAction(this, 31008, QStringLiteral("Редактировать"));
    ownActions_.rename = MakeAction(this, 31009, QStringLiteral("Перименовать"));
    ownActions_.remove = MakeAction(this, 31010, QStringLiteral("Удалить"));
    ownActions_.properties = MakeAction(this, 31011, QStringLiteral("Свойства отчета"));
    connect(ownActions_.run, &QAction::triggered, this, &ReportListPane::runRequested);
    connect(ownActions_.edit, &QAction::triggered, this, &ReportListPane::editRequested);
    connect(ownActions_.rename, &QAction::triggered, this, &ReportListPane::renameSelected);
    connect(ownActions_.remove, &QAction::triggered, this, &ReportListPane::deleteSelected);
    connect(ownActions_.properties, &QAction::triggered, this,
            &ReportListPane::propertiesRequested);
    // actions_ is a copy that setContextActions overwrites; ownActions_ keeps the pane's own
    // actions alive even when they no longer appear in the menu.
    actions_ = ownActions_;

    // The fallback messenger is owned by the pane, so messenger_ always has something to point at.
    ownMessenger_ = std::make_unique<MessageBoxMessenger>(this);
    messenger_ = ownMessenger_.get();
}

ReportListPane::~ReportListPane() = default;

void ReportListPane::setContextActions(const ReportListActions& actions) {
    actions_ = actions;
}

void ReportListPane::setMessenger(Messenger* messenger) {
    // Null restores the pane's own messenger, which keeps messenger_ non-null for the dereferences
    // in renameSelected and deleteSelected.
    messenger_ = messenger ? messenger : ownMessenger_.get();
}

// Only the model's mode and the combo change here; the view keeps its old items until
// RebuildReportList runs.
void ReportListPane::setGroupingMode(int mode) {
    list_.setMode(mode);
    syncCombo();
}

void ReportListPane::syncCombo() {
    // Blocking the combo keeps this programmatic index change from emitting any of its signals
    // while it follows the model.
    const QSignalBlocker block(combo_);
    combo_->setCurrentIndex(list_.mode());
}

void ReportListPane::RebuildReportList() {
    // The order matters: the model rebuilds first, the combo then follows a mode the rebuild may
    // have changed, and the view rebuilds its items from the new model before the count goes out.
    list_.RebuildKeepingSelection();
    syncCombo();  // an empty library lists by name
    view_->refresh();
    emit listRebuilt(list_.itemCount());
}

int ReportListPane::look() const {
    return view_->look();
}

void ReportListPane::setLook(int look) {
    view_->setLook(look);
}

bool ReportListPane::hintsShown() const {
    return view_->hintsShown();
}

void ReportListPane::setHintsShown(bool shown) {
    view_->setHintsShown(shown);
}

bool ReportListPane::runMode() const {
    return view_->runMode();
}

void ReportListPane::setRunMode(bool on) {
    view_->setRunMode(on);
}

bool ReportListPane::hasEntryUnderPointer() const {
    // The pointer leaves the list for the menu opened at an entry; the menu still belongs to it.
    return view_->hasEntryUnderPointer() || (menu_->isVisible() && menuAtEntry_);
}

QString ReportListPane::SelectedReportFile() {
    const QString path = list_.SelectedReportFile();
    view_->syncEnabled();  // a gone file has disabled its entry; nothing scrolls
    return path;
}

QString ReportListPane::ReportCountText(int count) {
    // Every "%d" in the localized text is replaced, so a translation can put the number anywhere.
    // For example, 12 gives "Отчеты : 12". A text without "%d" shows no number.
    QString text = LocalText(31003, QStringLiteral("Отчеты : %d"));
    return text.replace(QStringLiteral("%d"), QString::number(count));
}

bool ReportListPane::selectEntryByCaption(const QString& caption) {
    if (!list_.selectByCaption(caption))
        return false;
    // The group is opened before the view's selection sync so the selected row can be shown. The
    // view's sync emits nothing, so selectionChanged is emitted here.
    view_->openGroup(list_.activeGroup());
    view_->syncSelection();
    emit selectionChanged();
    return true;
}

bool ReportListPane::openRecentReport(const QString& recentEntry) {
    if (!selectEntryByCaption(RecentReports::CaptionOf(recentEntry)))
        return false;
    const ReportListItem* entry = list_.selectedEntry();
    // A found but disabled entry still returns true; it is selected but not run.
    if (entry && entry->enabled)
        onEntryClicked();
    return true;
}

void ReportListPane::onEntryClicked() {
    // Run mode lives in the view. While it is on, a click only selects.
    if (!view_->runMode())
        emit runRequested();
}

void ReportListPane::showContextMenu(const QPoint& globalPos, bool atEntry) {
    menuAtEntry_ = atEntry;
    // The menu is refilled on every opening, so actions swapped in by setContextActions appear
    // without any other step.
    FillReportMenu(*menu_, actions_);
    if (actions_.rename)
        actions_.rename->setVisible(ReportRenameVisible(list_.itemCount(), atEntry));
    // popup does not block. menuAtEntry_ keeps its value for hasEntryUnderPointer while the menu
    // stays visible.
    menu_->popup(globalPos);
}

void ReportListPane::renameSelected() {
    const ReportListItem* entry = list_.selectedEntry();
    // An empty InputBox given through setInputBox turns rename into a no-op, as does having no
    // selection.
    if (!entry || !inputBox_)
        return;
    const std::optional<QString> typed =
        inputBox_(this, LocalText(31004, QStringLiteral("Переименовать")), entry->caption);
    if (!typed)
        return;
    // The library renames and reports through the messenger. Its boolean result picks between a
    // full refresh and an enabled-flags sync.
    afterFileCommand(list_.renameSelected(*typed, *messenger_));
}

void ReportListPane::deleteSelected() {
    if (!list_.selectedEntry())
        return;
    // Same flow as rename, with no input box; the library's delete gets the messenger for its
    // messages.
    afterFileCommand(list_.deleteSelected(*messenger_));
}

// Unlike RebuildReportList, this does not rescan the folder: the library has already rebuilt its
// model during the command.
void ReportListPane::afterFileCommand(bool changed) {
    if (changed) {
        // The library has rebuilt its model; the view follows.
        syncCombo();
        view_->refresh();
        emit listRebuilt(list_.itemCount());
        emit selectionChanged();
    } else {
        view_->syncEnabled();  // a missing file has disabled its entry
    }
}

}  // namespace orvel
