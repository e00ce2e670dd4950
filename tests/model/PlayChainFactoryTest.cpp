#include "model/PlayChainFactory.h"

#include "audio/readers/FileReader.h"
#include "model/RangeMarkList.h"
#include "platform/core/Utf8.h"
#include "tests/audio/DecodedAudio.h"

#include <filesystem>
#include <gtest/gtest.h>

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

// A file that gives out under its open chain: cut short, or written over in
// place by a shorter one (as cp does, the same file emptied and refilled).
enum class GivesOut { cut, replaced };

struct GivingOutCase {
    const char* format;
    const char* extension;
    // Makes the file from a WAV source; "%i" is the source.
    std::vector<std::string> make;
    bool ranged; // the format has a reading of segments
};

std::string made_from(const test::TempDir& dir, const std::string& name, const std::string& source,
    std::vector<std::string> argv)
{
    for (auto& arg : argv) {
        if (arg == "%i")
            arg = source;
    }
    return test::make_file(dir, name, std::move(argv));
}

}

// The player takes an empty chunk for the end of the data and pulls no more,
// so a chain that can read no more of its file must end there, as at the end
// of the file, even short of the length it knew at open; a chain that said it
// had more would leave its item playing for ever with nothing heard.
TEST(OpenPlayChain, AChainWhoseFileGivesOutEndsWithItsLastChunk)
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
    for (const GivingOutCase& c : cases) {
        const std::string name = std::string(c.format) + "." + c.extension;
        const std::string whole_file = made_from(dir, "long_" + name, long_source, c.make);
        const std::string short_file = made_from(dir, "short_" + name, short_source, c.make);
        for (const GivesOut how : { GivesOut::cut, GivesOut::replaced }) {
            for (const bool ranged : { false, true }) {
                if (ranged && !c.ranged)
                    continue;
                SCOPED_TRACE(name + (how == GivesOut::cut ? " cut" : " replaced") + (ranged ? " ranged" : ""));
                const std::string path = dir.file("playing_" + name);
                std::filesystem::copy_file(whole_file, path, std::filesystem::copy_options::overwrite_existing);
                // Two segments that play the whole file.
                RangeMarkList marks;
                auto chain = open_play_chain(test::u16(path), nullptr);
                ASSERT_NE(chain, nullptr);
                ASSERT_EQ(chain->get_format_name(), platform::from_utf8(c.format));
                marks.insert(0, u"A", true);
                marks.insert(chain->get_reader()->get_length_bytes() / 2, u"B", true);
                if (ranged)
                    chain = open_play_chain(test::u16(path), &marks);
                ASSERT_NE(chain, nullptr);
                audio::FileReader& reader = *chain->get_reader();
                for (int pulls = 0; pulls < 100000 && reader.get_position() < 1.0; ++pulls)
                    ASSERT_FALSE(chain->get_output()->get_data(4096).is_empty());
                ASSERT_FALSE(reader.is_end());

                if (how == GivesOut::cut)
                    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 8);
                else
                    std::filesystem::copy_file(
                        short_file, path, std::filesystem::copy_options::overwrite_existing);
                int pulls = 0;
                while (pulls < 100000 && !chain->get_output()->get_data(4096).is_empty())
                    ++pulls;
                EXPECT_LT(pulls, 100000) << "it ends";
                EXPECT_TRUE(reader.is_end()) << "its last chunk handed out";
            }
        }
    }
}
