/*
 * Runs the report layout engine in slices on a zero-interval timer and publishes the pages through
 * signals. runDocument resets state, raises the assembly's begin event and starts the engine. Each
 * slice steps the engine for up to sliceMs, records timings and, for progressive builds, announces
 * new pages in batches. finish is reached when the engine has no work left or stop is called; it
 * takes the result, raises the generation and raises the end event. generation_ rises with every
 * reset or finished build, so views can tell when cached pictures are stale.
 */
#include "PreviewHost.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <ctime>

#include "print/engine/Layout.h"

namespace orvel::preview {

namespace {
double ThreadCpuMs() {
    timespec ts{};
    // Measures processor time of this thread only, so a busy machine does not inflate the slice
    // figures.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}
}  // namespace

PreviewHost::PreviewHost(QObject* parent) : QObject(parent) {
    timer_.setSingleShot(false);
    // A zero interval fires on each turn of the event loop once pending events are handled, which
    // keeps the window responsive between slices.
    timer_.setInterval(0);
    connect(&timer_, &QTimer::timeout, this, &PreviewHost::slice);
}

PreviewHost::~PreviewHost() {
    discardBuild();
    setBusy(false);
}

const print::PreparedReport& PreviewHost::report() const {
    // During a progressive build, the engine's partial result is shown; otherwise the finished
    // copy is shown.
    if (engine_ && progressive_)
        return engine_->result();
    return report_;
}

int PreviewHost::pagesBuilt() const {
    return engine_ ? engine_->pagesDone() : report_.pageCount();
}

void PreviewHost::setBusy(bool busy) {
    // Repeated calls are skipped so override-cursor pushes and pops stay balanced, and nothing
    // happens without a GUI application.
    if (busy == busyCursor_ || !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return;
    busyCursor_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void PreviewHost::runDocument(print::Document& doc, bool progressive) {
    discardBuild();
    if (assembly_)
        assembly_->OnBeginDoc();
    report_.clear();
    errors_.clear();
    shownPages_ = 0;
    // The generation rises before the reset signal, so every cached page picture is already stale.
    ++generation_;
    longestSlice_ = 0;
    longestSliceCpu_ = 0;
    closingPass_ = 0;
    finalSliceCpu_ = 0;
    lastStopped_ = false;
    progressive_ = progressive;
    emit documentReset();

    engine_ = std::make_unique<print::LayoutEngine>(doc);
    if (runAt.isValid())
        engine_->setRunDateTime(runAt);
    engine_->setLocale(locale);
    emit buildStarted(progressive);
    QElapsedTimer timer;
    timer.start();
    const bool started = engine_->start();
    // This first timing covers start() alone, before any slice runs.
    longestSlice_ = timer.elapsed();
    if (!started) {
        // Nothing can be laid out: the build ends at once with an empty preview.
        errors_ = engine_->errors();
        engine_.reset();
        report_.clear();
        if (assembly_)
            assembly_->OnEndDoc();
        emit buildFinished(false);
        return;
    }
    sinceAnnounce_.start();
    timer_.start();
}

void PreviewHost::slice() {
    if (!engine_) {
        timer_.stop();
        return;
    }
    QElapsedTimer timer;
    timer.start();
    const double cpu = ThreadCpuMs();
    const bool more = engine_->step(0, sliceMs);
    longestSlice_ = std::max(longestSlice_, timer.elapsed());
    const double sliceCpu = ThreadCpuMs() - cpu;
    longestSliceCpu_ = std::max(longestSliceCpu_, sliceCpu);
    emit buildProgress(engine_->pagesDone());
    if (!more) {
        finalSliceCpu_ = sliceCpu;
        finish();
        return;
    }
    announce(false);
}

// New pages are announced at once for the first page (the user waits for it), then at most every
// `announceMs`, so the scroll range grows in steps below the reader.
void PreviewHost::announce(bool force) {
    if (!engine_ || !progressive_)
        return;
    const int done = std::min(engine_->pagesDone(), engine_->result().pageCount());
    if (done == shownPages_)
        return;
    // For example, with announceMs 150, pages finished 40 ms after the last announcement wait for
    // a later slice; forced calls and the first page skip the wait.
    if (!force && shownPages_ > 0 && sinceAnnounce_.elapsed() < announceMs)
        return;
    shownPages_ = done;
    sinceAnnounce_.restart();
    emit pagesAppended(shownPages_);
}

void PreviewHost::finish() {
    timer_.stop();
    // Stop state, timings and errors are read while the engine still exists, since it is reset
    // right after.
    lastStopped_ = engine_->stopped();
    closingPass_ = engine_->secondPassMs();
    errors_ = engine_->errors();
    report_ = engine_->takeResult();
    engine_.reset();
    const bool wasShowing = progressive_;
    // Cleared before any signal, so receivers already read report_ through report().
    progressive_ = false;
    // Raised even when the page count is unchanged, because finishing can change the content of
    // the pages already shown.
    ++generation_;
    const int count = report_.pageCount();
    // Views showing pages drop their pictures first; a change in count is then announced, preceded
    // by a reset when nothing was shown during the build.
    if (wasShowing && shownPages_ > 0)
        emit pagesChanged();
    if (count != shownPages_) {
        if (!wasShowing)
            emit documentReset();
        shownPages_ = count;
        emit pagesAppended(shownPages_);
    }
    if (assembly_)
        assembly_->OnEndDoc();
    emit buildFinished(lastStopped_);
}

void PreviewHost::stop() {
    if (!engine_)
        return;
    engine_->stop();
    finish();
}

// A build replaced before it ended: its pages are dropped without raising its end-of-build event
// (the caller raises the events of what replaces it).
void PreviewHost::discardBuild() {
    timer_.stop();
    // No finish() here, so no pagesChanged, no end event and no buildFinished are raised.
    engine_.reset();
    progressive_ = false;
}

// Clears the preview and raises the begin and end events around an empty result; the document
// argument is not used.
void PreviewHost::showEmptyDocument(print::Document& /*doc*/) {
    discardBuild();
    if (assembly_)
        assembly_->OnBeginDoc();
    report_.clear();
    errors_.clear();
    shownPages_ = 0;
    lastStopped_ = false;
    ++generation_;
    emit documentReset();
    if (assembly_) {
        assembly_->OnEndDoc();
        // A build cut short by the clearing never raised its own end: RunMode must not outlive it.
        if (assembly_->runMode())
            assembly_->OnEndDoc();
    }
}

void PreviewHost::clearPreviewPages() {
    // Unlike showEmptyDocument, the errors and the assembly's events are left untouched.
    discardBuild();
    report_.clear();
    shownPages_ = 0;
    ++generation_;
    emit documentReset();
}

}  // namespace orvel::preview
