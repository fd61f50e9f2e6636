/*
 * Works out the pixel box of each page in a continuous preview. Pages keep their size in report
 * units, and their pixel boxes are rebuilt from those units whenever the scale changes. `append`
 * places one page below the last, `setScale` places every page again from the top margin, and the
 * queries search the sorted page tops with binary search. `box`, `pageLeft` and the `pagesIn`
 * result all assume the page index is in range.
 */
#include "PageLayout.h"

#include <algorithm>
#include <cmath>

namespace orvel::preview {

PageLayout::PageLayout(double pixelsPerUnit, int gap, int margin)
    : scale_(pixelsPerUnit), gap_(gap), margin_(margin) {}

PageBox PageLayout::place(QSizeF size, int64_t top) const {
    PageBox b;
    b.top = top;
    // Rounds to whole pixels and keeps at least 1, so a tiny page or a tiny scale never gives an
    // empty box: 0.2 units at scale 2 gives 0.4, which rounds to 0 and is raised to 1.
    b.width = std::max(1, int(std::lround(size.width() * scale_)));
    b.height = std::max(1, int(std::lround(size.height() * scale_)));
    return b;
}

void PageLayout::setScale(double pixelsPerUnit) {
    scale_ = pixelsPerUnit;
    maxWidth_ = 0;
    // Tops are laid down again from the margin, because every height above a page may have
    // changed; `largest_` stays as it is, since it is kept in units.
    int64_t top = margin_;
    for (size_t i = 0; i < units_.size(); ++i) {
        boxes_[i] = place(units_[i], top);
        top += boxes_[i].height + gap_;
        maxWidth_ = std::max(maxWidth_, boxes_[i].width);
    }
}

void PageLayout::append(QSizeF size) {
    // The first page starts at the top margin; each later page starts one gap below the bottom of
    // the previous box.
    const int64_t top = boxes_.empty() ? margin_ : boxes_.back().top + boxes_.back().height + gap_;
    units_.push_back(size);
    boxes_.push_back(place(size, top));
    maxWidth_ = std::max(maxWidth_, boxes_.back().width);
    largest_ = QSizeF(std::max(largest_.width(), size.width()),
                      std::max(largest_.height(), size.height()));
}

void PageLayout::clear() {
    units_.clear();
    boxes_.clear();
    maxWidth_ = 0;
    largest_ = QSizeF();
}

int64_t PageLayout::height() const {
    // An empty layout is still two margins tall.
    if (boxes_.empty())
        return 2 * int64_t(margin_);
    return boxes_.back().top + boxes_.back().height + margin_;
}

int PageLayout::pageLeft(int page, int viewportWidth) const {
    const int w = box(page).width;
    // The page is centred within whichever is wider, the viewport or the document, so when the
    // viewport is narrower all pages share the document's centre line.
    const int room = std::max(viewportWidth, width());
    return (room - w) / 2;
}

int PageLayout::pageAt(int64_t y) const {
    if (boxes_.empty())
        return -1;
    // The last page whose top is at or above y.
    auto it = std::upper_bound(boxes_.begin(), boxes_.end(), y,
                               [](int64_t v, const PageBox& b) { return v < b.top; });
    // A y above the first page's top, in the top margin, counts as page 0.
    if (it == boxes_.begin())
        return 0;
    return int(std::distance(boxes_.begin(), it)) - 1;
}

std::pair<int, int> PageLayout::pagesIn(int64_t y0, int64_t y1) const {
    if (boxes_.empty() || y1 <= y0)
        return {0, -1};
    int first = pageAt(y0);
    // A position in the gap below a page shows none of it.
    const PageBox& f = boxes_[size_t(first)];
    // With margin 10, page heights 100 and gap 10, the tops are 10 and 120; y0 = 115 is in the gap
    // below page 0, so `first` moves on to page 1.
    if (y0 >= f.top + f.height)
        ++first;
    int last = pageAt(y1 - 1);
    // The range is half-open, so `y1 - 1` is its last row; if that row lies in a gap, the page
    // above the gap ends the range. In the case above, `pagesIn(115, 118)` gives last 0 < first 1,
    // which means no page.
    if (y1 - 1 < boxes_[size_t(last)].top)
        --last;
    if (first >= count() || last < first)
        return {0, -1};
    return {first, last};
}

}  // namespace orvel::preview
