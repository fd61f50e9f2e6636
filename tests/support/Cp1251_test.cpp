/*
 * Checks the Windows-1251 conversion both ways: each of the 256 bytes decodes to a character of
 * its own and encodes back to the same byte. Chosen letters and symbols map to their expected
 * characters, and a character outside the code page encodes as a single question mark.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "support/Cp1251.h"

using namespace orvel;

TEST(Cp1251, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    // Decoding must give exactly one character per byte, or the round trip and the distinctness
    // check below would not hold.
    const QString text = DecodeCp1251(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(EncodeCp1251(text), all);
    // Distinct bytes decode to distinct characters.
    QSet<QChar> seen(text.begin(), text.end());
    EXPECT_EQ(seen.size(), 256);
}

TEST(Cp1251, KnownCharacters) {
    struct Case {
        unsigned char byte;
        char16_t ch;
    };
    const Case cases[] = {{0xC0, u'А'},      {0xFF, u'я'}, {0xA8, u'Ё'}, {0xB8, u'ё'},
                          {0xB9, u'№'},      {0x88, u'€'}, {0x96, u'–'}, {0xAB, u'«'},
                          {0xA0, u'\u00A0'}, {0x41, u'A'}};
    for (const Case& c : cases) {
        // Each case is checked in both directions with a single byte, so a mapping that works only
        // one way still fails.
        const QByteArray one(1, static_cast<char>(c.byte));
        EXPECT_EQ(DecodeCp1251(one), QString(QChar(c.ch))) << int(c.byte);
        EXPECT_EQ(EncodeCp1251(QString(QChar(c.ch))), one) << int(c.byte);
    }
    EXPECT_EQ(DecodeCp1251(QByteArray("\xCE\xCE\xCE \xD0\xCE\xCC\xC0\xD8\xCA\xC0")),
              QStringLiteral("ООО РОМАШКА"));
}

TEST(Cp1251, CharactersWithoutByteBecomeQuestionMarks) {
    EXPECT_EQ(EncodeCp1251(QStringLiteral("a\u4E2Db")), QByteArray("a?b"));
    EXPECT_EQ(EncodeCp1251(QStringLiteral("\u00E9")), QByteArray("?"));  // é is not in the page
    // A character outside the basic plane is one character, so one "?".
    EXPECT_EQ(EncodeCp1251(QString::fromUcs4(U"x\U0001F600y")), QByteArray("x?y"));
}
