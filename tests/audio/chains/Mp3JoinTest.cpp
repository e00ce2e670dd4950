#include "audio/chains/ChainFactory.h"
#include "audio/readers/FileReader.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/audio/JoinLoudness.h"

#include <gtest/gtest.h>

namespace {

// Writes samples into the chain in the recorder's buffers of 5000 frames.
void record(audio::RecordChain& chain, const std::vector<std::int16_t>& samples, int channels, int rate)
{
    const std::size_t step = 5000 * std::size_t(channels);
    for (std::size_t at = 0; at < samples.size(); at += step) {
        const std::size_t n = std::min(step, samples.size() - at);
        chain.get_input()->on_data(
            audio::PCMData(liba::SharedBuffer(n * 2, &samples[at]), channels, 16, rate));
    }
}

std::unique_ptr<audio::RecordChain> append_chain(const std::string& path)
{
    auto play = audio::create_play_chain(test::u16(path));
    EXPECT_NE(play, nullptr);
    if (!play)
        return nullptr;
    audio::FileReader* r = play->get_reader();
    const int channels = r->get_channels(), rate = r->get_sample_rate();
    const int bitrate = audio::recording_bitrate(u"mp3", rate, r->get_bitrate());
    play.reset();
    return audio::create_record_chain(test::u16(path), u"mp3", channels, 16, rate, bitrate, true);
}

}

// A rising tone appended to the same tone in an MP3 file goes on without a
// hole: neither the file's end padding nor the coder's start-up silence
// stands between them; in stereo, and where no info frame tells where the
// audio ends (lame has no room for one in a frame at 16 kbit/s). The
// document's tests take the recordings of ours and lame's mono files.
TEST(Mp3Join, AnAppendedToneGoesOnWithoutAHole)
{
    if (!test::have_tool("lame") || !test::have_tool("sox"))
        GTEST_SKIP() << "lame and sox make the files";

    struct Case {
        const char* name;
        int rate, channels, kbps;
        bool ours; // recorded by our coder, else by lame
        double from, to;
        int seconds; // of the file appended to: its end is looked for in its last 64 KiB
    } cases[] = {
        { "lame 44.1 kHz stereo ramp", 44100, 2, 128, false, 0.1, 0.6, 5 },
        { "lame 8 kHz ramp", 8000, 1, 16, false, 0.1, 0.6, 2 },
        { "ours 8 kHz stereo tone", 8000, 2, 16, true, 0.4, 0.4, 2 },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto old_frames = std::size_t(c.rate * c.seconds + 123);
        const auto new_frames = std::size_t(c.rate * 2);
        const std::size_t total = old_frames + new_frames;
        const auto old_piece = test::tone_piece(c.rate, c.channels, old_frames, 0, total, c.from, c.to);
        const auto new_piece
            = test::tone_piece(c.rate, c.channels, new_frames, old_frames, total, c.from, c.to);
        const std::string path = dir.file("memo.mp3");
        if (c.ours) {
            auto chain = audio::create_record_chain(
                test::u16(path), u"mp3", c.channels, 16, c.rate, c.kbps * 1000, false);
            ASSERT_NE(chain, nullptr);
            record(*chain, old_piece, c.channels, c.rate);
        } else {
            dir.write("old.raw", test::bytes_of_samples(old_piece));
            test::tool({ "sox", "-t", "raw", "-r", std::to_string(c.rate), "-e", "signed", "-b", "16", "-c",
                std::to_string(c.channels), dir.file("old.raw"), dir.file("old.wav") });
            test::tool({ "lame", "--quiet", "-b", std::to_string(c.kbps), dir.file("old.wav"), path });
        }
        {
            auto chain = append_chain(path);
            ASSERT_NE(chain, nullptr);
            record(*chain, new_piece, c.channels, c.rate);
        }
        for (const test::Decoding& d : test::independent_decodings(path)) {
            SCOPED_TRACE(d.decoder);
            ASSERT_GE(d.samples.size(), total);
            // LAME's tag counts the start and the end padding: ffmpeg, which trims by them,
            // hands out exactly the audio of both.
            if (d.decoder == "ffmpeg" && !c.ours && c.rate == 44100) {
                EXPECT_EQ(d.samples.size(), total);
            }
            const std::size_t edge = std::size_t(c.rate / 2);
            EXPECT_LE(
                test::longest_dip(d.samples, c.rate, edge, d.samples.size() - edge), test::granule_samples);
        }
    }
}
