/*
 * Tests page settings: ApplyPageValues reads page attributes from a parsed RSchema element into a
 * Document's page and returns the printable width in pixels. ApplyPageSettings takes dialog
 * values, and PageAttributesOf turns a page back into them. Also covered are margins turning with
 * the orientation, the Russian property-panel texts, and the width warning sent through a
 * Messenger. Widths follow (paper width − left − right) in mm × 3.77953 px per mm, cut to an
 * integer.
 */
#include <gtest/gtest.h>

#include "AssemblyFixture.h"
#include "TestSupport.h"
#include "definitions/DefinitionXml.h"
#include "print/PageSettings.h"
#include "support/Messenger.h"

namespace orvel::print::testing {
namespace {

// Wraps the attributes in an RSchema element and parses it; a parse failure fails the test and
// yields an empty element.
XmlElement Root(const char* attributes) {
    const std::optional<XmlElement> root =
        ParseXmlDocument(QStringLiteral("<RSchema %1/>").arg(QString::fromLatin1(attributes)));
    EXPECT_TRUE(root.has_value());
    return root ? *root : XmlElement{};
}

TEST(Pages, StandardCodeReplacesStoredSize) {
    Document doc;
    // Code 9 sets 210 × 297 mm whatever width and height say; (210 − 10 − 10) × 3.77953 = 718.1,
    // cut to 718.
    EXPECT_EQ(ApplyPageValues(doc, Root(R"(size="9" width="100" height="100")")), 718);
    EXPECT_DOUBLE_EQ(doc.page.paperWidth(), 210);
    EXPECT_DOUBLE_EQ(doc.page.paperHeight(), 297);
    EXPECT_EQ(doc.page.paperSize(), 9);

    // Code 256 keeps the stored width and height.
    ApplyPageValues(doc, Root(R"(size="256" width="100" height="100")"));
    EXPECT_DOUBLE_EQ(doc.page.paperWidth(), 100);
    EXPECT_DOUBLE_EQ(doc.page.paperHeight(), 100);
    EXPECT_EQ(doc.page.paperSize(), 256);
}

TEST(Pages, LandscapeFromTypeAlone) {
    Document doc;
    // type 1 alone turns the default A4 page to landscape: (297 − 20) × 3.77953 = 1046.9, cut to
    // 1046.
    EXPECT_EQ(ApplyPageValues(doc, Root(R"(type="1")")), 1046);
    EXPECT_EQ(doc.page.orientation(), Orientation::Landscape);
    EXPECT_DOUBLE_EQ(doc.page.paperWidth(), 297);
    EXPECT_DOUBLE_EQ(doc.page.paperHeight(), 210);
    EXPECT_DOUBLE_EQ(doc.page.leftMargin, 10);

    Document fresh;
    EXPECT_EQ(ApplyLandscapeA4(fresh), 1046);
    EXPECT_DOUBLE_EQ(fresh.page.paperWidth(), 297);
    EXPECT_EQ(fresh.page.paperSize(), 9);
}

TEST(Pages, NoAttributesGiveA4PortraitDefaults) {
    Document doc;
    ApplyLandscapeA4(doc);
    // Missing attributes give A4 portrait again, even on a page that was landscape before.
    EXPECT_EQ(ApplyPageValues(doc, Root("")), 718);
    EXPECT_EQ(doc.page.orientation(), Orientation::Portrait);
    EXPECT_DOUBLE_EQ(doc.page.paperWidth(), 210);
}

TEST(Pages, MarginsTurnWithThePage) {
    Document doc;
    ApplyPageValues(doc, Root(R"(left="20" right="10" top="15" bottom="5")"));
    // Landscape moves each margin one place: left takes top's 15, top takes right's 10, right
    // takes bottom's 5, bottom takes left's 20.
    doc.page.setOrientation(Orientation::Landscape);
    EXPECT_DOUBLE_EQ(doc.page.leftMargin, 15);
    EXPECT_DOUBLE_EQ(doc.page.rightMargin, 5);
    EXPECT_DOUBLE_EQ(doc.page.topMargin, 10);
    EXPECT_DOUBLE_EQ(doc.page.bottomMargin, 20);
    // Turning back restores the margins as entered.
    doc.page.setOrientation(Orientation::Portrait);
    EXPECT_DOUBLE_EQ(doc.page.leftMargin, 20);
    EXPECT_DOUBLE_EQ(doc.page.bottomMargin, 5);
}

TEST(Pages, PrintableWidth) {
    Document doc;
    // (210 − 25 − 25) × 3.77953 = 604.7, cut to 604.
    EXPECT_EQ(ApplyPageValues(doc, Root(R"(left="25" right="25")")), 604);
    EXPECT_EQ(PrintableWidth(doc.page), 604);
    // Unreadable attributes keep their defaults.
    EXPECT_EQ(ApplyPageValues(doc, Root(R"(left="abc" size="x")")), 718);
    // Stored reals may use a comma.
    EXPECT_EQ(ApplyPageValues(doc, Root(R"(size="256" width="150,5" left="0" right="0")")),
              int(150.5 * 3.77953));
}

TEST(Pages, DialogValuesAndStoredForm) {
    Document doc;
    PageAttributes v;
    v.type = 1;
    v.size = 256;
    v.width = 297;
    v.height = 150;
    v.left = 15;
    v.right = 5;
    // 297 mm less 15 + 5 of margins leaves 277 mm, 1046.9 px, cut to 1046.
    EXPECT_EQ(ApplyPageSettings(doc, v), int((297 - 20) * 3.77953));
    EXPECT_EQ(PageAttributesOf(doc.page), v);
    // The stored form reads back to the same page.
    Document again;
    ApplyPageValues(again,
                    Root(R"(type="1" size="256" width="297" height="150" left="15" right="5")"));
    EXPECT_EQ(PageAttributesOf(again.page), v);
}

TEST(Pages, PropertiesPanelTexts) {
    Document doc;
    const auto rows = PageTexts(doc.page, QLocale(QLocale::Russian, QLocale::Russia));
    ASSERT_EQ(rows.size(), 8u);
    QStringList captions, values;
    for (const auto& [caption, value] : rows) {
        captions << caption;
        values << value;
    }
    EXPECT_EQ(captions.join('|'),
              "размер|ориентация|ширина, см|высота, см|левое поле|правое поле|верхнее поле|"
              "нижнее поле");
    // Centimetres: 210 mm prints as 21, 297 mm as 29,70 with the Russian decimal comma, and the 10
    // mm margins as 1.
    EXPECT_EQ(values.join('|'), "A4|книжная|21|29,70|1|1|1|1");
    doc.page.setOrientation(Orientation::Landscape);
    // The orientation word stays Russian under the C locale too.
    EXPECT_EQ(PageTexts(doc.page, QLocale::c())[1].second, "альбомная");
    // Millimetres are divided by ten with two decimals: 297 gives 29.70 and 7.5 gives 0.75.
    EXPECT_EQ(CentimetreText(297, QLocale::c()), "29.70");
    EXPECT_EQ(CentimetreText(7.5, QLocale::c()), "0.75");
}

TEST(Pages, WidthCheckWarnsOnlyWhenAskedAndTooWide) {
    RecordingMessenger messenger;
    // 720 is within 2 of 718 and gives no warning; with the check off, even 900 passes, and
    // nothing is sent.
    EXPECT_FALSE(WidthCheck(true, 720, 718, messenger));  // 718 after the 2 of the borders
    EXPECT_FALSE(WidthCheck(false, 900, 718, messenger));
    EXPECT_TRUE(messenger.messages().empty());
    // 721 goes past the allowance and sends one warning, whose caption, text and icon are checked
    // below.
    EXPECT_TRUE(WidthCheck(true, 721, 718, messenger));
    ASSERT_EQ(messenger.messages().size(), 1u);
    EXPECT_EQ(messenger.messages()[0].caption, "Внимание");
    EXPECT_EQ(messenger.messages()[0].text, kWidthWarning);
    EXPECT_EQ(messenger.messages()[0].icon, MessageIcon::Warning);
}

}  // namespace
}  // namespace orvel::print::testing
