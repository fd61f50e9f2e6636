#pragma once

#include <QAbstractItemModel>
#include <QSet>
#include <functional>
#include <vector>

#include "grid/GridLayout.h"
#include "grid/RowPlan.h"

namespace orvel {

// The designer grid's rows as one flat item model over the row plan: a row per plan row, a column
// per visible column of the widest level. Each row's cells belong to its own level; the roles
// below tell the view what kind of row it draws.
class DesignerGridModel : public QAbstractItemModel {
    Q_OBJECT
public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // PlanRowKind as int
        LevelRole,
        DepthRole,
        ExpandableRole,
        ExpandedRole,
        KeyRole,
        FieldIdRole,  // the field of the cell's column (-1 beyond the level's columns)
    };

    // `sample` gives the sample rows of the layout's levels.
    DesignerGridModel(const GridLayout& layout, std::function<RowPlanInput()> sample,
                      QObject* parent = nullptr);

    // Rebuilds the plan from the layout and the sample (after any change).
    void refresh();
    const std::vector<PlanRow>& plan() const { return plan_; }
    const PlanRow* planRow(int row) const;

    // Expands or collapses a row (group, or a row with detail rows).
    void setExpanded(int row, bool expanded);
    void expandAll();

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    int maxColumns() const;

    const GridLayout& layout_;
    std::function<RowPlanInput()> sample_;
    std::vector<PlanRow> plan_;
    QSet<QString> collapsed_;
    int columns_ = 0;
};

}  // namespace orvel
