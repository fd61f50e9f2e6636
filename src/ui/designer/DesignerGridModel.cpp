/*
 * Flattens the row plan into a table model with no parent rows. refresh rebuilds the whole plan
 * from the sample callback and the collapsed keys inside one model reset, so attached views must
 * re-read everything on modelReset. Expansion state lives only in collapsed_, keyed by plan row
 * key, and survives rebuilds. setExpanded and expandAll edit that set and rebuild. data serves
 * display text plus custom roles that describe each plan row.
 */
#include "DesignerGridModel.h"

namespace orvel {

DesignerGridModel::DesignerGridModel(const GridLayout& layout, std::function<RowPlanInput()> sample,
                                     QObject* parent)
    : QAbstractItemModel(parent), layout_(layout), sample_(std::move(sample)) {
    refresh();
}

// The widest level decides the column count: levels with 4, 6 and 2 visible columns give 6.
int DesignerGridModel::maxColumns() const {
    int n = 0;
    for (int level = 1; level <= 3; ++level)
        n = std::max(n, int(layout_.view(level).visibleColumns().size()));
    return n;
}

void DesignerGridModel::refresh() {
    beginResetModel();
    // Without a sample callback, an empty input still yields a plan built from the layout alone.
    // The model's collapsed keys replace whatever the sample set.
    RowPlanInput in = sample_ ? sample_() : RowPlanInput{};
    in.collapsed = collapsed_;
    plan_ = BuildRowPlan(layout_, in);
    // At least one column is kept even when no level shows any, so the model never has zero
    // columns.
    columns_ = std::max(1, maxColumns());
    endResetModel();
}

const PlanRow* DesignerGridModel::planRow(int row) const {
    return row >= 0 && row < int(plan_.size()) ? &plan_[row] : nullptr;
}

// Out-of-range rows, rows that cannot expand, and rows already in the requested state return
// early, which avoids a needless model reset.
void DesignerGridModel::setExpanded(int row, bool expanded) {
    const PlanRow* p = planRow(row);
    if (!p || !p->expandable || p->expanded == expanded)
        return;
    if (expanded)
        collapsed_.remove(p->key);
    else
        collapsed_.insert(p->key);
    refresh();
}

void DesignerGridModel::expandAll() {
    collapsed_.clear();
    refresh();
}

QModelIndex DesignerGridModel::index(int row, int column, const QModelIndex& parent) const {
    // The model is flat: any valid parent yields an invalid index.
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columns_)
        return {};
    return createIndex(row, column);
}

QModelIndex DesignerGridModel::parent(const QModelIndex&) const {
    return {};
}

int DesignerGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(plan_.size());
}

int DesignerGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columns_;
}

QVariant DesignerGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.model() != this)
        return {};
    const PlanRow& p = plan_[index.row()];
    const int column = index.column();
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // A group header shows its text and count only in column 0, for example "North (12)";
            // other columns are empty.
            if (p.kind == PlanRowKind::GroupHeader)
                return column == 0 ? QVariant(QStringLiteral("%1 (%2)").arg(p.text).arg(p.count))
                                   : QVariant(QString());
            // Rows with fewer cells than the model's column count show empty strings in the extra
            // columns.
            return column < int(p.cells.size()) ? QVariant(p.cells[column]) : QVariant(QString());
        case KindRole:
            return int(p.kind);
        case LevelRole:
            return p.level;
        case DepthRole:
            return p.depth;
        case ExpandableRole:
            return p.expandable;
        case ExpandedRole:
            return p.expanded;
        case KeyRole:
            return p.key;
        // The column is mapped through the row's own level's visible columns, so one display
        // column can mean different fields on different rows. Columns past that level's count give
        // -1.
        case FieldIdRole: {
            const GridView& v = layout_.view(p.level);
            const std::vector<int> shown = v.visibleColumns();
            return column < int(shown.size()) ? v.columns[shown[column]].fieldId : -1;
        }
        default:
            return {};
    }
}

// Captions come from level 1 only. Sections that exist because a deeper level is wider get empty
// captions.
QVariant DesignerGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= columns_)
        return {};
    const GridView& v = layout_.view(1);
    const std::vector<int> shown = v.visibleColumns();
    return section < int(shown.size()) ? QVariant(v.columns[shown[section]].caption)
                                       : QVariant(QString());
}

Qt::ItemFlags DesignerGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid index has the same flags, and none has children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace orvel
