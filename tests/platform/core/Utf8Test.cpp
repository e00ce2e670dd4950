#include "platform/core/Utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, RoundTripsEveryPlane)
{
    const std::u16string text = u"a\u00e9\u20ac\U0001F3B5z";
    const std::string utf8 = platform::to_utf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x8E\xB5z");
    EXPECT_EQ(platform::from_utf8(utf8), text);
    EXPECT_EQ(platform::to_valid_utf8(text), utf8);
    EXPECT_EQ(platform::to_valid_utf16(text), text);
    EXPECT_TRUE(platform::is_valid_utf16(text));
}

// A name on disk is bytes: each one that is no part of well-formed UTF-8 is
// kept as U+DC80 + byte and goes back to the system as that byte, while text
// for other programs shows U+FFFD in its place.
TEST(Utf8, BytesThatAreNotUtf8ComeBackAsTheyWereAndShowAsReplacementCharacters)
{
    struct Case {
        std::string bytes;
        std::u16string text;
        std::u16string shown;
    } cases[] = {
        { "bad\xFFname.wav", u"bad\xDCFFname.wav", u"bad\uFFFDname.wav" }, // Latin-1 y with diaeresis
        { "caf\xE9", u"caf\xDCE9", u"caf\uFFFD" }, // a lead byte at the end
        { "a\xC3", u"a\xDCC3", u"a\uFFFD" }, // truncated sequence
        { "\xC0\x80", u"\xDCC0\xDC80", u"\uFFFD\uFFFD" }, // overlong zero
        { "\xED\xB3\xBF", u"\xDCED\xDCB3\xDCBF", u"\uFFFD\uFFFD\uFFFD" }, // an encoded surrogate
        { "\x80\xC3\xA9", u"\xDC80\u00e9", u"\uFFFD\u00e9" }, // a stray continuation
        { "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80", u"\uFFFD\uFFFD\uFFFD\uFFFD" }, // past U+10FFFF
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const std::u16string text = platform::from_utf8(c.bytes);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(platform::to_utf8(text), c.bytes);
        EXPECT_FALSE(platform::is_valid_utf16(text));
        EXPECT_EQ(platform::to_valid_utf16(text), c.shown);
        EXPECT_EQ(platform::to_valid_utf8(text), platform::to_utf8(c.shown));
        EXPECT_TRUE(platform::is_utf8(platform::to_valid_utf8(text)));
    }
}

TEST(Utf8, EveryByteSurvivesTheRoundTrip)
{
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(platform::to_utf8(platform::from_utf8(bytes)), bytes);
}

// Surrogates that stand for no byte have nothing to go back to.
TEST(Utf8, OtherUnpairedSurrogatesBecomeReplacementCharacters)
{
    for (char16_t unit :
        { char16_t(0xD800), char16_t(0xDBFF), char16_t(0xDC00), char16_t(0xDC7F), char16_t(0xDFFF) }) {
        SCOPED_TRACE(int(unit));
        const std::u16string text(1, unit);
        EXPECT_EQ(platform::to_utf8(text), "\xEF\xBF\xBD");
        EXPECT_EQ(platform::to_valid_utf8(text), "\xEF\xBF\xBD");
        EXPECT_EQ(platform::to_valid_utf16(text), u"\uFFFD");
    }
    EXPECT_EQ(platform::to_valid_utf16(u"\xD800x\xDCFF"), u"\uFFFDx\uFFFD");
}
