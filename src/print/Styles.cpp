/*
 * Builds report styles: a basic sheet of ten named styles with black fonts and no frame, which
 * ApplyStyleSelection then refonts, refills and reframes from a theme row, a stored colour and a
 * parsed font-set row. Theme rows name colours by role, and each role is resolved against the
 * chosen colour, white or its Lighter form, so one table serves every colour. The colour gallery
 * splits one table into a fixed-order group and a hue-sorted group. Styles missing from a sheet
 * are skipped, so the sheet's contents decide what a selection changes.
 */
#include "Styles.h"

#include <algorithm>
#include <cmath>

#include "support/SplitPart.h"

namespace orvel::print {

namespace {

// One entry of the basic sheet; the name points at a `stylename` constant, so the table copies no
// strings until MakeStyle runs.
struct BasicStyle {
    const QString* name;
    int points;
    bool bold;
};

// Sets only name, size, colour, bold and frame; fill and font name keep the Style defaults until a
// selection is applied.
Style MakeStyle(const QString& name, int points, bool bold) {
    Style s;
    s.name = name;
    s.font.pixelSize = PointsToUnits(points);
    s.font.color = Qt::black;
    s.font.bold = bold;
    // Zero sides means no frame edge is drawn, whatever colour or width the frame holds.
    s.frame.sides = 0;
    return s;
}

// One row of the theme table. Colours are roles: the theme colour, white, or its lighter form.
enum class Role { Theme, White, Light };

// The frame members are side masks made from the Frame* bits; frameWidth applies to the caption
// and data frames only, since row, summary and subtitle frames are built with width 1.
struct Theme {
    unsigned char captionFrame;
    Role captionFrameColor;
    Role captionFill;
    Role captionFont;
    unsigned char dataFrame;
    Role dataFrameColor;
    double frameWidth;
    unsigned char rowFrame;  // drawn in the theme colour
    Role highlight;
    unsigned char summaryFrame;
    Role summaryFrameColor;
    Role summaryFill;
};

constexpr unsigned char kAll = FrameAll;
constexpr unsigned char kTopBottom = FrameTop | FrameBottom;
constexpr unsigned char kLeftRight = FrameLeft | FrameRight;
constexpr unsigned char kNone = 0;

constexpr Role C = Role::Theme;
constexpr Role W = Role::White;
constexpr Role L = Role::Light;

// Indexed by theme number. Rows 4 to 7 take the caption and data layout of rows 0 to 3, with the
// light colour as highlight and summary fill. Only rows 3 and 7 have width 2, which is why
// CellInset singles them out.
const Theme kThemes[kThemeCount] = {
    {kAll, C, W, C, kAll, C, 1, kNone, W, kAll, C, W},
    {kTopBottom, C, W, C, kNone, C, 1, kNone, W, kTopBottom, C, W},
    {kAll, C, C, W, kTopBottom, C, 1, kLeftRight, W, kAll, C, W},
    {kLeftRight, W, C, W, kLeftRight, W, 2, kNone, W, kAll, C, W},
    {kAll, C, W, C, kAll, C, 1, kNone, L, kAll, C, L},
    {kTopBottom, C, W, C, kNone, C, 1, kNone, L, kAll, C, L},
    {kAll, C, C, W, kTopBottom, C, 1, kLeftRight, L, kAll, W, L},
    {kLeftRight, W, C, W, kLeftRight, W, 2, kNone, L, kAll, W, L},
};

// Trims before parsing, so " 18 " gives 18, while an empty or non-numeric text gives the fallback.
int ToInt(const QString& text, int fallback) {
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : fallback;
}

}  // namespace

// The sizes are points converted per style; e.g. the title at 18 bold, the highlight and row-frame
// styles at 8.
std::optional<StyleSheet> CreateBasicStyleSheet() {
    using namespace stylename;
    const BasicStyle basic[] = {
        {&kTitle, 18, true},      {&kSubtitle, 9, false},   {&kCaption, 9, true},
        {&kData, 9, false},       {&kHighlight, 8, false},  {&kRowFrame, 8, false},
        {&kGroupHeader, 9, true}, {&kGroupFooter, 9, true}, {&kSummary, 9, true},
        {&kFooter, 9, false},
    };
    StyleSheet sheet;
    sheet.name = QStringLiteral("basic");
    for (const BasicStyle& b : basic)
        sheet.styles.push_back(MakeStyle(*b.name, b.points, b.bold));
    return sheet;
}

const std::vector<QString>& FontSets() {
    static const std::vector<QString> rows = {
        QStringLiteral("Calibri;Cambria,18;Calibri,10;"),
        QStringLiteral("Cambria;Calibri,18;Cambria,9"),
        QStringLiteral("Arial;Arial,18;Arial,9"),
        QStringLiteral("Times;Arial,18;Times New Roman,9"),
        QStringLiteral("Tahoma;Arial,18;Tahoma,8"),
        QStringLiteral("Sans Serif;MS Reference Sans Serif,18;MS Reference Sans Serif,8"),
        QStringLiteral("Palatino;Palatino Linotype,18;Palatino Linotype,9"),
        QStringLiteral("Trebuchet;Trebuchet MS,18;Trebuchet MS,9"),
        QStringLiteral("Century;Century,18;Century Gothic,9"),
        QStringLiteral("Garamond;Garamond,18;Garamond,10"),
        QStringLiteral("Segoe UI;Segoe UI,18;Segoe UI,9"),
        QStringLiteral("Franklin;Franklin Gothic Book,18;Franklin Gothic Book,9"),
        QStringLiteral("Antiqua;Book Antiqua,18;Book Antiqua,10"),
        QStringLiteral("Consolas;Consolas,18;Consolas,9"),
        QStringLiteral("DejaVu;DejaVu Sans,18;DejaVu Sans,8"),
        QStringLiteral("Condensed;DejaVu Sans Condensed,18;DejaVu Sans Condensed,8"),
    };
    return rows;
}

// A row outside the table falls back to row 0. E.g. row 2 "Arial;Arial,18;Arial,9" gives caption
// "Arial", title Arial 18 and body Arial 9. Unparsable sizes fall back to 18 and 9.
FontSet FontSetRow(int row) {
    const std::vector<QString>& rows = FontSets();
    if (row < 0 || row >= int(rows.size()))
        row = 0;
    const QString& text = rows[row];
    const QChar semi(QLatin1Char(';'));
    const QChar comma(QLatin1Char(','));
    FontSet set;
    set.caption = SplitPart(text, 0, semi);
    const QString title = SplitPart(text, 1, semi);
    set.titleFont = SplitPart(title, 0, comma);
    set.titleSize = ToInt(SplitPart(title, 1, comma), 18);
    const QString body = SplitPart(text, 2, semi);
    set.bodyFont = SplitPart(body, 0, comma);
    // The size is the last part: SplitPart repeats it for any index past the end.
    set.bodySize = ToInt(SplitPart(body, int(body.count(comma)), comma), 9);
    return set;
}

// Red sits in the low byte. E.g. 0x123456 gives red 0x56, green 0x34 and blue 0x12; bits above 24
// are masked off.
QColor StoredToColor(int stored) {
    const unsigned v = unsigned(stored);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// The inverse of StoredToColor for components 0..255; alpha is dropped.
int ColorToStored(const QColor& c) {
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

const std::vector<int>& ThemeColors() {
    static const std::vector<int> colors = {
        // group 1, in this order
        0x000000,
        0x4D4D4D,
        0x5F5F5F,
        0x808080,
        0x969696,
        0xB2B2B2,
        0xCCCCCC,
        0x3E3E3E,
        0xBD814F,
        0x4D50C0,
        0x59BB9B,
        0xA26480,
        0xC6AC48,
        0x4696F7,
        // group 2, shown by hue
        0x99A393,
        0x3F54CF,
        0x63AEB5,
        0x4DB5E8,
        0x716C78,
        0x097FF0,
        0x36299F,
        0x7C581B,
        0x42844E,
        0x784860,
        0x5998C1,
        0xD19D62,
        0x057F29,
        0xAC664A,
        0xAEA25A,
        0xA0909D,
        0x0101AD,
        0xA98D80,
        0x5B4E42,
        0x000E73,
        0x7A7A7A,
        0x01C2F5,
        0xB06D52,
        0xAC9A98,
        0x2459DC,
        0x92B3B4,
        0xAD977E,
        0x608ECC,
        0x6D93B4,
        0x787867,
        0x6F939D,
        0xA34DA0,
        0x2D65C4,
        0xB5925C,
        0x647660,
        0x52529C,
        0x2284E6,
        0x486684,
        0x1F8963,
        0x858075,
        0x3BD178,
        0x7A15AE,
        0x0AB8FE,
        0xDCAD00,
        0xC88A73,
        0x9FB31A,
        0xB0B579,
        0x4CBCB4,
        0x5178B7,
        0x76ADB6,
        0x6A5A4C,
        0xA08D80,
        0x3D4679,
        0x3786FE,
        0xD99875,
        0x162CB3,
        0x2DCDF5,
        0xD5BAAE,
        0x847C77,
        0x4963D1,
        0x00B4CC,
        0xAEAD8C,
        0x70788C,
        0x8CB08F,
        0x4990D1,
        0xBFA22D,
        0x281FDA,
        0x1B64EB,
        0x9D6339,
        0x784847,
        0x4A3C7D,
        0xD2B694,
        0x4780DD,
        0x81ABA5,
        0x5CB2D8,
        0x9DA77B,
        0x8C8C96,
        0x0000AE,
        0x7F4563,
        0x755725,
        0xA47C0C,
        0x8D3739,
        0x390068,
        0xD9A108,
    };
    return colors;
}

namespace {
// The size of the first group of ThemeColors; the second group is everything after it.
constexpr int kBasicColorCount = 14;

// Hue in degrees of a stored colour; greys (no hue) sort first.
double Hue(int stored) {
    const QColor c = StoredToColor(stored);
    // hsvHueF returns -1 for achromatic colours, so greys map to -1 and sort before any hue from 0
    // to 360.
    const double h = c.hsvHueF();
    return h < 0 ? -1 : h * 360.0;
}
}  // namespace

std::vector<int> ColorGroupBasic() {
    const std::vector<int>& all = ThemeColors();
    // A copy, so callers may reorder it without touching the shared table.
    return std::vector<int>(all.begin(), all.begin() + kBasicColorCount);
}

std::vector<int> ColorGroupByHue() {
    const std::vector<int>& all = ThemeColors();
    std::vector<int> group(all.begin() + kBasicColorCount, all.end());
    // Stable, so colours with equal hue, greys among them, keep their table order. Hue is
    // recomputed on each comparison.
    std::stable_sort(group.begin(), group.end(), [](int a, int b) { return Hue(a) < Hue(b); });
    return group;
}

QColor Lighter(const QColor& color) {
    // Moves each component a quarter of the way from white. E.g. 128 gives 255 - 0.25 x 127 =
    // 223.25, truncated to 223; 0 gives 191 and 255 stays 255.
    auto light = [](int c) { return int(std::trunc(255.0 - 0.25 * (255.0 - c))); };
    return QColor(light(color.red()), light(color.green()), light(color.blue()));
}

int CellInset(int theme) {
    // Themes 3 and 7 are the rows of kThemes with frame width 2.
    return theme == 3 || theme == 7 ? 2 : 0;
}

QColor ApplyStyleSelection(StyleSheet& sheet, int theme, int storedColor, int fontSetRow) {
    using namespace stylename;
    const FontSet fonts = FontSetRow(fontSetRow);
    // An out-of-range theme uses row 0 rather than reading past the table.
    const Theme& t = kThemes[theme >= 0 && theme < kThemeCount ? theme : 0];
    const QColor themeColor = StoredToColor(storedColor);
    const QColor white(255, 255, 255);
    const QColor light = Lighter(themeColor);
    auto color = [&](Role r) {
        switch (r) {
            case Role::Theme:
                return themeColor;
            case Role::White:
                return white;
            case Role::Light:
                return light;
        }
        // Reached only for a Role value outside the three enumerators.
        return themeColor;
    };
    auto setFont = [](Style& s, const QString& name, int points) {
        s.font.name = name;
        s.font.pixelSize = PointsToUnits(points);
    };

    // Each block changes only the members listed, so other members keep what the basic sheet or an
    // earlier selection set.
    if (Style* s = sheet.find(kTitle)) {
        s->font.color = themeColor;
        setFont(*s, fonts.titleFont, fonts.titleSize);
        s->font.bold = true;
    }
    if (Style* s = sheet.find(kSubtitle)) {
        s->font.color = themeColor;
        s->frame = Frame{FrameTop, themeColor, 1};
        // The subtitle takes the title's font face at the body size.
        setFont(*s, fonts.titleFont, fonts.bodySize);
        s->font.bold = false;
    }
    if (Style* s = sheet.find(kCaption)) {
        s->frame = Frame{t.captionFrame, color(t.captionFrameColor), t.frameWidth};
        s->fill = color(t.captionFill);
        s->font.color = color(t.captionFont);
        // Caption size stays at 9 points whatever the font set's body size is.
        setFont(*s, fonts.bodyFont, 9);
    }
    if (Style* s = sheet.find(kData)) {
        s->frame = Frame{t.dataFrame, color(t.dataFrameColor), t.frameWidth};
        // An invalid colour clears any fill an earlier selection left on data cells.
        s->fill = QColor();
        setFont(*s, fonts.bodyFont, fonts.bodySize);
        s->font.bold = false;
    }
    if (Style* s = sheet.find(kRowFrame)) {
        s->frame = Frame{t.rowFrame, themeColor, 1};
        s->fill = white;
    }
    if (Style* s = sheet.find(kHighlight))
        s->fill = color(t.highlight);
    if (Style* s = sheet.find(kSummary)) {
        s->frame = Frame{t.summaryFrame, color(t.summaryFrameColor), 1};
        s->fill = color(t.summaryFill);
        // Only the face changes; summary size comes from the sheet, 9 points in the basic sheet.
        s->font.name = fonts.bodyFont;
        s->font.bold = true;
    }
    if (Style* s = sheet.find(kGroupHeader))
        setFont(*s, fonts.bodyFont, fonts.bodySize);
    if (Style* s = sheet.find(kGroupFooter)) {
        setFont(*s, fonts.bodyFont, fonts.bodySize);
        s->frame = Frame{FrameTop, themeColor, 1};
    }
    if (Style* s = sheet.find(kFooter)) {
        setFont(*s, fonts.bodyFont, fonts.bodySize);
        s->font.bold = false;
    }
    // Read back from the sheet after the highlight fill was set above, so a sheet without that
    // style gives an invalid colour.
    return HighlightColor(sheet);
}

// Works on a copy, leaving `current` unchanged; `item` is stored as given, without range checks.
StyleNumbers WithGalleryItem(const StyleNumbers& current, StyleGallery gallery, int item) {
    StyleNumbers n = current;
    switch (gallery) {
        case StyleGallery::Theme:
            n.theme = item;
            break;
        case StyleGallery::Color:
            n.color = item;
            break;
        case StyleGallery::FontSet:
            n.fontSet = item;
            break;
    }
    return n;
}

bool GalleryPreviews(StyleGallery gallery, int hoveredItem, int currentTheme) {
    switch (gallery) {
        case StyleGallery::Theme:
            // A theme hover previews only when both the hovered and the current theme lie in rows
            // 0 to 3.
            return hoveredItem < 4 && currentTheme < 4;
        case StyleGallery::Color:
            return currentTheme < 4;
        case StyleGallery::FontSet:
            return true;
    }
    return false;
}

QColor HighlightColor(const StyleSheet& sheet) {
    const Style* s = sheet.find(stylename::kHighlight);
    return s ? s->fill : QColor();
}

}  // namespace orvel::print
