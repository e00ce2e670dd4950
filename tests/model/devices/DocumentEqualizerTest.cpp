// What an equalizer band does to the audio heard, from settings as a new user has them and
// as a file stores them: the test plays the scripted device itself and measures.
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/model/DocumentFixture.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using platform::headless::ScriptedWaveDriver;

namespace {

constexpr int rate = 8000;
constexpr std::size_t frame_bytes = 4;

double rms(const std::vector<std::uint8_t>& pcm, std::size_t from)
{
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = from; i + 1 < pcm.size(); i += 2, ++count) {
        const auto sample = static_cast<std::int16_t>(pcm[i] | pcm[i + 1] << 8);
        sum += double(sample) * sample;
    }
    return count ? std::sqrt(sum / double(count)) : 0.0;
}

class DocumentEqualizer : public test::DocumentTest {
protected:
    void SetUp() override
    {
        if (!test::have_tool("sox"))
            GTEST_SKIP() << "sox makes the tone";
        // At the first band's default centre, 12 dB below full scale.
        tone = test::make_file(dir, "tone.wav",
            { "sox", "-n", "-r", std::to_string(rate), "-c", "2", "-b", "16", "%o", "synth", "2", "sine", "200",
                "gain", "-12" });
    }

    // The level heard with the first band boosted by 6 dB, relative to the file's.
    double band_gain(Document& document)
    {
        EqualizerBand& band = document.get_settings().equalizer[0];
        band.gain = 6;
        band.active = true;
        document.apply_equalizer();
        document.set_play_list(test::u16(dir.path()), test::entries({ test::u16(tone) }), 0, false);
        EXPECT_TRUE(document.play_item(0));
        std::vector<std::uint8_t> played;
        const std::size_t wanted = rate * frame_bytes;
        while (played.size() < wanted) {
            // Counted before playing, so a write that comes in between is not waited for.
            const std::size_t writes = write_count(driver.log());
            std::vector<std::uint8_t> part = driver.play_queued(wanted - played.size());
            if (part.empty()) {
                // The player refills on its own thread.
                if (!driver.wait_for([&](const auto& log) { return write_count(log) > writes; }))
                    break;
                continue;
            }
            played.insert(played.end(), part.begin(), part.end());
        }
        document.stop();
        // Past the band's tenth of a second of delay and the filter settling.
        const std::size_t settled = rate / 4 * frame_bytes;
        const double original = 32768.0 * std::pow(10.0, -12.0 / 20.0) / std::sqrt(2.0);
        return 20 * std::log10(rms(played, settled) / original);
    }

    static std::size_t write_count(const std::vector<std::string>& log)
    {
        return std::size_t(std::count_if(
            log.begin(), log.end(), [](const std::string& line) { return line.rfind("out write ", 0) == 0; }));
    }

    std::string tone;
    platform::ScopedService<platform::WaveDriver, ScriptedWaveDriver> scripted { platform::wave_driver_slot() };
    ScriptedWaveDriver& driver = *scripted;
};

}

TEST_F(DocumentEqualizer, AFreshBandIsHeardAndAStoredWidthIsKept)
{
    struct Case {
        const char* what;
        const char* stored; // the settings file, none when null
        double width;
        double heard_db;
    } cases[] = {
        { "fresh settings", nullptr, 1.0, 6.0 },
        { "a stored width of half an octave", R"(<Settings><Equalizer1 Width="0.500000"/></Settings>)", 0.5, 6.0 },
        { "a stored width of none: the filter passes the audio unchanged",
            R"(<Settings><Equalizer1 Width="0.000000"/></Settings>)", 0.0, 0.0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(dir.file("Orvanta.xml").c_str());
        if (c.stored)
            dir.write("Orvanta.xml", c.stored);
        Document document;
        EXPECT_DOUBLE_EQ(document.get_settings().equalizer[0].width, c.width);
        EXPECT_NEAR(band_gain(document), c.heard_db, 0.5);
    }
}
