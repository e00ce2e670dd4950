/*
 * Tests PlayerPCM against the scripted wave driver, which logs each device call as a text line and
 * plays queued buffers only when the test asks. Each test builds a Rig, which installs the
 * scripted driver for its lifetime and connects a PcmSource to a new player. The test fills the
 * source and calls play, pause or stop. It then checks the driver's log, or pulls played bytes
 * through drain. The expected log lines pin the device format, buffer sizes, volume word and call
 * order, and the last test checks that a push into the player aborts.
 */
#include "audio/devices/PlayerPCM.h"

#include "platform/media/headless/ScriptedWaveDriver.h"
#include "tests/audio/devices/DeviceDoubles.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>

using platform::headless::ScriptedWaveDriver;

namespace {

// A player on the scripted output device, fed by a source the test fills.
struct Rig {
    Rig()
    {
        player = std::make_unique<audio::PlayerPCM>();
        audio::connect<audio::PCMData>(&source, player.get());
    }

    ~Rig()
    {
        // The source is unlinked first, and the player is destroyed in the body, while the
        // scripted driver member still exists.
        audio::connect<audio::PCMData>(&source, nullptr);
        player.reset();
    }

    // Plays what the player queues until count bytes came out, waiting for the
    // player whenever the device has nothing queued.
    std::vector<uint8_t> drain(size_t count)
    {
        std::vector<uint8_t> out;
        while (out.size() < count) {
            // The log length before playing: if nothing was queued, the loop waits for a new log
            // line, such as the next write, and tries again.
            size_t seen = driver.log().size();
            // Each pull takes at most 4096 bytes and never more than is still wanted.
            std::vector<uint8_t> got = driver.play_queued(std::min<size_t>(count - out.size(), 4096));
            if (got.empty()) {
                if (!driver.wait_for([&](const auto& log) { return log.size() > seen; }))
                    break;
                continue;
            }
            out.insert(out.end(), got.begin(), got.end());
        }
        return out;
    }

    // The log from the first line equal to from on.
    std::vector<std::string> log_from(const std::string& from)
    {
        auto log = driver.log();
        auto start = std::find(log.begin(), log.end(), from);
        // If from never appears, find returns end and the result is empty.
        return std::vector<std::string>(start, log.end());
    }

