#include "model/PlayChainFactory.h"

#include "audio/readers/FileReader.h"
#include "model/RangeMarkList.h"
#include "platform/core/Utf8.h"
#include "tests/audio/DecodedAudio.h"

#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

TEST(OpenPlayChain, WholeFilesAndBookmarkedSegments)
{
    if (!test::have_tool("ffmpeg") || !test::have_tool("oggenc") || !test::have_tool("sox"))
        GTEST_SKIP() << "ffmpeg, oggenc or sox missing";
    test::TempDir dir;
    const std::string wav = test::make_file(dir, "tone.wav",
        { "sox", "-n", "-r", "8000", "-c", "1", "-b", "16", "%o", "synth", "1", "sine", "440" });
    RangeMarkList segments;
    segments.insert(0, u"Bookmark", true);

    struct Case {
        std::string path;
        std::u16string whole, ranged;
    } cases[] = {
        { wav, u"PCM", u"PCM" },
        { test::fixture("wav/adpcm_mono.wav"), u"ADPCM", u"ADPCM" },
        { test::fixture("wav/gsm_ffmpeg.wav"), u"GSM", u"GSM" },
        { test::make_file(dir, "tone.ogg", { "oggenc", "-Q", "-o", "%o", wav }), u"Vorbis", u"Vorbis" },
        { test::fixture("mp3/lame_mpeg2_mono.mp3"), u"mp3", u"mp3" },
        // Neither has a reading of segments.
        { test::fixture("musepack/sv7-440hz.mpc"), u"MPC", u"none" },
        { test::make_file(
              dir, "tone.wma", { "ffmpeg", "-loglevel", "error", "-i", wav, "-c:a", "wmav2", "%o" }),
            u"WMA", u"none" },
        { dir.write("notes.txt", "not audio\n"), u"none", u"none" },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto whole = open_play_chain(test::u16(c.path), nullptr);
        EXPECT_EQ(whole ? whole->get_format_name() : u"none", c.whole);
        auto ranged = open_play_chain(test::u16(c.path), &segments);
        EXPECT_EQ(ranged ? ranged->get_format_name() : u"none", c.ranged);
        for (auto* chain : { whole.get(), ranged.get() }) {
            if (!chain)
                continue;
            EXPECT_TRUE(chain->get_reader()->is_open());
            EXPECT_TRUE(chain->has_pcm_output());
            // One segment from the start covers the whole file.
            EXPECT_FALSE(chain->get_output()->get_data(500).is_empty());
        }
    }
}

TEST(OpenPlayChain, ARangedChainPlaysOnlyItsSegments)
{
    const std::u16string path = test::u16(test::fixture("wav/adpcm_mono.wav"));
    RangeMarkList list;
    list.insert(2, u"Bookmark", true);
    list.insert(4, u"Bookmark", false);
    auto chain = open_play_chain(path, &list);
    ASSERT_NE(chain, nullptr);
    // Two 256-byte blocks of 500 frames, decoded.
    std::string pcm = test::read_all(*chain->get_output(), 300, 1, 8000);
    EXPECT_EQ(pcm.size(), 2u * 500 * 2);
    EXPECT_TRUE(chain->get_reader()->is_end());
}

namespace {

// A file that gives out under its open chain: cut short behind the place
// played to or ahead of it, or written over in place by a shorter one (as cp
// does, the same file emptied and refilled).
enum class GivesOut { cut_behind, cut_ahead, replaced };

struct GivingOutCase {
    const char* format;
    const char* extension;
    // Makes the file from a WAV source; "%i" is the source.
    std::vector<std::string> make;
    bool ranged; // the format has a reading of segments
};

// The most sample frames that one coding unit of the streams here holds
// (Vorbis's long block, WMA's frame): decoders may differ by as much where
// a file is cut, and the last unit before a cut may sound otherwise than
// with the rest of the file after it (its overlap is missing).
constexpr std::size_t coding_unit_frames = 2048;

std::string made_from(const test::TempDir& dir, const std::string& name, const std::string& source,
    std::vector<std::string> argv)
{
    for (auto& arg : argv) {
        if (arg == "%i")
            arg = source;
    }
    return test::make_file(dir, name, std::move(argv));
}

std::uint32_t little_endian(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0 && at + std::size_t(i) < bytes.size(); --i)
        value = value << 8 | std::uint8_t(bytes[at + std::size_t(i)]);
    return value;
}

