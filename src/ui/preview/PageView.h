#pragma once

// The continuous page view of the preview: pages one under another, painted straight onto the
// viewport, only those in view, each from a cached picture drawn through the one page painter.
// Positions are 64-bit and the scroll range is scaled down past what a scroll bar holds, so the
// page count changes neither the cost of painting nor what can be reached. The found text is an
// overlay; cell hints show as tool tips.

#include <QAbstractScrollArea>
#include <QRectF>
#include <QTimer>

#include "print/preview/PageLayout.h"
#include "print/preview/ZoomTable.h"
#include "ui/preview/PageRaster.h"

namespace orvel::preview {

class PreviewHost;

class PageView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);

    void setHost(PreviewHost* host);
    PreviewHost* host() const { return host_; }

    int pageCount() const { return layout_.count(); }
    // 0-based; -1 when there are no pages.
    int currentPage() const { return pageCount() ? currentPage_ : -1; }
    const PageLayout& pageLayout() const { return layout_; }

    // The zoom in force and the factor it comes to at the current size.
    const Zoom& zoom() const { return zoom_; }
    double zoomFactor() const { return factor_; }
    // Sets the zoom; the point `anchor` of the viewport keeps showing the same spot of the page
    // (the reading position is kept when no anchor is given).
    void setZoom(const Zoom& zoom, QPoint anchor = QPoint(-1, -1));

    // Scrolls so the page's top edge is at the top of the view and makes it the current page.
    void goToPage(int page);
    void firstPage() { goToPage(0); }
    void priorPage() { goToPage(currentPage_ - 1); }
    void nextPage() { goToPage(currentPage_ + 1); }
    void lastPage() { goToPage(pageCount() - 1); }

    // The highlighted text (page -1: none); the view scrolls to show it.
    void setHighlight(int page, const QRectF& unitsRect);
    int highlightPage() const { return highlightPage_; }
    void clearHighlight();

    // The document position at the top of the view (device-independent pixels).
    qint64 scrollTop() const;
    // Pictures kept for the pages, in bytes (bounded).
    const PageRasterCache& cache() const { return cache_; }
    // Pages drawn afresh since the view was made (for the benchmark and tests).
    int pagesRendered() const { return rendered_; }

signals:
    void currentPageChanged(int page);
    // Ctrl with the mouse wheel asks for the zoom command `number` anchored at `anchor`.
    void wheelZoomRequested(int number, QPoint anchor);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void onDocumentReset();
    void onPagesAppended(int count);
    void onPagesChanged();
    void applyFactor(double factor, QPoint anchor);
    void updateScrollBars();
    void setScrollTop(qint64 y);
    void updateCurrentFromScroll();
    void setCurrent(int page);
    QRect pageRectInView(int page) const;
    QImage pictureOf(int page, QSize logical, bool allowRender);
    // The page and report-unit point under a viewport point; page -1 when none.
    int pageAtPoint(QPoint pos, QPointF* units) const;

    PreviewHost* host_ = nullptr;
    PageLayout layout_;
    Zoom zoom_;
    double factor_ = 1.0;
    int currentPage_ = 0;
    bool navigating_ = false;
    qint64 scrollStep_ = 1;  // document pixels per scroll bar step
    PageRasterCache cache_;
    int rendered_ = 0;
    int highlightPage_ = -1;
    QRectF highlightRect_;
    QTimer fitTimer_;
};

}  // namespace orvel::preview
