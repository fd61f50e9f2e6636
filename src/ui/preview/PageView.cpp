/*
 * Shows the pages of a PreviewHost stacked vertically in a scroll area and paints only those in
 * view. The host's signals feed the page layout: resets clear it and the picture cache, appended
 * pages extend it, and changed content drops the cached pictures. A zoom becomes a scale factor,
 * and an anchor point keeps its spot on the page across the change. Positions are 64-bit document
 * pixels mapped onto the int scroll bar through scrollStep_, and navigating_ keeps programmatic
 * scrolling from recomputing the current page.
 */
#include "PageView.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <climits>
#include <cmath>

#include "support/Localization.h"
#include "ui/preview/PreviewHost.h"

namespace orvel::preview {

namespace {
constexpr size_t kRasterBudget = 96u << 20;  // page pictures kept, in bytes
// Scroll bar ranges are kept at or below this; taller documents get a scroll step above one pixel
// (see updateScrollBars).
constexpr int kScrollBarLimit = INT_MAX / 2;
}  // namespace

PageView::PageView(QWidget* parent) : QAbstractScrollArea(parent), cache_(kRasterBudget) {
    setAccessibleName(LocalText(32000, QStringLiteral("Страницы отчета")));
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    // paintEvent fills the whole viewport itself, so no background fill is wanted.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Coalesces a run of resize events into one refit 60 ms after the last one; only fit modes,
    // not a fixed factor, are refit.
    fitTimer_.setSingleShot(true);
    fitTimer_.setInterval(60);
    connect(&fitTimer_, &QTimer::timeout, this, [this] {
        if (zoom_.mode != ZoomMode::Factor)
            setZoom(zoom_);
    });
    // While the scroll bar is dragged pages are not drawn afresh (a stand-in shows); once let go,
    // the pages in view are drawn sharp.
    connect(verticalScrollBar(), &QScrollBar::sliderReleased, viewport(),
            qOverload<>(&QWidget::update));
}

void PageView::setHost(PreviewHost* host) {
    if (host_)
        disconnect(host_, nullptr, this, nullptr);
    host_ = host;
    // The reset runs before connecting, so the view starts empty even with no host, and then takes
    // the pages the new host already has.
    onDocumentReset();
    if (!host_)
        return;
    connect(host_, &PreviewHost::documentReset, this, &PageView::onDocumentReset);
    connect(host_, &PreviewHost::pagesAppended, this, &PageView::onPagesAppended);
    connect(host_, &PreviewHost::pagesChanged, this, &PageView::onPagesChanged);
    onPagesAppended(host_->pageCount());
}

void PageView::onDocumentReset() {
    layout_.clear();
    cache_.clear();
    highlightPage_ = -1;
    currentPage_ = 0;
    updateScrollBars();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    emit currentPageChanged(-1);
}

void PageView::onPagesAppended(int count) {
    if (!host_)
        return;
    const print::PreparedReport& report = host_->report();
    // Zoom is only applied once the first batch brings a page to size it by.
    const bool first = layout_.count() == 0;
    // Never reads past the pages the report holds, whatever count the signal carried.
    count = std::min(count, report.pageCount());
    // Only pages beyond those already in the layout are appended; existing boxes keep their sizes.
    for (int i = layout_.count(); i < count; ++i) {
        const print::PreparedPage& pg = report.pages[size_t(i)];
        layout_.append(QSizeF(pg.width, pg.height));
    }
    if (first && layout_.count() > 0) {
        setZoom(zoom_);
        emit currentPageChanged(currentPage());
    }
    updateScrollBars();
    viewport()->update();
}

void PageView::onPagesChanged() {
    // Positions stay the same and only the content changed, so the layout is kept and only the
    // pictures are dropped.
    cache_.clear();
    viewport()->update();
}

void PageView::setZoom(const Zoom& zoom, QPoint anchor) {
    zoom_ = zoom;
    const double factor =
        EffectiveZoom(zoom, layout_.largestPage(), viewport()->size(), 1.0, layout_.margin());
    applyFactor(factor, anchor);
}

void PageView::applyFactor(double factor, QPoint anchor) {
    // Without an anchor, the top centre of the viewport is used, so the page at the top keeps its
    // reading position.
    if (anchor.x() < 0 || anchor.y() < 0)
        anchor = QPoint(viewport()->width() / 2, 0);
    // The spot under the anchor, as a page and a share of its size.
    const qint64 docY = scrollTop() + anchor.y();
    const int page = layout_.pageAt(docY);
    double relY = 0, relX = 0.5;
    if (page >= 0) {
        const PageBox& b = layout_.box(page);
        relY = double(docY - b.top) / b.height;
        const int left =
            layout_.pageLeft(page, viewport()->width()) - horizontalScrollBar()->value();
        relX = double(anchor.x() - left) / b.width;
    }
    factor_ = factor;
    // Scale and scroll ranges change before the new position is set, or setScrollTop would clamp
    // it to the old range.
    layout_.setScale(factor);
    updateScrollBars();
    if (page >= 0) {
        const PageBox& b = layout_.box(page);
        // navigating_ stops scrollContentsBy from recomputing the current page while these two
        // setValue calls move the view.
        navigating_ = true;
        setScrollTop(b.top + qint64(std::llround(relY * b.height)) - anchor.y());
        const int left = layout_.pageLeft(page, viewport()->width());
        horizontalScrollBar()->setValue(left + int(std::lround(relX * b.width)) - anchor.x());
        navigating_ = false;
    }
    viewport()->update();
}

void PageView::updateScrollBars() {
    const qint64 height = layout_.height();
    const int vh = viewport()->height();
    const qint64 range = std::max<qint64>(0, height - vh);
    // Ceiling division keeps range / scrollStep_ within kScrollBarLimit: a range of 3,000,000,000
    // with the limit 1,073,741,823 gives step 3 and a maximum of 1,000,000,000.
    scrollStep_ = std::max<qint64>(1, (range + kScrollBarLimit - 1) / kScrollBarLimit);
    QScrollBar* v = verticalScrollBar();
    v->setRange(0, int(range / scrollStep_));
    // Page and line steps are converted into scroll bar units, at least 1 each.
    v->setPageStep(std::max(1, int(vh / scrollStep_)));
    v->setSingleStep(std::max(1, int(40 / scrollStep_)));
    QScrollBar* h = horizontalScrollBar();
    // The horizontal range is used as an int from the layout width, with no step scaling.
    h->setRange(0, std::max(0, layout_.width() - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(40);
}

qint64 PageView::scrollTop() const {
    return qint64(verticalScrollBar()->value()) * scrollStep_;
}

void PageView::setScrollTop(qint64 y) {
    QScrollBar* v = verticalScrollBar();
    // Integer division rounds the position down to a whole scroll step, then clamps it to the
    // bar's range.
    v->setValue(int(std::clamp<qint64>(y / scrollStep_, 0, v->maximum())));
}

void PageView::scrollContentsBy(int, int) {
    // Positions are read afresh through scrollTop, so the deltas are not used.
    if (!navigating_)
        updateCurrentFromScroll();
    viewport()->update();
}

// The current page is the one a third of the way down the view; at the very bottom, the last.
void PageView::updateCurrentFromScroll() {
    if (layout_.count() == 0)
        return;
    QScrollBar* v = verticalScrollBar();
    // At the very bottom, the last page may never reach the one-third line, so it is made current
    // directly. The maximum > 0 test keeps a document that fits without scrolling from always
    // picking the last page.
    if (v->maximum() > 0 && v->value() == v->maximum()) {
        setCurrent(layout_.count() - 1);
        return;
    }
    setCurrent(layout_.pageAt(scrollTop() + viewport()->height() / 3));
}

void PageView::setCurrent(int page) {
    // currentPageChanged fires only on a real change to a valid page.
    if (page < 0 || page >= layout_.count() || page == currentPage_)
        return;
    currentPage_ = page;
    emit currentPageChanged(page);
}

void PageView::goToPage(int page) {
    if (layout_.count() == 0)
        return;
    page = std::clamp(page, 0, layout_.count() - 1);
    navigating_ = true;
    // Subtracting half the gap leaves part of the space above the page visible; setScrollTop
    // clamps the result at 0 for the first page.
    setScrollTop(layout_.box(page).top - layout_.gap() / 2);
    navigating_ = false;
    viewport()->update();
    // Called explicitly because navigating_ kept the scroll from updating the current page.
    setCurrent(page);
}

void PageView::setHighlight(int page, const QRectF& unitsRect) {
    if (page < 0 || page >= layout_.count()) {
        clearHighlight();
        return;
    }
    highlightPage_ = page;
    highlightRect_ = unitsRect;
    const PageBox& b = layout_.box(page);
    const double s = layout_.scale();
    // The report-unit rect times the scale gives layout pixels; the bottom is rounded up so the
    // whole rect counts.
    const qint64 top = b.top + qint64(unitsRect.top() * s);
    const qint64 bottom = b.top + qint64(std::ceil(unitsRect.bottom() * s));
    const int vh = viewport()->height();
    navigating_ = true;
    // Scrolls only when the rect is not fully in view, and then puts its top a third of the way
    // down.
    if (top < scrollTop() || bottom > scrollTop() + vh)
        setScrollTop(top - vh / 3);
    const int left = layout_.pageLeft(page, viewport()->width()) + int(unitsRect.left() * s);
    const int right = layout_.pageLeft(page, viewport()->width()) + int(unitsRect.right() * s);
    QScrollBar* h = horizontalScrollBar();
    // The same rule horizontally, leaving 20 pixels to the left of the found text.
    if (left < h->value() || right > h->value() + viewport()->width())
        h->setValue(left - 20);
    navigating_ = false;
    setCurrent(page);
    viewport()->update();
}

void PageView::clearHighlight() {
    highlightPage_ = -1;
    viewport()->update();
}

QRect PageView::pageRectInView(int page) const {
    const PageBox& b = layout_.box(page);
    // Converts layout coordinates to viewport coordinates by subtracting both scroll positions.
    const int x = layout_.pageLeft(page, viewport()->width()) - horizontalScrollBar()->value();
    const qint64 y = b.top - scrollTop();
    return QRect(x, int(y), b.width, b.height);
}

QImage PageView::pictureOf(int page, QSize logical, bool allowRender) {
    const qreal dpr = viewport()->devicePixelRatioF();
    const QSize device(std::max(1, int(logical.width() * dpr + 0.5)),
                       std::max(1, int(logical.height() * dpr + 0.5)));
    // Pictures are keyed by the host's generation, so pictures from before a rebuild are never
    // found.
    const quint64 generation = host_ ? host_->generation() : 0;
    QImage image = cache_.find(page, device, generation);
    // A hit returns at once; a miss with rendering disallowed returns a null image so the caller
    // can fall back.
    if (!image.isNull() || !allowRender || !host_)
        return image;
    image = RenderPageImage(host_->report(), page, logical, dpr);
    ++rendered_;
    // Passing currentPage_ makes eviction drop pages far from where the reader is.
    cache_.insert(page, generation, image, currentPage_);
    return image;
}

void PageView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    // The whole viewport is filled first, because with the opaque paint attribute nothing else
    // clears it.
    p.fillRect(viewport()->rect(), palette().color(QPalette::Dark));
    if (!host_ || layout_.count() == 0)
        return;
    const qint64 top = scrollTop();
    const auto [first, last] = layout_.pagesIn(top, top + viewport()->height());
    const QColor shadow(0, 0, 0, 60);
    // While the slider is held, no picture is rendered; pages show another zoom's picture scaled
    // or a numbered placeholder.
    const bool dragging = verticalScrollBar()->isSliderDown();
    for (int page = first; page <= last; ++page) {
        const QRect r = pageRectInView(page);
        // The shadow is drawn 3 pixels down and right and is mostly covered by the page drawn over
        // it.
        p.fillRect(r.translated(3, 3), shadow);
        QImage image = pictureOf(page, r.size(), !dragging);
        if (image.isNull())
            image = cache_.findAnySize(page, host_->generation());  // another zoom's, scaled
        if (image.isNull()) {
            p.fillRect(r, Qt::white);
            p.setPen(QColor(150, 150, 150));
            p.drawText(r, Qt::AlignCenter, QString::number(page + 1));
        } else {
            p.drawImage(r, image);
        }
        p.setPen(QColor(120, 120, 120));
        p.setBrush(Qt::NoBrush);
        // Shrinking by one pixel keeps the frame inside the page rectangle.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (page == highlightPage_) {
            const double s = layout_.scale();
            // The highlight is kept in report units, so it is scaled and offset by the page's
            // viewport position.
            const QRectF hit(r.left() + highlightRect_.left() * s,
                             r.top() + highlightRect_.top() * s, highlightRect_.width() * s,
                             highlightRect_.height() * s);
            p.fillRect(hit, QColor(255, 200, 0, 90));
            p.setPen(QPen(QColor(230, 120, 0), 2));
            p.drawRect(hit);
        }
    }
}

void PageView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    // Fit modes refit after the debounce; a fixed factor only needs new scroll ranges.
    if (zoom_.mode != ZoomMode::Factor)
        fitTimer_.start();
}

