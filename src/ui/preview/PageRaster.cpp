/*
 * Draws single report pages into screen images and keeps a byte-bounded set of them.
 * RenderPageImage sizes the image in device pixels, scales report units to the requested logical
 * size and hands the painting to the shared page painter. The cache holds entries of one
 * generation only. Inserting a picture drops every entry of another generation and any earlier
 * picture of the same page. It then evicts the entries farthest from a given page until the byte
 * total fits the budget.
 */
#include "PageRaster.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "print/engine/PageRenderer.h"

namespace orvel::preview {

QImage RenderPageImage(const print::PreparedReport& report, int page, QSize logicalSize,
                       qreal dpr) {
    // Rounds to the nearest device pixel, never below 1: 100×141 logical at dpr 1.5 gives 150×212
    // (211.5 + 0.5 truncated).
    const QSize device(std::max(1, int(logicalSize.width() * dpr + 0.5)),
                       std::max(1, int(logicalSize.height() * dpr + 0.5)));
    QImage image(device, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::white);
    // An out-of-range page still yields a blank white image of the requested size.
    if (page < 0 || page >= report.pageCount())
        return image;
    const print::PreparedPage& pg = report.pages[size_t(page)];
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Maps page units onto logical pixels; a page with a zero or negative size is painted
    // unscaled.
    if (pg.width > 0 && pg.height > 0)
        painter.scale(logicalSize.width() / double(pg.width),
                      logicalSize.height() / double(pg.height));
    print::PaintPage(painter, report, page);
    return image;
}

QImage PageRasterCache::find(int page, QSize deviceSize, quint64 generation) const {
    for (const Entry& e : entries_)
        if (e.page == page && e.generation == generation && e.image.size() == deviceSize)
            return e.image;
    return {};
}

QImage PageRasterCache::findAnySize(int page, quint64 generation) const {
    for (const Entry& e : entries_)
        if (e.page == page && e.generation == generation)
            return e.image;
    return {};
}

void PageRasterCache::insert(int page, quint64 generation, const QImage& image, int nearPage) {
    // Pictures of older generations are of no use any more.
    for (auto it = entries_.begin(); it != entries_.end();) {
        // A picture of the same page at another size is also replaced, so each page has at most
        // one entry.
        if (it->generation != generation || it->page == page) {
            bytes_ -= size_t(it->image.sizeInBytes());
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
    entries_.push_back({page, generation, image});
    bytes_ += size_t(image.sizeInBytes());
    // The new entry is last and end() - 1 excludes it, so it survives even alone over budget. For
    // example, with nearPage 10 and pages 2, 9 and 15 kept, distances 8, 1 and 5 evict page 2
    // first.
    while (bytes_ > budget_ && entries_.size() > 1) {
        auto far = std::max_element(
            entries_.begin(), entries_.end() - 1, [&](const Entry& a, const Entry& b) {
                return std::abs(a.page - nearPage) < std::abs(b.page - nearPage);
            });
        bytes_ -= size_t(far->image.sizeInBytes());
        entries_.erase(far);
    }
}

void PageRasterCache::clear() {
    entries_.clear();
    bytes_ = 0;
}

}  // namespace orvel::preview
