/*
 * Searches page texts in timed steps and answers next or previous hit requests against the partial
 * results. `start` fixes the text, the page count and the first page, then `scan` visits pages in
 * a rotated order. Each page's matches are sorted by page, top, left and item, then appended to
 * one of two lists so that together they form one ordered sequence. `find` moves from a cursor key
 * to the next or previous hit, and gives that hit only once every page between the cursor and the
 * hit has been scanned.
 */
#include "PageSearch.h"

#include <QElapsedTimer>

#include <algorithm>

namespace orvel::preview {

// The order used everywhere: page first, then top edge, then left edge, then item index to break
// ties between boxes at the same place.
bool PageSearch::Key::operator<(const Key& o) const {
    if (page != o.page)
        return page < o.page;
    if (y != o.y)
        return y < o.y;
    if (x != o.x)
        return x < o.x;
    return item < o.item;
}

PageSearch::Key PageSearch::KeyOf(const TextHit& h) {
    return {h.page, h.rect.top(), h.rect.left(), h.item};
}

void PageSearch::start(const QString& text, Qt::CaseSensitivity cs, int pageCount, int fromPage) {
    reset();
    text_ = text;
    cs_ = cs;
    pageCount_ = std::max(0, pageCount);
    startPage_ = pageCount_ > 0 ? std::clamp(fromPage, 0, pageCount_ - 1) : 0;
    moveCursorToPage(startPage_);
}

void PageSearch::reset() {
    text_.clear();
    pageCount_ = 0;
    startPage_ = 0;
    scanned_ = 0;
    hits_.clear();
    wrapped_.clear();
    // A key with y and x of -1e300 sorts before any real hit on its page, so forward search starts
    // at that page's first hit and backward search starts at the last hit of an earlier page.
    cursor_ = {0, -1e300, -1e300, -1};
}

void PageSearch::moveCursorToPage(int page) {
    cursor_ = {page, -1e300, -1e300, -1};
}

void PageSearch::scanPage(const print::PreparedReport& report, int page) {
    // A page number at or past the report's own page count adds no hits but is still counted as
    // scanned by `scan`.
    if (page >= report.pageCount())
        return;
    const print::PreparedPage& pg = report.pages[size_t(page)];
    std::vector<TextHit> found;
    for (uint32_t i = pg.firstItem; i < pg.firstItem + pg.itemCount; ++i) {
        const print::PreparedItem& it = report.items[i];
        if (report.text(it).contains(text_, cs_))
            found.push_back({page, int(i), QRectF(it.x, it.y, it.w, it.h)});
    }
    std::sort(found.begin(), found.end(),
              [](const TextHit& a, const TextHit& b) { return KeyOf(a) < KeyOf(b); });
    // Pages before the start page go to `wrapped_`; because scanning goes forward from the start
    // and then continues from page 0, each list only grows at its sorted end.
    std::vector<TextHit>& into = page >= startPage_ ? hits_ : wrapped_;
    into.insert(into.end(), found.begin(), found.end());
}

bool PageSearch::scan(const print::PreparedReport& report, int msecs) {
    if (!active())
        return false;
    QElapsedTimer timer;
    timer.start();
    while (!complete()) {
        // With 10 pages and a start of 7, the order is 7, 8, 9, 0, 1, …, 6; at least one page is
        // scanned per call, even when `msecs` is 0.
        scanPage(report, (startPage_ + scanned_) % pageCount_);
        ++scanned_;
        if (timer.elapsed() >= msecs)
            break;
    }
    return !complete();
}

size_t PageSearch::hitCount() const {
    return wrapped_.size() + hits_.size();
}

const TextHit& PageSearch::hitAt(size_t i) const {
    return i < wrapped_.size() ? wrapped_[i] : hits_[i - wrapped_.size()];
}

// Every page of wrapped_ comes before every page of hits_, so the two read as one sorted list.
size_t PageSearch::upperBound(const Key& k) const {
    auto lessKey = [](const Key& key, const TextHit& h) { return key < KeyOf(h); };
    auto w = std::upper_bound(wrapped_.begin(), wrapped_.end(), k, lessKey);
    if (w != wrapped_.end())
        return size_t(w - wrapped_.begin());
    return wrapped_.size() +
           size_t(std::upper_bound(hits_.begin(), hits_.end(), k, lessKey) - hits_.begin());
}

size_t PageSearch::lowerBound(const Key& k) const {
    auto keyLess = [](const TextHit& h, const Key& key) { return KeyOf(h) < key; };
    auto w = std::lower_bound(wrapped_.begin(), wrapped_.end(), k, keyLess);
    if (w != wrapped_.end())
        return size_t(w - wrapped_.begin());
    return wrapped_.size() +
           size_t(std::lower_bound(hits_.begin(), hits_.end(), k, keyLess) - hits_.begin());
}

// Whether pages a..b (a <= b) have all been scanned: the scanned pages are [s, n) and [0, e).
bool PageSearch::rangeScanned(int a, int b) const {
    if (complete())
        return true;
    const int end = startPage_ + scanned_;
    if (end <= pageCount_)
        return a >= startPage_ && b < end;
    // The scan has wrapped. For 10 pages, start 7 and 5 scanned, `end` is 12, and pages 7..9 and
    // 0..1 are done. (8, 9) passes through `a >= 7`, (0, 1) passes through `b < 2`, and (1, 8)
    // fails because pages 2..6 are still pending.
    return a >= startPage_ || b < end - pageCount_;
}

PageSearch::Answer PageSearch::find(bool forward, TextHit* hit) {
    if (!active())
        return Answer::NotFound;
    const size_t n = hitCount();
    const int last = pageCount_ - 1;
    const int p = std::clamp(cursor_.page, 0, last);
    const TextHit* candidate = nullptr;
    bool settled = false;  // every page between the cursor and the candidate has been scanned
    if (forward) {
        // `upperBound` takes the first hit strictly after the cursor, so the hit the cursor stands
        // on is skipped.
        const size_t i = upperBound(cursor_);
        if (i < n) {
            candidate = &hitAt(i);
            settled = rangeScanned(p, candidate->page);
        } else if (n > 0) {
            candidate = &hitAt(0);
            // When the search wraps to the first hit, the pages from the cursor to the end and
            // from page 0 to the hit must all be scanned, or an earlier hit could still turn up.
            settled = rangeScanned(p, last) && rangeScanned(0, candidate->page);
        }
    } else {
        const size_t i = lowerBound(cursor_);
        if (i > 0) {
            candidate = &hitAt(i - 1);
            // `lowerBound` gives the first hit not before the cursor, so the hit just below that
            // index is the previous one.
            settled = rangeScanned(candidate->page, p);
        } else if (n > 0) {
            candidate = &hitAt(n - 1);
            settled = rangeScanned(0, p) && rangeScanned(candidate->page, last);
        }
    }
    if (candidate && settled) {
        *hit = *candidate;
        cursor_ = KeyOf(*candidate);
        return Answer::Found;
    }
    // With no settled candidate, the answer is Pending while pages remain, including when nothing
    // has been found yet.
    return complete() ? Answer::NotFound : Answer::Pending;
}

}  // namespace orvel::preview
