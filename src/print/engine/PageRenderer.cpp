/*
 * Paints one prepared page onto any QPainter; for each item of the page it fills the background,
 * then draws plain text line by line or rich text through a text document, then the frame. Plain
 * text is wrapped with the same measure the layout used and drawn as glyph runs placed from those
 * measurements, with drawText as the fallback when a line cannot be mapped one glyph per
 * character. Raw fonts live in a process-wide cache behind a mutex. PaintPage tracks the painter's
 * current font and pen to skip repeated changes, and clears that tracking whenever a helper or a
 * restore may have changed them.
 */
#include "PageRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QGlyphRun>
#include <QMutex>
#include <QPaintDevice>
#include <QRawFont>
#include <QTextDocument>

#include <deque>
#include <vector>

#include "print/engine/TextMetrics.h"

namespace orvel::print {

namespace {

// Lines run along the rectangle edges, so half the pen width falls outside; square caps extend
// each line by half the width so neighbouring sides meet at the corners.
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

// Raw fonts sized in report units: lines are drawn as glyph runs placed with the same advances the
// layout measured, which skips text shaping (the costly part of drawing many short texts).
const QRawFont& RawFontFor(const FontSpec& spec) {
    // Lookup is a linear scan by FontSpec equality; entries are never removed, so a returned
    // reference stays usable after the lock is released.
    static QMutex mutex;
    static std::deque<std::pair<FontSpec, QRawFont>> cache;  // references stay valid as it grows
    QMutexLocker lock(&mutex);
    for (const auto& [s, f] : cache)
        if (s == spec)
            return f;
    QFont font = MakeFont(spec, 96);
    QRawFont raw = QRawFont::fromFont(font);
    // An invalid raw font is cached anyway so the conversion is not retried; DrawLineAsGlyphs then
    // refuses it. The pixel size is kept at 1 or more.
    if (raw.isValid())
        raw.setPixelSize(std::max(1.0, spec.pixelSize));
    cache.emplace_back(spec, raw);
    return cache.back().second;
}

// Draws one line as a glyph run; false when the font lacks a glyph (the caller then draws text).
bool DrawLineAsGlyphs(QPainter& p, const QRawFont& raw, const FontSpec& spec, const FontMeasure& fm,
                      QStringView line, QPointF origin, QList<quint32>& glyphs,
                      QList<QPointF>& positions) {
    if (!raw.isValid())
        return false;
    glyphs = raw.glyphIndexesForString(line.toString());
    if (glyphs.size() != line.size())
        return false;  // surrogate pairs and the like
    // Positions are indexed by UTF-16 unit, which holds only because the glyph count matched the
    // line length.
    positions.resize(glyphs.size());
    double x = origin.x();
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // Glyph 0 means a missing glyph; for a space it is tolerated, since it draws nothing and
        // still advances x.
        if (glyphs[i] == 0 && !line[i].isSpace())
            return false;
        positions[i] = QPointF(x, origin.y());
        // Each advance is the measured width of that one character, so drawn glyphs sit exactly
        // where the layout's widths put them.
        x += fm.width(line.mid(i, 1));
    }
    QGlyphRun run;
    run.setRawFont(raw);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    run.setUnderline(spec.underline);
    // Positions are already absolute, so the run is drawn from the origin.
    p.drawGlyphRun(QPointF(0, 0), run);
    return true;
}

// A cell with simple HTML: laid out by a text document sized for the painter's device.
void DrawRich(QPainter& p, const QRectF& r, const VisualStyle& vs, const QFont& font,
              QStringView markup) {
    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(p.device());
    doc.setDefaultFont(font);
    doc.setDocumentMargin(0);
    // The width excludes the gaps on both sides and is kept at 1 or more, so a cell narrower than
    // its gaps still lays out.
    doc.setTextWidth(std::max(1.0, r.width() - 2 * vs.gapX));
    QTextOption option;
    option.setAlignment(vs.hAlign == HAlign::Right    ? Qt::AlignRight
                        : vs.hAlign == HAlign::Center ? Qt::AlignHCenter
                                                      : Qt::AlignLeft);
    option.setWrapMode(vs.wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    doc.setDefaultTextOption(option);
    QString html = markup.toString();
    // HTML would fold line breaks into blanks, so they become explicit breaks.
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    doc.setHtml(html);
    const double h = doc.size().height();
    double y = r.top() + vs.gapY;
    if (vs.vAlign == VAlign::Bottom)
        y = r.bottom() - vs.gapY - h;
    else if (vs.vAlign == VAlign::Center)
        y = r.top() + (r.height() - h) / 2;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    p.translate(r.left() + vs.gapX, y);
    QAbstractTextDocumentLayout::PaintContext ctx;
    // The document layout draws uncoloured text in the palette's Text colour, so the style colour
    // is passed that way.
    ctx.palette.setColor(QPalette::Text, vs.font.color);
    doc.documentLayout()->draw(&p, ctx);
    p.restore();
}

}  // namespace

void PaintPage(QPainter& p, const PreparedReport& report, int page) {
    if (page < 0 || page >= report.pageCount())
        return;
    const PreparedPage& pg = report.pages[size_t(page)];
    // Fonts are sized for the device; the world transform then scales them with everything else.
    const double dpi = p.device() ? p.device()->logicalDpiY() : 96;
    // Fonts are built lazily per style index on first use on this page; made marks which slots are
    // filled.
    std::vector<QFont> fonts(report.styles.size());
    std::vector<bool> made(report.styles.size(), false);
    std::vector<LineRange> lines;
    QList<quint32> glyphs;
    QList<QPointF> positions;
    p.save();
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // State changes are costly on vector devices (PDF): set font and pen only when they change,
    // and clip only a text that would overflow its cell.
    int currentFont = -1;
    QColor currentPen;
    bool penSet = false;
    for (uint32_t i = pg.firstItem; i < pg.firstItem + pg.itemCount; ++i) {
        const PreparedItem& it = report.items[i];
        const VisualStyle& vs = report.styles[it.style];
        const QRectF r(it.x, it.y, it.w, it.h);
        if (vs.fill.isValid() && vs.fill.alpha() > 0)
            p.fillRect(r, vs.fill);
        const QStringView text = report.text(it);
        if ((it.flags & ItemRich) && !text.isEmpty()) {
            if (!made[it.style]) {
                fonts[it.style] = MakeFont(vs.font, dpi);
                made[it.style] = true;
            }
            DrawRich(p, r, vs, fonts[it.style], report.markup(i));
            // Tracking is cleared after rich text so the next plain item sets font and pen afresh
            // instead of relying on what DrawRich left.
            currentFont = -1;
            penSet = false;
        } else if (!text.isEmpty()) {
            if (!made[it.style]) {
                fonts[it.style] = MakeFont(vs.font, dpi);
                made[it.style] = true;
            }
            const FontMeasure& fm = MeasureFor(vs.font);
            const double avail = it.w - 2 * vs.gapX;
            WrapLines(text, fm, avail, vs.wordWrap, lines);
            const double lineStep = fm.lineHeight() + vs.lineSpacing;
            // Block height is lines times step minus the spacing after the last line; 3 lines of
            // height 14 with spacing 2 give step 16 and height 46.
            const double blockH = lines.size() * lineStep - vs.lineSpacing;
            double y = it.y + vs.gapY;
            if (vs.vAlign == VAlign::Bottom)
                y = it.y + it.h - vs.gapY - blockH;
            else if (vs.vAlign == VAlign::Center)
                y = it.y + (it.h - blockH) / 2;
            // The font is set only when the style changed and its font differs from the current
            // one, so styles with equal fonts share one setFont.
            if (currentFont != it.style &&
                (currentFont < 0 || fonts[size_t(currentFont)] != fonts[it.style])) {
                p.setFont(fonts[it.style]);
            }
            currentFont = it.style;
            if (!penSet || currentPen != vs.font.color) {
                p.setPen(vs.font.color);
                currentPen = vs.font.color;
                penSet = true;
            }
            // Overflow means the block starts above or ends below the cell, or a line is wider
            // than the cell, each with a half-unit tolerance; only then is a clip paid for.
            bool overflow = y < it.y - 0.5 || y + blockH > it.y + it.h + 0.5;
            for (const auto& [start, len] : lines)
                overflow = overflow || fm.width(text.mid(start, len)) > it.w + 0.5;
            if (overflow) {
                p.save();
                p.setClipRect(r.adjusted(-0.5, -0.5, 0.5, 0.5), Qt::IntersectClip);
            }
            for (const auto& [start, len] : lines) {
                const QStringView line = text.mid(start, len);
                const double w = fm.width(line);
                double x = it.x + vs.gapX;
                if (vs.hAlign == HAlign::Right)
                    x = it.x + it.w - vs.gapX - w;
                else if (vs.hAlign == HAlign::Center)
                    x = it.x + (it.w - w) / 2;
                // The origin is the baseline: the line's top plus the ascent.
                const QPointF origin(x, y + fm.ascent());
                if (!DrawLineAsGlyphs(p, RawFontFor(vs.font), vs.font, fm, line, origin, glyphs,
                                      positions))
                    p.drawText(origin, line.toString());
                y += lineStep;
            }
            // Restore brings back the font and pen from before the save, so the tracking no longer
            // describes the painter.
            if (overflow) {
                p.restore();
                currentFont = -1;
                penSet = false;
            }
        }
        if (vs.frame.sides) {
            DrawFrame(p, r, vs.frame);
            // DrawFrame sets its own pen, so the next text item must set its colour again.
            penSet = false;
        }
    }
    p.restore();
}

}  // namespace orvel::print
