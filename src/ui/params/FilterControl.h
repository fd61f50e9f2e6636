#pragma once

#include <QWidget>
#include <functional>

#include "params/FilterEditing.h"

class QAction;
class QTreeView;
class QMenu;

namespace orvel {

class FilterDelegate;
class FilterItemModel;
struct FilterEditorModel;

// The filter editor: the condition tree of a FilterEditorModel as a tree of AND / OR / NOT AND /
// NOT OR groups and conditions (field in blue, operator in green, value in black), edited in
// place by mouse and keyboard. Every command is an action with a key, on the buttons above the
// tree and in its context menu:
//   Insert          add a condition to the current group
//   Ctrl+Insert     add a group (with one condition) to the current group
//   Delete          remove the current item (the root group is emptied instead)
//   Ctrl+1 … Ctrl+4 the current group becomes И, ИЛИ, НЕ И, НЕ ИЛИ
//   Ctrl+Up/Down    move the current item within its group
//   F2, Enter       edit the current cell; Tab moves to the next cell
// The widget writes nothing of its own into SQL: what the tree says is read from the model.
class FilterControl : public QWidget {
    Q_OBJECT
public:
    explicit FilterControl(FilterEditorModel& model, QWidget* parent = nullptr);
    ~FilterControl() override;

    // Replaces the model's tree (fill, load) with the view reset around the change.
    void reload(const std::function<void()>& change = {});
    // Commits and closes an editor left open.
    void takeOverPendingEdit();
    // Makes the condition current and opens the editor of its value column.
    bool focusCondition(const FilterPath& path);

    QTreeView* view() const { return view_; }
    QWidget* openEditor() const;  // the cell editor open now, or null
    FilterItemModel* itemModel() const { return items_; }
    FilterPath currentPath() const;
    void setCurrentPath(const FilterPath& path, int column = 0);

    QAction* acAddCondition = nullptr;
    QAction* acAddGroup = nullptr;
    QAction* acRemove = nullptr;
    QAction* acMoveUp = nullptr;
    QAction* acMoveDown = nullptr;
    QAction* acJoin[4] = {};  // И, ИЛИ, НЕ И, НЕ ИЛИ

signals:
    void filterChanged();

private:
    void makeActions();
    void updateActions();
    FilterPath currentGroupPath() const;  // the current group, or the current condition's group
    const TFilterItem* fieldForNew() const;
    void addCondition();
    void addGroup();
    void removeCurrent();
    void moveCurrent(int step);
    void setJoin(FilterJoin join);
    void showMenu(const QPoint& at);

    FilterEditorModel& model_;
    FilterItemModel* items_;
    FilterDelegate* delegate_;
    QTreeView* view_;
    QMenu* menu_;
};

}  // namespace orvel
