#pragma once

#include <QRect>
#include <QWidget>
#include <vector>

#include "grid/GridUndo.h"

namespace orvel {

// The level-1 group-by panel above the grid: the hint while nothing groups, otherwise one chip per
// grouping column in group order. Column headers dropped here group by their column; chips are
// dragged within the panel to reorder the groups, or out onto the grid's header to stop grouping.
class GroupByPanel : public QWidget {
    Q_OBJECT
public:
    explicit GroupByPanel(GridEditor& editor, QWidget* parent = nullptr);

    // Chip rectangles in group order, with their fields.
    struct Chip {
        int fieldId;
        QRect rect;
    };
    std::vector<Chip> chips() const;
    // The group position a drop at x takes.
    int dropPosition(int x) const;
    QString hintText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    GridEditor& editor_;
    int pressedField_ = -1;
    QPoint pressPos_;
};

}  // namespace orvel
