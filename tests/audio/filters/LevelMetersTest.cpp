/*
 * Pins the behaviour of five PCM filters with small hand-built chunks made by chunk_of and read
 * back by samples_of. Muter, RecordLevelControl, LevelMeterRecord and TimeMeter are checked
 * straight from process calls. The LevelMeter tests install a fake clock and advance it, because
 * LevelMeter's reading follows how much queued audio the clock says has played. Each expected
 * value is worked out from sample values, rates and frame counts, so each case also serves as an
 * example of the filter's arithmetic.
 */
#include "audio/filters/LevelMeter.h"
#include "audio/filters/LevelMeterRecord.h"
#include "audio/filters/Muter.h"
#include "audio/filters/RecordLevelControl.h"
#include "audio/filters/TimeMeter.h"
#include "platform/core/headless/FakeClock.h"
#include "tests/audio/Signals.h"

#include <gtest/gtest.h>

namespace {

using test::chunk_of;
using test::Samples;
using test::samples_of;
using FakeClock = platform::ScopedService<platform::Clock, platform::headless::FakeClock>;

TEST(Muter, SilencesInTheChunksOwnFormatOnlyWhileMuted)
{
    audio::Muter muter;
    for (int bits : { 8, 16 }) {
        SCOPED_TRACE(bits);
        audio::PCMData input = chunk_of({ 5, -7, 100, -100, 3, 1 }, 2, bits, 22050);
        muter.set_muted(false);
        // Unmuted, the chunk's bytes come back unchanged.
        EXPECT_EQ(muter.process(input).bytes(), input.bytes());

        muter.set_muted(true);
        audio::PCMData out = muter.process(input);
        EXPECT_EQ(out.size(), input.size());
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.bits_per_sample, bits);
        EXPECT_EQ(out.sample_rate, 22050);
        // Muted output is the format's silence byte: 128, the midpoint of unsigned 8-bit, or 0 for
        // 16-bit.
        for (std::size_t i = 0; i < out.size(); ++i)
            EXPECT_EQ(out.bytes()[i], bits == 8 ? 128 : 0);
    }
}

