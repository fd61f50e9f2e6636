/*
 * SplitPart(text, n, sep) returns the n-th part between separators, counting from zero. When n is
 * past the last part it returns the last part, so a text with no separator comes back whole and a
 * trailing separator gives an empty part.
 */
#include <gtest/gtest.h>

#include "support/SplitPart.h"

using namespace orvel;

TEST(SplitPart, Parts) {
    struct Case {
        QString text;
        int n;
        QString expected;
    };
    const Case cases[] = {
        {"a|b|c", 0, "a"},
        {"a|b|c", 1, "b"},
        {"a|b|c", 2, "c"},
        {"a|b|c", 3, "c"},  // fewer parts: the part after the last separator
        {"a|b|c", 9, "c"},
        {"abc", 0, "abc"},
        {"abc", 4, "abc"},  // no separator: itself
        {"a||c", 1, ""},
        {"a|b|", 2, ""},
        {"a|b|", 7, ""},
        {"|x", 0, ""},
        {"", 0, ""},
        {"", 3, ""},
        {"Титул|Описание|1|0|2", 4, "2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitPart(c.text, c.n, QLatin1Char('|')), c.expected)
            << c.text.toStdString() << " part " << c.n;
}
