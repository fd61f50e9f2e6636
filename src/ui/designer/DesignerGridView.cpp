/*
 * Custom-paints the scrollable designer grid: each plan row is drawn at its own indent and level,
 * and mouse and drag gestures become editor commands. relayout caches each row's top offset in
 * rowTops_, which rowAt and rowRect use to convert between pixels and rows. The level-1 band
 * caption and headers sit in a top strip that does not scroll vertically. headerAt is the shared
 * hit test for presses, hovers, drops and context menus. A header press becomes a column resize on
 * an edge, a drag once the pointer moves, or a sort on release. A press on the band's right edge
 * resizes the band when the button is released.
 */
#include "DesignerGridView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "support/Localization.h"
#include "ui/designer/ColumnDrag.h"

namespace orvel {

namespace {

// The grab zone is 9 pixels wide: an edge counts when the distance is at most 4 on either side.
const int kEdge = 4;  // pixels either side of a header's right edge that resize it

// Any kind not listed, including kNone, gets the "Нет" caption.
QString SummaryCaption(int kind) {
    switch (kind) {
        case summarykind::kSum:
            return LocalText(34041, QStringLiteral("Сумма"));
        case summarykind::kMin:
            return LocalText(34042, QStringLiteral("Минимум"));
        case summarykind::kMax:
            return LocalText(34043, QStringLiteral("Максимум"));
        case summarykind::kCount:
            return LocalText(34044, QStringLiteral("Количество"));
        case summarykind::kAverage:
            return LocalText(34045, QStringLiteral("Среднее"));
        default:
            return LocalText(34040, QStringLiteral("Нет"));
    }
}

// The menu owns the action, and its text doubles as status tip and tooltip.
QAction* AddAction(QMenu* menu, const QString& name, const QString& text, bool checked = false,
                   bool checkable = false) {
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    a->setStatusTip(text);
    a->setToolTip(text);
    a->setCheckable(checkable);
    a->setChecked(checked);
    return a;
}

}  // namespace

DesignerGridView::DesignerGridView(GridEditor& editor, DesignerGridModel& model, QWidget* parent)
    : QAbstractScrollArea(parent), editor_(editor), model_(model) {
    // Drops are accepted on the viewport too, because drag events arrive there. Mouse tracking
    // lets a hover over an edge switch the cursor without a button held.
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    viewport()->setMouseTracking(true);
    setAccessibleName(LocalText(34050, QStringLiteral("Таблица отчета")));
    setFocusPolicy(Qt::StrongFocus);
    // Each model reset rebuilds the row offsets, so rowTops_ always matches the current plan.
    connect(&model_, &QAbstractItemModel::modelReset, this, &DesignerGridView::relayout);
    relayout();
}

// The font's line height plus 8 pixels of padding.
int DesignerGridView::rowHeight() const {
    return fontMetrics().height() + 8;
}

// A detail header is two row heights tall: a caption band, then its column headers. Unknown rows
// get one height.
int DesignerGridView::rowHeightOf(int planRow) const {
    const PlanRow* p = model_.planRow(planRow);
    return p && p->kind == PlanRowKind::DetailHeader ? 2 * rowHeight() : rowHeight();
}

// rowTops_ holds prefix sums. With a row height of 20, a data row, a detail header and a data row
// get tops 0, 20 and 60, and contentHeight_ becomes 80.
void DesignerGridView::relayout() {
    rowTops_.clear();
    int y = 0;
    for (int r = 0; r < model_.rowCount(); ++r) {
        rowTops_.push_back(y);
        y += rowHeightOf(r);
    }
    contentHeight_ = y;
    updateScrollBars();
    viewport()->update();
}

// Level 1 starts at columnsLeft(groupDepth()) and level n at columnsLeft(groupDepth() + n - 1).
// The widest right end plus one indent gives the scrollable width.
int DesignerGridView::contentWidth() const {
    int w = columnsLeft(groupDepth()) + editor_.layout().view(1).visibleWidth();
    for (int level = 2; level <= 3; ++level)
        w = std::max(
            w, columnsLeft(level - 1 + groupDepth()) + editor_.layout().view(level).visibleWidth());
    return w + indent();
}

// The top strip is excluded from the vertical range. With content 500, viewport 300 and a 40-pixel
// strip, 260 pixels are visible and the range is 0 to 240.
void DesignerGridView::updateScrollBars() {
    const int h = viewport()->height() - topHeaderHeight();
    verticalScrollBar()->setRange(0, std::max(0, contentHeight_ - h));
    verticalScrollBar()->setPageStep(std::max(1, h));
    verticalScrollBar()->setSingleStep(rowHeight());
    horizontalScrollBar()->setRange(0, std::max(0, contentWidth() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
}

void DesignerGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

// Nothing is scrolled pixel by pixel: painting and hit tests read the scroll bar values directly,
// so a repaint is enough.
void DesignerGridView::scrollContentsBy(int, int) {
    viewport()->update();
}

// The x positions are content coordinates, before horizontal scrolling.
std::vector<DesignerGridView::Cell> DesignerGridView::cells(int level, int left) const {
    std::vector<Cell> out;
    const GridView& v = editor_.layout().view(level);
    int x = left;
    for (int i : v.visibleColumns()) {
        int w = v.columns[i].width;
        // During a resize, the pressed column uses the live resizeWidth_. Later columns therefore
        // shift in painting and in hit tests before the width is committed.
        if (resizing_ && pressed_.level == level && pressed_.fieldId == v.columns[i].fieldId)
            w = resizeWidth_;
        out.push_back({v.columns[i].fieldId, x, w});
        x += w;
    }
    return out;
}

// The result is in viewport coordinates: below the top strip, shifted by the vertical scroll. An
// out-of-range row gives an empty rect.
QRect DesignerGridView::rowRect(int planRow) const {
    if (planRow < 0 || planRow >= int(rowTops_.size()))
        return {};
    const int y = topHeaderHeight() + rowTops_[planRow] - verticalScrollBar()->value();
    return QRect(0, y, viewport()->width(), rowHeightOf(planRow));
}

// Points in the top strip, and points past the last row's bottom, give -1.
int DesignerGridView::rowAt(const QPoint& pos) const {
    if (pos.y() < topHeaderHeight())
        return -1;
    const int y = pos.y() - topHeaderHeight() + verticalScrollBar()->value();
    // upper_bound finds the first top above y, and the row before it is the candidate. With tops
    // 0, 20 and 60, y = 45 gives row 1, and 45 < 20 + 40 confirms it.
    const auto it = std::upper_bound(rowTops_.begin(), rowTops_.end(), y);
    if (it == rowTops_.begin())
        return -1;
    const int row = int(it - rowTops_.begin()) - 1;
    return y < rowTops_[row] + rowHeightOf(row) ? row : -1;
}

// Only two places count: the fixed level-1 header row, and the lower half of a detail-header row.
// Anywhere else the hit is returned with its default values.
DesignerGridView::HeaderHit DesignerGridView::headerAt(const QPoint& pos) const {
    HeaderHit hit;
    const int dx = horizontalScrollBar()->value();
    int level = 0;
    int left = 0;
    // The first row height of the strip holds the band caption, which is not a header hit; only
    // the rows below it up to topHeaderHeight are.
    if (pos.y() >= rowHeight() && pos.y() < topHeaderHeight()) {
        level = 1;
        left = columnsLeft(groupDepth());
        hit.topHeader = true;
    } else {
        const int row = rowAt(pos);
        const PlanRow* p = model_.planRow(row);
        // The upper half of a detail header is its caption band, so only the lower half counts.
        if (!p || p->kind != PlanRowKind::DetailHeader ||
            pos.y() < rowRect(row).top() + rowHeight())
            return hit;
        level = p->level;
        left = columnsLeft(p->depth);
        hit.planRow = row;
    }
    const std::vector<Cell> cs = cells(level, left);
    const int x = pos.x() + dx;
    // A right edge first: it resizes the column to its left.
    for (size_t i = 0; i < cs.size(); ++i) {
        if (std::abs(x - (cs[i].x + cs[i].width)) <= kEdge) {
            hit.level = level;
            hit.fieldId = cs[i].fieldId;
            hit.position = int(i);
            hit.edge = true;
            return hit;
        }
    }
    for (size_t i = 0; i < cs.size(); ++i) {
        if (x >= cs[i].x && x < cs[i].x + cs[i].width) {
            hit.level = level;
            hit.fieldId = cs[i].fieldId;
            hit.position = int(i);
            return hit;
        }
    }
    hit.level = level;  // on the band, after its last column
    // No field is set here, so callers see no column. The position equals the column count, which
    // a drop uses as the append index.
    hit.position = int(cs.size());
    return hit;
}

// Returns the viewport point at the middle of a column's header. Level 1 uses the fixed header
// row.
QPoint DesignerGridView::headerCentre(int level, int fieldId) const {
    const int dx = horizontalScrollBar()->value();
    if (level == 1) {
        for (const Cell& c : cells(1, columnsLeft(groupDepth()))) {
            if (c.fieldId == fieldId)
                return QPoint(c.x + c.width / 2 - dx, rowHeight() + rowHeight() / 2);
        }
        return {};
    }
    // Deeper levels use the first detail-header row of that level in plan order, even when that
    // row is scrolled out of view. A null point means no match.
    for (int r = 0; r < model_.rowCount(); ++r) {
        const PlanRow* p = model_.planRow(r);
        if (p->kind != PlanRowKind::DetailHeader || p->level != level)
            continue;
        const QRect rect = rowRect(r);
        for (const Cell& c : cells(level, columnsLeft(p->depth))) {
            if (c.fieldId == fieldId)
                return QPoint(c.x + c.width / 2 - dx, rect.top() + rowHeight() + rowHeight() / 2);
        }
    }
    return {};
}

// Cells are laid out in content coordinates; the caller translates the painter for horizontal
// scrolling.
void DesignerGridView::paintHeaderCells(QPainter& p, int level, int left, int top, int height) {
    const GridView& v = editor_.layout().view(level);
    const QPalette& pal = palette();
    for (const Cell& c : cells(level, left)) {
        const GridColumn* col = v.column(c.fieldId);
        const QRect r(c.x, top, c.width, height);
        p.fillRect(r, pal.button());
        p.setPen(pal.mid().color());
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(pal.buttonText().color());
        QString text = col->caption;
        int textRight = 4;
        // Sort order 1 draws the triangle apex up; any other nonzero order draws it apex down.
        if (col->sortOrder != 0) {
            // A small triangle for the sort direction.
            const int s = 4;
            const QPoint c0(r.right() - 8, r.center().y());
            QPolygon tri;
            if (col->sortOrder == 1)
                tri << QPoint(c0.x() - s, c0.y() + s / 2) << QPoint(c0.x() + s, c0.y() + s / 2)
                    << QPoint(c0.x(), c0.y() - s / 2);
            else
                tri << QPoint(c0.x() - s, c0.y() - s / 2) << QPoint(c0.x() + s, c0.y() - s / 2)
                    << QPoint(c0.x(), c0.y() + s / 2);
            p.setBrush(pal.buttonText());
            p.drawPolygon(tri);
            p.setBrush(Qt::NoBrush);
            // The text then stops 16 pixels short of the right edge instead of 4, leaving room for
            // the triangle.
            textRight = 16;
        }
        // Check-box columns are always centred. Otherwise align 1 is right, 2 is centre and
        // anything else is left.
        const Qt::Alignment align = col->isCheckBox() ? Qt::AlignHCenter
                                    : col->align == 1 ? Qt::AlignRight
                                    : col->align == 2 ? Qt::AlignHCenter
                                                      : Qt::AlignLeft;
        p.drawText(r.adjusted(4, 0, -textRight, 0), int(align | Qt::AlignVCenter),
                   p.fontMetrics().elidedText(text, Qt::ElideRight, r.width() - 4 - textRight));
    }
}

// rect is in viewport coordinates, but x positions here are content coordinates, because
// paintEvent has already translated the painter by the horizontal scroll.
void DesignerGridView::paintRow(QPainter& p, int planRow, const QRect& rect) {
    const PlanRow& row = *model_.planRow(planRow);
    const QPalette& pal = palette();
    const GridView& v = editor_.layout().view(row.level);
    const int left = columnsLeft(row.depth);
    const int rh = rowHeight();
    // The expand button sits in the indent slot before the row's columns.
    auto drawExpander = [&](int x) {
        // An 11-pixel box is centred in the indent slot and in the first row height.
        const QRect box(x + (indent() - 11) / 2, rect.top() + (rh - 11) / 2, 11, 11);
        p.setPen(pal.mid().color());
        p.setBrush(pal.base());
        p.drawRect(box);
        p.setPen(pal.text().color());
        p.drawLine(box.left() + 2, box.center().y(), box.right() - 2, box.center().y());
        // The box always shows a minus; a collapsed row adds the vertical bar, making a plus.
        if (!row.expanded)
            p.drawLine(box.center().x(), box.top() + 2, box.center().x(), box.bottom() - 2);
        p.setBrush(Qt::NoBrush);
    };
    switch (row.kind) {
        case PlanRowKind::GroupHeader: {
            // The shading starts at the row's indent and runs the full content width, so nested
            // groups step right.
            p.fillRect(QRect(row.depth * indent(), rect.top(), contentWidth(), rh),
                       pal.alternateBase());
            drawExpander(row.depth * indent());
            p.setPen(pal.text().color());
            QFont bold = p.font();
            bold.setBold(true);
            p.setFont(bold);
            p.drawText(QRect(left, rect.top(), contentWidth() - left, rh),
                       Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1 (%2)").arg(row.text).arg(row.count));
            p.setFont(font());
            break;
        }
        case PlanRowKind::DetailHeader: {
            // The nested band: its caption, then its column headers.
            const int width = std::max(v.visibleWidth(), 120);
            const QRect band(left, rect.top(), width, rh);
            p.fillRect(band, pal.window());
            p.setPen(pal.mid().color());
            p.drawRect(band.adjusted(0, 0, -1, -1));
            p.setPen(pal.windowText().color());
            p.drawText(band.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1 — %2").arg(BandCaption(row.level), row.text));
            // The headers fill the second half of the double-height row.
            paintHeaderCells(p, row.level, left, rect.top() + rh, rh);
            break;
        }
        case PlanRowKind::Data:
        case PlanRowKind::Footer:
        case PlanRowKind::GroupFooter: {
            // Only data rows that have detail rows get an expander; footers never do.
            if (row.kind == PlanRowKind::Data && row.expandable)
                drawExpander(row.depth * indent());
            // Both footer kinds get a shaded fill and a top line, and their text is right-aligned
            // whatever the column's alignment.
            const bool footer = row.kind != PlanRowKind::Data;
            const std::vector<Cell> cs = cells(row.level, left);
            for (size_t i = 0; i < cs.size(); ++i) {
                const Cell& c = cs[i];
                const GridColumn* col = v.column(c.fieldId);
                const QRect r(c.x, rect.top(), c.width, rh);
                if (footer)
                    p.fillRect(r, pal.window());
                p.setPen(pal.midlight().color());
                p.drawLine(r.topRight(), r.bottomRight());  // vertical grid lines only
                if (footer)
                    p.drawLine(r.topLeft(), r.topRight());
                // Missing cell texts are drawn as empty.
                const QString text = i < row.cells.size() ? row.cells[i] : QString();
                p.setPen(pal.text().color());
                Qt::Alignment align = col->isCheckBox() ? Qt::AlignHCenter
                                      : col->align == 1 ? Qt::AlignRight
                                      : col->align == 2 ? Qt::AlignHCenter
                                                        : Qt::AlignLeft;
                if (footer)
                    align = Qt::AlignRight;
                p.drawText(r.adjusted(3, 0, -3, 0), int(align | Qt::AlignVCenter),
                           p.fontMetrics().elidedText(text, Qt::ElideRight, r.width() - 6));
            }
            break;
        }
    }
}

// Painting runs in two passes. First the rows, clipped below the top strip and shifted
// horizontally. Then the top strip, drawn last so it covers rows scrolled under it.
void DesignerGridView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    const QPalette& pal = palette();
    p.fillRect(viewport()->rect(), pal.base());
    const int dx = horizontalScrollBar()->value();
    p.save();
    p.setClipRect(0, topHeaderHeight(), viewport()->width(), viewport()->height());
    p.translate(-dx, 0);
    // Only the rows in view.
    const int first = std::max(0, rowAt(QPoint(0, topHeaderHeight())));
    for (int r = first; r < model_.rowCount(); ++r) {
        const QRect rect = rowRect(r);
        // Rows are in top order, so the first row starting below the viewport ends the loop.
        if (rect.top() > viewport()->height())
            break;
        paintRow(p, r, rect);
    }
    p.restore();
    // The level-1 band caption and headers stay on top.
    p.translate(-dx, 0);
    const int left = columnsLeft(groupDepth());
    const int rh = rowHeight();
    const QRect band(left, 0, std::max(editor_.layout().view(1).visibleWidth(), 120), rh);
    // The fill is widened by dx and the viewport width, so after translation the strip background
    // reaches the right edge at any scroll position.
    p.fillRect(QRect(0, 0, contentWidth() + dx + viewport()->width(), topHeaderHeight()),
               pal.window());
    p.setPen(pal.mid().color());
    p.drawRect(band.adjusted(0, 0, -1, -1));
    p.setPen(pal.windowText().color());
    p.drawText(band, Qt::AlignCenter, BandCaption(1));
    paintHeaderCells(p, 1, left, rh, rh);
}

// Tests for the level-1 band's right border, in viewport coordinates, only within the caption row
// at the very top.
bool DesignerGridView::onBandEdge(const QPoint& pos) const {
    const int right = columnsLeft(groupDepth()) + editor_.layout().view(1).visibleWidth() -
                      horizontalScrollBar()->value();
    return pos.y() >= 0 && pos.y() < rowHeight() && std::abs(pos.x() - right) <= kEdge;
}

// The checks run in order: band edge first, then header hits, then expanders. Other buttons go to
// the base class.
void DesignerGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const QPoint pos = event->position().toPoint();
    bandResizing_ = onBandEdge(pos);
    if (bandResizing_) {
        pressPos_ = pos;
        bandWidth_ = editor_.layout().view(1).visibleWidth();
        return;
    }
    // Any header press first tells the layout via HeaderClicked, before it becomes a resize, a
    // drag or a sort.
    pressed_ = headerAt(pos);
    pressPos_ = pos;
    dragging_ = false;
    resizing_ = false;
    if (pressed_.fieldId >= 0) {
        editor_.layout().HeaderClicked(pressed_.level, pressed_.fieldId);
        if (pressed_.edge) {
            resizing_ = true;
            // The live width starts from the stored width and is changed only in resizeWidth_
            // until release.
            resizeWidth_ = editor_.layout().view(pressed_.level).column(pressed_.fieldId)->width;
        }
        return;
    }
    // An expand button.
    const int row = rowAt(pos);
    const PlanRow* p = model_.planRow(row);
    const int x = pos.x() + horizontalScrollBar()->value();
    // The expander's hit area is the indent slot at the row's depth. With depth 2 and an indent of
    // 20, content x must be in 40..59.
    if (p && p->expandable && x >= p->depth * indent() && x < (p->depth + 1) * indent()) {
        model_.setExpanded(row, !p->expanded);
    }
}

void DesignerGridView::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    // With no button held, only the cursor is updated: a split cursor over a column edge or the
    // band edge.
    if (!(event->buttons() & Qt::LeftButton)) {
        const HeaderHit hit = headerAt(pos);
        viewport()->setCursor(hit.edge || onBandEdge(pos) ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    if (bandResizing_)
        return;  // applied on release
    if (pressed_.fieldId < 0)
        return;
    if (resizing_) {
        const GridColumn* c = editor_.layout().view(pressed_.level).column(pressed_.fieldId);
        // The new width is the stored width plus the horizontal travel, floored at minWidth. A
        // width of 100, a move of -30 and a minimum of 80 give 80.
        resizeWidth_ = std::max(c->minWidth, c->width + pos.x() - pressPos_.x());
        viewport()->update();
        return;
    }
    // exec blocks until the drop ends. pressed_ is cleared afterwards, so the following release
    // finds no column and does not sort.
    if (!dragging_ && (pos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        dragging_ = true;
        auto* drag = new QDrag(this);
        drag->setMimeData(MakeColumnMime({pressed_.level, pressed_.fieldId, false}));
        drag->exec(Qt::MoveAction);
        pressed_ = HeaderHit{};
    }
}

void DesignerGridView::mouseReleaseEvent(QMouseEvent* event) {
    if (bandResizing_ && event->button() == Qt::LeftButton) {
        bandResizing_ = false;
        // The band's new width is its width at press time plus the horizontal travel.
        editor_.ResizeLevel1Band(bandWidth_ + event->position().toPoint().x() - pressPos_.x());
        return;
    }
    // pressed_ is cleared before any early return, so no stale hit is left for the next gesture.
    const HeaderHit pressed = pressed_;
    pressed_ = HeaderHit{};
    if (event->button() != Qt::LeftButton || pressed.fieldId < 0)
        return;
    if (resizing_) {
        resizing_ = false;
        editor_.SetColumnWidth(pressed.level, pressed.fieldId, resizeWidth_);
        return;
    }
    // A press and release without a drag is a sort click. Shift and Ctrl are passed on as they
    // stand.
    if (!dragging_) {
        const bool shift = event->modifiers() & Qt::ShiftModifier;
        const bool ctrl = event->modifiers() & Qt::ControlModifier;
        editor_.ClickSort(pressed.level, pressed.fieldId, shift, ctrl);
    }
    dragging_ = false;
}

// Counts the columns whose centre lies left of the pointer. Cells at 0-100 and 100-180 with the
// pointer at content x 130 pass the centre at 50 but not 140, giving position 1.
int DesignerGridView::dropPosition(const HeaderHit& hit, int x, int level) const {
    int left = columnsLeft(groupDepth());
    if (!hit.topHeader) {
        const PlanRow* p = model_.planRow(hit.planRow);
        left = p ? columnsLeft(p->depth) : left;
    }
    int position = 0;
    for (const Cell& c : cells(level, left)) {
        // x is a viewport coordinate, so the horizontal scroll is added to compare it with the
        // content-coordinate cells.
        if (x + horizontalScrollBar()->value() > c.x + c.width / 2)
            ++position;
    }
    return position;
}

// Only column drags are accepted; any other data is refused, so it cannot be dropped here.
void DesignerGridView::dragEnterEvent(QDragEnterEvent* event) {
    ColumnDragData d;
    if (ReadColumnMime(event->mimeData(), &d))
        event->acceptProposedAction();
}

void DesignerGridView::dragMoveEvent(QDragMoveEvent* event) {
    ColumnDragData d;
    if (ReadColumnMime(event->mimeData(), &d))
        event->acceptProposedAction();
}

void DesignerGridView::dropEvent(QDropEvent* event) {
    ColumnDragData d;
    if (!ReadColumnMime(event->mimeData(), &d))
        return;
    const QPoint pos = event->position().toPoint();
    const HeaderHit hit = headerAt(pos);
    event->acceptProposedAction();
    // The drop is compared with the dragged column's own level, taken from the drag data.
    if (hit.level != d.level) {
        // Off its band's header: another band row, so the column goes back where it was.
        editor_.MoveColumn(d.level, d.fieldId, 1, -1);
        return;
    }
    const GridColumn* c = editor_.layout().view(d.level).column(d.fieldId);
    if (!c)
        return;
    // A column that is not visible on its band is passed to UngroupColumn with the drop index.
    if (!c->visible()) {
        editor_.UngroupColumn(d.fieldId, dropPosition(hit, pos.x(), d.level));
        return;
    }
    // The dragged column itself does not count where it is dropped.
    int position = dropPosition(hit, pos.x(), d.level);
    const std::vector<int> shown = editor_.layout().view(d.level).visibleColumns();
    const int own = editor_.layout().view(d.level).columnIndex(d.fieldId);
    const auto at = std::find(shown.begin(), shown.end(), own);
    // With visible columns A, B and C, dropping A after C gives position 3. A sits before that, so
    // the position becomes 2.
    if (at != shown.end() && int(at - shown.begin()) < position)
        --position;
    editor_.MoveColumn(d.level, d.fieldId, 0, position);
}

// Returns null for an unknown column. The menu's sections follow HeaderMenuState. Each lambda
// captures level and fieldId by value, so it stays valid after this call returns.
QMenu* DesignerGridView::buildHeaderMenu(int level, int fieldId) {
    GridLayout& layout = editor_.layout();
    const GridColumn* col = layout.view(level).column(fieldId);
    if (!col)
        return nullptr;
    const HeaderMenuState state = layout.headerMenu(level, fieldId);
    auto* menu = new QMenu(this);
    menu->setAccessibleName(LocalText(34051, QStringLiteral("Меню заголовка колонки")));
    // The three sort entries set order 1, 2 or 0; the first two are checked when they match the
    // current order.
    if (state.sortable) {
        connect(AddAction(menu, QStringLiteral("acSortAscending"),
                          LocalText(34020, QStringLiteral("Сортировать по возрастанию")),
                          col->sortOrder == 1, true),
                &QAction::triggered, this, [=, this] { editor_.SetSortOrder(level, fieldId, 1); });
        connect(AddAction(menu, QStringLiteral("acSortDescending"),
                          LocalText(34021, QStringLiteral("Сортировать по убыванию")),
                          col->sortOrder == 2, true),
                &QAction::triggered, this, [=, this] { editor_.SetSortOrder(level, fieldId, 2); });
        connect(AddAction(menu, QStringLiteral("acClearSorting"),
                          LocalText(34022, QStringLiteral("Отменить сортировку"))),
                &QAction::triggered, this, [=, this] { editor_.SetSortOrder(level, fieldId, 0); });
        menu->addSeparator();
    }
    if (state.groupEntries) {
        QAction* group =
            AddAction(menu, QStringLiteral("acGroupByColumn"),
                      LocalText(34023, QStringLiteral("Группировать по этой колонке")));
        // Grouping stays listed but disabled for columns that cannot be grouped.
        group->setEnabled(col->groupable);
        connect(group, &QAction::triggered, this, [=, this] { editor_.GroupColumn(fieldId, 0); });
        // This entry always reads and sets level 1's group-by box, whichever level was clicked.
        connect(AddAction(menu, QStringLiteral("acGroupByBox"),
                          LocalText(34024, QStringLiteral("Панель группировок")),
                          layout.view(1).groupByBox, true),
                &QAction::triggered, this, [=, this](bool on) { editor_.SetGroupByBoxShown(on); });
        menu->addSeparator();
    }
    // Check-box columns get no alignment submenu; painting centres them anyway.
    if (!col->isCheckBox()) {
        QMenu* align = menu->addMenu(LocalText(34025, QStringLiteral("Выравнивание")));
        const QString names[3] = {LocalText(34026, QStringLiteral("По левому краю")),
                                  LocalText(34027, QStringLiteral("По правому краю")),
                                  LocalText(34028, QStringLiteral("По центру"))};
        // Index a maps 0 to left, 1 to right and 2 to centre, the same mapping painting uses.
        for (int a = 0; a < 3; ++a) {
            connect(AddAction(align, QStringLiteral("acAlign%1").arg(a), names[a], col->align == a,
                              true),
                    &QAction::triggered, this,
                    [=, this] { editor_.SetAlignment(level, fieldId, a); });
        }
    }
    connect(AddAction(menu, QStringLiteral("acBestFit"),
                      LocalText(34029, QStringLiteral("Подобрать ширину"))),
            &QAction::triggered, this, [=, this] { editor_.BestFit(level, fieldId); });
    connect(AddAction(menu, QStringLiteral("acBestFitAll"),
                      LocalText(34030, QStringLiteral("Подобрать ширину всех колонок"))),
            &QAction::triggered, this, [=, this] { editor_.BestFit(level); });
    if (state.footerEntries) {
        menu->addSeparator();
        connect(AddAction(menu, QStringLiteral("acFooter"),
                          LocalText(34031, QStringLiteral("Панель итогов")),
                          layout.view(level).footer, true),
                &QAction::triggered, this,
                [=, this](bool on) { editor_.SetFooterShown(level, on); });
        // Group footer modes exist only on level 1: 0 hides, 1 shows when a group is expanded, 2
        // always shows.
        if (level == 1) {
            QMenu* modes = menu->addMenu(LocalText(34032, QStringLiteral("Итоги групп")));
            const QString names[3] = {LocalText(34033, QStringLiteral("Не показывать")),
                                      LocalText(34034, QStringLiteral("При раскрытии группы")),
                                      LocalText(34035, QStringLiteral("Всегда"))};
            for (int m = 0; m < 3; ++m) {
                connect(AddAction(modes, QStringLiteral("acGroupFooters%1").arg(m), names[m],
                                  layout.view(1).groupFooters == m, true),
                        &QAction::triggered, this, [=, this] { editor_.SetGroupFooters(m); });
            }
        }
    }
    return menu;
}

// position indexes the level's visible columns. Non-footer rows and out-of-range positions give
// null.
QMenu* DesignerGridView::buildFooterMenu(int planRow, int position) {
    const PlanRow* row = model_.planRow(planRow);
    if (!row || (row->kind != PlanRowKind::Footer && row->kind != PlanRowKind::GroupFooter))
        return nullptr;
    const GridView& v = editor_.layout().view(row->level);
    const std::vector<int> shown = v.visibleColumns();
    if (position < 0 || position >= int(shown.size()))
        return nullptr;
    const GridColumn& col = v.columns[shown[position]];
    const bool group = row->kind == PlanRowKind::GroupFooter;
    const int level = row->level;
    const int fieldId = col.fieldId;
    auto* menu = new QMenu(this);
    menu->setAccessibleName(LocalText(34052, QStringLiteral("Меню итогов")));
    // The kinds are walked as consecutive integers from kNone to kAverage. The item matching the
    // column's group footer or level footer kind is checked.
    for (int kind = summarykind::kNone; kind <= summarykind::kAverage; ++kind) {
        const int current = group ? col.groupFooterKind : col.footerKind;
        QAction* a = AddAction(menu, QStringLiteral("acSummary%1").arg(kind), SummaryCaption(kind),
                               current == kind, true);
        // group, level, fieldId and kind are copied into the lambda. The row pointer is not, since
        // the plan may be rebuilt before the item is triggered.
        connect(a, &QAction::triggered, this, [=, this] {
            if (group)
                editor_.SetGroupFooterSummary(level, fieldId, kind);
            else
                editor_.SetFooterSummary(level, fieldId, kind);
        });
    }
    return menu;
}

void DesignerGridView::contextMenuEvent(QContextMenuEvent* event) {
    // The event position is in scroll-area coordinates and is mapped into the viewport, where all
    // hit tests work.
    const QPoint pos = viewport()->mapFrom(this, event->pos());
    QMenu* menu = nullptr;
    const HeaderHit hit = headerAt(pos);
    if (hit.fieldId >= 0) {
        editor_.layout().HeaderClicked(hit.level, hit.fieldId);
        menu = buildHeaderMenu(hit.level, hit.fieldId);
    } else {
        const int row = rowAt(pos);
        const PlanRow* p = model_.planRow(row);
        if (p && (p->kind == PlanRowKind::Footer || p->kind == PlanRowKind::GroupFooter)) {
            const int x = pos.x() + horizontalScrollBar()->value();
            int position = 0;
            // The loop stops at the cell under the pointer. Past the last cell, position equals
            // the cell count and buildFooterMenu returns null.
            for (const Cell& c : cells(p->level, columnsLeft(p->depth))) {
                if (x >= c.x && x < c.x + c.width)
                    break;
                ++position;
            }
            menu = buildFooterMenu(row, position);
        }
    }
    if (!menu)
        return;
    // Each menu is freed when it closes. popup does not block, so the handler returns at once.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

}  // namespace orvel