TEST(RecordLevelControl, ScalesAndClampsByLevel)
{
    struct Case {
        double level;
        int bits;
        Samples in;
        Samples out;
    };
    // From the expected values, level 1.0 multiplies by 10, 0.75 by 5.5 and 0.0 by 0.05. Results
    // are held to the depth's range, so 4000 × 10 clamps to 32767 and 20 × 10 to 127. As one
    // example, 32767 × 0.05 = 1638.35 comes out as 1638.
    const Case cases[] = {
        { 1.0, 16, { 1000, -1000, 4000, -4000 }, { 10000, -10000, 32767, -32768 } },
        { 0.0, 16, { 1000, -1000, 32767, -19 }, { 50, -50, 1638, 0 } },
        { 0.75, 16, { 100, -100, 0, 1 }, { 550, -550, 0, 5 } },
        { 1.0, 8, { 10, -10, 20, -20 }, { 100, -100, 127, -128 } },
        { 0.0, 8, { 100, -100, 127, -128 }, { 5, -5, 6, -7 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.bits);
        audio::RecordLevelControl control;
        control.set_level(c.level);
        EXPECT_EQ(control.get_level(), c.level);
        // Stereo: both channels are scaled.
        audio::PCMData out = control.process(chunk_of(c.in, 2, c.bits, 8000));
        EXPECT_EQ(samples_of(out), c.out);
        EXPECT_EQ(out.channels, 2);
        EXPECT_EQ(out.bits_per_sample, c.bits);
    }
}

TEST(RecordLevelControl, UnityPassesTheVeryChunk)
{
    audio::RecordLevelControl control;
    // The default level is 0.5, and at that level the process call hands back the very same bytes.
    EXPECT_EQ(control.get_level(), 0.5);
    audio::PCMData input = chunk_of({ 1, 2, 3 }, 1, 16, 8000);
    EXPECT_EQ(control.process(input).bytes(), input.bytes());
}

TEST(LevelMeterRecord, ReadsTheLevelAndSilenceOfChannelZero)
{
    // The test bears out 2.0 as the silent run that is_silent waits for: 1.501 s is not enough,
    // but 2.001 s is.
    audio::LevelMeterRecord meter(2.0);
    meter.set_threshold(0.5);
    EXPECT_FALSE(meter.is_silent());

    // The last loud sample is the last frame: silent for one frame's time.
    meter.process(chunk_of({ 100, 0, 0, 0, 20000 }, 1, 16, 1000));
    // Silence is counted from the loud frame to the chunk's end. Five frames minus index 4 leave 1
    // frame, which is 1/1000 s at 1000 Hz. The level is the peak over 32767.
    EXPECT_DOUBLE_EQ(meter.get_silence_seconds(), 1 / 1000.0);
    EXPECT_DOUBLE_EQ(meter.get_level(), 20000 / 32767.0);

    // Loud only on the right channel and below zero on the left: nothing counts.
    Samples quiet = test::interleave(Samples(1500, -30000), Samples(1500, 30000));
    // Channel 0 holds only -30000, and negative samples give no level. The 1500 frames therefore
    // extend the run to 0.001 + 1.5 = 1.501 s, and the level reads 0 despite the right channel's
    // 30000.
    meter.process(chunk_of(quiet, 2, 16, 1000));
    EXPECT_DOUBLE_EQ(meter.get_silence_seconds(), 1.501);
    EXPECT_EQ(meter.get_level(), 0);
    EXPECT_FALSE(meter.is_silent());
    // 500 more silent frames bring the run to 2.001 s, which is past 2.0.
    meter.process(chunk_of(Samples(500, 0), 1, 16, 1000));
    EXPECT_TRUE(meter.is_silent());

    // 8-bit: full scale is 127.
    meter.process(chunk_of({ 0, 127, 0, 0 }, 1, 8, 1000));
    EXPECT_DOUBLE_EQ(meter.get_level(), 1.0);
    // The 127 at index 1 of 4 frames restarts the run: 4 − 1 = 3 frames.
    EXPECT_DOUBLE_EQ(meter.get_silence_seconds(), 3 / 1000.0);
    EXPECT_FALSE(meter.is_silent());
}

TEST(TimeMeter, CountsSecondsUntilReset)
{
    audio::TimeMeter meter;
    // 8000 stereo samples at 8000 Hz are 4000 frames, or 0.5 s. 11025 mono frames at 11025 Hz are
    // 1 s. The empty chunk adds nothing, so the total is 1.5.
    meter.process(chunk_of(Samples(2 * 4000, 0), 2, 16, 8000));
    meter.process(chunk_of(Samples(11025, 0), 1, 8, 11025));
    meter.process(audio::PCMData());
    EXPECT_DOUBLE_EQ(meter.get_seconds(), 1.5);
    meter.reset();
    EXPECT_EQ(meter.get_seconds(), 0);
}

// 150 Hz gives a step of 10 frames: step k of this second peaks at k x 1000.
Samples stepped_second()
{
    Samples samples;
    for (int step = 0; step < 15; ++step) {
        for (int i = 0; i < 10; ++i)
            samples.push_back(i == 4 ? step * 1000 : -5);
    }
    return samples;
}

TEST(LevelMeter, FollowsTheQueuedAudioOnTheClock)
{
    // The fake clock replaces the platform clock for this test. advance takes milliseconds, as the
    // expected steps show.
    FakeClock clock(platform::clock_slot(), 1000);
    audio::LevelMeter meter;
    EXPECT_EQ(meter.get_level(), 0);
    meter.process(chunk_of(stepped_second(), 1, 16, 150));
    meter.process(chunk_of(stepped_second(), 1, 16, 150));

    EXPECT_EQ(meter.get_level(), 0); // step 0 holds only negative samples
    clock->advance(500);
    // 500 ms into the first second lands in step 7 (0.5 × 15 = 7.5). This meter scales by 32768,
    // unlike LevelMeterRecord's 32767.
    EXPECT_DOUBLE_EQ(meter.get_level(), 7000 / 32768.0);
    clock->advance(1000); // into the second chunk
    // 1.5 s lands in the same step 7, now of the second chunk.
    EXPECT_DOUBLE_EQ(meter.get_level(), 7000 / 32768.0);
    clock->advance(600); // everything heard
    EXPECT_EQ(meter.get_level(), 0);
}

TEST(LevelMeter, PausingFreezesTheReading)
{
    FakeClock clock(platform::clock_slot(), 1000);
    audio::LevelMeter meter;
    meter.process(chunk_of(stepped_second(), 1, 16, 150));
    // 200 ms is step 3 (0.2 × 15).
    clock->advance(200);
    meter.set_paused(true);
    for (int i = 0; i < 4; ++i) {
        // 20 s of clock time while paused leave the reading where it was.
        clock->advance(5000);
        EXPECT_DOUBLE_EQ(meter.get_level(), 3000 / 32768.0);
    }
    meter.set_paused(false);
    clock->advance(300);
    // Only unpaused time counts: 200 + 300 ms is 0.5 s, which is step 7.
    EXPECT_DOUBLE_EQ(meter.get_level(), 7000 / 32768.0);
}

TEST(LevelMeter, HoldsAFewSecondsOfAudioHoweverFastItComes)
{
    FakeClock clock(platform::clock_slot(), 0);
    audio::LevelMeter meter;
    // A minute pulled through at once, as a conversion does: second k peaks
    // at k x 500. The history keeps only its last seconds.
    for (int second = 0; second < 60; ++second)
        meter.process(chunk_of(Samples(150, second * 500), 1, 16, 150));
    const int kept = int(audio::LevelMeter::history_seconds);
    // Right after queuing, the reading is the oldest second still held, 60 − kept. If kept were 5,
    // that would be second 55.
    EXPECT_DOUBLE_EQ(meter.get_level(), (60 - kept) * 500 / 32768.0);
    // Half a second short of kept seconds lands inside the last second, 59.
    clock->advance(1000 * kept - 500);
    EXPECT_DOUBLE_EQ(meter.get_level(), 59 * 500 / 32768.0);
}

TEST(LevelMeter, RatesBelowFifteenStillStep)
{
    FakeClock clock(platform::clock_slot(), 0);
    audio::LevelMeter meter;
    // 10 Hz: one reading per frame instead of a step of 0 frames.
    meter.process(chunk_of({ 0, 64, 127, 32 }, 1, 8, 10));
    clock->advance(250);
    // 250 ms at 10 Hz is frame 2 of 4, the 127. The 8-bit scale here is 128.
    EXPECT_DOUBLE_EQ(meter.get_level(), 127 / 128.0);
    // A chunk at rate 0 must be taken without a crash; nothing is checked after the call.
    meter.process(chunk_of({ 1 }, 1, 16, 0));
}

}
