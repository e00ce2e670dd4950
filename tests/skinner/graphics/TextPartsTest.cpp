#include "skinner/graphics/TextParts.h"

#include <gtest/gtest.h>

using skinner::kept_parts;
using skinner::TextKeep;

// A cut never halves a surrogate pair; a lone surrogate (a file name's byte
// that is not UTF-8, drawn as U+FFFD) is a character of its own.
TEST(TextParts, ACutKeepsPairsWholeAndLoneSurrogatesAsCharacters)
{
    struct Case {
        std::u16string text;
        std::size_t n;
        TextKeep keep;
        std::u16string head, tail;
    } cases[] = {
        { u"abcdef", 3, TextKeep::start, u"abc", u"" },
        { u"abcdef", 3, TextKeep::end, u"", u"def" },
        { u"abcdef", 3, TextKeep::both_ends, u"ab", u"f" },
        { u"ab\U0001F3B5cd", 3, TextKeep::start, u"ab", u"" },
        { u"ab\U0001F3B5cd", 3, TextKeep::end, u"", u"cd" },
        { u"xy\xDCFFxy", 3, TextKeep::start, u"xy\xDCFF", u"" },
        { u"xy\xDCFFxy", 3, TextKeep::end, u"", u"\xDCFFxy" },
        { u"x\xDCFF\xDCFEx", 4, TextKeep::both_ends, u"x\xDCFF", u"\xDCFEx" },
        { u"\xDCFF", 1, TextKeep::end, u"", u"\xDCFF" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.size() * 100 + c.n);
        const auto parts = kept_parts(c.text, c.n, c.keep);
        EXPECT_EQ(parts.head, c.head);
        EXPECT_EQ(parts.tail, c.tail);
    }
}
