/*
 * Wires a QTreeView over a FilterItemModel and FilterDelegate to a shared FilterEditorModel. Each
 * editing command becomes a QAction, reachable from the tool buttons, the context menu and its
 * shortcut. Every command first commits any open cell editor, then changes the tree through
 * items_->edit, expands the tree again and restores a current item; updateActions then enables the
 * actions from that current item. The model's takeOverPendingEdit hook points back at this widget
 * while it lives and is cleared in the destructor. Changes reach the outside world through
 * filterChanged, forwarded from the item model.
 */
#include "FilterControl.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "support/Localization.h"
#include "ui/params/FilterDelegate.h"
#include "ui/params/FilterItemModel.h"

namespace orvel {

FilterControl::FilterControl(FilterEditorModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setAccessibleName(LocalText(33040, QStringLiteral("Фильтр")));
    items_ = new FilterItemModel(model, this);
    delegate_ = new FilterDelegate(model, this);

    view_ = new QTreeView(this);
    view_->setAccessibleName(accessibleName());
    view_->setModel(items_);
    view_->setItemDelegate(delegate_);
    // Editing starts on the edit key, a double-click, or a click on a cell that is already
    // selected; a single click on another cell only selects it.
    view_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked |
                           QAbstractItemView::SelectedClicked);
    view_->setSelectionBehavior(QAbstractItemView::SelectItems);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setAllColumnsShowFocus(false);
    view_->setUniformRowHeights(true);
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Field captions whole at any depth; the operator column as wide as its longest entry.
    view_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    view_->header()->setStretchLastSection(true);
    // The width is the widest text among operator codes 0..kLast and the two blank tests. For
    // example, a widest text of 120 px gives a 160 px section.
    int operatorWidth = 0;
    for (int choice = 0; choice <= filter_op::kLast; ++choice)
        operatorWidth =
            std::max(operatorWidth, fontMetrics().horizontalAdvance(OperatorChoiceText(choice)));
    for (const int choice : {op_choice::IsBlank, op_choice::IsNotBlank})
        operatorWidth =
            std::max(operatorWidth, fontMetrics().horizontalAdvance(OperatorChoiceText(choice)));
    view_->header()->resizeSection(1, operatorWidth + 40);  // room for the list's arrow
    connect(view_, &QWidget::customContextMenuRequested, this, &FilterControl::showMenu);

    makeActions();

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    // The buttons share the action objects, so disabling an action also greys out its button.
    for (QAction* action : {acAddCondition, acAddGroup, acRemove}) {
        auto* button = new QToolButton(this);
        button->setDefaultAction(action);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setAccessibleName(action->text());
        buttons->addWidget(button);
    }
    auto* joinButton = new QToolButton(this);
    joinButton->setText(LocalText(33041, QStringLiteral("Вид группы")));
    joinButton->setAccessibleName(joinButton->text());
    joinButton->setPopupMode(QToolButton::InstantPopup);
    auto* joinMenu = new QMenu(joinButton);
    for (QAction* action : acJoin)
        joinMenu->addAction(action);
    joinButton->setMenu(joinMenu);
    buttons->addWidget(joinButton);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addLayout(buttons);
    layout->addWidget(view_, 1);

    // The context menu uses the same actions as the buttons, so enabled and checked states stay in
    // step everywhere.
    menu_ = new QMenu(this);
    menu_->addAction(acAddCondition);
    menu_->addAction(acAddGroup);
    menu_->addAction(acRemove);
    menu_->addSeparator();
    for (QAction* action : acJoin)
        menu_->addAction(action);
    menu_->addSeparator();
    menu_->addAction(acMoveUp);
    menu_->addAction(acMoveDown);

    connect(items_, &FilterItemModel::filterChanged, this, &FilterControl::filterChanged);
    connect(items_, &FilterItemModel::filterChanged, this, &FilterControl::updateActions);
    connect(view_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FilterControl::updateActions);
    // The lambda captures this, so the destructor must clear the hook before the widget goes away.
    model_.takeOverPendingEdit = [this] { takeOverPendingEdit(); };
    reload();
}

FilterControl::~FilterControl() {
    // Cleared so that the model can no longer call into a destroyed widget.
    model_.takeOverPendingEdit = nullptr;
}

