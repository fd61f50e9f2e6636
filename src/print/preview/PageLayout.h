#pragma once

// Where each page of a continuous preview stands, in device pixels: pages one under another,
// centred, with a gap between them. Tops are running sums (64-bit), so "the page at y" and "the
// pages in view" are binary searches and painting never walks the whole document.

#include <QSizeF>

#include <cstdint>
#include <utility>
#include <vector>

namespace orvel::preview {

struct PageBox {
    int64_t top = 0;  // from the document's top edge
    int width = 0;
    int height = 0;
};

class PageLayout {
public:
    // Pixels per report unit, the gap between pages and the margin around the document.
    explicit PageLayout(double pixelsPerUnit = 1.0, int gap = 10, int margin = 10);

    // Sets the scale and places every page again.
    void setScale(double pixelsPerUnit);
    double scale() const { return scale_; }
    int gap() const { return gap_; }
    int margin() const { return margin_; }

    // Appends a page of `size` report units.
    void append(QSizeF size);
    void clear();

    int count() const { return int(boxes_.size()); }
    const PageBox& box(int page) const { return boxes_[size_t(page)]; }
    QSizeF pageUnits(int page) const { return units_[size_t(page)]; }
    // The widest and the tallest page, in units (for the fit zoom modes).
    QSizeF largestPage() const { return largest_; }

    // The document's extent in pixels, margins included.
    int64_t height() const;
    int width() const { return maxWidth_ + 2 * margin_; }
    // The left edge of a page in a viewport `viewportWidth` wide scrolled by `scrollX`.
    int pageLeft(int page, int viewportWidth) const;

    // The page under a document position (the gap below a page belongs to it); clamped to the
    // first and last page. -1 when there are none.
    int pageAt(int64_t y) const;
    // The first and last page that meet [y0, y1); {0, -1} when none.
    std::pair<int, int> pagesIn(int64_t y0, int64_t y1) const;

private:
    PageBox place(QSizeF size, int64_t top) const;

    double scale_;
    int gap_;
    int margin_;
    int maxWidth_ = 0;
    QSizeF largest_;
    std::vector<QSizeF> units_;
    std::vector<PageBox> boxes_;
};

}  // namespace orvel::preview
