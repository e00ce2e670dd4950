// Appending to and inserting into MP3 files through the document, on the
// scripted input device: the file then counts what it holds and plays on
// across its joins. Independent decoders judge the result.
#include "audio/readers/FileReaderMP3.h"
#include "model/RangeMarkList.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/audio/JoinLoudness.h"
#include "tests/audio/RecordedFile.h"
#include "tests/model/DocumentFixture.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

using test::u16;

namespace {

class DocumentMp3Edit : public test::DocumentTest {
protected:
    void SetUp() override
    {
        if (!test::have_tool("sox") || !test::have_tool("lame") || !test::have_tool("mpg123"))
            GTEST_SKIP() << "sox and lame make the files, mpg123 decodes them";
    }

    // A file of `frames` frames of the tone (test::tone_piece), coded by lame
    // with its options.
    std::string lame_file(const std::string& name, int rate, int channels, std::size_t frames,
        std::size_t total, double from, double to, std::vector<std::string> options)
    {
        dir.write(name + ".raw",
            test::bytes_of_samples(test::tone_piece(rate, channels, frames, 0, total, from, to)));
        test::tool({ "sox", "-t", "raw", "-r", std::to_string(rate), "-e", "signed", "-b", "16", "-c",
            std::to_string(channels), dir.file(name + ".raw"), dir.file(name + ".wav") });
        std::vector<std::string> argv { "lame", "--quiet" };
        argv.insert(argv.end(), options.begin(), options.end());
        argv.insert(argv.end(), { dir.file(name + ".wav"), dir.file(name) });
        test::tool(argv);
        return dir.file(name);
    }

    // The recorder captures the samples; the document records them all
    // before it stops: its whole buffers of 5000 frames as they fill, the
    // rest as it stops.
    void record(Document& document, const std::vector<std::int16_t>& samples, int channels, int rate)
    {
        const std::string bytes = test::bytes_of_samples(samples);
        ASSERT_TRUE(driver->capture(std::vector<std::uint8_t>(bytes.begin(), bytes.end())));
        const double seconds = double(samples.size() / std::size_t(channels) / 5000 * 5000) / rate;
        ASSERT_TRUE(test::eventually([&] { return document.get_position_seconds() >= seconds - 1e-9; }));
        document.stop();
        EXPECT_TRUE(document.take_notices().empty());
    }

    // A new recording of the samples in MP3 at the rate, mono.
    std::string recorded_mp3(
        Document& document, const std::vector<std::int16_t>& samples, int rate, int bitrate)
    {
        Settings& s = document.get_settings();
        s.codec = u"mp3";
        s.channels = 1;
        s.bits = 16;
        s.samples = rate;
        s.bitrate = bitrate;
        EXPECT_TRUE(document.record(u16(dir.path())));
        const std::u16string file = document.get_record_file();
        record(document, samples, 1, rate);
        return platform::to_utf8(file);
    }

    static double length_seconds(const std::string& path)
    {
        audio::FileReaderMP3 reader(u16(path));
        return reader.bytes_to_time(reader.get_length_bytes());
    }

    // Every decoder plays the tone on: no quiet stretch longer than a granule.
    static void expect_no_hole(const std::string& path, int rate)
    {
        for (const test::Decoding& d : test::independent_decodings(path)) {
            SCOPED_TRACE(d.decoder);
            const auto edge = std::size_t(rate / 2);
            ASSERT_GT(d.samples.size(), 2 * edge);
            EXPECT_LE(
                test::longest_dip(d.samples, rate, edge, d.samples.size() - edge), test::granule_samples);
        }
    }

    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver {
        platform::wave_driver_slot()
    };
};

}

// LAME's info frame counts the frames: after an append it counts those the
// file holds, so the reader's length is what decodes, and the clock runs on
// into the appended audio. A VBR stream takes frames of another bitrate.
TEST_F(DocumentMp3Edit, AnAppendToALameMp3CountsWhatTheFileHolds)
{
    constexpr int rate = 44100, channels = 2;

    struct Case {
        const char* name;
        std::vector<std::string> lame;
    } cases[] = {
        { "CBR", { "-b", "128" } },
        { "VBR", { "-V", "2" } },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t old_frames = rate * 3, new_frames = rate * 2;
        const std::string path = lame_file(std::string(c.name) + ".mp3", rate, channels, old_frames,
            old_frames + new_frames, 0.4, 0.4, c.lame);
        const double old_length = length_seconds(path);
        ASSERT_NEAR(old_length, 3.0, 0.1);

        Document document;
        ASSERT_TRUE(document.record_append(u16(path)));
        record(document,
            test::tone_piece(rate, channels, new_frames, old_frames, old_frames + new_frames, 0.4, 0.4),
            channels, rate);

        // What mpg123 decodes, every frame whole, is what the reader counts.
        const std::size_t decoded
            = test::samples_of(test::tool({ "mpg123", "-q", "--no-gapless", "-s", path })).size();
        const double length = length_seconds(path);
        EXPECT_NEAR(length, double(decoded) / channels / rate, 1e-6);
        EXPECT_NEAR(length, 5.0, 0.1);

        // Playing from a second into the appended audio, the clock stands there, not at the old end.
        audio::FileReaderMP3 reader(u16(path));
        document.set_play_list(u16(dir.path()), test::entries({ u16(path) }), 0, false);
        ASSERT_TRUE(document.play_item(0, reader.time_to_bytes(old_length + 1.0)));
        EXPECT_NEAR(document.get_position_seconds(), old_length + 1.0, 0.05);
        document.stop();
    }
}

