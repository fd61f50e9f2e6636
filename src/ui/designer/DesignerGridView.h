#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <vector>

#include "grid/GridUndo.h"
#include "ui/designer/DesignerGridModel.h"

class QMenu;

namespace orvel {

// The rows of the designer's three-level grid, painted from the row plan model: the level-1 band
// caption and column headers fixed at the top, then group rows, data rows with their expand
// buttons, nested detail bands with their captions and headers, footers and group footers. Only
// the rows in view are painted. Headers are clicked (sort), dragged along their band or into the
// group-by panel, resized at their right edge, and have the designer's context menus.
class DesignerGridView : public QAbstractScrollArea {
    Q_OBJECT
public:
    DesignerGridView(GridEditor& editor, DesignerGridModel& model, QWidget* parent = nullptr);

    // A header cell under a point: its level, field, position among the visible columns and
    // whether the point is on its right edge (resizing).
    struct HeaderHit {
        int level = 0;
        int fieldId = -1;
        int position = -1;
        bool edge = false;
        bool topHeader = false;
        int planRow = -1;  // the detail header row, -1 for the top header
    };
    HeaderHit headerAt(const QPoint& viewportPos) const;
    // The centre of a header cell in viewport coordinates (tests drag from there); the top header
    // for level 1, else the first detail header row of the level.
    QPoint headerCentre(int level, int fieldId) const;
    // The plan row under a viewport point, -1 for none or the header.
    int rowAt(const QPoint& viewportPos) const;
    QRect rowRect(int planRow) const;  // viewport coordinates

    // Whether a viewport point is on the right edge of the level-1 band caption (resizing it).
    bool onBandEdge(const QPoint& viewportPos) const;

    // The context menus, built as they open (tests trigger their actions).
    QMenu* buildHeaderMenu(int level, int fieldId);
    QMenu* buildFooterMenu(int planRow, int position);

    // Re-reads the model's rows (after a change of the layout).
    void relayout();
    int topHeaderHeight() const { return 2 * rowHeight(); }
    // Where the columns of a row at that depth begin (its expand button sits just before).
    int columnsLeftForTest(int depth) const { return columnsLeft(depth); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    int rowHeight() const;
    int indent() const { return editor_.layout().levelIndent(); }
    int rowHeightOf(int planRow) const;
    int columnsLeft(int depth) const { return (depth + 1) * indent(); }
    int groupDepth() const { return editor_.layout().groupingColumnCount(); }
    // Visible columns of a level as (field, x, width) from a left edge.
    struct Cell {
        int fieldId;
        int x;
        int width;
    };
    std::vector<Cell> cells(int level, int left) const;
    void paintHeaderCells(QPainter& p, int level, int left, int top, int height);
    void paintRow(QPainter& p, int planRow, const QRect& rect);
    void updateScrollBars();
    int contentWidth() const;
    int dropPosition(const HeaderHit& hit, int x, int level) const;

    GridEditor& editor_;
    DesignerGridModel& model_;
    std::vector<int> rowTops_;  // top of each plan row in content coordinates
    int contentHeight_ = 0;

    // Mouse state.
    HeaderHit pressed_;
    QPoint pressPos_;
    bool resizing_ = false;
    int resizeWidth_ = 0;
    bool dragging_ = false;
    bool bandResizing_ = false;
    int bandWidth_ = 0;
};

}  // namespace orvel