void FilterControl::makeActions() {
    const auto make = [this](int number, const char* text, const QKeySequence& key,
                             void (FilterControl::*slot)()) {
        auto* action = new QAction(LocalText(number, QString::fromUtf8(text)), this);
        action->setShortcut(key);
        // The keys fire only while focus is inside this widget or its children, so Delete in
        // another part of the window does not remove a filter item.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setToolTip(
            QStringLiteral("%1 (%2)").arg(action->text(), key.toString(QKeySequence::NativeText)));
        action->setStatusTip(action->toolTip());
        action->setWhatsThis(action->toolTip());
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        // Adding the action to the widget is what makes its shortcut live; placing it in a menu or
        // on a button alone would not.
        addAction(action);
        return action;
    };
    acAddCondition =
        make(33050, "Добавить условие", QKeySequence(Qt::Key_Insert), &FilterControl::addCondition);
    acAddGroup = make(20140, "Добавить группу", QKeySequence(Qt::CTRL | Qt::Key_Insert),
                      &FilterControl::addGroup);
    acRemove = make(33052, "Удалить", QKeySequence(Qt::Key_Delete), &FilterControl::removeCurrent);
    // The move actions take no slot here because their slot needs a step argument; lambdas connect
    // them below.
    acMoveUp = make(33053, "Переместить вверх", QKeySequence(Qt::CTRL | Qt::Key_Up), nullptr);
    acMoveDown = make(33054, "Переместить вниз", QKeySequence(Qt::CTRL | Qt::Key_Down), nullptr);
    connect(acMoveUp, &QAction::triggered, this, [this] { moveCurrent(-1); });
    connect(acMoveDown, &QAction::triggered, this, [this] { moveCurrent(+1); });
    const FilterJoin joins[4] = {FilterJoin::And, FilterJoin::Or, FilterJoin::NotAnd,
                                 FilterJoin::NotOr};
    const Qt::Key keys[4] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    for (int i = 0; i < 4; ++i) {
        const QString text = LocalText(33055, QStringLiteral("Группа: %1")).arg(JoinText(joins[i]));
        // make is given an empty text here, so the text and tooltip are set again right after with
        // the join's name.
        QAction* action = make(0, "", QKeySequence(Qt::CTRL | keys[i]), nullptr);
        action->setText(text);
        action->setToolTip(QStringLiteral("%1 (%2)").arg(
            text, action->shortcut().toString(QKeySequence::NativeText)));
        // Checkable, so that updateActions can mark the join of the current group.
        action->setCheckable(true);
        const FilterJoin join = joins[i];
        connect(action, &QAction::triggered, this, [this, join] { setJoin(join); });
        acJoin[i] = action;
    }
}

void FilterControl::reload(const std::function<void()>& change) {
    // Any open editor is committed first, so no editor stays open over rows that the change
    // replaces.
    takeOverPendingEdit();
    // The caller's change runs inside items_->edit; the lambda ignores the model argument, and
    // change reaches the model through its own captures.
    items_->edit([&](FilterEditorModel&) {
        if (change)
            change();
    });
    view_->expandAll();
    // The empty path makes the root current and refreshes the actions.
    setCurrentPath({});
}

void FilterControl::takeOverPendingEdit() {
    delegate_->takeOver();
}

QWidget* FilterControl::openEditor() const {
    return delegate_->openEditor();
}

FilterPath FilterControl::currentPath() const {
    return items_->pathOf(view_->currentIndex());
}

void FilterControl::setCurrentPath(const FilterPath& path, int column) {
    // An unknown path leaves the current item as it was, but the actions are still refreshed.
    const QModelIndex index = items_->indexOf(path, column);
    if (index.isValid()) {
        view_->setCurrentIndex(index);
        view_->scrollTo(index);
    }
    updateActions();
}

bool FilterControl::focusCondition(const FilterPath& path) {
    const QModelIndex index = items_->indexOf(path, FilterItemModel::ValueColumn);
    if (!index.isValid())
        return false;
    view_->setFocus();
    setCurrentPath(path, FilterItemModel::ValueColumn);
    // The editor opens only when the value cell is editable; the result is true anyway, because
    // the condition was found.
    if (items_->flags(index) & Qt::ItemIsEditable)
        view_->edit(index);
    return true;
}

FilterPath FilterControl::currentGroupPath() const {
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid())
        return {};
    FilterPath path = items_->pathOf(current);
    // A condition's path is cut back to its parent group, while a group keeps its own path; for
    // example, a condition at {1,2} gives {1}.
    if (!current.data(FilterItemModel::IsGroupRole).toBool() && !path.empty())
        path.pop_back();
    return path;
}