// Layer II frames cannot be followed by the coder's Layer III ones: the
// append is refused, and the notice names why.
TEST_F(DocumentMp3Edit, AStreamOfAnotherLayerIsRefusedAndTold)
{
    if (!test::have_tool("ffmpeg"))
        GTEST_SKIP() << "ffmpeg makes the file";
    const std::string path = test::make_file(dir, "layer2.mp3",
        { "ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "sine=f=440:d=1", "-c:a", "mp2", "-f", "mp2",
            "%o" });
    const std::string before = test::read_file(path);
    Document document;
    EXPECT_FALSE(document.record_append(u16(path)));
    EXPECT_FALSE(document.record_insert(u16(path), 0));
    const std::vector<Notice> told { { Notice::Kind::layer_not_recordable, u16(path), {} },
        { Notice::Kind::layer_not_recordable, u16(path), {} } };
    EXPECT_EQ(document.take_notices(), told);
    EXPECT_EQ(test::read_file(path), before);
}

// A tone recorded across a join, steady or rising, plays on in every
// decoder: an append to a file of lame's at 44.1 kHz and to a recording of
// ours at the lowest rate, and both joins of an insert into each.
TEST_F(DocumentMp3Edit, AToneRecordedAcrossAnAppendOrAnInsertHasNoHole)
{
    struct Case {
        const char* name;
        int rate;
        bool ours; // the file recorded by the document, else by lame at 128 kbit/s
        double from, to;
    } cases[] = {
        { "44.1 kHz tone", 44100, false, 0.4, 0.4 },
        { "44.1 kHz ramp", 44100, false, 0.1, 0.6 },
        { "8 kHz tone", 8000, true, 0.4, 0.4 },
        { "8 kHz ramp", 8000, true, 0.1, 0.6 },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = std::size_t(c.rate * 2 + 123), second = std::size_t(c.rate * 2),
                   part = std::size_t(c.rate);
        const std::size_t total = first + second;
        Document document;
        const std::string path = c.ours
            ? recorded_mp3(
                document, test::tone_piece(c.rate, 1, first, 0, total, c.from, c.to), c.rate, 16000)
            : lame_file("memo.mp3", c.rate, 1, first, total, c.from, c.to, { "-b", "128" });

        ASSERT_TRUE(document.record_append(u16(path)));
        record(document, test::tone_piece(c.rate, 1, second, first, total, c.from, c.to), 1, c.rate);
        {
            SCOPED_TRACE("append");
            expect_no_hole(path, c.rate);
        }

        // A second of the same tone goes in a second after the start.
        document.set_play_list(u16(dir.path()), test::entries({ u16(path) }), 0, false);
        audio::FileReaderMP3 reader(u16(path));
        ASSERT_TRUE(document.play_item(0, reader.time_to_bytes(1.0)));
        ASSERT_TRUE(document.record_insert_current());
        const double before = length_seconds(path);
        const auto at = std::size_t(c.rate);
        record(document, test::tone_piece(c.rate, 1, part, at, total, c.from, c.to), 1, c.rate);
        EXPECT_NEAR(length_seconds(path), before + 1.0, 0.1);
        {
            SCOPED_TRACE("insert");
            expect_no_hole(path, c.rate);
        }
    }
}

// The marks of a file an MP3 part goes into stay on their audio, those on
// the frames the part codes again too; the join's marks stand where the
// recording begins and ends.
TEST_F(DocumentMp3Edit, AnInsertKeepsTheMarksOnTheirAudio)
{
    constexpr int rate = 44100;
    const std::string path = lame_file("memo.mp3", rate, 1, rate * 3, rate * 3, 0.4, 0.4, { "-b", "128" });
    audio::FileReaderMP3 before(u16(path));
    const auto at = [&](double seconds) { return before.time_to_bytes(seconds); };
    RangeMarkList marks;
    marks.insert(at(0.5), u"early", true);
    marks.insert(at(0.99), u"near", false); // on a frame the part codes again
    marks.insert(at(1.03), u"after", false); // likewise, after the position
    marks.insert(at(2.5), u"late", false);
    ASSERT_TRUE(marks.save(u16(path + ".bm")));
    const std::string early_frame = test::read_file(path).substr(std::size_t(at(0.5)), 417);

    Document document;
    document.set_play_list(u16(dir.path()), test::entries({ u16(path) }), 0, false);
    ASSERT_TRUE(document.play_item(0, at(1.0)));
    ASSERT_TRUE(document.record_insert_current());
    record(document, test::tone_piece(rate, 1, rate, 0, rate, 0.2, 0.2), 1, rate);

    audio::FileReaderMP3 after(u16(path));
    const RangeMarkList moved = RangeMarkList::load(u16(path + ".bm"));
    std::vector<std::pair<std::u16string, double>> seen;
    for (int i = 0; i < moved.mark_count(); ++i)
        seen.emplace_back(moved.mark(i).name, after.bytes_to_time(moved.mark(i).position));
    const double frame = 1152.0 / rate;
    const std::vector<std::pair<std::u16string, double>> expected = { { u"early", 0.5 }, { u"near", 0.99 },
        { u"Bookmark", 1.0 }, { u"Bookmark", 2.0 }, { u"after", 2.03 }, { u"late", 3.5 } };
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, expected[i].first);
        EXPECT_NEAR(seen[i].second, expected[i].second, 1.5 * frame) << platform::to_utf8(seen[i].first);
    }
    EXPECT_EQ(test::read_file(path).substr(std::size_t(moved.mark(0).position), 417), early_frame);
}
