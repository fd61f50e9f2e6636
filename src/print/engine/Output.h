#pragma once

// What consumers take from prepared pages: PDF, the plain-text dump and the text search.

#include <QRectF>
#include <QString>
#include <QVector>

#include <functional>

#include "print/engine/PreparedReport.h"

namespace orvel::print {

// Writes every page to a PDF file through QPdfWriter; text stays text and fonts are embedded.
// `progress` (may be empty) is told each page written and may return false to cancel.
bool WritePdf(const PreparedReport& report, const QString& path, QString* error = nullptr,
              const std::function<bool(int page)>& progress = {});

// One line per printed band: the band's name, then the texts of its memos ordered by their top
// edge and then their left edge (empty ones included), separated by tabs; line breaks inside a
// text become blanks. A line holding only a form feed separates pages.
QString DumpText(const PreparedReport& report);

struct SearchHit {
    int page;  // 0-based
    QRectF rect;
    int item;
};

// Items whose text contains the wanted text, over all pages in order.
QVector<SearchHit> SearchText(const PreparedReport& report, const QString& wanted,
                              Qt::CaseSensitivity cs = Qt::CaseInsensitive);

}  // namespace orvel::print
