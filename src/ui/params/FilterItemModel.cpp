/*
 * Presents the filter tree held by FilterEditorModel as a three-column Qt item model. Each index's
 * internal pointer is the group that contains its row; it is null only for the single top row,
 * which stands for the root group. Rows are found by their position in that group's children. A
 * child index does not know where its own group sits, so rebuild records each nested group's
 * parent and row in places_, which parent() reads. Value edits go through setData and emit
 * dataChanged and filterChanged; structural changes must go through edit, which resets the model
 * and rebuilds places_.
 */
#include "FilterItemModel.h"

#include <QBrush>
#include <QColor>

#include "support/Localization.h"

namespace orvel {

namespace {
// Field names blue, operators green, values black.
const QColor kFieldColor(0x00, 0x66, 0xCC);
const QColor kOperatorColor(0x00, 0x80, 0x00);
const QColor kValueColor(Qt::black);
}  // namespace

FilterItemModel::FilterItemModel(FilterEditorModel& editor, QObject* parent)
    : QAbstractItemModel(parent), editor_(editor) {
    // Built at once so parent() can answer for nested groups before the first edit.
    rebuild();
}

// Walks the tree depth first, mapping each nested group's address to its parent group and row; the
// root gets no entry. The map holds addresses into the tree, so it has to be rebuilt after every
// structural change.
void FilterItemModel::rebuild() {
    places_.clear();
    // Held in a std::function, captured by reference, so the lambda can call itself for nested
    // groups.
    std::function<void(const FilterGroup&)> walk = [&](const FilterGroup& g) {
        for (size_t i = 0; i < g.children.size(); ++i)
            if (g.children[i].isGroup) {
                places_.insert(&g.children[i].group, {&g, static_cast<int>(i)});
                walk(g.children[i].group);
            }
    };
    walk(editor_.root);
}

// The reset starts before the change, so views drop indexes whose group pointers may no longer
// hold. rebuild runs before endResetModel, so parent() already answers for the new tree when views
// query again.
void FilterItemModel::edit(const std::function<void(FilterEditorModel&)>& change) {
    beginResetModel();
    change(editor_);
    rebuild();
    endResetModel();
    emit filterChanged();
}

// Rows other than the root row carry their parent group as the internal pointer.
const FilterGroup* FilterItemModel::parentGroupOf(const QModelIndex& index) const {
    return static_cast<const FilterGroup*>(index.internalPointer());
}

// The top level has only row 0, with a null pointer. Below it each row carries the group shown by
// the parent: index(2, 1, top row) is createIndex(2, 1, &root) if the root has at least three
// children.
QModelIndex FilterItemModel::index(int row, int column, const QModelIndex& parent) const {
    if (column < 0 || column >= ColumnCount || row < 0)
        return {};
    if (!parent.isValid())
        return row == 0 ? createIndex(0, column, nullptr) : QModelIndex();
    const FilterGroup* group = groupOf(parent);
    if (!group || row >= static_cast<int>(group->children.size()))
        return {};
    return createIndex(row, column, const_cast<FilterGroup*>(group));
}

QModelIndex FilterItemModel::parent(const QModelIndex& child) const {
    const FilterGroup* group = child.isValid() ? parentGroupOf(child) : nullptr;
    if (!group)
        return {};
    // Rows directly under the root belong to the top row; deeper groups take their place from
    // places_.
    if (group == &editor_.root)
        return createIndex(0, 0, nullptr);
    const auto place = places_.value(group);
    return createIndex(place.second, 0, const_cast<FilterGroup*>(place.first));
}

int FilterItemModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid())
        return 1;
    // Only column 0 has children. Condition rows have none because groupOf gives null for them.
    if (parent.column() != 0)
        return 0;
    const FilterGroup* group = groupOf(parent);
    return group ? static_cast<int>(group->children.size()) : 0;
}

int FilterItemModel::columnCount(const QModelIndex&) const {
    return ColumnCount;
}

// Null for the top row and for rows past the end of their group. The const_cast lets const lookups
// hand out nodes that setData then changes.
FilterNode* FilterItemModel::nodeOf(const QModelIndex& index) const {
    const FilterGroup* group = index.isValid() ? parentGroupOf(index) : nullptr;
    if (!group || index.row() >= static_cast<int>(group->children.size()))
        return nullptr;
    return const_cast<FilterNode*>(&group->children[static_cast<size_t>(index.row())]);
}

// The top row shows the root group; any other row shows a group only if its node is one.
FilterGroup* FilterItemModel::groupOf(const QModelIndex& index) const {
    if (!index.isValid())
        return nullptr;
    if (!parentGroupOf(index))
        return &editor_.root;
    FilterNode* node = nodeOf(index);
    return node && node->isGroup ? &node->group : nullptr;
}

// Climbs from column 0 up to the top row, prepending each row. A condition at row 1 of the group
// at row 2 of the root gives {2, 1}; the top row adds nothing.
FilterPath FilterItemModel::pathOf(const QModelIndex& index) const {
    FilterPath path;
    for (QModelIndex i = index.siblingAtColumn(0); i.isValid() && parentGroupOf(i); i = i.parent())
        path.insert(path.begin(), i.row());
    return path;
}

