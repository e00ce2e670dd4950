// The document playing real files on SDL's disk audio driver, driven by its
// tick as the main form drives it.
#include "audio/readers/FileReader.h"
#include "model/PlayChainFactory.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/model/DocumentFixture.h"
#include "tests/model/devices/DiskDriver.h"
#include "tests/support/Eventually.h"

#include <chrono>
#include <gtest/gtest.h>
#include <map>
#include <thread>

namespace {

class DocumentPlayback : public test::DocumentTest {
protected:
    void SetUp() override
    {
        if (!test::have_tool("sox") || !test::have_tool("ffmpeg") || !test::have_tool("lame")
            || !test::have_tool("oggenc"))
            GTEST_SKIP() << "sox, ffmpeg, lame and oggenc make the files";
        // Real time: at full speed the driver would play silence into the
        // gaps between the player's refills.
        unsetenv("SDL_DISKAUDIODELAY");
        setenv("SDL_AUDIODRIVER", "disk", 1);
    }

    std::string tone(const std::string& name, const char* seconds, const char* frequency)
    {
        return test::make_file(dir, name,
            { "sox", "-n", "-r", "22050", "-c", "2", "-b", "16", "%o", "synth", seconds, "sine", frequency,
                "sine", "660" });
    }

    // The file's audio as its own chain decodes it.
    static std::string decoded(const std::string& file)
    {
        auto chain = open_play_chain(test::u16(file), nullptr);
        if (!chain)
            return {};
        audio::FileReader* reader = chain->get_reader();
        return test::read_all(*chain->get_output(), 4096, reader->get_channels(), reader->get_sample_rate());
    }

    // Ticks as the main form's timer does until playback stops.
    static bool tick_until_stopped(Document& document)
    {
        return test::eventually(
            [&] {
                document.on_timer();
                return !document.is_playing();
            },
            std::chrono::seconds(60), std::chrono::milliseconds(50));
    }
};

// Frames of silence left out: a pause plays silence, and the player may
// leave a gap between two items.
std::string without_silence(const std::string& pcm)
{
    std::string kept;
    for (std::size_t i = 0; i + 4 <= pcm.size(); i += 4) {
        if (pcm.compare(i, 4, std::string(4, '\0')) != 0)
            kept.append(pcm, i, 4);
    }
    return kept;
}

// Whether the output ends in at least so many bytes of silence.
bool ends_in_silence(const std::string& pcm, std::size_t bytes)
{
    return pcm.size() >= bytes && pcm.find_first_not_of('\0', pcm.size() - bytes) == std::string::npos;
}

// Where the expected parts end, found whole one after the other in the
// played audio; npos when one is missing.
std::size_t found_in_order(const std::string& played, const std::vector<std::string>& parts)
{
    std::size_t at = 0;
    for (const auto& part : parts) {
        const std::size_t found = played.find(part, at);
        if (found == std::string::npos)
            return std::string::npos;
        at = found + part.size();
    }
    return at;
}

// Every item's first block comes late, as from a busy disk: a chain's output
// that waits before it hands out its first chunk.
class SlowFirstBlock : public audio::PlayChain, private audio::Provider<audio::PCMData> {
public:
    explicit SlowFirstBlock(std::unique_ptr<audio::PlayChain> chain)
        : m_chain(std::move(chain))
    {
    }

    audio::Provider<audio::PCMData>* get_output() override { return this; }
    audio::FileReader* get_reader() override { return m_chain->get_reader(); }
    double get_held_seconds() override { return m_chain->get_held_seconds(); }
    void drop_held() override { m_chain->drop_held(); }
    std::u16string get_format_name() override { return m_chain->get_format_name(); }
    std::u16string get_title() override { return m_chain->get_title(); }

private:
    audio::PCMData get_data(std::int32_t size) override
    {
        if (!std::exchange(m_started, true))
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return m_chain->get_output()->get_data(size);
    }

