#pragma once

// Page layout: walks the bands of the report page over the data sets and produces prepared pages.
// It can run in steps (a number of pages or a time slice at a time) and be stopped; it records
// which rows of which data set landed on which page. Values that need the page count
// ("[TOTALPAGES#]") are filled in by a short second pass over those items only.

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <memory>

#include "print/engine/Document.h"
#include "print/engine/PreparedReport.h"

namespace orvel::print {

// The engine reads the document and its data sets while it runs: neither may change between
// start() and the end of the last step. The prepared pages it yields stand on their own.
class LayoutEngine {
public:
    explicit LayoutEngine(Document& doc);
    ~LayoutEngine();
    LayoutEngine(const LayoutEngine&) = delete;
    LayoutEngine& operator=(const LayoutEngine&) = delete;

    // Date and time printed by [DATE] and [TIME]; the moment of start() when not set.
    void setRunDateTime(const QDateTime& when);
    // Decimal and thousands separators of numbers; the system locale when not set.
    void setLocale(const QLocale& locale);

    // Compiles the document and opens the first page. False with errors() when the document
    // cannot be laid out (no report page bands, a data band naming an unknown data set).
    bool start();
    // Lays out until `pages` more pages are complete (0: no limit) or `msecs` have passed
    // (negative: no limit). True while work remains.
    bool step(int pages, int msecs = -1);
    // Runs start() (when needed) and every step; true when the report finished.
    bool run();
    // Ends the layout now; the pages made so far stay, the last one closed with its footer.
    void stop();

    bool finished() const;
    bool stopped() const;
    int pagesDone() const;
    // Time the second pass (page numbers and page count) took, in milliseconds.
    double secondPassMs() const;

    // The pages so far; while steps remain, hold no reference into it across a step (its arrays
    // grow), and the page count printed so far stands for [TOTALPAGES#] until the end.
    const PreparedReport& result() const;
    PreparedReport takeResult();
    // Expressions that did not compile and other problems met; the layout goes on past them.
    QStringList errors() const;

    class Impl;

private:
    std::unique_ptr<Impl> d;
};

// Lays the whole document out at once.
PreparedReport PrepareReport(Document& doc, QStringList* errors = nullptr,
                             const QLocale& locale = QLocale());

}  // namespace orvel::print
