#pragma once

// A host without a window: it lays the built document out into prepared pages at once and keeps
// them, raising the document's begin-of-build and end-of-build events around the layout. The
// command-line runner and the tests use it; the window's preview host does the same in steps.

#include <QDateTime>
#include <QLocale>
#include <QStringList>

#include "print/PrintAssembly.h"
#include "print/engine/PreparedReport.h"

namespace orvel::print {

class PreparingHost : public PrintHost {
public:
    // The assembly whose events the layout raises; may be set after construction.
    void attach(PrintAssembly* assembly) { assembly_ = assembly; }

    // The moment [DATE] and [TIME] print; the start of each layout when invalid.
    QDateTime runAt;
    QLocale locale;

    const PreparedReport& report() const { return report_; }
    PreparedReport takeReport();
    // Problems the layout met (expressions that did not compile, unknown data sets).
    const QStringList& errors() const { return errors_; }
    // Whether the last run prepared its pages (a failed preparation shows nothing).
    bool prepared() const { return prepared_; }

    void runDocument(Document& doc, bool progressive) override;
    void showEmptyDocument(Document& doc) override;
    void clearPreviewPages() override;

private:
    PrintAssembly* assembly_ = nullptr;
    PreparedReport report_;
    QStringList errors_;
    bool prepared_ = false;
};

}  // namespace orvel::print
