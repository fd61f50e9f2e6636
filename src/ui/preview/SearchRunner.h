#pragma once

// Drives the page search on the event loop: the pages are scanned in short slices, and a request
// for the next or previous hit is answered as soon as the scanned pages settle it.

#include <QObject>
#include <QTimer>

#include "print/preview/PageSearch.h"

namespace orvel::preview {

class PreviewHost;

class SearchRunner : public QObject {
    Q_OBJECT
public:
    explicit SearchRunner(PreviewHost* host, QObject* parent = nullptr);

    // Looks for `text` forward or backward. A new text (or case rule) starts a new search from
    // `fromPage`; the same text goes on from the last hit.
    void find(const QString& text, Qt::CaseSensitivity cs, bool forward, int fromPage);
    // The last search again, forward; false when there was none.
    bool repeat(int fromPage);
    void reset();
    bool searching() const { return pending_; }
    const QString& lastText() const { return search_.text(); }
    const PageSearch& search() const { return search_; }
    int sliceMs = 20;

signals:
    void found(const orvel::preview::TextHit& hit);
    void notFound(const QString& text);
    void searchingChanged(bool searching);

private:
    void answer();
    void scanSlice();

    PreviewHost* host_;
    PageSearch search_;
    QTimer timer_;
    bool pending_ = false;
    bool forward_ = true;
};

}  // namespace orvel::preview