const TFilterItem* FilterControl::fieldForNew() const {
    // The current condition's field, else the first field.
    if (const FilterNode* node = items_->nodeOf(view_->currentIndex()))
        if (!node->isGroup && node->condition.field)
            return node->condition.field;
    // Null when the model has no field list; when the list is empty the result depends on item(0).
    return model_.fields ? model_.fields->item(0) : nullptr;
}

void FilterControl::addCondition() {
    takeOverPendingEdit();
    const FilterPath group = currentGroupPath();
    const TFilterItem* field = fieldForNew();
    std::optional<FilterPath> added;
    items_->edit([&](FilterEditorModel& m) { added = AddConditionAt(m.root, group, field); });
    view_->expandAll();
    if (added)
        setCurrentPath(*added, FilterItemModel::FieldColumn);
}

void FilterControl::addGroup() {
    takeOverPendingEdit();
    const FilterPath group = currentGroupPath();
    const TFilterItem* field = fieldForNew();
    std::optional<FilterPath> added;
    items_->edit(
        [&](FilterEditorModel& m) { added = AddGroupAt(m.root, group, FilterJoin::And, field); });
    view_->expandAll();
    if (added)
        setCurrentPath(*added);
}

void FilterControl::removeCurrent() {
    takeOverPendingEdit();
    const FilterPath path = currentPath();
    std::optional<FilterPath> next;
    items_->edit([&](FilterEditorModel& m) {
        if (path.empty())
            m.root.children.clear();  // the root group stays, emptied
        else
            next = RemoveAt(m.root, path);
    });
    view_->expandAll();
    // The path RemoveAt returns is selected; without one, the root is selected.
    setCurrentPath(next.value_or(FilterPath{}));
}

void FilterControl::moveCurrent(int step) {
    takeOverPendingEdit();
    const FilterPath path = currentPath();
    // The column is kept (clamped from -1 to 0 when nothing is current), so the focused cell stays
    // in the same column after the move.
    const int column = std::max(0, view_->currentIndex().column());
    std::optional<FilterPath> moved;
    items_->edit([&](FilterEditorModel& m) { moved = MoveWithinGroup(m.root, path, step); });
    view_->expandAll();
    // When MoveWithinGroup gives nothing, the old path is selected again.
    setCurrentPath(moved.value_or(path), column);
}

void FilterControl::setJoin(FilterJoin join) {
    takeOverPendingEdit();
    const QModelIndex group = items_->indexOf(currentGroupPath());
    // Going through setData with JoinRole makes the item model apply and signal the change as it
    // would for an in-place edit.
    if (group.isValid())
        items_->setData(group, static_cast<int>(join), FilterItemModel::JoinRole);
    updateActions();
}

void FilterControl::updateActions() {
    const QModelIndex current = view_->currentIndex();
    const FilterPath path = items_->pathOf(current);
    acRemove->setEnabled(current.isValid());
    // Up needs an item that is not the root and not already first. Down needs a later sibling in
    // the parent group: at {0,2} in a group of three, up is on and down is off, since 3 < 3 is
    // false.
    acMoveUp->setEnabled(!path.empty() && path.back() > 0);
    const FilterGroup* parent =
        path.empty() ? nullptr : GroupAt(model_.root, FilterPath(path.begin(), path.end() - 1));
    acMoveDown->setEnabled(parent && path.back() + 1 < static_cast<int>(parent->children.size()));
    // New conditions take their field from fieldForNew, so adding needs at least one field.
    const bool hasFields = model_.fields && model_.fields->count() > 0;
    acAddCondition->setEnabled(hasFields);
    acAddGroup->setEnabled(hasFields);
    const FilterGroup* group = GroupAt(model_.root, currentGroupPath());
    // acJoin[i] is checked when the group's join equals i. This relies on FilterJoin values 0..3
    // following the And, Or, NotAnd, NotOr order used in makeActions.
    for (int i = 0; i < 4; ++i)
        acJoin[i]->setChecked(group && static_cast<int>(group->join) == i);
}

void FilterControl::showMenu(const QPoint& at) {
    // A right-click on a row makes that row current first, so the menu's commands act on it; on
    // empty space the current item stays.
    const QModelIndex index = view_->indexAt(at);
    if (index.isValid())
        view_->setCurrentIndex(index);
    menu_->popup(view_->viewport()->mapToGlobal(at));
}

}  // namespace orvel
