// The frame before an MP3 stream that counts it (Xing, LAME's Info, VBRI)
// counts what the stream holds after an append.
#include "audio/writers/Mp3InfoFrame.h"

#include "audio/readers/FileReaderMP3.h"
#include "audio/writers/FileWriterMP3.h"
#include "os/File.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/audio/Mp3Bytes.h"
#include "tests/audio/WavBytes.h"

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

std::string be32(std::uint32_t value)
{
    return { char(value >> 24), char(value >> 16), char(value >> 8), char(value) };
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

// A VBRI frame's table cannot be written again in place: its counts follow
// the stream, and it holds no entries.
TEST_F(Mp3InfoFrameTest, AVbriFrameCountsTheStreamWithoutItsTable)
{
    constexpr std::uint32_t word = test::mpeg1_128k;
    std::string vbri = test::mpeg_frame(word, 0);
    const std::string audio_frames = test::mpeg_frames(word, 20);
    std::string fields = "VBRI" + std::string("\x00\x01\x00\x00\x00\x50", 6);
    fields += be32(std::uint32_t(vbri.size() + audio_frames.size())) + be32(20);
    fields += std::string("\x00\x02\x00\x01\x00\x02\x00\x0A", 8) + std::string("\x0F\xA0\x0F\xA0", 4);
    vbri.replace(36, fields.size(), fields);
    const std::string path = dir.write("vbri.mp3", vbri + audio_frames);
    ASSERT_EQ(stream_of(path).info, 0);
    {
        audio::FileWriterMP3 writer(test::u16(path), true);
        for (int i = 0; i < 5; ++i)
            writer.on_data(frame_data(test::mpeg_frame(word, 0x33)));
    }
    const std::string written = test::read_file(path);
    EXPECT_EQ(written.size(), vbri.size() + audio_frames.size() + 5 * 417);
    EXPECT_EQ(read_be32(written, 36 + 10), std::uint32_t(written.size()));
    EXPECT_EQ(read_be32(written, 36 + 14), 25u);
    EXPECT_EQ(written.substr(36 + 18, 2), std::string(2, '\0'));
    audio::FileReaderMP3 reader(test::u16(path));
    EXPECT_DOUBLE_EQ(reader.bytes_to_time(reader.get_length_bytes()), 25 * 1152.0 / 44100);
}
