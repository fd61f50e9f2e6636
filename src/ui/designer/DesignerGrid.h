#pragma once

#include <QWidget>
#include <functional>

#include "grid/GridUndo.h"
#include "grid/RowPlan.h"

namespace orvel {

class DesignerGridModel;
class DesignerGridView;
class GroupByPanel;

// The designer's three-level grid: the group-by panel (when level 1 shows it) over the rows view,
// both over one row plan model. It follows every change of the layout.
class DesignerGrid : public QWidget {
    Q_OBJECT
public:
    // `sample` gives the sample rows of the levels (the designer fetch).
    DesignerGrid(GridEditor& editor, std::function<RowPlanInput()> sample,
                 QWidget* parent = nullptr);
    ~DesignerGrid() override;

    DesignerGridModel& model() { return *model_; }
    DesignerGridView& view() { return *view_; }
    GroupByPanel& groupPanel() { return *groupPanel_; }

    // Re-reads the layout and the sample rows.
    void refresh();

private:
    GridEditor& editor_;
    DesignerGridModel* model_;
    GroupByPanel* groupPanel_;
    DesignerGridView* view_;
    int listener_ = 0;
};

}  // namespace orvel
