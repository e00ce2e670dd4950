/*
 * Checks DecoderVorbis on files that sox, oggenc and ffmpeg make in temporary directories. The
 * decoded samples are compared with oggdec's. The tests also cover the size of each chunk,
 * seeking, skipping, files the decoder refuses, and files that are cut short. The last two tests
 * rewrite Ogg pages by hand, forging a last granule or inverting one page's body, to check that
 * the decoder stays within the file's real contents. Lengths and positions named in bytes count
 * frames here: two seconds at 44,100 Hz is 88,200.
 */
#include "audio/codecs/DecoderVorbis.h"
#include "tests/audio/DecodedAudio.h"

#include <gtest/gtest.h>

namespace {

// Every test in this file skips unless have_tool finds all four tools, whatever its skip message
// names.
bool have_tools()
{
    return test::have_tool("oggenc") && test::have_tool("oggdec") && test::have_tool("ffmpeg")
        && test::have_tool("sox");
}

// Two tones, so the channels differ.
std::string stereo_wav(const test::TempDir& dir, double seconds)
{
    // Stereo 16-bit at 44,100 Hz, so each frame is 4 bytes and one second is 176,400 bytes.
    return test::make_file(dir, "in.wav",
        { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "%o", "synth", std::to_string(seconds), "sine", "440",
            "sine", "660", "gain", "-3" });
}

std::string oggenc_stereo(const test::TempDir& dir)
{
    // Three seconds of stereo: get_length must give 3.0, and the seek targets lie inside its
    // 132,300 frames.
    return test::make_file(dir, "oggenc.ogg", { "oggenc", "-Q", "-q", "3", "-o", "%o", stereo_wav(dir, 3) });
}

// Decodes the whole file with a fresh reader in requests of 8,192. The seek and skip tests compare
// their output with this.
std::string whole(const std::string& path)
{
    audio::DecoderVorbis reader(test::u16(path));
    return test::read_all(reader, 8192, 2, 44100);
}

}

TEST(DecoderVorbis, DecodesAsOggdecDoes)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc, oggdec, ffmpeg or sox missing";
    test::TempDir dir;
    // Each case is one encoder's file with the channel count and rate the decoder must report.
    struct Case {
        std::string file;
        int channels, rate;
    } cases[] = {
        { oggenc_stereo(dir), 2, 44100 },
        { test::make_file(dir, "ffmpeg.ogg",
              { "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=f=300:d=1.7:r=22050", "-c:a", "libvorbis",
                  "-y", "%o" }),
            1, 22050 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // oggdec -R writes raw 16-bit samples with no header, so its size gives the frame count on
        // the next line.
        std::string expected = test::tool({ "oggdec", "-Q", "-R", "-o", "-", c.file });
        ASSERT_FALSE(expected.empty());
        // For the oggenc case, 3 s × 44,100 frames × 2 channels × 2 bytes = 529,200 bytes, which
        // gives 132,300 frames.
        std::int64_t frames = std::int64_t(expected.size()) / (2 * c.channels);
        // One request larger than any chunk, a middling one and a single unit: the output must not
        // depend on where the requests split it.
        for (std::int32_t size : { 100000, 1000, 1 }) {
            audio::DecoderVorbis reader(test::u16(c.file));
            test::expect_format(reader, c.channels, c.rate);
            EXPECT_EQ(reader.get_length_bytes(), frames);
            std::string got = test::read_all(reader, size, c.channels, c.rate);
            ASSERT_EQ(got.size(), expected.size()) << "requests of " << size;
            // Tremor decodes in integers, oggdec in floating point.
            EXPECT_LE(test::max_difference(got, expected), 4) << "requests of " << size;
            // After a full read the reader is at the end and its position equals the frame count.
            EXPECT_TRUE(reader.is_end());
            EXPECT_EQ(reader.get_position_bytes(), frames);
        }
    }
}

TEST(DecoderVorbis, HandsOutAtMost8192FramesPerCall)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc or sox missing";
    test::TempDir dir;
    audio::DecoderVorbis reader(test::u16(oggenc_stereo(dir)));
    ASSERT_TRUE(reader.is_open());
    for (int i = 0; i < 20; ++i) {
        // Each of the 20 requests asks for far more than is allowed, and each one must still
        // return something.
        audio::PCMData chunk = reader.get_data(100000);
        ASSERT_FALSE(chunk.is_empty());
        // 32,768 bytes is 8,192 frames of 16-bit stereo, and the modulo-4 check means only whole
        // frames are handed out.
        EXPECT_LE(chunk.size(), 32768u);
        EXPECT_EQ(chunk.size() % 4, 0u);
    }
}

