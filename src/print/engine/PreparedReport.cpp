/*
 * Stores and queries a prepared report kept in flat arrays. Texts go into a UTF-16 string pool and
 * are addressed by id, and items, bands and pages refer to each other by index. The queries map an
 * item to its markup, a data-set row to its page and a page point to an item. Each query is a
 * linear scan or a binary search over those arrays.
 */
#include "PreparedReport.h"

#include <algorithm>

namespace orvel::print {

uint32_t StringPool::add(QStringView s) {
    chars_.insert(chars_.end(), reinterpret_cast<const char16_t*>(s.utf16()),
                  reinterpret_cast<const char16_t*>(s.utf16()) + s.size());
    offsets_.push_back(uint32_t(chars_.size()));
    // offsets_ always holds one more entry than there are strings, so the new id is its size minus
    // two. For example, an empty pool has offsets [0]; adding "ab" gives [0, 2] and id 0.
    return uint32_t(offsets_.size() - 2);
}

uint32_t StringPool::addShared(QStringView s) {
    constexpr size_t kSlots = 1 << 14;
    if (s.size() > 64)
        return add(s);
    // The 16384-slot table is allocated only when the first short text arrives. A slot holds id +
    // 1 so that 0 marks it free, and a later text hashing to the same slot replaces the earlier
    // one.
    if (recent_.empty())
        recent_.assign(kSlots, 0);
    const size_t slot = qHash(s) & (kSlots - 1);
    const uint32_t known = recent_[slot];
    if (known && view(known - 1) == s)
        return known - 1;
    const uint32_t id = add(s);
    recent_[slot] = id + 1;
    return id;
}

PreparedReport::PreparedReport() {
    // Constructing the pool here makes id 0 the empty string, which items use as "no text";
    // clear() gets it back by assigning a freshly constructed report.
    strings.add(QStringView());  // id 0: the empty text
}

QStringView PreparedReport::markup(uint32_t item) const {
    // rich must stay sorted by item. Pairing the item with 0 makes lower_bound land on the item's
    // first entry.
    auto it = std::lower_bound(rich.begin(), rich.end(), std::make_pair(item, uint32_t(0)));
    if (it == rich.end() || it->first != item)
        return {};
    return strings.view(it->second);
}

void PreparedReport::clear() {
    *this = PreparedReport();
}

QVector<int> PreparedReport::rowsOnPage(const QString& dataSet, int page) const {
    QVector<int> out;
    const int ds = dataSetNames.indexOf(dataSet);
    if (ds < 0)
        return out;
    // A full scan over every record of the report, kept in the order the records were appended.
    for (const RowRecord& r : rows)
        if (r.dataSet == ds && int(r.page) == page)
            out.push_back(int(r.row));
    return out;
}

int PreparedReport::pageOfRow(const QString& dataSet, int row) const {
    const int ds = dataSetNames.indexOf(dataSet);
    // Returns the page of the first matching record in rows order. An unknown data set gives -1,
    // which no unsigned dataSet can equal, so the result is -1.
    for (const RowRecord& r : rows)
        if (r.dataSet == ds && int(r.row) == row)
            return int(r.page);
    return -1;
}

int PreparedReport::itemAt(int page, const QPointF& pos) const {
    if (page < 0 || page >= pageCount())
        return -1;
    const PreparedPage& p = pages[size_t(page)];
    // Later items lie on top, so search from the end.
    for (uint32_t i = p.firstItem + p.itemCount; i-- > p.firstItem;) {
        const PreparedItem& it = items[i];
        if (QRectF(it.x, it.y, it.w, it.h).contains(pos))
            return int(i);
    }
    return -1;
}

void PreparedReport::shrink() {
    pages.shrink_to_fit();
    bands.shrink_to_fit();
    items.shrink_to_fit();
    rows.shrink_to_fit();
    rich.shrink_to_fit();
    strings.shrink();
}

size_t PreparedReport::memoryBytes() const {
    return pages.capacity() * sizeof(PreparedPage) + bands.capacity() * sizeof(PreparedBand) +
           items.capacity() * sizeof(PreparedItem) + styles.capacity() * sizeof(VisualStyle) +
           rows.capacity() * sizeof(RowRecord) +
           rich.capacity() * sizeof(std::pair<uint32_t, uint32_t>) + strings.memoryBytes();
}

}  // namespace orvel::print
