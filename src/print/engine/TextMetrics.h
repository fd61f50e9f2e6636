#pragma once

// Text measuring shared by layout and rendering, so that both wrap lines the same way: advances of
// the report fonts at 96 dpi, cached per character, and a greedy word wrap.

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <QStringView>

#include <memory>
#include <utility>
#include <vector>

#include "print/engine/Document.h"

namespace orvel::print {

// Maps the Windows font names the reports use to the metric-compatible fonts we install
// (Carlito, Caladea, Liberation, DejaVu). Called once before any font is measured or drawn.
void InstallFontSubstitutions();

// A QFont for a report font: its pixel size in units becomes a point size for a device of the
// given dots per inch (96 for measuring).
QFont MakeFont(const FontSpec& spec, double deviceDpi = 96);

class FontMeasure {
public:
    explicit FontMeasure(const FontSpec& spec);
    double width(QStringView text) const;
    double lineHeight() const { return lineHeight_; }
    double ascent() const { return ascent_; }

private:
    double advance(char16_t c) const;
    QFont font_;
    QFontMetricsF metrics_;
    double lineHeight_ = 0, ascent_ = 0;
    mutable std::vector<float> fast_;  // advances of U+0000..U+04FF, NaN until measured
};

// The cached measure for a font (one per distinct font of a process).
const FontMeasure& MeasureFor(const FontSpec& spec);

using LineRange = std::pair<int, int>;  // start, length
// Lines of a text in a width: explicit line breaks always, word wrap when asked.
void WrapLines(QStringView text, const FontMeasure& m, double width, bool wordWrap,
               std::vector<LineRange>& out);

// Height of a number of lines with the style's line spacing and vertical gaps.
inline double TextBlockHeight(int lines, const FontMeasure& m, double lineSpacing, double gapY) {
    return lines * (m.lineHeight() + lineSpacing) + 2 * gapY;
}

}  // namespace orvel::print
