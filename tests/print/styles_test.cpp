/*
 * Checks the report style sheets: the basic sheet's ten named styles, how ApplyStyleSelection
 * rewrites fills, frames, font colours and faces from a theme number, a stored colour and a
 * font-set number, and the colour and font galleries these choices come from. Applied starts each
 * case from a fresh basic sheet, so one selection never carries into the next. Colours are kept as
 * stored integers and turned into QColor by StoredToColor and back by ColorToStored.
 */
#include <gtest/gtest.h>

#include <set>

#include "TestSupport.h"
#include "print/Styles.h"

namespace orvel::print {
namespace {

// The basic sheet is copied before the selection is applied, so every call starts from the same
// defaults.
StyleSheet Applied(int theme, int color, int fontSet) {
    StyleSheet sheet = *CreateBasicStyleSheet();
    ApplyStyleSelection(sheet, theme, color, fontSet);
    return sheet;
}

// The basic sheet is named "basic" and holds ten styles in a fixed order. Its title is 18 points
// and bold, data is not bold, and caption has neither a fill nor any framed side.
TEST(Styles, BasicSheet) {
    const std::optional<StyleSheet> sheet = CreateBasicStyleSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->name, "basic");
    QStringList names;
    for (const Style& s : sheet->styles)
        names << s.name;
    EXPECT_EQ(
        names.join(','),
        "title,subtitle,caption,data,highlight,hlframe,groupheader,groupfooter,summary,footer");
    // Font sizes are kept in units that PointsToUnits converts from points, so sizes are compared
    // through it rather than as raw numbers.
    EXPECT_DOUBLE_EQ(sheet->find("title")->font.pixelSize, PointsToUnits(18));
    EXPECT_TRUE(sheet->find("title")->font.bold);
    EXPECT_FALSE(sheet->find("data")->font.bold);
    EXPECT_FALSE(sheet->find("caption")->fill.isValid());
    EXPECT_EQ(sheet->find("caption")->frame.sides, 0);
}

TEST(Styles, ThemeTwoWithColour) {
    const int stored = 0x4D50C0;  // red C0, green 50, blue 4D
    // StoredToColor reads red from the lowest byte and blue from the highest, so 0x4D50C0 gives
    // red 0xC0, green 0x50 and blue 0x4D.
    const QColor c = StoredToColor(stored);
    EXPECT_EQ(c, QColor(0xC0, 0x50, 0x4D));
    // With theme 2 the colour fills the caption, which gets white text and all four sides framed.
    // Data rows are framed top and bottom only. hlframe draws its left and right sides in the
    // colour over a white fill, and HighlightColor reports that white fill.
    const StyleSheet s = Applied(2, stored, 2);
    const Style* caption = s.find("caption");
    EXPECT_EQ(caption->fill, c);
    EXPECT_EQ(caption->font.color, QColor(Qt::white));
    EXPECT_EQ(caption->frame.sides, FrameAll);
    EXPECT_EQ(s.find("data")->frame.sides, FrameTop | FrameBottom);
    EXPECT_FALSE(s.find("data")->fill.isValid());
    EXPECT_EQ(s.find("hlframe")->frame.sides, FrameLeft | FrameRight);
    EXPECT_EQ(s.find("hlframe")->frame.color, c);
    EXPECT_EQ(s.find("hlframe")->fill, QColor(Qt::white));
    EXPECT_EQ(HighlightColor(s), QColor(Qt::white));
    EXPECT_EQ(s.find("title")->font.color, c);
    EXPECT_EQ(s.find("groupfooter")->frame.sides, FrameTop);
    EXPECT_EQ(s.find("subtitle")->frame.color, c);
}

TEST(Styles, LighterThemesFillRowsAndSummary) {
    // Lighter moves each channel three quarters of the way toward 255, rounded down: 0 becomes 191
    // (0xBF), 128 becomes 128 + 95 = 223, and 255 stays.
    EXPECT_EQ(Lighter(Qt::black), QColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(Lighter(QColor(255, 0, 128)), QColor(255, 0xBF, 223));
    // Theme 4 with black fills both the highlight and the summary with the lightened black. Theme
    // 6 frames the summary in white instead.
    const StyleSheet s = Applied(4, 0, 0);
    EXPECT_EQ(HighlightColor(s), QColor(0xBF, 0xBF, 0xBF));
    EXPECT_EQ(s.find("summary")->fill, QColor(0xBF, 0xBF, 0xBF));
    const StyleSheet six = Applied(6, 0, 0);
    EXPECT_EQ(six.find("summary")->frame.color, QColor(Qt::white));
}

TEST(Styles, DoubleFramedThemes) {
    // Every theme from 0 to kThemeCount - 1 is checked. Only themes 3 and 7 have a cell inset of 2
    // and frames 2 wide on caption and data, with the caption framed left and right in white; all
    // other themes have no inset and frames 1 wide.
    for (int theme = 0; theme < kThemeCount; ++theme) {
        const StyleSheet s = Applied(theme, 0x123456, 0);
        const bool wide = theme == 3 || theme == 7;
        EXPECT_EQ(CellInset(theme), wide ? 2 : 0);
        EXPECT_DOUBLE_EQ(s.find("caption")->frame.width, wide ? 2 : 1);
        EXPECT_DOUBLE_EQ(s.find("data")->frame.width, wide ? 2 : 1);
        if (wide) {
            EXPECT_EQ(s.find("caption")->frame.sides, FrameLeft | FrameRight);
            EXPECT_EQ(s.find("caption")->frame.color, QColor(Qt::white));
        }
    }
}

TEST(Styles, FontSets) {
    // There are sixteen font sets. Set 4 splits the faces: title and subtitle keep one face, while
    // data and caption take another. Sizes differ per style: title 18 points and bold, caption and
    // summary 9, data and subtitle 8.
    ASSERT_EQ(FontSets().size(), 16u);
    const StyleSheet tahoma = Applied(0, 0, 4);
    EXPECT_EQ(tahoma.find("title")->font.name, "Arial");
    EXPECT_DOUBLE_EQ(tahoma.find("title")->font.pixelSize, PointsToUnits(18));
    EXPECT_TRUE(tahoma.find("title")->font.bold);
    EXPECT_EQ(tahoma.find("data")->font.name, "Tahoma");
    EXPECT_DOUBLE_EQ(tahoma.find("data")->font.pixelSize, PointsToUnits(8));
    EXPECT_DOUBLE_EQ(tahoma.find("caption")->font.pixelSize, PointsToUnits(9));
    EXPECT_EQ(tahoma.find("caption")->font.name, "Tahoma");
    EXPECT_EQ(tahoma.find("subtitle")->font.name, "Arial");
    EXPECT_DOUBLE_EQ(tahoma.find("subtitle")->font.pixelSize, PointsToUnits(8));
    EXPECT_DOUBLE_EQ(tahoma.find("summary")->font.pixelSize, PointsToUnits(9));

    // A row's fields give the set's caption, title face, body face and body size. Row 15 is the
    // last of the sixteen.
    const FontSet calibri = FontSetRow(0);  // trailing ";"
    EXPECT_EQ(calibri.caption, "Calibri");
    EXPECT_EQ(calibri.titleFont, "Cambria");
    EXPECT_EQ(calibri.bodyFont, "Calibri");
    EXPECT_EQ(calibri.bodySize, 10);
    EXPECT_EQ(FontSetRow(15).bodyFont, "DejaVu Sans Condensed");
}

// Applying to a sheet that has only "data" adds no styles. Because hlframe is absent,
// HighlightColor returns an invalid colour.
TEST(Styles, MissingStylesAreSkipped) {
    StyleSheet partial;
    partial.styles.push_back(Style{QStringLiteral("data"), {}, {}, {}});
    ApplyStyleSelection(partial, 4, 0, 2);
    EXPECT_EQ(partial.styles.size(), 1);
    EXPECT_FALSE(HighlightColor(partial).isValid());
}

TEST(Styles, ColourGallery) {
    // The gallery holds 98 distinct colours. The first 14 form the basic group in table order. The
    // remaining 84 form the hue group, whose HSV hue never decreases from one entry to the next
    // and which holds exactly the table's entries from index 14 on.
    ASSERT_EQ(ThemeColors().size(), 98u);
    EXPECT_EQ(std::set<int>(ThemeColors().begin(), ThemeColors().end()).size(), 98u);
    const std::vector<int> basic = ColorGroupBasic();
    ASSERT_EQ(basic.size(), 14u);
    EXPECT_EQ(basic.front(), 0x000000);
    EXPECT_EQ(basic.back(), 0x4696F7);
    const std::vector<int> byHue = ColorGroupByHue();
    ASSERT_EQ(byHue.size(), 84u);
    for (size_t i = 1; i < byHue.size(); ++i)
        EXPECT_LE(StoredToColor(byHue[i - 1]).hsvHueF(), StoredToColor(byHue[i]).hsvHueF());
    EXPECT_EQ(std::set<int>(byHue.begin(), byHue.end()),
              std::set<int>(ThemeColors().begin() + 14, ThemeColors().end()));
    EXPECT_EQ(ColorToStored(StoredToColor(0x4D50C0)), 0x4D50C0);
}

TEST(Styles, GalleryPreviewRules) {
    EXPECT_FALSE(GalleryPreviews(StyleGallery::Theme, 5, 1));
    EXPECT_FALSE(GalleryPreviews(StyleGallery::Theme, 2, 6));
    EXPECT_TRUE(GalleryPreviews(StyleGallery::Theme, 3, 0));
    EXPECT_TRUE(GalleryPreviews(StyleGallery::Color, 0xFFFFFF, 3));
    EXPECT_FALSE(GalleryPreviews(StyleGallery::Color, 0, 4));
    EXPECT_TRUE(GalleryPreviews(StyleGallery::FontSet, 15, 7));
    // WithGalleryItem replaces only the field of the chosen gallery in the theme, colour and
    // font-set triple, and leaves the other two unchanged.
    const StyleNumbers n{1, 2, 3};
    EXPECT_EQ(WithGalleryItem(n, StyleGallery::Theme, 6), (StyleNumbers{6, 2, 3}));
    EXPECT_EQ(WithGalleryItem(n, StyleGallery::Color, 0x4D50C0), (StyleNumbers{1, 0x4D50C0, 3}));
    EXPECT_EQ(WithGalleryItem(n, StyleGallery::FontSet, 9), (StyleNumbers{1, 2, 9}));
}

}  // namespace
}  // namespace orvel::print
