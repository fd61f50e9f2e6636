#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <functional>

#include "params/FilterEditing.h"
#include "params/FilterEditorModel.h"

Q_DECLARE_METATYPE(orvel::FilterValue)

namespace orvel {

// The filter editor's tree as an item model: one top row for the root group, below it the
// children of each group. Columns: field (or the group's join), operator, value. Reads and writes
// go to the FilterEditorModel; the tree's structure changes only through `edit`, which resets the
// view. Editors read and write through the roles below.
class FilterItemModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Column { FieldColumn = 0, OperatorColumn = 1, ValueColumn = 2, ColumnCount = 3 };
    enum Role {
        FieldIndexRole = Qt::UserRole + 1,  // int: position of the condition's field in Items
        ChoiceRole,                         // int: operator choice (op_choice or operator code)
        ValueRole,                          // FilterValue
        JoinRole,                           // int: FilterJoin of a group row
        IsGroupRole,                        // bool
    };

    explicit FilterItemModel(FilterEditorModel& editor, QObject* parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    FilterEditorModel& editor() { return editor_; }
    // The root group's row.
    QModelIndex rootIndex(int column = 0) const { return index(0, column); }
    FilterPath pathOf(const QModelIndex& index) const;  // empty for the root row
    QModelIndex indexOf(const FilterPath& path, int column = 0) const;
    FilterNode* nodeOf(const QModelIndex& index) const;    // null for the root row
    FilterGroup* groupOf(const QModelIndex& index) const;  // the group a group row shows

    // A change of the tree's structure (or a new tree): the view is reset.
    void edit(const std::function<void(FilterEditorModel&)>& change);

signals:
    void filterChanged();

private:
    void rebuild();
    const FilterGroup* parentGroupOf(const QModelIndex& index) const;

    FilterEditorModel& editor_;
    // Each group's place: its parent group and its row there (the root has none).
    QHash<const FilterGroup*, QPair<const FilterGroup*, int>> places_;
};

}  // namespace orvel