// Where a WAV file's data begins and how many sample frames each of its
// blocks holds, from its chunks as sox wrote them.
struct WavBlocks {
    std::size_t data = 0;
    std::size_t block_bytes = 0;
    std::size_t block_frames = 0;
};

WavBlocks wav_blocks(const std::string& bytes)
{
    WavBlocks blocks;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::size_t size = little_endian(bytes, at + 4, 4);
        if (id == "fmt ") {
            blocks.block_bytes = little_endian(bytes, at + 8 + 12, 2);
            // PCM holds a frame a block; the coded formats name theirs after cbSize.
            blocks.block_frames = little_endian(bytes, at + 8, 2) == 1 ? 1 : little_endian(bytes, at + 8 + 18, 2);
        } else if (id == "data") {
            blocks.data = at + 8;
            break;
        }
        at += 8 + size + (size & 1);
    }
    return blocks;
}

// What ffmpeg decodes of the file, in the channels and rate given.
std::string ffmpeg_decoded(const std::string& path, int channels, int rate)
{
    return test::tool({ "ffmpeg", "-loglevel", "quiet", "-i", path, "-ac", std::to_string(channels), "-ar",
        std::to_string(rate), "-f", "s16le", "-" });
}

// Everything the chain hands out until it ends (bounded, so a chain that
// never ends fails rather than hangs).
std::string read_to_end(audio::PlayChain& chain, bool& ended)
{
    std::string out;
    for (int pulls = 0; pulls < 100000; ++pulls) {
        const audio::PCMData chunk = chain.get_output()->get_data(4096);
        if (chunk.is_empty()) {
            ended = true;
            return out;
        }
        out += test::bytes_of(chunk);
    }
    ended = false;
    return out;
}

}

