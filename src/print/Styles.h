#pragma once

// The look of a printed report: the basic style sheet, the eight themes, the colour gallery, the
// sixteen font sets, and the selection (theme, colour, font set) that turns them into styles.

#include <QColor>
#include <QString>
#include <optional>
#include <vector>

#include "print/engine/Document.h"
#include "support/AppSettings.h"

namespace orvel::print {

// The style names memos refer to.
namespace stylename {
inline const QString kTitle = QStringLiteral("title");
inline const QString kSubtitle = QStringLiteral("subtitle");
inline const QString kCaption = QStringLiteral("caption");
inline const QString kData = QStringLiteral("data");
inline const QString kHighlight = QStringLiteral("highlight");
inline const QString kRowFrame = QStringLiteral("hlframe");
inline const QString kGroupHeader = QStringLiteral("groupheader");
inline const QString kGroupFooter = QStringLiteral("groupfooter");
inline const QString kSummary = QStringLiteral("summary");
inline const QString kFooter = QStringLiteral("footer");
}  // namespace stylename

inline constexpr int kThemeCount = 8;

// The sheet "basic" with its ten styles, black fonts, no fill and no frame. Never fails here; the
// optional keeps the window's "no style sheet" state expressible.
std::optional<StyleSheet> CreateBasicStyleSheet();

// The sixteen font set rows ("name;title font,size;body font,size").
const std::vector<QString>& FontSets();

struct FontSet {
    QString caption;
    QString titleFont;
    int titleSize = 18;
    QString bodyFont;
    int bodySize = 9;
};
// The parsed row; rows outside 0..15 give row 0.
FontSet FontSetRow(int row);

// A stored colour (0x00BBGGRR, red in the low byte) as a colour, and back.
QColor StoredToColor(int stored);
int ColorToStored(const QColor& color);

// The 98 colours of the colour gallery as stored values, in table order.
const std::vector<int>& ThemeColors();
// The gallery's two groups: the first 14 in table order, the other 84 by increasing hue.
std::vector<int> ColorGroupBasic();
std::vector<int> ColorGroupByHue();

// Each component c becomes 255 - 0.25 x (255 - c), truncated.
QColor Lighter(const QColor& color);

// The inner inset of footer, summary and group cells: 2 for the themes with double frames.
int CellInset(int theme);

// Sets every style the sheet holds as the theme, colour (stored form) and font set say; styles the
// sheet lacks are skipped. Returns the alternate-row colour (the "highlight" style's fill).
QColor ApplyStyleSelection(StyleSheet& sheet, int theme, int storedColor, int fontSetRow);

// The three galleries of the style bar, by the number their choice handler answers with.
enum class StyleGallery { Theme = 0, Color = 1, FontSet = 2 };

// The selection with one member replaced by a gallery's item (theme or font set number, colour).
StyleNumbers WithGalleryItem(const StyleNumbers& current, StyleGallery gallery, int item);

// Whether hovering an item previews it: themes only among the first four (the hovered and the
// current one), colours only while the current theme is one of the first four, fonts always.
bool GalleryPreviews(StyleGallery gallery, int hoveredItem, int currentTheme);

// The alternate-row colour a sheet gives: the "highlight" style's fill, invalid without one.
QColor HighlightColor(const StyleSheet& sheet);

}  // namespace orvel::print
