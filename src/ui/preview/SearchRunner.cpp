/*
 * Runs a PageSearch in small steps on the event loop: find or repeat asks the search for an
 * answer, and while it says Pending a zero-interval timer calls scanSlice, which scans the host's
 * report for up to sliceMs and asks again. pending_ is what searchingChanged reports; it turns
 * true on the first Pending and false on Found, NotFound or reset. A document reset or a page
 * change drops the search state.
 */
#include "SearchRunner.h"

#include "ui/preview/PreviewHost.h"

namespace orvel::preview {

SearchRunner::SearchRunner(PreviewHost* host, QObject* parent) : QObject(parent), host_(host) {
    // An interval of 0 fires once the event loop is idle, so scan slices take turns with UI
    // events.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &SearchRunner::scanSlice);
    // Another document: the hits belong to pages that are gone.
    connect(host_, &PreviewHost::documentReset, this, &SearchRunner::reset);
    connect(host_, &PreviewHost::pagesChanged, this, &SearchRunner::reset);
}

void SearchRunner::reset() {
    timer_.stop();
    search_.reset();
    if (pending_) {
        pending_ = false;
        emit searchingChanged(false);
    }
}

void SearchRunner::find(const QString& text, Qt::CaseSensitivity cs, bool forward, int fromPage) {
    if (text.isEmpty())
        return;
    // The same text and case on an active search keeps its position, so the next call goes on past
    // the last hit.
    if (!search_.active() || text != search_.text() || cs != search_.caseSensitivity()) {
        timer_.stop();
        search_.start(text, cs, host_->pageCount(), fromPage);
    }
    forward_ = forward;
    answer();
}

bool SearchRunner::repeat(int fromPage) {
    if (search_.text().isEmpty())
        return false;
    find(search_.text(), search_.caseSensitivity(), true, fromPage);
    return true;
}

void SearchRunner::answer() {
    TextHit hit;
    switch (search_.find(forward_, &hit)) {
        case PageSearch::Answer::Found:
            if (pending_) {
                pending_ = false;
                emit searchingChanged(false);
            }
            emit found(hit);
            return;
        case PageSearch::Answer::NotFound:
            if (pending_) {
                pending_ = false;
                emit searchingChanged(false);
            }
            emit notFound(search_.text());
            return;
        case PageSearch::Answer::Pending:
            if (!pending_) {
                pending_ = true;
                emit searchingChanged(true);
            }
            timer_.start();
            return;
    }
}

void SearchRunner::scanSlice() {
    // A reset between slices clears pending_, so a leftover timeout does nothing.
    if (!pending_) {
        timer_.stop();
        return;
    }
    search_.scan(host_->report(), sliceMs);
    // The timer is stopped after each slice and restarted only by a Pending answer, so exactly one
    // slice runs per answer.
    timer_.stop();
    answer();
}

}  // namespace orvel::preview