TEST(DecoderVorbis, SeeksToTheExactFrame)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc or sox missing";
    test::TempDir dir;
    std::string path = oggenc_stereo(dir);
    audio::DecoderVorbis reader(test::u16(path));
    ASSERT_TRUE(reader.is_open());
    // 2.0 s × 44,100 = 88,200, and 66,150 / 44,100 = 1.5 s.
    EXPECT_EQ(reader.time_to_bytes(2.0), 88200);
    EXPECT_DOUBLE_EQ(reader.bytes_to_time(66150), 1.5);
    EXPECT_DOUBLE_EQ(reader.get_length(), 3.0);
    std::int64_t length = reader.get_length_bytes();
    // Each pair reads as a requested frame and where the reader must land: −7 lands at 0 and
    // length + 5000 lands at length. Reading from each point must match whole().
    test::expect_exact_seeks(reader, whole(path),
        {
            { 88200, 88200 },
            { 12345, 12345 },
            { 0, 0 },
            { length - 100, length - 100 },
            { -7, 0 },
            { length + 5000, length },
        });
    // A seek in seconds lands on the same frame as the byte form and does not leave the reader at
    // the end.
    reader.seek(2.0);
    EXPECT_EQ(reader.get_position_bytes(), 88200);
    EXPECT_FALSE(reader.is_end());
}

TEST(DecoderVorbis, SkipPassesTheSpanOnToTheConsumer)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc or sox missing";
    test::TempDir dir;
    std::string path = oggenc_stereo(dir);
    std::string all = whole(path);
    audio::DecoderVorbis reader(test::u16(path));
    // The sink receives whatever the reader decodes while it skips.
    test::Collector<audio::PCMData> sink;
    audio::connect<audio::PCMData>(&reader, &sink);
    reader.seek_bytes(1000);
    // The skip runs from frame 1,000 to frame 21,000. The sink must hold exactly those 20,000
    // frames, which are bytes 4,000 to 84,000 of the whole decode.
    EXPECT_TRUE(reader.skip_bytes(20000));
    EXPECT_EQ(reader.get_position_bytes(), 21000);
    EXPECT_EQ(sink.all_bytes(), all.substr(4000, 80000));
    EXPECT_TRUE(reader.skip(0.5));
    // Half a second is 22,050 frames.
    EXPECT_EQ(reader.get_position_bytes(), 21000 + 22050);
    EXPECT_FALSE(reader.skip(10.0)); // runs out first
    EXPECT_TRUE(reader.is_end());
    // The sink is declared after the reader, so it is destroyed first. Clearing the link here
    // means the reader holds no pointer to it after that.
    audio::connect<audio::PCMData>(&reader, nullptr);
}

TEST(DecoderVorbis, RefusesOtherFilesAndEndsCutOnes)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc or sox missing";
    test::TempDir dir;
    std::string ogg = oggenc_stereo(dir);
    std::string bytes = test::read_file(ogg);
    // Every path here must fail to open: a WAV file, an empty file, text that only starts with the
    // capture pattern, the first 200 bytes of a real file, and a path that does not exist.
    const std::string refused[] = {
        stereo_wav(dir, 0.2),
        dir.write("empty.ogg", ""),
        dir.write("text.ogg", "OggS is not enough to be a stream\n"),
        dir.write("first_bytes.ogg", bytes.substr(0, 200)),
        dir.file("missing.ogg"),
    };
    for (const auto& path : refused)
        test::expect_refused<audio::DecoderVorbis>(path);

    // Headers without audio: nothing to play, and no division by its zero
    // length.
    std::size_t audio_page = bytes.find("OggS", bytes.find("OggS", 1) + 1);
    // The third "OggS" marks where the audio pages begin. Cutting the file there leaves only the
    // first two pages.
    ASSERT_NE(audio_page, std::string::npos);
    audio::DecoderVorbis silent(test::u16(dir.write("headers.ogg", bytes.substr(0, audio_page))));
    EXPECT_EQ(silent.get_length_bytes(), 0);
    EXPECT_TRUE(silent.is_end());
    EXPECT_TRUE(silent.get_data(100).is_empty());

    // A file cut inside a page plays the whole pages it holds, then ends.
    std::string cut_path = dir.write("cut.ogg", bytes.substr(0, bytes.size() * 3 / 4));
    // The file is cut at three quarters of its bytes, which almost surely falls inside a page.
    audio::DecoderVorbis cut(test::u16(cut_path));
    ASSERT_TRUE(cut.is_open());
    std::string got = test::read_all(cut, 8192, 2, 44100);
    EXPECT_GT(got.size(), 0u);
    // The length must equal oggdec's output for the same cut file.
    EXPECT_EQ(got.size(), test::tool({ "oggdec", "-Q", "-R", "-o", "-", cut_path }).size());
    EXPECT_TRUE(cut.is_end());
}

