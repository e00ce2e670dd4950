/*
 * Checks the WMA reader against ffmpeg. Test files are made from lavfi sine tones, and the
 * reader's decoded bytes, format, length, position, seeking and skipping are compared with
 * ffmpeg's own decode or held within bounds. Files of other kinds, damaged files and cut files are
 * also tried. Lengths and positions come from the *_bytes methods in milliseconds, so a two-second
 * file reports about 2000. Each test skips when ffmpeg is absent, and one test reads the process
 * memory map to see when libavcodec gets loaded.
 */
#include "audio/readers/FileReaderWMA.h"
#include "tests/audio/DecodedAudio.h"

#include <gtest/gtest.h>

namespace {

// Mono files take a single 440 Hz tone. Any other channel count merges a 440 Hz and a 660 Hz input
// with amerge into two channels, so a swapped or duplicated channel would change the decoded
// bytes.
std::string wma_file(const test::TempDir& dir, const std::string& name, const std::string& codec, int channels,
    int rate, double seconds)
{
    std::string tone = "sine=f=440:d=" + std::to_string(seconds) + ":r=" + std::to_string(rate);
    std::string other = "sine=f=660:d=" + std::to_string(seconds) + ":r=" + std::to_string(rate);
    if (channels == 1)
        return test::make_file(dir, name,
            { "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", tone, "-c:a", codec, "-y", "%o" });
    return test::make_file(dir, name,
        { "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", tone, "-f", "lavfi", "-i", other, "-filter_complex",
            "amerge", "-c:a", codec, "-y", "%o" });
}

}

TEST(FileReaderWMA, DecodesAsFfmpegDoes)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    struct Case {
        std::string file;
        int channels, rate;
        std::int64_t length_ms;
    } cases[] = {
        { wma_file(dir, "v1.wma", "wmav1", 2, 44100, 2.0), 2, 44100, 2000 },
        { wma_file(dir, "v2.wma", "wmav2", 2, 44100, 2.0), 2, 44100, 2000 },
        { wma_file(dir, "v2mono.wma", "wmav2", 1, 22050, 1.5), 1, 22050, 1500 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // ffmpeg's decode of the same file is the reference that must be matched byte for byte.
        std::string expected = test::ffmpeg_decode(c.file);
        ASSERT_FALSE(expected.empty());
        // The same file is read three times with different request sizes, so the reader's hand-out
        // of decoded audio is exercised with large requests and with requests of a few frames.
        for (std::int32_t size : { 100000, 1000, 3 }) {
            audio::FileReaderWMA reader(test::u16(c.file));
            test::expect_format(reader, c.channels, c.rate);
            // The stated duration: within one coded frame of the tone's.
            EXPECT_NEAR(double(reader.get_length_bytes()), double(c.length_ms), 100.0);
            // std::min caps the first size at 8192, so the requests are 8192, 1000 and 3 frames.
            std::string got = test::read_all(reader, std::min(size, 8192), c.channels, c.rate);
            EXPECT_EQ(got.size(), expected.size()) << "requests of " << size;
            EXPECT_TRUE(got == expected) << "requests of " << size;
            EXPECT_TRUE(reader.is_end());
            // Each frame holds two bytes per channel. For two seconds of stereo at 44100 Hz,
            // 352800 bytes give 88200 frames, and 88200 × 1000 / 44100 = 2000 ms.
            std::int64_t frames = std::int64_t(got.size()) / (2 * c.channels);
            EXPECT_EQ(reader.get_position_bytes(), frames * 1000 / c.rate);
        }
    }
}

TEST(FileReaderWMA, CountsMillisecondsAndHandsOutAtMost8192Frames)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    audio::FileReaderWMA reader(test::u16(wma_file(dir, "v2.wma", "wmav2", 2, 44100, 3.0)));
    ASSERT_TRUE(reader.is_open());
    // Seconds become milliseconds with the fraction dropped: 1.2345 s gives 1234, not 1235.
    EXPECT_EQ(reader.time_to_bytes(60.0), 60000);
    EXPECT_EQ(reader.time_to_bytes(1.2345), 1234);
    EXPECT_DOUBLE_EQ(reader.bytes_to_time(1500), 1.5);
    // A request of 100000 frames is cut to 8192. The position is then 8192 × 1000 / 44100 = 185 ms
    // by integer division.
    audio::PCMData chunk = reader.get_data(100000);
    EXPECT_EQ(chunk.get_frames(), 8192);
    EXPECT_EQ(reader.get_position_bytes(), 8192 * 1000 / 44100);
    EXPECT_FALSE(reader.is_paused());
    reader.set_paused(true);
    EXPECT_TRUE(reader.is_paused());
}

