/*
 * Measures report text at 96 dpi so that layout and drawing agree. MakeFont installs the font
 * substitutions and turns a report font into a QFont with kerning and hinting off. FontMeasure
 * sums per-character advances against a fixed 96-dpi image, and MeasureFor keeps one FontMeasure
 * per distinct font, guarded by a mutex. WrapLines then splits text into line ranges with those
 * widths.
 */
#include "TextMetrics.h"

#include <QHash>
#include <QImage>
#include <QMutex>

#include <cmath>
#include <limits>

namespace orvel::print {

void InstallFontSubstitutions() {
    // A function-local static is initialised once, even when several threads call here, so the
    // substitutions are inserted a single time per process.
    static const bool done = [] {
        const std::pair<const char*, const char*> table[] = {
            {"Arial", "Liberation Sans"},
            {"Helvetica", "Liberation Sans"},
            {"Times New Roman", "Liberation Serif"},
            {"Times", "Liberation Serif"},
            {"Courier New", "Liberation Mono"},
            {"Calibri", "Carlito"},
            // Caladea matches Cambria's widths but has no Cyrillic letters: Russian text would
            // fall back glyph by glyph to another face, so a serif with both alphabets stands in.
            {"Cambria", "Liberation Serif"},
            {"Tahoma", "DejaVu Sans"},
            {"Verdana", "DejaVu Sans"},
            {"MS Reference Sans Serif", "DejaVu Sans"},
            {"Segoe UI", "DejaVu Sans"},
            {"Trebuchet MS", "DejaVu Sans"},
            {"Century Gothic", "DejaVu Sans"},
            {"Franklin Gothic Book", "Liberation Sans"},
            {"DejaVu Sans Condensed", "DejaVu Sans"},
            {"Palatino Linotype", "DejaVu Serif"},
            {"Book Antiqua", "DejaVu Serif"},
            {"Garamond", "Liberation Serif"},
            {"Century", "DejaVu Serif"},
            {"Consolas", "DejaVu Sans Mono"},
        };
        for (const auto& [from, to] : table)
            QFont::insertSubstitution(QString::fromLatin1(from), QString::fromLatin1(to));
        return true;
    }();
    (void)done;
}

QFont MakeFont(const FontSpec& spec, double deviceDpi) {
    InstallFontSubstitutions();
    QFont f(spec.name);
    // Converts a pixel size in 1/96-inch units to points for the target device: 13 units at 96 dpi
    // gives 13 × 72 / 96 = 9.75 pt. Sizes below 1 are raised to 1.
    f.setPointSizeF(std::max(1.0, spec.pixelSize) * 72.0 / deviceDpi);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    f.setKerning(false);  // measured per character; drawing must match
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

namespace {
const QPaintDevice* MeasureDevice() {
    // The tiny image exists only to give QFontMetricsF a paint device with a fixed resolution,
    // independent of any screen. Being static, it is shared by every measure.
    static QImage image = [] {
        QImage img(4, 4, QImage::Format_ARGB32);
        img.setDotsPerMeterX(3780);  // 96 dpi
        img.setDotsPerMeterY(3780);
        return img;
    }();
    return &image;
}
}  // namespace

FontMeasure::FontMeasure(const FontSpec& spec)
    : font_(MakeFont(spec, 96)),
      metrics_(font_, MeasureDevice()),
      fast_(0x500, std::numeric_limits<float>::quiet_NaN()) {
    lineHeight_ = metrics_.height();
    ascent_ = metrics_.ascent();
}

double FontMeasure::advance(char16_t c) const {
    // Characters below U+0500 are measured on first use and cached through the mutable vector. Any
    // other character is measured again on every call.
    if (c < fast_.size()) {
        float& a = fast_[c];
        if (std::isnan(a))
            a = float(metrics_.horizontalAdvance(QChar(c)));
        return a;
    }
    return metrics_.horizontalAdvance(QChar(c));
}

double FontMeasure::width(QStringView text) const {
    double w = 0;
    // Each UTF-16 unit is measured alone and the advances are summed, with no kerning between
    // neighbours. For example, "ab" measures as advance('a') + advance('b').
    for (QChar c : text)
        w += advance(c.unicode());
    return w;
}

const FontMeasure& MeasureFor(const FontSpec& spec) {
    struct Key {
        FontSpec spec;
        bool operator==(const Key& o) const {
            // Only name, size, bold and italic form the key, so fonts that differ only in
            // underline, colour or charset share one measure.
            return spec.name == o.spec.name && spec.pixelSize == o.spec.pixelSize &&
                   spec.bold == o.spec.bold && spec.italic == o.spec.italic;
        }
    };
    static QMutex mutex;
    static std::vector<std::pair<Key, std::unique_ptr<FontMeasure>>> cache;
    static const FontMeasure* last = nullptr;
    static Key lastKey;
    QMutexLocker lock(&mutex);
    const Key key{spec};
    if (last && lastKey == key)
        return *last;
    for (auto& [k, m] : cache) {
        if (k == key) {
            last = m.get();
            lastKey = key;
            return *m;
        }
    }
    // Entries are never removed, and each measure lives in its own heap object. Growing the vector
    // therefore leaves earlier returned references valid.
    cache.emplace_back(key, std::make_unique<FontMeasure>(spec));
    last = cache.back().second.get();
    lastKey = key;
    return *last;
}

void WrapLines(QStringView text, const FontMeasure& m, double width, bool wordWrap,
               std::vector<LineRange>& out) {
    out.clear();
    int start = 0;
    const int n = int(text.size());
    while (start <= n) {
        int end = start;
        while (end < n && text[end] != QLatin1Char('\n') && text[end] != QLatin1Char('\r'))
            ++end;
        // One paragraph [start, end).
        if (!wordWrap || m.width(text.mid(start, end - start)) <= width + 0.01) {
            out.emplace_back(start, end - start);
        } else {
            int lineStart = start;
            while (lineStart < end) {
                double w = 0;
                int lastBreak = -1;
                int i = lineStart;
                for (; i < end; ++i) {
                    w += m.width(text.mid(i, 1));
                    if (text[i] == QLatin1Char(' '))
                        lastBreak = i;
                    // The i > lineStart test puts at least one character on every line, even one
                    // wider than the box.
                    if (w > width + 0.01 && i > lineStart)
                        break;
                }
                if (i >= end) {
                    out.emplace_back(lineStart, end - lineStart);
                    break;
                }
                // Cutting at a blank drops the blank from the line, and the loop below skips any
                // following blanks. For example, "ab cd" in a width of three 1-unit characters
                // gives the lines "ab" and "cd".
                int cut = lastBreak > lineStart ? lastBreak : i;  // at a blank, else mid-word
                out.emplace_back(lineStart, cut - lineStart);
                lineStart = cut;
                while (lineStart < end && text[lineStart] == QLatin1Char(' '))
                    ++lineStart;
            }
        }
        if (end >= n)
            break;
        // \r\n counts as one break
        start = end +
                ((text[end] == QLatin1Char('\r') && end + 1 < n && text[end + 1] == '\n') ? 2 : 1);
        if (start > n)
            break;
        // A text ending in a line break gets a final empty line at its end, so "a\n" yields (0,1)
        // and (2,0). An empty text yields the single line (0,0).
        if (start == n) {
            out.emplace_back(n, 0);
            break;
        }
    }
}

}  // namespace orvel::print
