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

// Shortening a text measures pieces of it that grow with what fits in the box: a text a
// thousand times as long costs the same measurements, so a name of many megabytes cannot hold
// the window. Every unit 10 pixels wide in a box of 200.
TEST(TextParts, ShorteningMeasuresWhatFitsNotTheWholeText)
{
    const auto units_measured = [](std::size_t length, skinner::TextKeep keep, std::u16string& shown) {
        std::size_t units = 0;
        const skinner::TextWidth measure = [&units](std::u16string_view piece) {
            units += piece.size();
            return std::int32_t(piece.size() * 10);
        };
        shown = skinner::shortened_text(std::u16string(length, u'x'), 200, keep, measure);
        return units;
    };
    const struct {
        TextKeep keep;
        std::u16string shown;
    } cases[] = {
        { TextKeep::start, u"xxxxxxxxxxxxxxxxxx\u2026" },
        { TextKeep::end, u"\u2026xxxxxxxxxxxxxxxxxx" },
        { TextKeep::both_ends, u"xxxxxxxxx\u2026xxxxxxxxx" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.keep));
        std::u16string short_shown, long_shown;
        const std::size_t short_cost = units_measured(1'000, c.keep, short_shown);
        const std::size_t long_cost = units_measured(1'000'000, c.keep, long_shown);
        EXPECT_EQ(short_shown, c.shown);
        EXPECT_EQ(long_shown, c.shown);
        EXPECT_EQ(long_cost, short_cost);
    }
}