    std::unique_ptr<audio::PlayChain> m_chain;
    bool m_started = false;
};

class SlowFirstBlockMedia : public DocumentMedia {
public:
    std::unique_ptr<audio::PlayChain> open_play_chain(
        const std::u16string& path, const RangeMarkList* bookmarks) override
    {
        auto chain = DocumentMedia::open_play_chain(path, bookmarks);
        if (!chain)
            return chain;
        opened.push_back(path);
        return std::make_unique<SlowFirstBlock>(std::move(chain));
    }

    // The items started, in order.
    std::vector<std::u16string> opened;
};

}

TEST_F(DocumentPlayback, APlayListOfEveryKindPlaysThroughInOrder)
{
    const std::string wav = tone("a.wav", "0.4", "440");
    const std::string files[] = {
        wav,
        test::make_file(dir, "b.mp3", { "lame", "--quiet", "-b", "64", tone("b.wav", "0.4", "550"), "%o" }),
        test::make_file(dir, "c.ogg", { "oggenc", "-Q", "-o", "%o", tone("c.wav", "0.4", "330") }),
        test::make_file(dir, "d.wma",
            { "ffmpeg", "-loglevel", "error", "-i", tone("d.wav", "0.4", "770"), "-c:a", "wmav2", "-y",
                "%o" }),
    };
    std::vector<playlist::Entry> list;
    for (const auto& file : files) {
        playlist::Entry entry;
        entry.path = test::u16(file);
        list.push_back(entry);
    }

    platform::ScopedService<platform::WaveDriver, test::DiskDriver> driver(
        platform::wave_driver_slot(), dir);
    std::vector<std::string> expected;
    for (const auto& file : files) {
        expected.push_back(without_silence(decoded(file)));
        ASSERT_FALSE(expected.back().empty()) << file;
    }
    {
        Document document;
        document.set_play_mode(PlayMode::PlaylistOnce);
        document.set_play_list(test::u16(dir.path()), list, 0, false);
        ASSERT_TRUE(document.play_item(0));
        EXPECT_TRUE(tick_until_stopped(document));
        // The last buffers play out after the stop.
        test::eventually([&] { return found_in_order(without_silence(driver->played()), expected) != std::string::npos; });
    }

    const std::string played = without_silence(driver->played());
    std::size_t at = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const std::size_t found = played.find(expected[i], at);
        ASSERT_NE(found, std::string::npos) << "the decoded audio, whole, after the item before it";
        at = found + expected[i].size();
    }
}

TEST_F(DocumentPlayback, PauseHoldsThePositionAndResumeGoesOnWhereItStopped)
{
    const std::string file = tone("long.wav", "2.5", "440");
    const std::string expected = without_silence(decoded(file));
    platform::ScopedService<platform::WaveDriver, test::DiskDriver> driver(
        platform::wave_driver_slot(), dir);
    {
        Document document;
        document.set_play_list(test::u16(dir.path()), test::entries({ test::u16(file) }), 0, false);
        ASSERT_TRUE(document.play_item(0));
        ASSERT_TRUE(test::eventually([&] { return document.get_position_seconds() >= 0.5; }));
        ASSERT_TRUE(document.pause());
        EXPECT_TRUE(document.is_paused());
        // The player's thread pauses the device a moment later; from then on
        // the device plays silence (0.1 s of it here), and a second more of
        // it leaves the position where it was.
        const std::size_t second = 22050 * 4;
        ASSERT_TRUE(test::eventually([&] { return ends_in_silence(driver->played(), second / 10); }));
        const double paused_at = document.get_position_seconds();
        const std::size_t played = driver->played().size();
        ASSERT_TRUE(test::eventually([&] { return driver->played().size() >= played + second; }));
        EXPECT_NEAR(document.get_position_seconds(), paused_at, 0.001);
        EXPECT_LT(paused_at, 2.5);
        ASSERT_TRUE(document.resume());
        EXPECT_FALSE(document.is_paused());
        EXPECT_TRUE(tick_until_stopped(document));
        // The last buffers play out after the stop.
        test::eventually([&] { return without_silence(driver->played()).find(expected) != std::string::npos; });
    }
    // Nothing lost or played twice: only silence came between.
    EXPECT_NE(without_silence(driver->played()).find(expected), std::string::npos);
}

