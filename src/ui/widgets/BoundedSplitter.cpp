/*
 * Gives BoundedSplitter its handles and its bounded move. Each handle is a BoundedHandle: its drag
 * turns the pointer into a wanted left-pane width and passes it to tryMoveHandle, instead of
 * letting QSplitter move the handle freely. tryMoveHandle treats a width below half the left
 * pane's minimum size hint as a collapse, asks the accept rule about any other width, and moves
 * the splitter only when the width is accepted. The constructor's splitterMoved connection emits
 * collapsedChanged once for each change of the collapsed state.
 */
#include "BoundedSplitter.h"

#include <QMouseEvent>
#include <QSplitterHandle>

namespace orvel::ui {

namespace {

class BoundedHandle : public QSplitterHandle {
public:
    BoundedHandle(Qt::Orientation o, BoundedSplitter* parent) : QSplitterHandle(o, parent) {}

protected:
    // Stores where inside the handle the press landed, so that during a move this grab point stays
    // under the pointer and the handle's edge does not jump to it.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton)
            offset_ = e->position().toPoint().x();
        QSplitterHandle::mousePressEvent(e);
    }
    // The base class is not called here, so every drag position goes through tryMoveHandle's rule.
    void mouseMoveEvent(QMouseEvent* e) override {
        if (!(e->buttons() & Qt::LeftButton))
            return;
        auto* s = static_cast<BoundedSplitter*>(splitter());
        const int pos = s->mapFromGlobal(e->globalPosition().toPoint()).x() - offset_;
        s->tryMoveHandle(pos);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        // The position was applied (or refused) while moving.
        if (e->button() == Qt::LeftButton)
            setProperty("dragging", false);
    }

private:
    int offset_ = 0;
};

}  // namespace

BoundedSplitter::BoundedSplitter(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {
    setOpaqueResize(true);
    // Compares against the stored collapsed_ so that collapsedChanged fires only on a change, not
    // on every move.
    connect(this, &QSplitter::splitterMoved, this, [this] {
        const bool c = leftCollapsed();
        if (c != collapsed_) {
            collapsed_ = c;
            emit collapsedChanged(c);
        }
    });
}

QSplitterHandle* BoundedSplitter::createHandle() {
    return new BoundedHandle(orientation(), this);
}

int BoundedSplitter::leftWidth() const {
    const QList<int> s = sizes();
    return s.isEmpty() ? 0 : s.front();
}

bool BoundedSplitter::tryMoveHandle(int width) {
    if (width < 0)
        width = 0;
    // A drag into the collapsing zone of a collapsible pane is a collapse, not a width.
    const QWidget* left = count() > 0 ? widget(0) : nullptr;
    // Example: for a collapsible left pane whose minimum size hint is 200 wide, a width of 90
    // collapses the pane without asking the rule, while 120 is put to the rule.
    const bool collapsing = left && isCollapsible(0) && width < left->minimumSizeHint().width() / 2;
    if (!collapsing && accept_ && !accept_(width))
        return false;
    // Index 1 is the only handle between the two panes.
    moveSplitter(collapsing ? 0 : width, 1);
    return true;
}

}  // namespace orvel::ui
