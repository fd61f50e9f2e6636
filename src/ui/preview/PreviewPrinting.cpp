/*
 * Sends the prepared report's pages to a QPrinter. RunPrintCommand shows the print dialog, turns
 * its choices into a PageSpan with PrinterPageSpan, and gives that span to PrintPages under a
 * progress dialog that can cancel. PrintPages sets each page's own paper layout before that page's
 * sheet and prints the copies the printer does not make itself.
 */
#include "PreviewPrinting.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>

#include "print/engine/PageRenderer.h"
#include "support/Localization.h"

namespace orvel::preview {

namespace {

// The paper of a prepared page: its portrait size with its orientation, so a printer picks the
// right sheet and turns it (a landscape A4 stays A4, turned).
QPageLayout LayoutOf(const print::PreparedPage& pg) {
    // The millimetre size wins when it is positive; otherwise width and height are divided by
    // 3.77953.
    double w = pg.widthMm > 0 ? pg.widthMm : pg.width / 3.77953;
    double h = pg.heightMm > 0 ? pg.heightMm : pg.height / 3.77953;
    // The size is kept portrait and the orientation carries the turn: 297×210 becomes a 210×297
    // size with Landscape.
    const bool landscape = w > h;
    if (landscape)
        std::swap(w, h);
    // FuzzyMatch lets a size close to a standard paper be taken as that paper.
    const QPageSize size(QSizeF(w, h), QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

}  // namespace

PageSpan PrinterPageSpan(const QPrinter& printer, int pageCount, int currentPage) {
    // The default is all pages; with 0 pages this is {0, -1}, which is empty.
    PageSpan span{0, pageCount - 1};
    if (printer.printRange() == QPrinter::CurrentPage) {
        // The current page is clamped into the report, so page 7 of 5 prints page 4; with no
        // pages, last becomes -1 and the span is empty.
        const int page = std::clamp(currentPage, 0, std::max(0, pageCount - 1));
        span = {page, pageCount > 0 ? page : -1};
    } else if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        span.first = printer.fromPage() - 1;
        span.last = std::min(pageCount - 1, std::max(printer.toPage(), printer.fromPage()) - 1);
    }
    return span;
}

bool PrintPages(QPrinter& printer, const print::PreparedReport& report, PageSpan span,
                const std::function<bool(int, int)>& progress) {
    // The span is clamped to the report again, so callers may pass any span.
    span.first = std::max(0, span.first);
    span.last = std::min(report.pageCount() - 1, span.last);
    if (span.first > span.last)
        return false;
    // Copies the printer makes itself need no repeating here.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    const int pages = span.last - span.first + 1;
    // total counts sheets (3 pages × 2 copies = 6) and is what progress is measured against.
    const int total = pages * copies;

    printer.setFullPage(true);
    // The first page's layout is set before begin(), because begin opens the first sheet; later
    // pages set theirs before newPage.
    printer.setPageLayout(LayoutOf(report.pages[size_t(span.first)]));
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    int done = 0;
    auto printOne = [&](int page) {
        if (done > 0) {
            printer.setPageLayout(LayoutOf(report.pages[size_t(page)]));
            if (!printer.newPage())
                return false;
        }
        // The transform is reset for each sheet, so a scale left over from the previous page does
        // not add up.
        painter.resetTransform();
        // Scales page units at 96 per inch to the printer's dots: at 600 dpi each unit becomes
        // 6.25 dots.
        const double scale = printer.resolution() / 96.0;
        painter.scale(scale, scale);
        print::PaintPage(painter, report, page);
        ++done;
        // A false from progress stops both loops, since each one checks ok.
        return !progress || progress(done, total);
    };
    bool ok = true;
    // Collated copies print the whole span per copy (1,2,3,1,2,3); otherwise each page is printed
    // copies times in a row (1,1,2,2,3,3).
    if (collate) {
        for (int c = 0; ok && c < copies; ++c)
            for (int page = span.first; ok && page <= span.last; ++page)
                ok = printOne(page);
    } else {
        for (int page = span.first; ok && page <= span.last; ++page)
            for (int c = 0; ok && c < copies; ++c)
                ok = printOne(page);
    }
    if (!ok)
        printer.abort();
    painter.end();
    return ok;
}

bool RunPrintCommand(QWidget* parent, const print::PreparedReport& report, int currentPage) {
    if (report.pageCount() == 0)
        return false;
    // The dialog opens with the first page's paper and the full range 1..pageCount.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(LayoutOf(report.pages[0]));
    printer.setFromTo(1, report.pageCount());
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(LocalText(32020, QStringLiteral("Печать")));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies |
                      QAbstractPrintDialog::PrintCurrentPage | QAbstractPrintDialog::PrintToFile |
                      QAbstractPrintDialog::PrintShowPageSize);
    dialog.setMinMax(1, report.pageCount());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const PageSpan span = PrinterPageSpan(printer, report.pageCount(), currentPage);

    QProgressDialog progress(LocalText(32021, QStringLiteral("Печать страниц ...")),
                             LocalText(32022, QStringLiteral("Отмена")), 0,
                             std::max(1, span.last - span.first + 1), parent);
    progress.setWindowTitle(LocalText(32020, QStringLiteral("Печать")));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(300);
    return PrintPages(printer, report, span, [&](int done, int total) {
        progress.setMaximum(total);
        progress.setValue(done);
        // processEvents lets the dialog repaint and its Cancel button be clicked, since printing
        // runs on this thread.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
}

}  // namespace orvel::preview