namespace {

// The Ogg page checksum: CRC-32 with the polynomial 0x04C11DB7, not reflected, from 0.
std::uint32_t ogg_crc(const std::string& page)
{
    // Each byte is XORed into the top 8 bits and then shifted out bit by bit. An empty page gives
    // 0.
    std::uint32_t crc = 0;
    for (char c : page) {
        crc ^= std::uint32_t(std::uint8_t(c)) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
    }
    return crc;
}

// The file with its last page's granule position (the stream's frame count) replaced.
std::string with_last_granule(std::string bytes, std::uint64_t granule)
{
    // The last capture pattern starts the last page, which runs to the end of the file, so
    // substr(page) is that whole page.
    const std::size_t page = bytes.rfind("OggS");
    for (int i = 0; i < 8; ++i)
        bytes[page + 6 + std::size_t(i)] = char(granule >> (8 * i));
    // The checksum field, bytes 22 to 25, must be zero while the checksum is computed. It is then
    // written back little-endian.
    bytes.replace(page + 22, 4, std::string(4, '\0'));
    const std::uint32_t crc = ogg_crc(bytes.substr(page));
    for (int i = 0; i < 4; ++i)
        bytes[page + 22 + std::size_t(i)] = char(crc >> (8 * i));
    return bytes;
}

}

// A last page that claims more frames than any file could hold: the length is bounded by the
// file's bytes, and seeking to it, or by the fraction of it, stays in range.
TEST(DecoderVorbis, AClaimedLengthIsBoundedByTheFile)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc, oggdec, ffmpeg or sox missing";
    test::TempDir dir;
    const std::string bytes = test::read_file(
        test::make_file(dir, "short.ogg", { "oggenc", "-Q", "-o", "%o", stereo_wav(dir, 2) }));
    // One value sits just under the largest int64 and the other is 2^44 = 17,592,186,044,416. Both
    // are far beyond the two seconds the pages hold.
    for (std::uint64_t granule : { 0x7FFFFFFFFFFFFFF0ull, 0x0000100000000000ull }) {
        SCOPED_TRACE(granule);
        audio::DecoderVorbis reader(test::u16(dir.write("claims.ogg", with_last_granule(bytes, granule))));
        ASSERT_TRUE(reader.is_open());
        const std::int64_t length = reader.get_length_bytes();
        EXPECT_GE(length, 88200);
        // The length must be at least the real two seconds, and no more than 4,096 frames for each
        // byte of the file.
        EXPECT_LE(length, std::int64_t(bytes.size()) * 4096);
        EXPECT_GE(reader.get_bitrate(), 0);
        // Seeking to the claimed end, and to its time, must not break the reads that follow from
        // 0.
        reader.seek_bytes(std::int64_t(double(length) * 1.0));
        reader.seek(reader.get_length());
        reader.seek_bytes(0);
        const std::string audio = test::read_all(reader, 8192, 2, 44100);
        // The real audio is 88,200 frames. A margin of 2,048 frames allows for the encoder's
        // edges.
        EXPECT_NEAR(double(audio.size()) / 4, 88200, 2048) << "what the pages hold plays";
        EXPECT_TRUE(reader.is_end());
    }
}

// A damaged page in the middle (its bytes inverted, so its checksum fails) is a
// hole that Tremor reports once: the reader goes on after it rather than hand
// out an empty chunk, which the player would take for the end of the stream.
TEST(DecoderVorbis, ADamagedPageInTheMiddleIsPassedOver)
{
    if (!have_tools())
        GTEST_SKIP() << "oggenc or sox missing";
    test::TempDir dir;
    std::string bytes = test::read_file(oggenc_stereo(dir));
    std::vector<std::size_t> pages;
    for (std::size_t at = bytes.find("OggS"); at != std::string::npos; at = bytes.find("OggS", at + 1))
        pages.push_back(at);
    ASSERT_GE(pages.size(), 5u) << "two header pages and three of audio";
    const std::size_t damaged = pages.size() - 2;
    // The body starts after the 27-byte header and the segment table, whose length is in header
    // byte 26. The header is left intact, so the page is still found but fails its checksum.
    const std::size_t body = pages[damaged] + 27 + std::uint8_t(bytes[pages[damaged] + 26]);
    for (std::size_t at = body; at < pages[damaged + 1]; ++at)
        bytes[at] = char(~bytes[at]);
    // The granule of the page before the hole is the frame count that plays before the damage.
    std::uint64_t granule_before = 0;
    for (int i = 0; i < 8; ++i)
        granule_before |= std::uint64_t(std::uint8_t(bytes[pages[damaged - 1] + 6 + std::size_t(i)])) << (8 * i);

    audio::DecoderVorbis reader(test::u16(dir.write("hole.ogg", bytes)));
    ASSERT_TRUE(reader.is_open());
    const std::string audio = test::read_all(reader, 8192, 2, 44100);
    // Audio well past the hole must come out, or the reader stopped at the damaged page.
    EXPECT_GT(audio.size() / 4, granule_before + 8192) << "the page after the hole plays";
    EXPECT_TRUE(reader.is_end());
}
