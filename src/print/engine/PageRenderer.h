#pragma once

#include <QPainter>

#include "print/engine/PreparedReport.h"

namespace orvel::print {

// Paints one prepared page (0-based). The painter's coordinates are report units (1/96 inch) with
// the origin at the page's top-left corner; callers scale it for their device (preview zoom,
// thumbnails, printer, PDF). Every consumer paints through this one function.
void PaintPage(QPainter& painter, const PreparedReport& report, int page);

}  // namespace orvel::print
