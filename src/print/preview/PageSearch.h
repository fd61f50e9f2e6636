#pragma once

// Text search over prepared pages in small steps, so a long report is searched without blocking:
// pages are scanned from the page the search starts on to the end and then from the first page
// on; hits are kept sorted in reading order, so the next or previous hit is a binary search, and
// the answer waits ("pending") only while the pages between the last hit and the next one have not
// been scanned yet.

#include <QRectF>
#include <QString>

#include <cstdint>
#include <vector>

#include "print/engine/PreparedReport.h"

namespace orvel::preview {

struct TextHit {
    int page = 0;  // 0-based
    int item = 0;  // the prepared item holding the text
    QRectF rect;   // report units on the page
};

class PageSearch {
public:
    enum class Answer { Found, Pending, NotFound };

    // A new search for `text` in a report of `pageCount` pages, starting with page `fromPage`;
    // the cursor stands before the first text of that page.
    void start(const QString& text, Qt::CaseSensitivity cs, int pageCount, int fromPage);
    void reset();
    bool active() const { return !text_.isEmpty() && pageCount_ > 0; }
    const QString& text() const { return text_; }
    Qt::CaseSensitivity caseSensitivity() const { return cs_; }

    // Scans pages until `msecs` have passed (at least one page); true while pages remain.
    bool scan(const print::PreparedReport& report, int msecs);
    bool complete() const { return scanned_ >= pageCount_; }
    int pagesScanned() const { return scanned_; }

    // The hit after (forward) or before the cursor, wrapping at the ends. Found moves the cursor
    // onto it; Pending leaves the cursor where it was (scan on and ask again).
    Answer find(bool forward, TextHit* hit);
    // Puts the cursor before the first text of a page (the user paged elsewhere).
    void moveCursorToPage(int page);

    // Hits found so far, in reading order once the scan is complete.
    size_t hitsFound() const { return hitCount(); }

private:
    struct Key {
        int page;
        double y, x;
        int item;
        bool operator<(const Key& o) const;
    };
    static Key KeyOf(const TextHit& h);
    size_t hitCount() const;
    const TextHit& hitAt(size_t i) const;
    size_t upperBound(const Key& k) const;
    size_t lowerBound(const Key& k) const;
    bool rangeScanned(int a, int b) const;
    void scanPage(const print::PreparedReport& report, int page);

    QString text_;
    Qt::CaseSensitivity cs_ = Qt::CaseInsensitive;
    int pageCount_ = 0;
    int startPage_ = 0;
    int scanned_ = 0;
    std::vector<TextHit> hits_;     // pages at or after the start page, sorted
    std::vector<TextHit> wrapped_;  // pages before the start page, sorted
    Key cursor_{0, -1e300, -1e300, -1};
};

}  // namespace orvel::preview
