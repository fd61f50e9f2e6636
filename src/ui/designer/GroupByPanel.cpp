/*
 * Draws and handles the grouping panel of the layout's view 1. chips() computes one rectangle for
 * each grouping column. Painting, press hit-tests and drop positions all call it again, so the
 * panel never holds stale geometry. A drag from a chip carries level-1 column data. Dropped
 * level-1 column data becomes editor_.GroupColumn at the position computed from the chips.
 */
#include "GroupByPanel.h"

#include <QApplication>
#include <QDrag>
#include <QMouseEvent>
#include <QPainter>

#include "support/Localization.h"
#include "ui/designer/ColumnDrag.h"

namespace orvel {

GroupByPanel::GroupByPanel(GridEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setAcceptDrops(true);
    setAccessibleName(LocalText(34053, QStringLiteral("Панель группировок")));
    setAccessibleDescription(hintText());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString GroupByPanel::hintText() const {
    return LocalText(20048, QStringLiteral("Чтобы сгруппировать данные, перетащите сюда заголовок "
                                           "колонки"));
}

// The width fits the hint text plus 24 pixels of margin. The height is two text lines plus 16: a
// 13-pixel font gives 42.
QSize GroupByPanel::sizeHint() const {
    const int h = fontMetrics().height();
    return QSize(fontMetrics().horizontalAdvance(hintText()) + 24, 2 * h + 16);
}

// Chips start at (8, 6). Each chip is its caption width plus 16 wide, with 12 pixels between
// chips, and each one is half a chip height lower than the last. With a 13-pixel font (h = 21) and
// captions 40 and 60 wide, the chips are (8, 6, 56×21) and (76, 16, 76×21).
std::vector<GroupByPanel::Chip> GroupByPanel::chips() const {
    std::vector<Chip> out;
    const GridView& v = editor_.layout().view(1);
    const int h = fontMetrics().height() + 8;
    int x = 8;
    int y = 6;
    for (int i : v.groupingColumns()) {
        const int w = fontMetrics().horizontalAdvance(v.columns[i].caption) + 16;
        out.push_back({v.columns[i].fieldId, QRect(x, y, w, h)});
        x += w + 12;
        y += h / 2;  // each deeper group a little lower, as a ladder
    }
    return out;
}

// Counts the chips whose centre lies left of x. For the chips above, the centres are at 36 and
// 114, so x = 80 gives position 1, between them.
int GroupByPanel::dropPosition(int x) const {
    int position = 0;
    for (const Chip& c : chips()) {
        if (x > c.rect.center().x())
            ++position;
    }
    return position;
}

void GroupByPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.window().color().darker(104));
    const std::vector<Chip> cs = chips();
    if (cs.empty()) {
        p.setPen(pal.placeholderText().color());
        p.drawText(rect().adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter, hintText());
        return;
    }
    const GridView& v = editor_.layout().view(1);
    for (size_t i = 0; i < cs.size(); ++i) {
        const Chip& c = cs[i];
        if (i > 0) {
            // A connector from the previous chip.
            const QRect& prev = cs[i - 1].rect;
            p.setPen(pal.mid().color());
            // The connector goes down from near the previous chip's right edge to the current
            // chip's middle height, then right to the current chip.
            p.drawLine(prev.right() - 6, prev.bottom(), prev.right() - 6, c.rect.center().y());
            p.drawLine(prev.right() - 6, c.rect.center().y(), c.rect.left(), c.rect.center().y());
        }
        p.fillRect(c.rect, pal.button());
        p.setPen(pal.mid().color());
        p.drawRect(c.rect.adjusted(0, 0, -1, -1));
        p.setPen(pal.buttonText().color());
        p.drawText(c.rect, Qt::AlignCenter, v.column(c.fieldId)->caption);
    }
}

// Only a press on a chip arms a drag. If chips overlap, the last one in group order wins.
void GroupByPanel::mousePressEvent(QMouseEvent* event) {
    pressedField_ = -1;
    pressPos_ = event->position().toPoint();
    for (const Chip& c : chips()) {
        if (c.rect.contains(pressPos_))
            pressedField_ = c.fieldId;
    }
}

// A drag starts only with the left button held and after the platform's drag distance.
// pressedField_ is cleared before exec, so one press starts at most one drag.
void GroupByPanel::mouseMoveEvent(QMouseEvent* event) {
    if (pressedField_ < 0 || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - pressPos_).manhattanLength() <
            QApplication::startDragDistance())
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeColumnMime({1, pressedField_, true}));
    pressedField_ = -1;
    drag->exec(Qt::MoveAction);
}

// Only level-1 column data is accepted. Anything else is not accepted, so no drop is offered here.
void GroupByPanel::dragEnterEvent(QDragEnterEvent* event) {
    ColumnDragData d;
    if (ReadColumnMime(event->mimeData(), &d) && d.level == 1)
        event->acceptProposedAction();
}

void GroupByPanel::dragMoveEvent(QDragMoveEvent* event) {
    ColumnDragData d;
    if (ReadColumnMime(event->mimeData(), &d) && d.level == 1)
        event->acceptProposedAction();
}

void GroupByPanel::dropEvent(QDropEvent* event) {
    ColumnDragData d;
    if (!ReadColumnMime(event->mimeData(), &d) || d.level != 1)
        return;
    event->acceptProposedAction();
    // Example: dropped right of three chips, dropPosition gives 3. For a column that is not
    // visible and already groups at index 0, the position passed on is 2.
    int position = dropPosition(event->position().toPoint().x());
    const GridColumn* c = editor_.layout().view(1).column(d.fieldId);
    if (c && !c->visible() && c->groupIndex < position)
        --position;  // moving within the panel: its own chip does not count
    editor_.GroupColumn(d.fieldId, position);
}

}  // namespace orvel
