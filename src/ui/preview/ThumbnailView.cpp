/*
 * Shows a scrolling column of page thumbnails for a PreviewHost's report. layout_ holds one box
 * per appended page at a common scale, paintEvent draws only the boxes in view, and rendered
 * images are kept in cache_ keyed by page, device size and the host's generation. Clicks and the
 * Up/Down keys emit pageClicked, and the current page is set from outside through setCurrentPage.
 */
#include "ThumbnailView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>

#include "support/Localization.h"
#include "ui/preview/PreviewHost.h"

namespace orvel::preview {

namespace {
constexpr int kThumbWidth = 120;
constexpr int kLabelHeight = 18;
constexpr size_t kThumbBudget = 16u << 20;
}  // namespace

ThumbnailView::ThumbnailView(QWidget* parent)
    : QAbstractScrollArea(parent), layout_(1.0, 10 + kLabelHeight, 10), cache_(kThumbBudget) {
    setAccessibleName(LocalText(32001, QStringLiteral("Макет")));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize ThumbnailView::sizeHint() const {
    // The width fits one kThumbWidth thumbnail, the layout margin on both sides, the scroll bar
    // and 4 spare pixels.
    return QSize(kThumbWidth + 2 * layout_.margin() + verticalScrollBar()->sizeHint().width() + 4,
                 300);
}

void ThumbnailView::setHost(PreviewHost* host) {
    if (host_)
        disconnect(host_, nullptr, this, nullptr);
    host_ = host;
    onReset();
    if (!host_)
        return;
    connect(host_, &PreviewHost::documentReset, this, &ThumbnailView::onReset);
    connect(host_, &PreviewHost::pagesAppended, this, &ThumbnailView::onPagesAppended);
    connect(host_, &PreviewHost::pagesChanged, this, [this] {
        cache_.clear();
        viewport()->update();
    });
    // Pages the new host already holds are laid out at once.
    onPagesAppended(host_->pageCount());
}

void ThumbnailView::onReset() {
    layout_.clear();
    cache_.clear();
    current_ = -1;
    updateScrollBars();
    viewport()->update();
}

void ThumbnailView::onPagesAppended(int count) {
    if (!host_)
        return;
    const print::PreparedReport& report = host_->report();
    // count is capped at the number of pages the report actually has.
    count = std::min(count, report.pageCount());
    const double before = layout_.largestPage().width();
    for (int i = layout_.count(); i < count; ++i)
        layout_.append(QSizeF(report.pages[size_t(i)].width, report.pages[size_t(i)].height));
    // Only a new widest page changes the scale, so relayout runs only then.
    if (layout_.largestPage().width() != before)
        relayout();
    updateScrollBars();
    viewport()->update();
}

// Every thumbnail at one scale: the widest page is `kThumbWidth` pixels wide.
void ThumbnailView::relayout() {
    const double w = layout_.largestPage().width();
    // Example: a widest page 794 wide gives a scale of 120/794 ≈ 0.151. Cached images are dropped
    // because their sizes no longer match.
    layout_.setScale(w > 0 ? kThumbWidth / w : 1.0);
    cache_.clear();
}

void ThumbnailView::updateScrollBars() {
    QScrollBar* v = verticalScrollBar();
    const qint64 range = std::max<qint64>(0, layout_.height() - viewport()->height());
    // The range is capped at INT_MAX/2 because QScrollBar takes an int while the layout height is
    // 64-bit.
    v->setRange(0, int(std::min<qint64>(range, INT_MAX / 2)));
    v->setPageStep(viewport()->height());
    v->setSingleStep(40);
}

void ThumbnailView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

QRect ThumbnailView::thumbRect(int page) const {
    const PageBox& b = layout_.box(page);
    // Thumbnails are centred horizontally; y is the box top minus the scroll offset.
    const int x = (viewport()->width() - b.width) / 2;
    return QRect(x, int(b.top - verticalScrollBar()->value()), b.width, b.height);
}

void ThumbnailView::setCurrentPage(int page) {
    if (page == current_)
        return;
    current_ = page;
    if (page >= 0 && page < layout_.count()) {
        const QRect r = thumbRect(page);
        // Scrolls only when the thumbnail or its number label lies partly outside the viewport,
        // putting the box one margin below the top.
        if (r.top() < 0 || r.bottom() + kLabelHeight > viewport()->height())
            verticalScrollBar()->setValue(int(layout_.box(page).top) - layout_.margin());
    }
    viewport()->update();
}

void ThumbnailView::paintEvent(QPaintEvent*) {
    QPainter p(viewport());
    p.fillRect(viewport()->rect(), palette().color(QPalette::Mid));
    if (!host_ || layout_.count() == 0)
        return;
    const qint64 top = verticalScrollBar()->value();
    const auto [first, last] = layout_.pagesIn(top, top + viewport()->height());
    const qreal dpr = viewport()->devicePixelRatioF();
    const quint64 generation = host_->generation();
    for (int page = first; page <= last; ++page) {
        const QRect r = thumbRect(page);
        // The device size is rounded to the nearest pixel at the screen ratio, so a cached image
        // matches only when it was rendered at that size.
        const QSize device(int(r.width() * dpr + 0.5), int(r.height() * dpr + 0.5));
        QImage image = cache_.find(page, device, generation);
        if (image.isNull()) {
            image = RenderPageImage(host_->report(), page, r.size(), dpr);
            ++rendered_;
            cache_.insert(page, generation, image, std::max(0, current_));
        }
        p.drawImage(r, image);
        const bool current = page == current_;
        p.setPen(current ? QPen(palette().color(QPalette::Highlight), 3)
                         : QPen(QColor(110, 110, 110), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QRect(0, r.bottom() + 2, viewport()->width(), kLabelHeight),
                   Qt::AlignHCenter | Qt::AlignTop, QString::number(page + 1));
    }
}

void ThumbnailView::mousePressEvent(QMouseEvent* event) {
    if (layout_.count() == 0 || event->button() != Qt::LeftButton)
        return;
    // pageAt works on content y; the press must also fall inside the thumbnail or the label below
    // it, so gaps and margins are ignored.
    const int page = layout_.pageAt(verticalScrollBar()->value() + event->position().toPoint().y());
    if (page >= 0 &&
        thumbRect(page).adjusted(0, 0, 0, kLabelHeight).contains(event->position().toPoint()))
        emit pageClicked(page);
}

void ThumbnailView::keyPressEvent(QKeyEvent* event) {
    const int count = layout_.count();
    if (count > 0 && (event->key() == Qt::Key_Down || event->key() == Qt::Key_Up)) {
        // Asks for the neighbouring page, clamped to 0..count-1; with no current page (-1), both
        // Down and Up give 0.
        emit pageClicked(
            std::clamp(current_ + (event->key() == Qt::Key_Down ? 1 : -1), 0, count - 1));
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

}  // namespace orvel::preview
