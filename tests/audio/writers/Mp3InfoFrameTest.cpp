// The frame before an MP3 stream that counts it (Xing, LAME's Info, VBRI)
// counts what the stream holds after an append.
#include "audio/writers/Mp3InfoFrame.h"

#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/VbrHeader.h"
#include "audio/writers/FileWriterMP3.h"
#include "os/File.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/audio/Mp3Bytes.h"
#include "tests/audio/WavBytes.h"

#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

// What the stream in a file holds, as the reader finds it: its frames, where
// its info frame is, and the bytes of its audio frames.
struct Stream {
    std::int64_t frames = 0;
    std::int64_t info = -1;
    std::int64_t end = 0;
    std::string audio;
    std::vector<std::int64_t> starts;
};

Stream stream_of(const std::string& path)
{
    Stream stream;
    audio::FileReaderMP3 reader(test::u16(path));
    EXPECT_TRUE(reader.is_open());
    stream.info = reader.get_header_frame() == reader.get_audio_start() ? -1 : reader.get_header_frame();
    stream.end = reader.get_length_bytes();
    for (audio::MP3Data frame = reader.get_data(1); !frame.is_empty(); frame = reader.get_data(1)) {
        ++stream.frames;
        stream.starts.push_back(reader.get_position_bytes() - frame.frame_length);
        stream.audio.append(reinterpret_cast<const char*>(frame.bytes()), std::size_t(frame.frame_length));
    }
    return stream;
}

audio::Mp3InfoFrame info_of(const std::string& path, const Stream& stream)
{
    audio::FileReaderMP3 reader(test::u16(path));
    const audio::MpegHeader header = reader.get_first_header();
    os::File file(test::u16(path), os::File::Mode::read);
    audio::Mp3InfoFrame info;
    EXPECT_TRUE(info.read(file, stream.info, header));
    return info;
}

// Every frame of the file's audio, as the writer gets them from a reader.
std::vector<audio::MP3Data> frames_of(const std::string& path)
{
    std::vector<audio::MP3Data> frames;
    audio::FileReaderMP3 reader(test::u16(path));
    for (audio::MP3Data frame = reader.get_data(1); !frame.is_empty(); frame = reader.get_data(1)) {
        audio::MP3Data copy;
        copy.buffer = liba::SharedBuffer(std::size_t(frame.frame_length), frame.bytes());
        copy.frame_length = frame.frame_length;
        frames.push_back(copy);
    }
    return frames;
}

std::uint32_t read_be32(const std::string& bytes, std::size_t at)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

audio::MP3Data frame_data(const std::string& bytes)
{
    audio::MP3Data frame;
    frame.buffer = liba::SharedBuffer(bytes.size(), bytes.data());
    frame.frame_length = std::int32_t(bytes.size());
    return frame;
}

std::uint16_t crc_of(const std::string& bytes)
{
    return audio::Mp3InfoFrame::crc(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
}

class Mp3InfoFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::have_tool("sox") || !test::have_tool("lame"))
            GTEST_SKIP() << "sox and lame make the files";
        tone = test::make_file(dir, "tone.wav",
            { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "%o", "synth", "2", "sine", "440" });
        more = lame("more.mp3", { "-b", "128" });
    }

    std::string lame(const std::string& name, std::vector<std::string> options)
    {
        std::vector<std::string> argv { "lame", "--quiet" };
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), { tone, "%o" });
        return test::make_file(dir, name, argv);
    }

    test::TempDir dir;
    std::string tone, more;
};

}

