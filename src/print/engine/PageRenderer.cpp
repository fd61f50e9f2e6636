#include "PageRenderer.h"

#include <QPaintDevice>

#include <vector>

#include "print/engine/TextMetrics.h"

namespace orvel::print {

namespace {

void DrawFrame(QPainter& p, const QRectF& r, const Frame& f) {
    if (!f.sides)
        return;
    QPen pen(f.color);
    pen.setWidthF(f.width);
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    if (f.sides & FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.sides & FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (f.sides & FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.sides & FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

}  // namespace

void PaintPage(QPainter& p, const PreparedReport& report, int page) {
    if (page < 0 || page >= report.pageCount())
        return;
    const PreparedPage& pg = report.pages[size_t(page)];
    // Fonts are sized for the device; the world transform then scales them with everything else.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    std::vector<QFont> fonts(report.styles.size());
    std::vector<bool> made(report.styles.size(), false);
    std::vector<LineRange> lines;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    for (uint32_t i = pg.firstItem; i < pg.firstItem + pg.itemCount; ++i) {
        const PreparedItem& it = report.items[i];
        const VisualStyle& vs = report.styles[it.style];
        const QRectF r(it.x, it.y, it.w, it.h);
        if (vs.fill.isValid() && vs.fill.alpha() > 0)
            p.fillRect(r, vs.fill);
        const QStringView text = report.text(it);
        if (!text.isEmpty()) {
            if (!made[it.style]) {
                fonts[it.style] = MakeFont(vs.font, dpi);
                made[it.style] = true;
            }
            const FontMeasure& fm = MeasureFor(vs.font);
            const double avail = it.w - 2 * vs.gapX;
            WrapLines(text, fm, avail, vs.wordWrap, lines);
            const double lineStep = fm.lineHeight() + vs.lineSpacing;
            const double blockH = lines.size() * lineStep - vs.lineSpacing;
            double y = it.y + vs.gapY;
            if (vs.vAlign == VAlign::Bottom)
                y = it.y + it.h - vs.gapY - blockH;
            else if (vs.vAlign == VAlign::Center)
                y = it.y + (it.h - blockH) / 2;
            p.setFont(fonts[it.style]);
            p.setPen(vs.font.color);
            p.save();
            p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
            for (const auto& [start, len] : lines) {
                const QStringView line = text.mid(start, len);
                const double w = fm.width(line);
                double x = it.x + vs.gapX;
                if (vs.hAlign == HAlign::Right)
                    x = it.x + it.w - vs.gapX - w;
                else if (vs.hAlign == HAlign::Center)
                    x = it.x + (it.w - w) / 2;
                p.drawText(QPointF(x, y + fm.ascent()), line.toString());
                y += lineStep;
            }
            p.restore();
        }
        DrawFrame(p, r, vs.frame);
    }
    p.restore();
}

}  // namespace orvel::print