TEST(FileReaderWMA, SeeksWithinAMillisecond)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    for (const char* codec : { "wmav1", "wmav2" }) {
        SCOPED_TRACE(codec);
        std::string path = wma_file(dir, std::string(codec) + ".wma", codec, 2, 44100, 3.0);
        std::string whole = test::ffmpeg_decode(path);
        audio::FileReaderWMA reader(test::u16(path));
        ASSERT_TRUE(reader.is_open());
        std::int64_t length = reader.get_length_bytes();
        // Reading first means the seeks start from a reader that has already decoded audio, not
        // from a fresh one.
        reader.get_data(5000);
        struct Case {
            std::int64_t to, lands;
        } seeks[] = {
            { 1000, 1000 },
            { 2345, 2345 },
            { 0, 0 },
            { 10, 10 },
            { -50, 0 },
            { length + 1000, length },
        };
        // The cases show seek_bytes clamping: -50 lands on 0, and 1000 ms past the length lands on
        // the length.
        for (const auto& s : seeks) {
            SCOPED_TRACE(s.to);
            reader.seek_bytes(s.to);
            EXPECT_EQ(reader.get_position_bytes(), s.lands);
            // After each seek the rest of the file is read, so is_end must hold again before the
            // next seek.
            std::string next = test::read_all(reader, 4096, 2, 44100);
            EXPECT_TRUE(reader.is_end());
            // A seek to the end has no samples after it to compare.
            if (s.lands >= length)
                continue;
            // The samples that come next are the whole decode's, from a
            // place no further than a millisecond (44 frames) off.
            next = next.substr(0, 8000);
            // The landing place in frames: 2345 ms gives 2345 × 44100 / 1000 = 103414 frames,
            // after truncation.
            std::int64_t at = s.lands * 44100 / 1000;
            std::int64_t found = -1;
            // The window of ±45 frames covers one millisecond (44.1 frames) either way. It is
            // clamped at 0 so a seek near the start does not search before the file.
            for (std::int64_t offset = std::max<std::int64_t>(at - 45, 0); offset <= at + 45; ++offset) {
                // Each 16-bit stereo frame is 4 bytes, so a frame offset is multiplied by 4 to get
                // the byte offset in the whole decode.
                if (whole.compare(std::size_t(offset) * 4, next.size(), next) == 0)
                    found = offset;
            }
            EXPECT_NE(found, -1);
        }
        reader.seek(1.5);
        EXPECT_EQ(reader.get_position_bytes(), 1500);
        test::Collector<audio::PCMData> sink;
        audio::connect<audio::PCMData>(&reader, &sink);
        // Skipping 500 ms from 1500 ms hands the skipped audio to the sink: 22050 frames of 4
        // bytes. The position ends at 2000.
        EXPECT_TRUE(reader.skip_bytes(500));
        EXPECT_EQ(sink.all_bytes().size(), 22050u * 4);
        EXPECT_EQ(reader.get_position_bytes(), 2000);
        // From 2000 ms in a 3-second file, 5 seconds cannot be skipped, so skip reports false.
        EXPECT_FALSE(reader.skip(5.0));
        // The sink is declared after the reader and is destroyed first at the end of each
        // iteration, so the connection is dropped here.
        audio::connect<audio::PCMData>(&reader, nullptr);
    }
}

TEST(FileReaderWMA, RefusesOtherFilesAndEndsCutOnes)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    std::string wma = wma_file(dir, "v2.wma", "wmav2", 2, 44100, 2.0);
    std::string bytes = test::read_file(wma);
    auto make = [&](const std::string& name, const std::string& codec) {
        return test::make_file(dir, name,
            { "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=d=0.5", "-c:a", codec, "-y", "%o" });
    };
    // The refused files cover other containers, a WMA container holding MP3, an empty file, a
    // 30-byte header prefix, plain text and a path that does not exist.
    const std::string refused[] = {
        make("pcm.wav", "pcm_s16le"),
        make("vorbis.ogg", "libvorbis"),
        make("mp3.wma", "libmp3lame"), // the right container, another codec
        dir.write("empty.wma", ""),
        dir.write("header.wma", bytes.substr(0, 30)),
        dir.write("text.wma", "not a WMA file\n"),
        dir.file("missing.wma"),
    };
    for (const auto& path : refused)
        test::expect_refused<audio::FileReaderWMA>(path);

    // Half of a two-second file still has an intact header, so it must open.
    audio::FileReaderWMA cut(test::u16(dir.write("cut.wma", bytes.substr(0, bytes.size() / 2))));
    ASSERT_TRUE(cut.is_open());
    // The header's duration is gone with the end of the file: the length is
    // what the packets left hold, which is what plays, to a packet.
    double length = cut.get_length();
    std::string got = test::read_all(cut, 4096, 2, 44100);
    // Between half a second and a second and a half of 16-bit stereo audio must decode from the
    // half that is left.
    EXPECT_GT(got.size(), 44100u * 4 / 2);
    EXPECT_LT(got.size(), 44100u * 4 * 3 / 2);
    // The stated length must agree with the audio actually played, to within 0.1 s.
    EXPECT_NEAR(length, double(got.size()) / (44100 * 4), 0.1);
    EXPECT_TRUE(cut.is_end());
}