// The player takes an empty chunk for the end of the data and pulls no more,
// so a chain that can read no more of its file must end there, as at the end
// of the file, even short of the length it knew at open; a chain that said it
// had more would leave its item playing for ever with nothing heard. What it
// hands out on the way is the file's own audio, as it hands it out for the
// whole file, and, cut ahead of where it plays, all of it up to the cut: a
// WAV's every whole block, a stream what ffmpeg decodes of the cut file.
TEST(OpenPlayChain, AChainWhoseFileGivesOutPlaysItsAudioUpToWhereItEnds)
{
    for (const char* tool : { "sox", "lame", "oggenc", "ffmpeg", "mpcenc" }) {
        if (!test::have_tool(tool))
            GTEST_SKIP() << tool << " makes a file";
    }
    test::TempDir dir;
    const auto tone = [&](const std::string& name, const char* seconds) {
        return test::make_file(dir, name,
            { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "%o", "synth", seconds, "sine", "440", "sine", "660" });
    };
    const std::string long_source = tone("long_source.wav", "4");
    const std::string short_source = tone("short_source.wav", "0.2");
    const GivingOutCase cases[] = {
        { "PCM", "wav", { "sox", "%i", "-r", "8000", "-c", "1", "%o" }, true },
        { "ADPCM", "wav", { "sox", "%i", "-r", "8000", "-c", "1", "-e", "ms-adpcm", "%o" }, true },
        { "GSM", "wav", { "sox", "%i", "-r", "8000", "-c", "1", "-e", "gsm-full-rate", "%o" }, true },
        { "mp3", "mp3", { "lame", "--quiet", "-b", "64", "%i", "%o" }, true },
        { "Vorbis", "ogg", { "oggenc", "-Q", "-o", "%o", "%i" }, true },
        { "MPC", "mpc", { "mpcenc", "--silent", "--overwrite", "%i", "%o" }, false },
        { "WMA", "wma", { "ffmpeg", "-loglevel", "error", "-y", "-i", "%i", "-c:a", "wmav2", "%o" }, false },
    };
    const char* const hows[] = { "cut behind", "cut ahead", "replaced" };
    for (const GivingOutCase& c : cases) {
        const std::string name = std::string(c.format) + "." + c.extension;
        const bool wav = std::string(c.extension) == "wav";
        const std::string whole_file = made_from(dir, "long_" + name, long_source, c.make);
        const std::string short_file = made_from(dir, "short_" + name, short_source, c.make);
        const std::string path = dir.file("playing_" + name);
        const std::size_t file_size = std::filesystem::file_size(whole_file);
        for (const bool ranged : { false, true }) {
            if (ranged && !c.ranged)
                continue;
            // Two segments that play the whole file.
            const auto open = [&]() -> std::unique_ptr<audio::PlayChain> {
                auto chain = open_play_chain(test::u16(path), nullptr);
                if (!chain || !ranged)
                    return chain;
                RangeMarkList marks;
                marks.insert(0, u"A", true);
                marks.insert(chain->get_reader()->get_length_bytes() / 2, u"B", true);
                return open_play_chain(test::u16(path), &marks);
            };
            std::filesystem::copy_file(whole_file, path, std::filesystem::copy_options::overwrite_existing);
            auto chain = open();
            ASSERT_NE(chain, nullptr) << name;
            ASSERT_EQ(chain->get_format_name(), platform::from_utf8(c.format));
            bool ended = false;
            const std::string whole = read_to_end(*chain, ended);
            ASSERT_TRUE(ended) << name;
            const int channels = chain->get_reader()->get_channels();
            const int rate = chain->get_reader()->get_sample_rate();
            const std::size_t frame_bytes = std::size_t(channels) * 2;
            ASSERT_GT(frame_bytes, 0u);
            // A stream's last unit before a cut may differ.
            const std::size_t unit_bytes = wav ? 0 : coding_unit_frames * frame_bytes;

            for (const GivesOut how : { GivesOut::cut_behind, GivesOut::cut_ahead, GivesOut::replaced }) {
                SCOPED_TRACE(name + " " + hows[int(how)] + (ranged ? ", ranged" : ""));
                std::filesystem::copy_file(whole_file, path, std::filesystem::copy_options::overwrite_existing);
                chain = open();
                ASSERT_NE(chain, nullptr);
                audio::FileReader& reader = *chain->get_reader();
                std::string heard;
                for (int pulls = 0; pulls < 100000 && reader.get_position() < 1.0; ++pulls) {
                    const audio::PCMData chunk = chain->get_output()->get_data(4096);
                    ASSERT_FALSE(chunk.is_empty());
                    heard += test::bytes_of(chunk);
                }
                ASSERT_FALSE(reader.is_end());

                // Half a second in, behind the second played, or three seconds in, ahead of it.
                const std::size_t cut = how == GivesOut::cut_behind ? file_size / 8 : file_size / 4 * 3;
                if (how == GivesOut::replaced)
                    std::filesystem::copy_file(short_file, path, std::filesystem::copy_options::overwrite_existing);
                else
                    std::filesystem::resize_file(path, cut);
                heard += read_to_end(*chain, ended);
                EXPECT_TRUE(ended) << "it ends";
                EXPECT_TRUE(reader.is_end()) << "its last chunk handed out";
                ASSERT_LE(heard.size(), whole.size());
                const std::size_t same = heard.size() - std::min(heard.size(), unit_bytes);
                EXPECT_TRUE(whole.compare(0, same, heard, 0, same) == 0) << "the file's own audio from its start";
                if (how != GivesOut::cut_ahead)
                    continue;
                std::size_t least = 0;
                if (wav) {
                    const WavBlocks blocks = wav_blocks(test::read_file(whole_file));
                    ASSERT_GT(blocks.block_bytes, 0u);
                    least = (cut - blocks.data) / blocks.block_bytes * blocks.block_frames * frame_bytes;
                } else {
                    least = ffmpeg_decoded(path, channels, rate).size();
                    least -= std::min(least, unit_bytes);
                }
                EXPECT_GE(heard.size() / frame_bytes, least / frame_bytes) << "frames up to the cut";
                if (wav) {
                    EXPECT_EQ(heard.size() / frame_bytes, least / frame_bytes) << "whole blocks only";
                }
            }
        }
    }
}
