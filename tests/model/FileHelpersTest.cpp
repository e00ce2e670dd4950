/*
 * Checks the file-name and text helpers against fixed tables of inputs and expected results. The
 * unique-name tests create empty files in a fresh temporary folder and expect the first number
 * that is free for that exact extension. The recording-name tests run under a fixture that puts a
 * fixed clock in the clock slot, so every expected name carries the same date and time.
 */
#include "model/FileHelpers.h"

#include "liba/Conversion.h"
#include "platform/core/Clock.h"
#include "platform/core/Utf8.h"
#include "tests/support/TempDir.h"

#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <limits>
#include <unistd.h>

namespace {

// Converts the UTF-8 paths that TempDir gives into the UTF-16 strings the helpers take.
std::u16string wide(const std::string& text)
{
    return platform::from_utf8(text);
}

void touch(const test::TempDir& dir, const std::string& name)
{
    // Creates an empty file with mode 0644. A failed ASSERT here returns only from this helper,
    // not from the calling test.
    int fd = ::creat(dir.file(name).c_str(), 0644);
    ASSERT_GE(fd, 0) << name;
    ::close(fd);
}

}

TEST(SoundFiles, ByLoweredExtension)
{
    struct Case {
        const char16_t* path;
        const char16_t* extension;
        bool sound;
    };

    // A dot counts only in the last path component, so "/music.mp3/track" has no extension. A
    // backslash also separates components, as the last row shows.
    const Case cases[] = {
        { u"a.MP3", u"mp3", true },
        { u"/x/b.Wav", u"wav", true },
        { u"c.ogg", u"ogg", true },
        { u"d.wma", u"wma", true },
        { u"e.MPC", u"mpc", true },
        { u"list.m3u", u"m3u", false },
        { u"noext", u"", false },
        { u"/music.mp3/track", u"", false },
        { u"\\card\\memo.WAV", u"wav", true },
    };
    for (const Case& c : cases) {
        // to_narrow only labels the row that failed.
        EXPECT_EQ(get_lower_extension(c.path), c.extension) << liba::to_narrow(c.path);
        EXPECT_EQ(is_supported_sound_file(c.path), c.sound) << liba::to_narrow(c.path);
    }
}

TEST(BookmarkFileName, KeepsTheWholeName)
{
    EXPECT_EQ(bookmark_file_name(u"/rec/memo.wav"), u"/rec/memo.wav.bm");
}

TEST(TwoDigitText, PadsOrKeepsTheLastTwo)
{
    // Values from 0 to 9 get a leading zero, and larger ones keep their last two digits (2007
    // gives "07"). -5 stays "-5", while -123 gives "23".
    const std::pair<int, const char16_t*> cases[] = {
        { 7, u"07" },
        { 42, u"42" },
        { 2007, u"07" },
        { 123, u"23" },
        { 0, u"00" },
        { -5, u"-5" },
        { -123, u"23" },
    };
    for (auto [value, text] : cases)
        EXPECT_EQ(two_digit_text(value), text) << value;
}

TEST(ReplaceAll, ScansOnAfterEachReplacement)
{
    // Inserted text is not scanned again: the "%src%" that the replacement brings back stays, and
    // the call ends. An empty pattern leaves the text unchanged.
    EXPECT_EQ(replace_all(u"a%src%b", u"%src%", u"x%src%y"), u"ax%src%yb");
    EXPECT_EQ(replace_all(u"aaa", u"a", u"bb"), u"bbbbbb");
    EXPECT_EQ(replace_all(u"abcabc", u"bc", u""), u"aa");
    EXPECT_EQ(replace_all(u"none", u"x", u"y"), u"none");
    EXPECT_EQ(replace_all(u"text", u"", u"y"), u"text");
}

TEST(FileSizeToText, BytesKilobytesAndMegabytes)
{
    constexpr std::int64_t mega = 1048576;
    // Below 1024 the size is shown in bytes, and below 1048576 in whole kilobytes, truncated
    // (1048575 gives "1023K"). Above that it is shown in megabytes with one truncated decimal
    // after a comma (2*mega-1 gives "1,9M"). Zero gives an empty string.
    const std::pair<std::int64_t, const char16_t*> cases[] = {
        { 0, u"" },
        { 1, u"1B" },
        { 512, u"512B" },
        { 1023, u"1023B" },
        { 1024, u"1K" },
        { 1048575, u"1023K" },
        { mega, u"1,0M" },
        { mega + mega / 2, u"1,5M" },
        { 2 * mega - 1, u"1,9M" },
        // Beyond 32 bits.
        { 4 * 1024 * mega + 3 * mega / 4, u"4096,7M" },
        { 5 * 1024 * mega, u"5120,0M" },
        { std::numeric_limits<std::int64_t>::max(), u"8796093022207,9M" },
    };
    for (auto [size, text] : cases)
        EXPECT_EQ(file_size_to_text(size), text) << size;
}

