/*
 * Assembles the designer grid widget: one model over the layout and the sample rows, and a
 * group-by panel stacked above the rows view that reads that model. It also hooks the layout so
 * each change re-reads the panel's visibility and rebuilds the model. The constructor installs a
 * text measure and a toggle callback on the layout. The destructor clears the toggle callback and
 * the change listener, since both capture this.
 */
#include "DesignerGrid.h"

#include <QFontMetrics>
#include <QVBoxLayout>

#include "support/Localization.h"
#include "ui/designer/DesignerGridModel.h"
#include "ui/designer/DesignerGridView.h"
#include "ui/designer/GroupByPanel.h"

namespace orvel {

DesignerGrid::DesignerGrid(GridEditor& editor, std::function<RowPlanInput()> sample,
                           QWidget* parent)
    : QWidget(parent), editor_(editor) {
    setAccessibleName(LocalText(34054, QStringLiteral("Конструктор отчета")));
    model_ = new DesignerGridModel(editor.layout(), std::move(sample), this);
    groupPanel_ = new GroupByPanel(editor, this);
    view_ = new DesignerGridView(editor, *model_, this);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(groupPanel_);
    box->addWidget(view_, 1);
    GridLayout& layout = editor.layout();
    // Columns fitted to content measure with the grid's own font.
    const QFontMetrics metrics(view_->font());
    // The metrics are copied into the lambda, so a later font change on the view does not affect
    // measuring.
    layout.setMeasure([metrics](const QString& text) { return metrics.horizontalAdvance(text); });
    listener_ = layout.addChangedListener([this] { refresh(); });
    // The int argument is ignored. Only detailed reports re-expand every row after a toggle.
    layout.setToggled([this](int) {
        if (editor_.layout().reportKind() == reportkind::kDetailed)
            model_->expandAll();
    });
    refresh();
}

DesignerGrid::~DesignerGrid() {
    editor_.layout().removeChangedListener(listener_);
    editor_.layout().setToggled({});
}

// Panel visibility follows level 1's groupByBox flag; the model then rebuilds its plan.
void DesignerGrid::refresh() {
    groupPanel_->setVisible(editor_.layout().view(1).groupByBox);
    groupPanel_->update();
    model_->refresh();
}

}  // namespace orvel
