/*
 * Builds the designer's field list panel: a search combo, a tree view over FieldListModel, a hints
 * toggle and a four-entry context menu. Presses, clicks, expansions, combo edits and menu commands
 * go to the FieldList and the GridEditor. After that, the panel reloads the model and reapplies
 * each group's expanded state and selection from the list. The syncing_ flag is set while the
 * panel itself changes the combo or the tree, so those changes are not fed back into the list.
 * Change notifications from the layout are merged through pending_ into one queued reload.
 */
#include "FieldListPanel.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "grid/GridUndo.h"
#include "support/Localization.h"
#include "ui/designer/FieldListModel.h"

namespace orvel {

namespace {

// Gives the same hint to the tooltip, the status tip and What's This. The parent owns the action.
QAction* MakeAction(QObject* parent, const QString& name, const QString& text,
                    const QString& hint) {
    auto* a = new QAction(text, parent);
    a->setObjectName(name);
    a->setToolTip(hint);
    a->setStatusTip(hint);
    a->setWhatsThis(hint);
    return a;
}

}  // namespace

FieldListPanel::FieldListPanel(FieldList& list, GridEditor& editor, QWidget* parent)
    : QWidget(parent), list_(list), editor_(editor) {
    setObjectName(QStringLiteral("nbFieldList"));
    setAccessibleName(LocalText(34060, QStringLiteral("Поля отчета")));
    // The model must exist before the tree, because setModel below needs it.
    model_ = new FieldListModel(list, editor, this);

    combo_ = new QComboBox(this);
    combo_->setObjectName(QStringLiteral("GraphCombo"));
    // With NoInsert, typed text is only used to search. It is never added as a new entry.
    combo_->setEditable(true);
    combo_->setInsertPolicy(QComboBox::NoInsert);
    const QString comboHint = LocalText(34061, QStringLiteral("Поиск граф"));
    combo_->setToolTip(comboHint);
    combo_->setAccessibleName(comboHint);
    combo_->lineEdit()->setPlaceholderText(comboHint);

    tree_ = new QTreeView(this);
    tree_->setModel(model_);
    tree_->setHeaderHidden(true);
    tree_->setUniformRowHeights(true);
    tree_->setDragEnabled(true);
    tree_->setAcceptDrops(true);
    tree_->setDropIndicatorShown(true);
    tree_->setDragDropMode(QAbstractItemView::DragDrop);
    tree_->setDefaultDropAction(Qt::CopyAction);
    tree_->setAccessibleName(LocalText(34062, QStringLiteral("Список полей")));
    // With NoContextMenu, the tree passes the right-click menu event on to this panel, where
    // contextMenuEvent handles it.
    tree_->setContextMenuPolicy(Qt::NoContextMenu);  // the panel's own menu

    hints_ = MakeAction(this, QStringLiteral("btnFieldsHint"),
                        LocalText(34063, QStringLiteral("Подсказки к полям")),
                        LocalText(34064, QStringLiteral("Показывать подсказки к полям")));
    hints_->setCheckable(true);
    // Starts checked, matching the model's hints_ default of true, so the button and the model
    // agree before the first toggle.
    hints_->setChecked(true);
    auto* hintsButton = new QToolButton(this);
    hintsButton->setDefaultAction(hints_);
    hintsButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    hintsButton->setAccessibleName(hints_->text());

    showFields_ = MakeAction(this, QStringLiteral("btnQuickAccess"), kReportFieldsGroupCaption,
                             LocalText(34065, QStringLiteral("Показать поля отчета")));
    showParams_ = MakeAction(this, QStringLiteral("btnReportParams"), kParamsGroupCaption,
                             LocalText(34066, QStringLiteral("Показать параметры отчета")));
    addParam_ = MakeAction(this, QStringLiteral("acAddParam"),
                           LocalText(34067, QStringLiteral("Добавить в параметры отчета")),
                           LocalText(34068, QStringLiteral("Добавить поле в параметры отчета")));
    removeParam_ =
        MakeAction(this, QStringLiteral("acRemoveParam"),
                   LocalText(34069, QStringLiteral("Удалить из параметров отчета")),
                   LocalText(34070, QStringLiteral("Удалить поле из параметров отчета")));
    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("FieldsPopupMenu"));
    menu_->addActions({showFields_, showParams_, addParam_, removeParam_});

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    box->addWidget(combo_);
    box->addWidget(tree_, 1);
    box->addWidget(hintsButton, 0, Qt::AlignLeft);

