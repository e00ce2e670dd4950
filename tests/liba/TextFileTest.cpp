#include "liba/TextFile.h"

#include "os/File.h"
#include "platform/core/Utf8.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

std::u16string read_text(const std::string& bytes, std::uint64_t max = UINT64_MAX, std::uint64_t start = 0)
{
    test::TempDir dir;
    os::File file(platform::from_utf8(dir.write("t", bytes)), os::File::Mode::read);
    file.seek(start);
    return liba::read_text_file(file, max);
}

}

TEST(ReadTextFile, MarkAndLength)
{
    struct {
        std::string bytes;
        std::u16string text;
    } cases[] = {
        // clang-format off
        { std::string("\xFF\xFE" "a\0\x16\x04", 6), u"a\u0416" },  // UTF-16LE, mark dropped
        { std::string("\xFF\xFE" "a\0\x16", 5),                     // odd length: 8-bit
            std::u16string(u"\u00FF\u00FE" "a\u0000\u0016", 5) },
        { "caf\xE9", u"caf\u00E9" },                                 // no mark: ANSI
        { "my s\xC3\xB3ng \xC3\xB1.mp3", u"my s\u00F3ng \u00F1.mp3" },   // well-formed UTF-8
        { "\xEF\xBB\xBF#EXTM3U", u"#EXTM3U" },                       // UTF-8, mark dropped
        { "\xE2\x82\xAC \xF0\x9F\x8E\xB5", u"\u20AC \U0001F3B5" },       // three and four bytes
        { "s\xF3ng \xC3\xB1", u"s\u00F3ng \u00C3\u00B1" },               // one bad byte: all ANSI
        { "\xC3\xB3\xC3", u"\u00C3\u00B3\u00C3" },                      // cut at the file's end: ANSI
        { "\xC0\xAF", u"\u00C0\u00AF" },                                // overlong: ANSI
        { "\xED\xA0\x80", u"\u00ED\u00A0\u20AC" },                       // a surrogate: ANSI
        // Each line decided on its own, CR and LF kept: a list written by two programs.
        { "\xFF.wav\n\xC3\xA9.wav\r\n", u"\u00FF.wav\n\u00E9.wav\r\n" },
        { "\xC3\xB3\r\xE9\n\rok", u"\u00F3\r\u00E9\n\rok" },
        { "\xEF\xBB\xBF" "a\n\xE9", u"a\n\u00E9" },                 // the mark of a UTF-8 first line
        { "\xE9\n\xEF\xBB\xBF" "a", u"\u00E9\n\uFEFF" "a" },          // a mark later is a character
        { "\xFF\xFE", u"" },
        { "\xFF", u"\u00FF" },
        { "", u"" },
        // clang-format on
    };

    for (const auto& c : cases)
        EXPECT_EQ(read_text(c.bytes), c.text);
}

TEST(ReadTextFile, LimitAndPosition)
{
    // The limit decides the length, and with it whether the mark counts.
    EXPECT_EQ(read_text(std::string("\xFF\xFEx\0y\0", 6), 4), u"x");
    EXPECT_EQ(read_text(std::string("\xFF\xFEx\0y\0", 6), 3), u"\u00FF\u00FEx");
    EXPECT_EQ(read_text("skip this", UINT64_MAX, 5), u"this");
    // A UTF-8 sequence that the limit cuts short leaves the text UTF-8.
    EXPECT_EQ(read_text("\xC3\xB3\xC3\xB1", 3).substr(0, 1), u"\u00F3");
    EXPECT_EQ(read_text("\xEF\xBB\xBF#EXTM3U\n\xE2\x82\xAC", 12).substr(0, 8), u"#EXTM3U\n");
    // Only the last line may end inside a sequence.
    EXPECT_EQ(read_text("\xC3\n\xC3\xB3\xC3\xB1", 5).substr(0, 3), u"\u00C3\n\u00F3");
    EXPECT_EQ(read_text("abc", UINT64_MAX, 10), u"");
}

TEST(ReadTextFile, FailedFileGivesEmptyText)
{
    test::TempDir dir;
    os::File file(platform::from_utf8(dir.file("missing")), os::File::Mode::read);
    EXPECT_EQ(liba::read_text_file(file), u"");
}

// A long line is read in pieces: the pieces join to the same text wherever a piece ends
// (inside a three-byte sequence, or in a line of the code page), and give_way is asked between
// them, so that a close stops a line of many megabytes.
TEST(ReadTextFile, ALongLineReadsInPiecesThatGiveWay)
{
    std::string euros, ansi;
    std::u16string euros_text, ansi_text;
    for (int i = 0; i < 100'000; ++i) {
        euros += "\xE2\x82\xAC";
        euros_text += u'\u20AC';
        ansi += "\xE9";
        ansi_text += u'\u00E9';
    }
    const std::string bytes = "a\n" + euros + "\n" + ansi;
    const std::u16string expected = u"a\n" + euros_text + u"\n" + ansi_text;
    test::TempDir dir;
    os::File file(platform::from_utf8(dir.write("long", bytes)), os::File::Mode::read);

    std::size_t asked = 0;
    const platform::GiveWay never = [&asked] { return ++asked, false; };
    const std::optional<std::u16string> whole = liba::read_text_file(file, UINT64_MAX, never);
    ASSERT_TRUE(whole);
    EXPECT_TRUE(*whole == expected) << "the pieces join to the text read at once";
    EXPECT_TRUE(read_text(bytes) == expected);
    // Each long line's check and its conversion, piece by piece.
    EXPECT_GE(asked, 2 * (euros.size() + ansi.size()) / (1 << 16) - 4);

    ASSERT_TRUE(file.seek(0));
    std::size_t until_stop = 0;
    const platform::GiveWay stop_at_third = [&until_stop] { return ++until_stop == 3; };
    EXPECT_FALSE(liba::read_text_file(file, UINT64_MAX, stop_at_third)) << "stopped inside the long line";
    EXPECT_EQ(until_stop, 3u);
}