TEST(FileReaderWMA, ACutLongFileMeasuresItsEndAlone)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    // Three minutes at 128 kbit/s: far more than the end that is read.
    std::string bytes = test::read_file(wma_file(dir, "long.wma", "wmav2", 2, 44100, 180.0));
    // Only the first half of a 180-second file is kept, so the stated 180 s is no longer what
    // plays.
    audio::FileReaderWMA cut(test::u16(dir.write("cut.wma", bytes.substr(0, bytes.size() / 2))));
    ASSERT_TRUE(cut.is_open());
    // The expected length is about half, 90 s, within one second.
    EXPECT_NEAR(cut.get_length(), 90.0, 1.0);
    // A seek to 80 s inside the surviving audio must land within 10 ms.
    cut.seek(80.0);
    EXPECT_NEAR(cut.get_position(), 80.0, 0.01);
}

TEST(FileReaderWMAFirstFile, FfmpegComesWithIt)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    // The check reads /proc/self/maps for a mapping whose name contains libavcodec.
    const auto ffmpeg_loaded = [] { return test::read_file("/proc/self/maps").find("libavcodec") != std::string::npos; };
    // ctest runs this suite's tests in a process each; a whole run of the suite may have opened one before.
    if (ffmpeg_loaded())
        GTEST_SKIP() << "a WMA file was opened before in this process";
    test::TempDir dir;
    const std::string file = wma_file(dir, "first.wma", "wmav2", 1, 22050, 0.5);
    // Creating the test file must leave the library unloaded in this process.
    EXPECT_FALSE(ffmpeg_loaded()) << "nothing before a WMA file opens";
    audio::FileReaderWMA reader(test::u16(file));
    test::expect_format(reader, 1, 22050);
    // Opening the first reader is what brings libavcodec into the process.
    EXPECT_TRUE(ffmpeg_loaded());
}

// A header that states a duration no file holds (a fuzz input): the length is what the file's
// bytes can hold, and seeking into it, reading and asking the position overflow nothing
// (the suite runs under UBSan).
TEST(FileReaderWMA, AHugeStatedDurationIsBoundedByTheFile)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg missing";
    test::TempDir dir;
    std::string bytes = test::read_file(wma_file(dir, "short.wma", "wmav2", 2, 44100, 0.5));
    // The file properties object: its play duration (100 ns units) lies 64 bytes in.
    const std::string properties("\xA1\xDC\xAB\x8C\x47\xA9\xCF\x11\x8E\xE4\x00\xC0\x0C\x20\x53\x65", 16);
    const std::size_t at = bytes.find(properties);
    ASSERT_NE(at, std::string::npos);
    // Both stated durations are far beyond what a half-second file holds.
    for (std::uint64_t duration : { 0x7FFFFFFFFFFFFF00ull, 0x0100000000000000ull }) {
        SCOPED_TRACE(duration);
        // The 8-byte duration is written in little-endian order, lowest byte first.
        for (int i = 0; i < 8; ++i)
            bytes[at + 64 + std::size_t(i)] = char(duration >> (8 * i));
        audio::FileReaderWMA reader(test::u16(dir.write("huge.wma", bytes)));
        ASSERT_TRUE(reader.is_open());
        const std::int64_t length = reader.get_length_bytes();
        EXPECT_GE(length, 500) << "the audio itself";
        // The upper bound allows at most one millisecond for every bit of the file.
        EXPECT_LE(length, std::int64_t(bytes.size()) * 8) << "a millisecond a bit at most";
        EXPECT_NEAR(reader.get_length(), double(length) / 1000, 1e-9);
        // The last target, 2^62 ms, is far past any length, so the position must still clamp to
        // the length.
        for (std::int64_t to : { length / 2, length, std::int64_t(1) << 62 }) {
            reader.seek_bytes(to);
            EXPECT_LE(reader.get_position_bytes(), length);
            reader.get_data(4096);
        }
        // A seek back inside the real audio must land exactly and still yield samples.
        reader.seek_bytes(250);
        EXPECT_EQ(reader.get_position_bytes(), 250) << "a place inside the audio";
        EXPECT_FALSE(reader.get_data(4096).is_empty());
        // 1e300 seconds cannot be represented in milliseconds, yet the position must stay within
        // the length.
        reader.seek(1e300);
        EXPECT_LE(reader.get_position_bytes(), length);
        test::Collector<audio::PCMData> sink;
        audio::connect<audio::PCMData>(&reader, &sink);
        reader.seek_bytes(0);
        // Skipping 2^50 ms from the start returns false because the audio runs out first.
        EXPECT_FALSE(reader.skip_bytes(std::int64_t(1) << 50)) << "the audio ends first";
        audio::connect<audio::PCMData>(&reader, nullptr);
    }
}
