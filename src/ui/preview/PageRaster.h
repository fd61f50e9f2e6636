#pragma once

// Page pictures for the screen: one page drawn through the one page painter into an image sized
// for the device pixel ratio, and a cache of such images bounded in bytes that lets go of the
// pages farthest from where the reader is.

#include <QImage>

#include <cstddef>
#include <vector>

#include "print/engine/PreparedReport.h"

namespace orvel::preview {

// The page drawn `logicalSize` pixels large (its units scaled to fit) at `dpr` device pixels per
// logical pixel, on white.
QImage RenderPageImage(const print::PreparedReport& report, int page, QSize logicalSize, qreal dpr);

class PageRasterCache {
public:
    explicit PageRasterCache(size_t budgetBytes) : budget_(budgetBytes) {}

    // The picture of a page at exactly this size and generation, or a null image.
    QImage find(int page, QSize deviceSize, quint64 generation) const;
    // Any picture of the page of this generation (another zoom), to show scaled meanwhile.
    QImage findAnySize(int page, quint64 generation) const;
    // Keeps a picture; pictures far from `nearPage` go first when the budget is passed.
    void insert(int page, quint64 generation, const QImage& image, int nearPage);
    void clear();
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }
    size_t budget() const { return budget_; }

private:
    struct Entry {
        int page;
        quint64 generation;
        QImage image;
    };
    std::vector<Entry> entries_;
    size_t budget_;
    size_t bytes_ = 0;
};

}  // namespace orvel::preview
