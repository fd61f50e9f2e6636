#pragma once

// The window's print host: lays the built document out in time slices on the event loop, so the
// window stays responsive, a detailed report (kind 2) shows its first pages while the rest is
// built, and the abort command stops the build within one slice keeping the pages made so far.
// Other kinds are prepared completely (still in slices, with the page count as progress) and
// shown when done. The document's begin-of-build and end-of-build events are raised around the
// layout; the assembly decides from them (and its suppress flag) whether RunMode changes.

#include <QDateTime>
#include <QElapsedTimer>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <memory>

#include "print/PrintAssembly.h"
#include "print/engine/PreparedReport.h"

namespace orvel::print {
class LayoutEngine;
}

namespace orvel::preview {

class PreviewHost : public QObject, public print::PrintHost {
    Q_OBJECT
public:
    explicit PreviewHost(QObject* parent = nullptr);
    ~PreviewHost() override;

    // The assembly whose build events the layout raises; may be set after construction.
    void attach(print::PrintAssembly* assembly) { assembly_ = assembly; }

    // The moment [DATE] and [TIME] print (the start of each layout when invalid) and the number
    // format of the report.
    QDateTime runAt;
    QLocale locale;
    // Milliseconds of layout per turn of the event loop, and the least time between two
    // announcements of new pages (so the view grows in steps, not on every page).
    int sliceMs = 30;
    int announceMs = 150;

    // The pages on show: while a detailed report builds, the pages completed so far; otherwise
    // the last finished (or stopped) report. Never null; read it afresh after any signal (it is
    // replaced when a build ends).
    const print::PreparedReport& report() const;
    int pageCount() const { return shownPages_; }
    // Pages the running build has completed (the progress of the status text).
    int pagesBuilt() const;
    bool building() const { return engine_ != nullptr; }
    // Whether the build in progress shows its pages while it runs.
    bool progressive() const { return progressive_; }
    bool lastBuildStopped() const { return lastStopped_; }
    // Problems the last layout met.
    const QStringList& errors() const { return errors_; }
    // Changes whenever the look of pages already shown may have changed (a new document, the
    // page count filled in when a build ends): cached page pictures of another generation are
    // stale.
    quint64 generation() const { return generation_; }
    // The longest time one slice of the last build kept the event loop (ms), on the clock and in
    // the thread's own processor time (which a busy machine does not stretch), and the time of
    // the engine's closing pass that fills in the page count.
    qint64 longestSliceMs() const { return longestSlice_; }
    double longestSliceCpuMs() const { return longestSliceCpu_; }
    double closingPassMs() const { return closingPass_; }
    // Processor time of the last slice, which ends the layout (the closing pass included).
    double finalSliceCpuMs() const { return finalSliceCpu_; }

    // The print host.
    void setBusy(bool busy) override;
    void runDocument(print::Document& doc, bool progressive) override;
    void showEmptyDocument(print::Document& doc) override;
    void clearPreviewPages() override;
    void refreshStatus() override { emit statusRefreshRequested(); }
    void runModeChanged(bool on) override { emit runModeSwitched(on); }

public slots:
    // Ends the build now; the pages made so far stay and are shown, and the end-of-build event is
    // raised. Nothing happens while no build runs.
    void stop();

signals:
    // Every page shown so far is gone (a new document is coming or the preview was cleared).
    void documentReset();
    // More pages can be shown; `pageCount` is the new total.
    void pagesAppended(int pageCount);
    // The pages shown changed their content (the build ended and filled in the page count).
    void pagesChanged();
    // The running build completed more pages (for the status text), every slice.
    void buildProgress(int pagesBuilt);
    void buildStarted(bool progressive);
    void buildFinished(bool stopped);
    // The assembly's run mode went on or off (the commands follow it).
    void runModeSwitched(bool on);
    void statusRefreshRequested();

private:
    void slice();
    void finish();
    void discardBuild();
    void announce(bool force);

    print::PrintAssembly* assembly_ = nullptr;
    std::unique_ptr<print::LayoutEngine> engine_;
    print::PreparedReport report_;
    QStringList errors_;
    QTimer timer_;
    QElapsedTimer sinceAnnounce_;
    bool progressive_ = false;
    bool lastStopped_ = false;
    bool busyCursor_ = false;
    int shownPages_ = 0;
    quint64 generation_ = 1;
    qint64 longestSlice_ = 0;
    double longestSliceCpu_ = 0;
    double closingPass_ = 0;
    double finalSliceCpu_ = 0;
};

}  // namespace orvel::preview