// A Musepack file cut short decodes little or nothing; its playback still comes to
// an end rather than showing the file as playing for ever.
TEST_F(DocumentPlayback, AMusepackFileCutShortStops)
{
    if (!test::have_tool("mpcenc"))
        GTEST_SKIP() << "mpcenc makes the version 8 file";
    const std::string sv7 = test::read_file(test::fixture("musepack/sv7-440hz.mpc"));
    const std::string sv8 = test::read_file(
        test::make_file(dir, "whole.mpc", { "mpcenc", "--silent", "--overwrite",
            test::make_file(dir, "t.wav", { "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", "%o", "synth", "3", "sine", "440" }),
            "%o" }));
    platform::ScopedService<platform::WaveDriver, test::DiskDriver> driver(
        platform::wave_driver_slot(), dir);
    Document document;
    document.set_play_mode(PlayMode::SingleOnce);
    for (const std::string& cut : { sv7.substr(0, 40), sv7.substr(0, sv7.size() / 2), sv8.substr(0, 600) }) {
        SCOPED_TRACE(cut.size());
        std::vector<playlist::Entry> list(1);
        list[0].path = test::u16(dir.write("cut.mpc", cut));
        document.set_play_list(test::u16(dir.path()), list, 0, false);
        if (!document.play_item(0))
            continue;
        EXPECT_TRUE(tick_until_stopped(document));
        document.stop();
    }
}

// Each play mode, its items shorter than what the player holds, each of them slow to give
// its first block: every item that starts plays whole, in the order they started, and
// nothing is started that is not heard.
TEST_F(DocumentPlayback, EveryPlayModePlaysEveryItemWholeAndInOrder)
{
    const std::string files[] = { tone("a.wav", "0.5", "300"), tone("b.wav", "0.5", "500"),
        tone("c.wav", "0.5", "700") };
    std::map<std::u16string, std::string> decoded_of;
    std::vector<playlist::Entry> list;
    for (const auto& file : files) {
        decoded_of[test::u16(file)] = without_silence(decoded(file));
        list.emplace_back().path = test::u16(file);
    }
    struct Case {
        PlayMode mode;
        // How many items start before the mode is set to stop after the one playing.
        std::size_t items;
    } cases[] = {
        { PlayMode::SingleOnce, 1 },
        { PlayMode::SingleRepeat, 3 },
        { PlayMode::PlaylistOnce, 3 },
        { PlayMode::PlaylistRepeat, 5 },
        { PlayMode::PlaylistShuffle, 5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        platform::ScopedService<platform::WaveDriver, test::DiskDriver> driver(platform::wave_driver_slot(), dir);
        std::vector<std::u16string> started;
        {
            Document document;
            auto media = std::make_unique<SlowFirstBlockMedia>();
            const std::vector<std::u16string>& opened = media->opened;
            document.set_media(std::move(media));
            document.set_play_mode(c.mode);
            document.set_play_list(test::u16(dir.path()), list, 0, false);
            ASSERT_TRUE(document.play_item(0));
            // Ticks as the main form does; once enough items have started, the one playing
            // is the last.
            EXPECT_TRUE(test::eventually(
                [&] {
                    document.on_timer();
                    if (opened.size() >= c.items)
                        document.set_play_mode(PlayMode::SingleOnce);
                    return !document.is_playing();
                },
                std::chrono::seconds(60), std::chrono::milliseconds(20)));
            started = opened;
        }
        std::vector<std::string> expected;
        for (const auto& path : started)
            expected.push_back(decoded_of[path]);
        EXPECT_EQ(started.size(), c.items);
        test::eventually([&] { return found_in_order(without_silence(driver->played()), expected) != std::string::npos; });
        EXPECT_NE(found_in_order(without_silence(driver->played()), expected), std::string::npos)
            << "every item that started, whole and in order";
    }
}
