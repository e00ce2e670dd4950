/*
 * Checks WaveSoundPlayer against the scripted headless driver, installed as the wave driver
 * service for its scope. play must block until the queued sound has been rendered. It must refuse
 * when there is no driver, no samples, a channel count it does not take, or less than one frame.
 */
#include "platform/media/WaveSoundPlayer.h"
#include "platform/media/headless/ScriptedWaveDriver.h"

#include <future>
#include <gtest/gtest.h>

TEST(WaveSoundPlayer, PlaysTheSoundToItsEndBeforeReturning)
{
    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver(
        platform::wave_driver_slot());
    platform::WaveSoundPlayer player;
    std::vector<std::uint8_t> beep(1600);
    for (std::size_t i = 0; i < beep.size(); ++i)
        beep[i] = std::uint8_t(i * 7);
    // play runs on another thread because it blocks. Once the driver logs the 1600-byte write,
    // play must still be running 100 ms later.
    auto playing = std::async(std::launch::async, [&] { return player.play({ 1, 16, 8000 }, beep); });
    ASSERT_TRUE(driver->wait_for_line("out write 1600"));
    EXPECT_EQ(playing.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    EXPECT_EQ(driver->play_queued(4000), beep);
    EXPECT_TRUE(playing.get());
    EXPECT_TRUE(driver->wait_for_line("out close"));
}

TEST(WaveSoundPlayer, WithoutADeviceOrSamplesNothingPlays)
{
    platform::WaveSoundPlayer player;
    std::vector<std::uint8_t> beep(1600, 1);
    // No ScopedService exists yet, so no driver is installed and play fails.
    EXPECT_FALSE(player.play({ 1, 16, 8000 }, beep));
    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver(
        platform::wave_driver_slot());
    EXPECT_FALSE(player.play({ 1, 16, 8000 }, {}));
    EXPECT_FALSE(player.play({ 3, 16, 8000 }, beep));
    // Mono 16-bit needs 2 bytes per frame, so a single byte is not a frame. An empty log shows
    // that none of these calls reached the driver.
    EXPECT_FALSE(player.play({ 1, 16, 8000 }, std::vector<std::uint8_t>(1, 1))) << "less than one frame";
    EXPECT_TRUE(driver->log().empty());
}