TEST(FormatDuration, HoursMinutesSeconds)
{
    // Fractions of a second are dropped (3725.9 gives 01:02:05), and hours past 99 wrap (360061
    // gives 00:01:01). NaN gives all zeros.
    const std::pair<double, const char16_t*> cases[] = {
        { 0, u"00:00:00" },
        { 3725.9, u"01:02:05" },
        { 59.999, u"00:00:59" },
        { 359999, u"99:59:59" },
        { 360000 + 61, u"00:01:01" },
        { std::nan(""), u"00:00:00" },
    };
    for (auto [seconds, text] : cases)
        EXPECT_EQ(format_duration(seconds), text) << seconds;
    // Far out of range: some text, no undefined conversion.
    EXPECT_EQ(format_duration(1e300).size(), 8u);
    EXPECT_FALSE(format_duration(-1e300).empty());
}

TEST(FormatDateTime, TimeThenMonthDayYear)
{
    liba::DateTime time;
    ASSERT_TRUE(time.set_date(2007, 3, 5));
    ASSERT_TRUE(time.set_time(14, 30, 5));
    // The time comes first, then a comma, two spaces, and month/day/two-digit year.
    EXPECT_EQ(format_date_time(time), u"14:30,  03/05/07");
}

TEST(OpenFileFilters, AllSoundsThenEachType)
{
    const std::vector<FileType> types = make_open_file_filters();
    // One combined entry for all sound types comes first, then one entry per extension, in the
    // same order.
    ASSERT_EQ(types.size(), 6u);
    EXPECT_EQ(types[0].label, u"Sound Files(*.mp3,*.wav,*.ogg,*.wma,*.mpc)");
    EXPECT_EQ(types[0].extensions, (std::vector<std::u16string> { u"mp3", u"wav", u"ogg", u"wma", u"mpc" }));
    const std::pair<const char16_t*, const char16_t*> singles[] = {
        { u"Mp3 files (*.mp3)", u"mp3" },
        { u"Wav files (*.wav)", u"wav" },
        { u"Ogg files (*.ogg)", u"ogg" },
        { u"Wma files (*.wma)", u"wma" },
        { u"Musepack files (*.mpc)", u"mpc" },
    };
    for (std::size_t i = 0; i < std::size(singles); ++i) {
        EXPECT_EQ(types[i + 1].label, singles[i].first);
        EXPECT_EQ(types[i + 1].extensions, std::vector<std::u16string> { singles[i].second });
    }
}

TEST(UniqueFileName, FirstFreeNumberForThatExtension)
{
    test::TempDir dir;
    const std::u16string folder = wide(dir.path());
    // In an empty folder the first number is 1. The path form joins the folder with "/" and does
    // not double a trailing backslash (next lines).
    EXPECT_EQ(unique_file_name(folder, u"Memo", u"wav"), u"Memo1");
    EXPECT_EQ(unique_file_path(folder, u"Memo", u"mp3"), folder + u"/Memo1.mp3");
    EXPECT_EQ(unique_file_path(folder + u"\\", u"Memo", u"mp3"), folder + u"/Memo1.mp3");

    touch(dir, "Memo1.wav");
    touch(dir, "Memo2.wav");
    touch(dir, "Memo1.mp3");
    touch(dir, "Memo4.wav");
    // Only names with the asked extension count: Memo3.wav is free although Memo4.wav exists, and
    // for mp3 only Memo1 is taken.
    EXPECT_EQ(unique_file_name(folder, u"Memo", u"wav"), u"Memo3");
    EXPECT_EQ(unique_file_name(folder, u"Memo", u"mp3"), u"Memo2");
    touch(dir, "Memo3.wav");
    EXPECT_EQ(unique_file_name(folder, u"Memo", u"wav"), u"Memo5");
}