    connect(hints_, &QAction::toggled, model_, &FieldListModel::setHintsShown);
    // Skipped while syncing_ is set, so filling the combo in refresh() and setEditText in the
    // click handler do not start a search.
    connect(combo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (syncing_)
            return;
        list_.findBox(text);
        syncExpansion();
    });
    // Groups are the tree's top-level rows, so index.row() of a group index is the group's number
    // in the list.
    connect(tree_, &QTreeView::pressed, this, [this](const QModelIndex& index) {
        const FieldLinkRef link = model_->linkOf(index);
        if (link.group < 0) {
            list_.pressGroup(index.row());
            emit statusTextChanged(list_.statusText());
            return;
        }
        list_.selectLink(link);
        pressLink(link);
    });
    // The combo gets the list's graph text under syncing_. This stops currentTextChanged from
    // running findBox on text the list produced itself.
    connect(tree_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        const FieldLinkRef link = model_->linkOf(index);
        if (link.group < 0 || !list_.isValid(link))
            return;
        list_.clickItem(link);
        syncing_ = true;
        combo_->setEditText(list_.graphText());
        syncing_ = false;
    });
    // Only expansions made by the user make a group active. The setExpanded calls in syncExpansion
    // run under syncing_ and are ignored here.
    connect(tree_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (!syncing_ && model_->linkOf(index).group < 0)
            list_.setActiveGroup(index.row());
    });
    connect(showFields_, &QAction::triggered, this, [this] {
        list_.ShowPanelGroup(kReportFieldsGroupTag);
        syncExpansion();
    });
    connect(showParams_, &QAction::triggered, this, [this] {
        list_.ShowPanelGroup(kParamsGroupTag);
        syncExpansion();
    });
    // Ignored when no group is active, when the parameters group itself is active, or when nothing
    // is selected. selectedLink is a position in group.links, and that entry indexes items() to
    // give the field id.
    connect(addParam_, &QAction::triggered, this, [this] {
        const int g = list_.activeGroup();
        if (g < 0 || g >= int(list_.groups().size()))
            return;
        const FieldListGroup& group = list_.groups()[g];
        if (group.tag == kParamsGroupTag || group.selectedLink < 0)
            return;
        editor_.AddParameter(list_.items()[group.links[group.selectedLink]].id);
        refresh();
    });
    connect(removeParam_, &QAction::triggered, this, [this] {
        const int g = list_.activeGroup();
        if (g < 0 || list_.groups()[g].tag != kParamsGroupTag || list_.groups()[g].selectedLink < 0)
            return;
        // Passes the link's position within the parameters group, not a field id.
        editor_.RemoveParameter(list_.groups()[g].selectedLink);
        refresh();
    });
    // Undo, redo and the grid's own edits change the marks and the parameters group: read the
    // list again once the current event is done.
    listener_ = editor_.layout().addChangedListener([this] {
        if (pending_)
            return;
        pending_ = true;
        // The queued call has this panel as its context object. It runs after the current event
        // has been handled, not inside the layout's notification.
        QMetaObject::invokeMethod(
            this,
            [this] {
                pending_ = false;
                model_->refresh();
                syncExpansion();
            },
            Qt::QueuedConnection);
    });
    refresh();
}

FieldListPanel::~FieldListPanel() {
    // Removes the listener, whose lambda captures this, so the layout does not call it after the
    // panel is gone.
    editor_.layout().removeChangedListener(listener_);
}

int FieldListPanel::reportKind() const {
    return editor_.layout().designKind();
}

// Keeps the text the user typed. If it is empty and the list offers entries, the first entry is
// shown: with entries {A, B} and an empty box, the box shows A. Everything runs under syncing_, so
// clear, addItems and setEditText do not call findBox.
void FieldListPanel::refresh() {
    syncing_ = true;
    const QString text = combo_->currentText();
    combo_->clear();
    combo_->addItems(list_.GraphCombo());
    combo_->setEditText(text.isEmpty() && !list_.GraphCombo().isEmpty() ? list_.GraphCombo()[0]
                                                                        : text);
    syncing_ = false;
    model_->refresh();
    syncExpansion();
}

// The list decides which groups are expanded. Only the active group's selected link becomes the
// tree's current index. syncing_ keeps the expanded handler from changing the active group during
// this loop.
void FieldListPanel::syncExpansion() {
    syncing_ = true;
    for (size_t g = 0; g < list_.groups().size(); ++g) {
        const FieldListGroup& group = list_.groups()[g];
        const QModelIndex index = model_->groupIndex(int(g));
        tree_->setExpanded(index, group.expanded);
        if (group.selectedLink >= 0 && int(g) == list_.activeGroup())
            tree_->setCurrentIndex(model_->indexOf({int(g), group.selectedLink}));
    }
    syncing_ = false;
}

void FieldListPanel::pressLink(const FieldLinkRef& link) {
    if (!list_.isValid(link))
        return;
    // Reads the id and the mark before toggling, because toggleItem may change the item.
    const int id = list_.item(link).id;
    const int before = list_.item(link).image;
    const int image = list_.toggleItem(link, editor_);
    emit statusTextChanged(list_.statusText());
    // A negative result returns after the status text has been updated, without reloading.
    if (image < 0)
        return;
    // Takes the index before the reload. The link is selected again only if it had a valid index
    // then.
    const QModelIndex current = model_->indexOf(link);
    model_->refresh();
    syncExpansion();
    if (current.isValid())
        tree_->setCurrentIndex(model_->indexOf(link));
    // A refused toggle keeps the old mark, so fieldToggled is emitted only when the mark really
    // changed.
    if (image != before)
        emit fieldToggled(id, image == fieldimage::kUsed);
}

// The four entries are shown or hidden on the same menu object each time, based on the list's
// answer for the current report kind.
QMenu* FieldListPanel::prepareContextMenu() {
    const FieldMenuVisibility v = list_.contextMenu(reportKind());
    showFields_->setVisible(v.showReportFields);
    showParams_->setVisible(v.showParams);
    addParam_->setVisible(v.addParameter);
    removeParam_->setVisible(v.removeParameter);
    return menu_;
}

void FieldListPanel::contextMenuEvent(QContextMenuEvent* event) {
    // The right press makes the group under the pointer active and selects the link there.
    const QPoint pos = tree_->viewport()->mapFrom(this, event->pos());
    const QModelIndex index = tree_->indexAt(pos);
    if (index.isValid()) {
        const FieldLinkRef link = model_->linkOf(index);
        if (link.group >= 0)
            list_.selectLink(link);
        else
            list_.setActiveGroup(index.row());
        tree_->setCurrentIndex(index);
    }
    prepareContextMenu()->popup(event->globalPos());
}

}  // namespace orvel