// LAME's Info frame (CBR), its Xing frame (VBR), behind an ID3v1 tag, and
// one that an append before this writer left counting short: each counts
// the frames and bytes the file holds, its table leads to where each
// hundredth of the time begins, and its tag's CRCs, music length and end
// padding hold.
TEST_F(Mp3InfoFrameTest, AnAppendCountsTheStreamInItsInfoFrame)
{
    struct Case {
        const char* name;
        std::vector<std::string> lame;
        bool counted_short;
    } cases[] = {
        { "info", { "-b", "128" }, false },
        { "xing", { "-V", "2" }, false },
        { "tagged", { "-b", "128", "--id3v1-only", "--tt", "Memo" }, false },
        { "short", { "-b", "128" }, true },
    };

    const std::vector<audio::MP3Data> added = frames_of(more);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = lame(std::string(c.name) + ".mp3", c.lame);
        if (c.counted_short) {
            // Frames added after the info frame was written.
            std::string bytes = test::read_file(path);
            dir.write(std::string(c.name) + ".mp3", bytes + stream_of(more).audio);
        }
        const Stream before = stream_of(path);
        ASSERT_GE(before.info, 0);
        {
            audio::FileWriterMP3 writer(test::u16(path), true);
            for (const audio::MP3Data& frame : added)
                writer.on_data(frame);
            writer.set_end_padding(1000);
            EXPECT_TRUE(writer.is_ok());
        }
        const Stream after = stream_of(path);
        EXPECT_EQ(after.frames, before.frames + std::int64_t(added.size()));
        const audio::Mp3InfoFrame info = info_of(path, after);
        EXPECT_EQ(info.frames(), after.frames);
        EXPECT_EQ(info.bytes(), after.end - after.info);
        ASSERT_TRUE(info.has_lame_tag()) << "its CRC holds";
        EXPECT_EQ(info.music_crc(), crc_of(after.audio));
        EXPECT_EQ(info.end_padding(), 1000);
        audio::FileReaderMP3 reader(test::u16(path));
        EXPECT_DOUBLE_EQ(reader.bytes_to_time(reader.get_length_bytes()), after.frames * 1152.0 / 44100);
        // A tenth into the time is a tenth of the frames in: the table leads there.
        std::int64_t tenth = after.info;
        audio::FileReaderMP3 walker(test::u16(path));
        for (std::int64_t i = 0; i < after.frames / 10; ++i) {
            walker.get_data(1);
            tenth = walker.get_position_bytes();
        }
        EXPECT_NEAR(double(reader.time_to_bytes(0.1 * after.frames * 1152 / 44100)), double(tenth),
            double(info.bytes()) / 256 + 1000);
    }
}

// Appending goes on at a cut only once frames come: a writer that gets
// none leaves the file as it was. With frames, those after the cut go, and
// the info frame counts them out of the frames and the CRC of the audio.
TEST_F(Mp3InfoFrameTest, ACutDropsTheFramesAfterItOnlyOnceNewOnesAreWritten)
{
    const std::string path = lame("memo.mp3", { "-b", "128", "--id3v1-only", "--tt", "Memo" });
    const std::string bytes = test::read_file(path);
    const Stream before = stream_of(path);
    const std::int64_t cut = before.starts[before.starts.size() - 3];
    {
        audio::FileWriterMP3 writer(test::u16(path), true);
        writer.cut_at(cut);
        EXPECT_EQ(writer.get_data_size(), cut);
    }
    EXPECT_EQ(test::read_file(path), bytes);

    const std::vector<audio::MP3Data> added = frames_of(more);
    {
        audio::FileWriterMP3 writer(test::u16(path), true);
        writer.cut_at(cut);
        writer.on_data(added[0]);
        writer.on_data(added[1]);
    }
    const std::string written = test::read_file(path);
    const std::string frames = test::bytes_of(added[0]) + test::bytes_of(added[1]);
    EXPECT_EQ(written.size(), std::size_t(cut) + frames.size() + 128);
    EXPECT_EQ(written.substr(std::size_t(cut), frames.size()), frames);
    EXPECT_EQ(written.substr(written.size() - 128, 3), "TAG");
    const Stream after = stream_of(path);
    EXPECT_EQ(after.frames, before.frames - 3 + 2);
    const audio::Mp3InfoFrame info = info_of(path, after);
    EXPECT_EQ(info.frames(), after.frames);
    EXPECT_EQ(info.music_crc(), crc_of(after.audio));
}

