/*
 * Adapts the print engine's prepared report to the export's page source. The constructor converts
 * every report style once into a CellStyle, stored in the report's order. pageRuns() fills one run
 * per prepared item: it copies the item's box, points the text at the report's pool, takes the
 * converted style by index and takes the typed value from ValueOf(). pageBoxes() walks the same
 * items without building runs and keeps only the horizontal extent of those with a text, a fill or
 * a frame. Both reject a page outside 0..pageCount()-1 with a message that numbers pages from one.
 */
#include "PreparedPageSource.h"

namespace orvel::sheet {

namespace {

// An invalid colour or one with zero alpha counts as none; otherwise the alpha byte is masked off,
// so opaque red gives 0xFF0000.
uint32_t Rgb(const QColor& c) {
    return c.isValid() && c.alpha() > 0 ? (static_cast<uint32_t>(c.rgb()) & 0xFFFFFF) : kNoColor;
}

// A frame width up to 1.5 is thin, up to 2.5 medium and anything wider thick: a width of 2 gives
// Medium.
Line LineOf(double width) {
    if (width <= 1.5)
        return Line::Thin;
    if (width <= 2.5)
        return Line::Medium;
    return Line::Thick;
}

}  // namespace

void PreparedPageSource::ValueOf(const print::PreparedItem& it, ExportRun& run) const {
    // The value the text was formatted from, never the text read back: the printed text follows
    // the locale and the display format, the value does not.
    run.number = 0;
    run.format.clear();
    // An item whose text is 0, or whose kind is both or neither a number and a date, stays text
    // with a zero number and an empty format.
    if (it.text == 0 || print::IsNumberKind(it.kind) == print::IsDateKind(it.kind)) {
        run.type = RunValue::Text;
        return;
    }
    run.number = it.value;
    run.type = print::IsDateKind(it.kind) ? RunValue::Date : RunValue::Number;
    // The report supplies the display format. Only the DateTime kind falls back to a format with
    // seconds when the report gives none, so another date kind without a format keeps an empty
    // one.
    run.format = report_.valueFormat(it);
    if (run.format.isEmpty() && it.kind == print::ValueKind::DateTime)
        run.format = QStringLiteral("dd.mm.yyyy hh:nn:ss");
}

// Maps the report style field by field; 0.75 turns pixels into points, so a 16-pixel font becomes
// 12 points.
CellStyle PreparedPageSource::CellStyleOf(const print::VisualStyle& v) {
    CellStyle s;
    s.font.name = v.font.name;
    s.font.points = v.font.pixelSize * 0.75;  // 96 units an inch, 72 points
    s.font.bold = v.font.bold;
    s.font.italic = v.font.italic;
    s.font.underline = v.font.underline;
    const uint32_t color = Rgb(v.font.color);
    s.font.color = color == 0 ? kNoColor : color;  // black is the automatic colour
    s.fill = Rgb(v.fill);
    // With no side set or a zero width, the frame keeps the default none on every side.
    if (v.frame.sides && v.frame.width > 0) {
        const Line line = LineOf(v.frame.width);
        s.frame.left = v.frame.sides & print::FrameLeft ? line : Line::None;
        s.frame.right = v.frame.sides & print::FrameRight ? line : Line::None;
        s.frame.top = v.frame.sides & print::FrameTop ? line : Line::None;
        s.frame.bottom = v.frame.sides & print::FrameBottom ? line : Line::None;
        const uint32_t frameColor = Rgb(v.frame.color);
        // A missing frame colour becomes black (0), since Frame has no colour meaning none.
        s.frame.color = frameColor == kNoColor ? 0 : frameColor;
    }
    // Each of the three report alignments maps to its own value, so General only stays when the
    // report's value is none of them.
    switch (v.hAlign) {
        case print::HAlign::Left:
            s.hAlign = HAlign::Left;
            break;
        case print::HAlign::Right:
            s.hAlign = HAlign::Right;
            break;
        case print::HAlign::Center:
            s.hAlign = HAlign::Center;
            break;
    }
    switch (v.vAlign) {
        case print::VAlign::Top:
            s.vAlign = VAlign::Top;
            break;
        case print::VAlign::Bottom:
            s.vAlign = VAlign::Bottom;
            break;
        case print::VAlign::Center:
            s.vAlign = VAlign::Center;
            break;
    }
    s.wrap = v.wordWrap;
    return s;
}

// Converting here lets pageRuns() copy a ready style for each run, and keeping the report's order
// lets an item's style index pick its converted style directly.
PreparedPageSource::PreparedPageSource(const print::PreparedReport& report) : report_(report) {
    styles_.reserve(report.styles.size());
    for (const print::VisualStyle& v : report.styles)
        styles_.push_back(CellStyleOf(v));
}

bool PreparedPageSource::pageRuns(int page, std::vector<ExportRun>& runs, QString* error) const {
    if (page < 0 || page >= pageCount()) {
        if (error)
            *error = QStringLiteral("Нет страницы %1.").arg(page + 1);
        return false;
    }
    const print::PreparedPage& p = report_.pages[static_cast<size_t>(page)];
    // The caller's vector is resized rather than cleared, and every field of each run is assigned
    // below, so nothing from an earlier page carries over into a reused run.
    runs.resize(p.itemCount);
    for (uint32_t k = 0; k < p.itemCount; ++k) {
        const print::PreparedItem& it = report_.items[p.firstItem + k];
        ExportRun& run = runs[k];
        run.left = it.x;
        run.top = it.y;
        run.width = it.w;
        run.height = it.h;
        const QStringView text = report_.text(it);
        // A view into the report's string pool, not a copy: the report outlives the export,
        // and whatever keeps a text beyond its page (the shared strings) copies it.
        run.text = QString::fromRawData(text.data(), text.size());
        // An item whose style index is past the table gets the default style and styleKey -1, so
        // it shares no converted look with keyed runs.
        const bool known = it.style < styles_.size();
        run.style = known ? styles_[it.style] : CellStyle{};
        run.styleKey = known ? it.style : -1;
        // Dates travel in `number` alone, so `date` is cleared so that a reused run holds no
        // earlier date.
        run.date = {};
        ValueOf(it, run);
    }
    return true;
}

}  // namespace orvel::sheet

namespace orvel::sheet {

bool PreparedPageSource::pageBoxes(int page, std::vector<RunBox>& boxes, QString* error) const {
    if (page < 0 || page >= pageCount()) {
        if (error)
            *error = QStringLiteral("Нет страницы %1.").arg(page + 1);
        return false;
    }
    const print::PreparedPage& p = report_.pages[static_cast<size_t>(page)];
    boxes.clear();
    for (uint32_t k = 0; k < p.itemCount; ++k) {
        const print::PreparedItem& it = report_.items[p.firstItem + k];
        // An item with an unknown style counts as visible only through its text.
        const CellStyle* s = it.style < styles_.size() ? &styles_[it.style] : nullptr;
        const bool visible =
            !report_.text(it).isEmpty() || (s && (s->fill != kNoColor || s->frame.any()));
        if (visible)
            boxes.push_back({it.x, it.x + std::max(0.0f, it.w)});
    }
    return true;
}

}  // namespace orvel::sheet
