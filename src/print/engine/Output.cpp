/*
 * Turns prepared pages into three outputs: a PDF drawn through a painter, a tab-separated text
 * dump, and a list of search matches with their page and item rectangle. All three walk the pages
 * in order and reach items through each page's first-item and count range; the dump goes through
 * the page's bands instead. The PDF path hands each page to PaintPage after scaling report units,
 * at 96 per inch, up to the writer's resolution.
 */
#include "Output.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <algorithm>
#include <vector>

#include "print/engine/PageRenderer.h"

namespace orvel::print {

bool WritePdf(const PreparedReport& report, const QString& path, QString* error,
              const std::function<bool(int)>& progress) {
    auto fail = [&](const QString& msg) {
        if (error)
            *error = msg;
        return false;
    };
    if (report.pageCount() == 0)
        return fail(QStringLiteral("no pages to write"));
    constexpr int kDpi = 720;
    // Written beside the target and moved over it only when whole: a failed or cancelled write
    // (a full disk, say) keeps the older file and is reported.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString()));
    QPdfWriter writer(&file);
    writer.setResolution(kDpi);
    writer.setCreator(QStringLiteral("Orvel Reports"));
    auto pageLayout = [](const PreparedPage& pg) {
        const QPageSize size(QSizeF(pg.widthMm, pg.heightMm), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
        return QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    };
    // The first page's layout is set before painter.begin(), which opens that page; each later
    // page sets its layout before newPage() so the new page takes its own size.
    writer.setPageLayout(pageLayout(report.pages[0]));
    QPainter painter;
    if (!painter.begin(&writer))
        return fail(QStringLiteral("cannot write \"%1\"").arg(path));
    for (int i = 0; i < report.pageCount(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayout(report.pages[size_t(i)]));
            if (!writer.newPage()) {
                painter.end();
                return fail(QStringLiteral("cannot add a page to \"%1\"").arg(path));
            }
        }
        // The transform is reset on every page so the scale does not compound; at 720 dpi one
        // report unit becomes 7.5 device units, so a 96-unit item spans one inch.
        painter.resetTransform();
        painter.scale(kDpi / 96.0, kDpi / 96.0);
        PaintPage(painter, report, i);
        // Progress is reported after page i is painted; on cancel the save file is never
        // committed, so the target at path is left as it was.
        if (progress && !progress(i)) {
            painter.end();
            return fail(QStringLiteral("cancelled"));
        }
    }
    if (!painter.end())
        return fail(QStringLiteral("cannot finish \"%1\"").arg(path));
    // Only this commit replaces the file at path; every earlier return leaves it untouched.
    if (!file.commit())
        return fail(QStringLiteral("cannot write \"%1\": %2").arg(path, file.errorString()));
    return true;
}

QString DumpText(const PreparedReport& report) {
    QString out;
    // Reused across bands so its storage is allocated once.
    std::vector<uint32_t> order;
    for (int p = 0; p < report.pageCount(); ++p) {
        if (p > 0)
            out += QStringLiteral("\f\n");
        const PreparedPage& pg = report.pages[size_t(p)];
        for (uint32_t b = pg.firstBand; b < pg.firstBand + pg.bandCount; ++b) {
            const PreparedBand& band = report.bands[b];
            out += report.bandName(band);
            order.clear();
            for (uint32_t i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
                order.push_back(i);
            // Stable sort keeps items with equal top and left in stored order; items at (x 50, y
            // 10), (x 10, y 10) and (x 0, y 20) print second, first, third.
            std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t c) {
                const PreparedItem &x = report.items[a], &y = report.items[c];
                return x.y != y.y ? x.y < y.y : x.x < y.x;
            });
            for (uint32_t i : order) {
                out += QLatin1Char('\t');
                QString t = report.text(report.items[i]).toString();
                // "\r\n" is replaced first so a CRLF break becomes one blank rather than two.
                t.replace(QLatin1String("\r\n"), QLatin1String(" "))
                    .replace(QLatin1Char('\n'), QLatin1Char(' '))
                    .replace(QLatin1Char('\r'), QLatin1Char(' '))
                    .replace(QLatin1Char('\t'), QLatin1Char(' '));
                out += t;
            }
            out += QLatin1Char('\n');
        }
    }
    return out;
}

QVector<SearchHit> SearchText(const PreparedReport& report, const QString& wanted,
                              Qt::CaseSensitivity cs) {
    QVector<SearchHit> hits;
    // An empty needle would be contained in every text, so it yields no hits instead.
    if (wanted.isEmpty())
        return hits;
    for (int p = 0; p < report.pageCount(); ++p) {
        const PreparedPage& pg = report.pages[size_t(p)];
        for (uint32_t i = pg.firstItem; i < pg.firstItem + pg.itemCount; ++i) {
            const PreparedItem& it = report.items[i];
            if (report.text(it).contains(wanted, cs))
                hits.push_back({p, QRectF(it.x, it.y, it.w, it.h), int(i)});
        }
    }
    return hits;
}

}  // namespace orvel::print