// A VBRI frame counts the stream after an append, and its table is laid out
// again for the frames kept and the new: the reader finds each frame, of
// whatever size, where it begins.
TEST_F(Mp3InfoFrameTest, AVbriFrameCountsTheStreamAndItsTable)
{
    constexpr std::uint32_t small = test::mpeg1_128k, large = 0xFFFBB064; // 417 and 626 bytes
    std::string kept;
    for (int i = 0; i < 20; ++i)
        kept += test::mpeg_frame(i % 3 == 0 ? large : small, std::uint8_t(1 + i));
    const std::string path = dir.write("vbri.mp3", test::with_vbri_frame(kept, 1));
    ASSERT_EQ(stream_of(path).info, 0);
    {
        audio::FileWriterMP3 writer(test::u16(path), true);
        for (int i = 0; i < 5; ++i)
            writer.on_data(frame_data(test::mpeg_frame(i % 2 == 0 ? large : small, 0x33)));
    }
    const std::string written = test::read_file(path);
    const Stream after = stream_of(path);
    ASSERT_EQ(after.frames, 25);
    EXPECT_EQ(read_be32(written, 36 + 10), std::uint32_t(written.size()));
    EXPECT_EQ(read_be32(written, 36 + 14), 25u);
    audio::FileReaderMP3 reader(test::u16(path));
    const double frame_time = 1152.0 / 44100;
    EXPECT_DOUBLE_EQ(reader.bytes_to_time(reader.get_length_bytes()), 25 * frame_time);
    // Time 0 reads as the VBRI frame's first byte, where the reader starts.
    for (std::int64_t k = 1; k < 25; ++k)
        EXPECT_EQ(reader.time_to_bytes(double(k) * frame_time), after.starts[std::size_t(k)]) << k;
}

namespace {

// A frame's counts as the reader takes them.
struct ReadBack {
    double frames = 0;
    std::int64_t bytes = 0;
    std::vector<std::int64_t> offsets; // at each frame of `at`
};

ReadBack read_back(
    const std::string& path, const audio::MpegHeader& header, const std::vector<std::int64_t>& at)
{
    const std::string bytes = test::read_file(path).substr(0, std::size_t(header.frame_length));
    audio::VbrHeader vbr;
    EXPECT_TRUE(
        vbr.read(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), header, INT64_MAX));
    const double frame_time = double(header.samples_per_frame) / header.sample_rate;
    ReadBack back { vbr.duration() / frame_time, vbr.stream_bytes(), {} };
    for (std::int64_t frame : at)
        back.offsets.push_back(vbr.offset_at(double(frame) * frame_time));
    return back;
}

}

// What the writer counts into an info frame, the reader reads back: the
// frames, the bytes and where a time begins, through LAME's Info and Xing
// frames and a VBRI frame whose table must be spread and scaled to fit. The
// stream's frames are small, then large: a table spread evenly misses.
TEST_F(Mp3InfoFrameTest, WhatTheWriterCountsTheReaderReadsBack)
{
    const std::string vbri = test::with_vbri_frame(test::mpeg_frames(test::mpeg1_128k, 10)).substr(0, 417);

    struct Case {
        const char* name;
        std::string frame;
        std::int64_t frames;
        // How far the reader's offsets may be off: the grain of a VBRI
        // table's scale; 0 for a Xing table's 256ths of the stream.
        double vbri_grain;
    } cases[] = {
        { "Info", test::read_file(lame("info.mp3", { "-b", "128" })), 5000, 0 },
        { "Xing", test::read_file(lame("xing.mp3", { "-V", "2" })), 5000, 0 },
        { "VBRI", vbri, 100, 1 },
        // 2260 frames a stretch, entries a 25th of its bytes.
        { "VBRI of a long stream", vbri, 400000, 30 },
    };

    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        audio::MpegHeader header;
        ASSERT_TRUE(audio::parse_mpeg_header(reinterpret_cast<const std::uint8_t*>(c.frame.data()), header));
        const std::string path = dir.write("frame.mp3", c.frame.substr(0, std::size_t(header.frame_length)));
        const double half = double(c.frames / 2);
        const auto offset_at = [&](double frame) {
            return double(header.frame_length) + 300 * std::min(frame, half)
                + 700 * std::max(frame - half, 0.0);
        };
        const auto bytes = std::int64_t(offset_at(double(c.frames)));
        {
            os::File file(test::u16(path), os::File::Mode::read_write);
            audio::Mp3InfoFrame info;
            ASSERT_TRUE(info.read(file, 0, header));
            info.count(c.frames, bytes, offset_at, -1, 0);
            ASSERT_TRUE(info.write(file));
        }
        // (Within the first stretch the reader goes from the info frame on.)
        const std::vector<std::int64_t> at { c.frames / 3, 3 * c.frames / 4, c.frames - 1 };
        const ReadBack back = read_back(path, header, at);
        EXPECT_DOUBLE_EQ(back.frames, double(c.frames));
        EXPECT_EQ(back.bytes, bytes);
        const double grain = c.vbri_grain > 0 ? c.vbri_grain : double(bytes) / 256;
        for (std::size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(double(back.offsets[i]), offset_at(double(at[i])), grain) << at[i];
    }
}