// Inverse of pathOf: steps down from the top row, and any row that is out of range gives an
// invalid index.
QModelIndex FilterItemModel::indexOf(const FilterPath& path, int column) const {
    QModelIndex i = rootIndex();
    for (const int row : path) {
        i = index(row, 0, i);
        if (!i.isValid())
            return {};
    }
    return i.siblingAtColumn(column);
}

QVariant FilterItemModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int column = index.column();
    if (const FilterGroup* group = groupOf(index)) {
        switch (role) {
            case Qt::DisplayRole:
                // A group row shows its join only in the field column; its other columns stay
                // empty.
                return column == FieldColumn ? JoinText(group->join) : QVariant();
            case Qt::AccessibleTextRole:
            case Qt::ToolTipRole:
                return GroupSentence(*group);
            case JoinRole:
                return static_cast<int>(group->join);
            case IsGroupRole:
                return true;
            case Qt::ForegroundRole:
                return QBrush(kValueColor);
            default:
                return {};
        }
    }
    const FilterNode* node = nodeOf(index);
    if (!node)
        return {};
    const FilterCondition& c = node->condition;
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            if (column == FieldColumn)
                return c.field ? c.field->Caption : QString();
            if (column == OperatorColumn)
                return OperatorChoiceText(OperatorChoiceOf(c));
            return ConditionValueText(c, editor_.dateFormat);
        case Qt::AccessibleTextRole:
        case Qt::ToolTipRole:
            return ConditionSentence(c, editor_.dateFormat);
        case Qt::ForegroundRole:
            return QBrush(column == FieldColumn      ? kFieldColor
                          : column == OperatorColumn ? kOperatorColor
                                                     : kValueColor);
        // -1 when the condition has no field yet.
        case FieldIndexRole:
            return c.field ? c.field->ItemId : -1;
        case ChoiceRole:
            return OperatorChoiceOf(c);
        case ValueRole:
            return QVariant::fromValue(c.value);
        case IsGroupRole:
            return false;
        default:
            return {};
    }
}

bool FilterItemModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid())
        return false;
    if (FilterGroup* group = groupOf(index)) {
        if (role != JoinRole)
            return false;
        const int join = value.toInt();
        // Only the four join values 0 to 3 are taken; anything else leaves the group unchanged.
        if (join < 0 || join > 3)
            return false;
        group->join = static_cast<FilterJoin>(join);
    } else {
        FilterNode* node = nodeOf(index);
        if (!node)
            return false;
        FilterCondition& c = node->condition;
        if (role == FieldIndexRole) {
            // The role's value is a position in the field list; an unknown position is refused.
            const TFilterItem* field =
                editor_.fields ? editor_.fields->item(value.toInt()) : nullptr;
            if (!field)
                return false;
            if (field != c.field) {
                // Another field: its own operators and values; the test for blanks stays.
                c.field = field;
                // Example: a condition testing for blanks keeps that test on the new field. A
                // comparison that takes a value becomes a test for blanks, because the old value
                // need not fit the new field.
                const int choice = OperatorChoiceOf(c);
                const std::vector<int> offered = OperatorChoicesFor(*field);
                const bool keeps =
                    std::find(offered.begin(), offered.end(), choice) != offered.end();
                ApplyOperatorChoice(c, keeps && ValueShapeOf(choice) == ValueShape::None
                                           ? choice
                                           : op_choice::IsBlank);
            }
        } else if (role == ChoiceRole) {
            ApplyOperatorChoice(c, value.toInt());
        } else if (role == ValueRole) {
            SetConditionValue(c, value.value<FilterValue>());
        } else {
            return false;
        }
    }
    // The whole row is reported, because an operator or field change also changes the value text
    // and the value column's editability.
    const QModelIndex first = index.siblingAtColumn(0),
                      last = index.siblingAtColumn(ColumnCount - 1);
    emit dataChanged(first, last);
    // The parent's sentence counts its children; nothing else changes there.
    emit filterChanged();
    return true;
}

Qt::ItemFlags FilterItemModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (groupOf(index))
        return index.column() == FieldColumn ? f | Qt::ItemIsEditable : f;
    const FilterNode* node = nodeOf(index);
    // Periods take no value; a test for blanks takes one and becomes a comparison.
    if (index.column() == ValueColumn && node && IsDatePeriodOperator(node->condition.op))
        return f;
    return f | Qt::ItemIsEditable;
}

QVariant FilterItemModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display text is given; rows have no header.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
        case FieldColumn:
            return LocalText(33030, QStringLiteral("Поле"));
        case OperatorColumn:
            return LocalText(33031, QStringLiteral("Условие"));
        case ValueColumn:
            return LocalText(33032, QStringLiteral("Значение"));
        default:
            return {};
    }
}

}  // namespace orvel