    // Declared first, so the driver is installed before the player is created in the constructor
    // body.
    platform::ScopedService<platform::WaveDriver, ScriptedWaveDriver> scripted {
        platform::wave_driver_slot()
    };
    ScriptedWaveDriver& driver = *scripted;
    test::PcmSource source;
    std::unique_ptr<audio::PlayerPCM> player;
};

std::vector<uint8_t> join(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    std::vector<uint8_t> all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

}

TEST(PlayerPCM, SixBuffersOfTwoHundredMilliseconds)
{
    struct Case {
        int channels, bits, rate;
        std::string open, write;
    };

    // Each write is 0.2 s of audio: 44,100 × 4 bytes × 0.2 = 35,280; 8,000 × 2 × 0.2 = 3,200;
    // 11,025 × 1 × 0.2 = 2,205.
    const Case cases[] = {
        { 2, 16, 44100, "out open 44100 16 2", "out write 35280" },
        { 1, 16, 8000, "out open 8000 16 1", "out write 3200" },
        { 1, 8, 11025, "out open 11025 8 1", "out write 2205" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.open);
        Rig rig;
        // 7 × 35,280 bytes is more than six buffers in every format, so a player that did not wait
        // would write a seventh.
        rig.source.add(test::audio_bytes(7 * 35280), c.channels, c.bits, c.rate);
        rig.player->play();
        // The test waits for the sixth write; count then checks that no further write followed.
        EXPECT_TRUE(rig.driver.wait_for_line(c.write, 6));
        EXPECT_EQ(rig.driver.count(c.open), 1);
        EXPECT_EQ(rig.driver.count(c.write), 6) << "no seventh buffer before one comes back";
    }
}

TEST(PlayerPCM, PlaysEverythingInOrderClosesAtTheEndAndPlaysAgainLater)
{
    Rig rig;
    // 24,002 bytes is seven and a half buffers of 3,200, so the last buffer is partly filled.
    std::vector<uint8_t> first = test::audio_bytes(24002, 3);
    // Pieces of odd sizes, so that chunks straddle the buffers.
    rig.source.add(std::vector<uint8_t>(first.begin(), first.begin() + 7002), 1, 16, 8000);
    rig.source.add(std::vector<uint8_t>(first.begin() + 7002, first.end()), 1, 16, 8000);
    EXPECT_TRUE(rig.player->is_idle());
    rig.player->play();
    ASSERT_TRUE(rig.driver.wait_for_line("out open 8000 16 1"));
    // Busy while the device holds audio that has not been heard.
    EXPECT_FALSE(rig.player->is_idle());
    // drain returns only what the device played, so equality shows no byte was lost, repeated or
    // reordered.
    EXPECT_EQ(rig.drain(first.size()), first);
    EXPECT_TRUE(rig.driver.wait_for_line("out close"));
    EXPECT_TRUE(test::eventually([&] { return rig.player->is_idle(); }));

    std::vector<uint8_t> second = test::audio_bytes(1000, 9);
    rig.source.add(second, 1, 16, 8000);
    rig.player->play();
    EXPECT_EQ(rig.drain(second.size()), second);
    EXPECT_TRUE(rig.driver.wait_for_line("out close", 2));
    // The second play opens the device again after the first close.
    EXPECT_EQ(rig.driver.count("out open 8000 16 1"), 2);
}

TEST(PlayerPCM, FormatChangeClosesAndReopensTheDevice)
{
    // 35,280 bytes end exactly on the boundary of two 22,050 Hz buffers: the
    // new format must not slip into a third buffer of the old device.
    for (size_t first_size : { size_t(35280), size_t(30002) }) {
        // At 22,050 Hz stereo 16-bit a buffer holds 17,640 bytes, so 35,280 fills exactly two
        // buffers and 30,002 leaves the second partly filled.
        SCOPED_TRACE(first_size);
        Rig rig;
        std::vector<uint8_t> part1 = test::audio_bytes(first_size, 1);
        std::vector<uint8_t> part2 = test::audio_bytes(50000, 2);
        rig.source.add(part1, 2, 16, 22050);
        rig.source.add(part2, 2, 16, 44100);
        rig.player->play();
        EXPECT_EQ(rig.drain(part1.size()), part1);
        EXPECT_TRUE(rig.driver.wait_for_line("out open 44100 16 2"));
        EXPECT_EQ(rig.drain(part2.size()), part2);
        auto log = rig.log_from("out open 22050 16 2");
        // The search for the 44,100 Hz open starts at the close, so that open must come after it.
        auto close = std::find(log.begin(), log.end(), "out close");
        EXPECT_NE(std::find(close, log.end(), "out open 44100 16 2"), log.end()) << "closed, then reopened";
    }
}

TEST(PlayerPCM, PauseThenPlayResumesWithoutReopening)
{
    Rig rig;
    // Eight buffers of 3,200 bytes, more than the six the player queues at once.
    std::vector<uint8_t> audio = test::audio_bytes(8 * 3200);
    rig.source.add(audio, 1, 16, 8000);
    rig.player->play();
    std::vector<uint8_t> before = rig.drain(1000);

    rig.player->pause();
    EXPECT_TRUE(rig.player->is_paused());
    ASSERT_TRUE(rig.driver.wait_for_line("out pause"));
    EXPECT_TRUE(rig.driver.play_queued(4096).empty()) << "a paused device plays silence";

    rig.player->play();
    EXPECT_FALSE(rig.player->is_paused());
    ASSERT_TRUE(rig.driver.wait_for_line("out restart"));
    // The bytes played before and after the pause join into the original, with no gap and no
    // repeat.
    EXPECT_EQ(join(before, rig.drain(audio.size() - 1000)), audio);
    // Resuming reuses the device that is already open.
    EXPECT_EQ(rig.driver.count("out open 8000 16 1"), 1);
}

TEST(PlayerPCM, StopWhilePausedResetsTheDeviceAndClearsThePause)
{
    Rig rig;
    rig.source.add(test::audio_bytes(8 * 3200), 1, 16, 8000);
    rig.player->play();
    // The sixth write means every buffer the player queues at once is queued.
    ASSERT_TRUE(rig.driver.wait_for_line("out write 3200", 6));
    rig.player->pause();
    ASSERT_TRUE(rig.driver.wait_for_line("out pause"));
    rig.player->stop();
    EXPECT_FALSE(rig.player->is_paused());
    ASSERT_TRUE(rig.driver.wait_for_line("out close"));
    // On a paused device, stop resets it, restarts it and then closes it, in that order.
    EXPECT_EQ(
        rig.log_from("out reset"), (std::vector<std::string> { "out reset", "out restart", "out close" }));
}

TEST(PlayerPCM, VolumeIsClampedKeptAndAppliedWhenTheDeviceOpens)
{
    Rig rig;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Pairs of the value set and the value read back: values out of range clamp to 0..1, and NaN
    // reads back as 0.
    const std::pair<double, double> stored[] = { { 1.5, 1.0 }, { -1, 0.0 }, { nan, 0.0 }, { 0.5, 0.5 } };
    for (auto [given, kept] : stored) {
        rig.player->set_volume(given);
        EXPECT_EQ(rig.player->get_volume(), kept) << given;
    }
    rig.source.add(test::audio_bytes(3200), 1, 16, 8000);
    rig.player->play();
    // 0.5 x 65535 truncates to 0x7FFF, on both channels.
    ASSERT_TRUE(rig.driver.wait_for_line("out volume 7fff7fff"));
    // Index 1 is the line right after the open, so the volume is set before the first write.
    EXPECT_EQ(rig.log_from("out open 8000 16 1")[1], "out volume 7fff7fff") << "before the first buffer";
    rig.player->set_volume(1.5);
    // On an open device the new volume applies at once; 1.5 clamps to 1.0, full scale on both
    // channels.
    EXPECT_TRUE(rig.driver.wait_for_line("out volume ffffffff"));
}

TEST(PlayerPCM, WithoutADeviceItStopsDropsThePendingDataAndCanPlayLater)
{
    Rig rig;
    rig.driver.set_open_fails(true);
    std::vector<uint8_t> lost = test::audio_bytes(1000, 1);
    std::vector<uint8_t> kept = test::audio_bytes(1000, 2);
    rig.source.add(lost, 1, 16, 8000);
    // Only kept is expected after the retry, so lost must not be played once the open has failed.
    rig.source.add(kept, 1, 16, 8000);
    rig.player->play();
    ASSERT_TRUE(rig.driver.wait_for_line("out open 8000 16 1 failed"));
    EXPECT_TRUE(test::eventually([&] { return rig.player->has_failed(); }));

    rig.driver.set_open_fails(false);
    rig.player->play();
    EXPECT_EQ(rig.drain(kept.size()), kept);
    // A successful play clears the failed state.
    EXPECT_FALSE(rig.player->has_failed());
}

TEST(PlayerPCM, DestroyingItWhilePlayingDoesNotWaitForTheBuffers)
{
    Rig rig;
    rig.source.add(test::audio_bytes(8 * 3200), 1, 16, 8000);
    rig.player->play();
    ASSERT_TRUE(rig.driver.wait_for_line("out write 3200", 6));
    // The scripted device never plays unless told to: a player that waited
    // for its buffers would hang here.
    audio::connect<audio::PCMData>(&rig.source, nullptr);
    // Destroyed with six buffers unplayed: the log must show a reset and then a close.
    rig.player.reset();
    EXPECT_EQ(rig.log_from("out reset"), (std::vector<std::string> { "out reset", "out close" }));
    // The device played none of the queued audio.
    EXPECT_FALSE(rig.driver.has_output());
}

// Closing a device waits for the period it plays, however long its buffer
// lasts; the calls of the GUI thread go on meanwhile, whether the player
// closes it at the end of the data or on a stop.
TEST(PlayerPCM, ADeviceThatTakesLongToCloseHoldsUpNoCallOfTheCaller)
{
    for (const bool stopped : { false, true }) {
        SCOPED_TRACE(stopped ? "stopped" : "at the end of the data");
        Rig rig;
        // The scripted close then blocks until set_close_waits(false) is called below.
        rig.driver.set_close_waits(true);
        // 8 × 3,200 bytes for the stop case, so writes are still queued; 1,000 bytes for the end
        // case, one short buffer that is drained below.
        rig.source.add(test::audio_bytes(stopped ? 8 * 3200 : 1000), 1, 16, 8000);
        rig.player->play();
        ASSERT_TRUE(rig.driver.wait_for_line(stopped ? "out write 3200" : "out write 1000"));
        if (stopped)
            rig.player->stop();
        else
            rig.drain(1000);
        // out stopping means the close has begun and is now blocked.
        ASSERT_TRUE(rig.driver.wait_for_line("out stopping"));
        // The calls run on another thread, so a call that blocks behind the close cannot stall the
        // test thread.
        auto calls = std::async(std::launch::async, [&] {
            rig.player->set_volume(0.5);
            rig.player->get_heard_position();
            rig.player->flush();
            return rig.player->is_idle();
        });
        // A safety limit only: a player that closed under its lock never answers.
        EXPECT_EQ(calls.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        rig.driver.set_close_waits(false);
        // The idle check ran while the close was still blocked, so it must have answered false.
        EXPECT_FALSE(calls.get()) << "not idle before the device closed";
        EXPECT_TRUE(test::eventually([&] { return rig.player->is_idle(); }));
    }
}

TEST(PlayerPCMDeathTest, RefusesPushes)
{
    // The threadsafe style re-runs the test binary for the death statement, which suits a process
    // that has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Pushing into the player must abort with this message, because the player pulls its data
    // instead.
    EXPECT_DEATH(
        {
            audio::PlayerPCM player;
            player.on_data(test::pcm(test::audio_bytes(4), 1, 16, 8000));
        },
        "on_data unexpected - player is active object");
}