void PageView::wheelEvent(QWheelEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        const int delta = event->angleDelta().y();
        // Only the sign of the delta matters, giving one zoom step in or out per event however far
        // the wheel turned.
        if (delta != 0)
            emit wheelZoomRequested(StepZoomPercent(factor_, delta > 0 ? 1 : -1),
                                    event->position().toPoint());
        // Accepted even with zero delta, so Ctrl+wheel never scrolls.
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void PageView::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_Home) {
            firstPage();
            return;
        }
        if (event->key() == Qt::Key_End) {
            lastPage();
            return;
        }
    }
    QAbstractScrollArea::keyPressEvent(event);
}

int PageView::pageAtPoint(QPoint pos, QPointF* units) const {
    if (layout_.count() == 0)
        return -1;
    const int page = layout_.pageAt(scrollTop() + pos.y());
    const QRect r = pageRectInView(page);
    // Points in the gap between pages or beside a narrower page give -1.
    if (!r.contains(pos))
        return -1;
    const double s = layout_.scale();
    *units = QPointF((pos.x() - r.left()) / s, (pos.y() - r.top()) / s);
    return page;
}

bool PageView::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::ToolTip && host_) {
        auto* help = static_cast<QHelpEvent*>(event);
        QPointF units;
        const int page = pageAtPoint(help->pos(), &units);
        const print::PreparedReport& report = host_->report();
        const int item = page >= 0 ? report.itemAt(page, units) : -1;
        // An item gives a tip only when it is flagged to show its hint and the hint is not empty.
        if (item >= 0) {
            const print::PreparedItem& it = report.items[size_t(item)];
            const QStringView hint = report.hint(it);
            if ((it.flags & print::ItemShowHint) && !hint.isEmpty()) {
                QToolTip::showText(help->globalPos(), hint.toString(), viewport());
                return true;
            }
        }
        // With nothing to show, any earlier tip is hidden and the event is consumed here.
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(event);
}

}  // namespace orvel::preview