// Without an extension the bare name counts, whatever it is: a folder or a file.
TEST(UniqueFileName, AnEmptyExtensionAsksForTheNameAlone)
{
    test::TempDir dir;
    const std::u16string folder = wide(dir.path());
    std::filesystem::create_directory(dir.file("NewFolder1"));
    touch(dir, "NewFolder2");
    touch(dir, "NewFolder3.");
    // NewFolder1 (a folder) and NewFolder2 (a file) are taken. "NewFolder3." is not the bare name,
    // so NewFolder3 is free.
    EXPECT_EQ(unique_file_name(folder, u"NewFolder", u""), u"NewFolder3");
}

TEST(UniqueFilePath, ABaseWithADotNamesTheFileThatWasFoundFree)
{
    test::TempDir dir;
    const std::u16string folder = wide(dir.path());
    // v1.21 is free, but swapping its ".21" for the extension would give v1.mp3.
    touch(dir, "v1.mp3");
    // The number is appended to the whole base, dot included, and the extension follows it.
    const std::u16string path = unique_file_path(folder, u"v1.2", u"mp3");
    EXPECT_EQ(path, folder + u"/v1.21.mp3");
}

TEST(UniqueFilePath, EveryNumberTakenGivesNothing)
{
    test::TempDir dir;
    const std::u16string folder = wide(dir.path());
    // With every number from 1 to 9999 taken, both functions return an empty string.
    for (int n = 1; n <= 9999; ++n)
        touch(dir, "Memo" + std::to_string(n) + ".wav");
    EXPECT_EQ(unique_file_name(folder, u"Memo", u"wav"), u"");
    EXPECT_EQ(unique_file_path(folder, u"Memo", u"wav"), u"");
    // Another extension is still free.
    EXPECT_EQ(unique_file_name(folder, u"Memo", u"mp3"), u"Memo1");
}

namespace {

// Always reports tick 0 and the local time 2007-03-05 14:30:05.
class FixedClock final : public platform::Clock {
public:
    std::uint32_t tick_count() const override { return 0; }

    platform::SystemTime local_time() const override
    {
        return { .year = 2007, .month = 3, .day = 5, .hour = 14, .minute = 30, .second = 5 };
    }
};

class RecordingFileName : public testing::Test {
protected:
    // Puts a FixedClock in the clock slot, so recording_file_name reads the fixed time in every
    // test of this fixture.
    platform::ScopedService<platform::Clock, FixedClock> m_clock { platform::clock_slot() };
    test::TempDir m_dir;
    std::u16string m_folder { wide(m_dir.path()) };
};

}

TEST_F(RecordingFileName, NamedByThePresentLocalTime)
{
    // The name is the base, a space, the day, the lowercase month, the two-digit year, and the
    // time with dashes. An empty base drops the leading space, and a trailing slash or backslash
    // on the folder still gives a single "/".
    EXPECT_EQ(recording_file_name(m_folder, u"Memo", u"mp3"), m_folder + u"/Memo 05 mar 07 14-30-05.mp3");
    EXPECT_EQ(recording_file_name(m_folder, u"", u"wav"), m_folder + u"/05 mar 07 14-30-05.wav");
    EXPECT_EQ(recording_file_name(m_folder + u"\\", u"", u"wav"), m_folder + u"/05 mar 07 14-30-05.wav");
    EXPECT_EQ(recording_file_name(m_folder + u"/", u"", u"wav"), m_folder + u"/05 mar 07 14-30-05.wav");
}

TEST_F(RecordingFileName, ASecondRecordingInTheSameSecondKeepsTheFirst)
{
    touch(m_dir, "Memo 05 mar 07 14-30-05.mp3");
    // When the name is taken, " (2)" and then " (3)" go before the extension.
    EXPECT_EQ(recording_file_name(m_folder, u"Memo", u"mp3"), m_folder + u"/Memo 05 mar 07 14-30-05 (2).mp3");
    touch(m_dir, "Memo 05 mar 07 14-30-05 (2).mp3");
    EXPECT_EQ(recording_file_name(m_folder, u"Memo", u"mp3"), m_folder + u"/Memo 05 mar 07 14-30-05 (3).mp3");
    // Another extension is another file.
    EXPECT_EQ(recording_file_name(m_folder, u"Memo", u"wav"), m_folder + u"/Memo 05 mar 07 14-30-05.wav");
}
