/*
 * Drives the levels panel through its fixture's headless screen and document. Each test changes
 * the document or taps a control, raises a Document::Changes notification or runs the screen until
 * idle, then reads the panel's switches, sliders and meters back. The fixture builds the document
 * and host form through open(), then the panel, and tears them down panel first and document last.
 * Recording and playback tests feed the scripted wave driver with tones made by sox. The looks
 * test compares the whole screen with stored screenshots at two scales.
 */
#include "app/controls/ControlProgress2Scale.h"
#include "app/panels/PanelLevels.h"
#include "platform/media/headless/ScriptedWaveDriver.h"
#include "tests/app/panels/PanelScreen.h"
#include "tests/audio/CodecFiles.h"
#include "tests/audio/DecodedAudio.h"
#include "tests/audio/devices/DeviceDoubles.h"
#include "tests/support/Screenshot.h"
#include "tests/support/Tool.h"

#include <filesystem>

namespace {

using skinner::ControlCheckBox;
using skinner::ControlProgress;
using test::PanelScreen;

// Judged by the tests below, the third flag makes the panel re-read its switches and their enabled
// states, the second refreshes the meters and the threshold slider, and the fourth refreshes only
// the volume slider.
const Document::Changes state_change { false, false, true, false };
const Document::Changes position_change { false, true, false, false };
const Document::Changes volume_change { false, false, false, true };

class LevelsPanel : public PanelScreen {
protected:
    void SetUp() override
    {
        // open() has to come first, because the panel is built inside the host form it creates.
        open();
        panel = std::make_unique<PanelLevels>(*host, u"PanelLevels");
        document->notify(); // what the document raised while it was made
        run();
    }

    void TearDown() override
    {
        // The panel goes before the host form it sits in, and the document goes last, which is the
        // reverse of the order SetUp built them.
        panel.reset();
        host.reset();
        document.reset();
    }

    // Both helpers throw std::runtime_error when the id names no child of that type, so a renamed
    // skin control fails the test instead of crashing it.
    ControlProgress& bar(std::u16string_view id) { return child<ControlProgress>(*panel, id); }

    ControlCheckBox& box(std::u16string_view id) { return child<ControlCheckBox>(*panel, id); }

    std::unique_ptr<PanelLevels> panel;
    // Declared after the panel's owner: the document's player goes first.
    platform::ScopedService<platform::WaveDriver, platform::headless::ScriptedWaveDriver> driver {
        platform::wave_driver_slot()
    };
};

TEST_F(LevelsPanel, SwitchesShowTheNegationOfTheirFunction)
{
    // Right after SetUp the output switch is unchecked, and none of the four listed switches is
    // enabled on its own.
    EXPECT_FALSE(box(u"chkOutput").is_checked());
    for (const char16_t* id : { u"chkOutput", u"chkVASInd", u"chkInputInd", u"chkOutputInd" })
        EXPECT_FALSE(box(id).own_enabled()) << platform::to_utf8(id);

    // The sequence true, false, true checks that the switch follows the function both ways and
    // back again, not only its first state.
    for (const bool on : { true, false, true }) {
        SCOPED_TRACE(on);
        document->set_vas_enabled(on);
        document->notify(state_change);
        EXPECT_EQ(box(u"chkVAS").is_checked(), !on) << "checked means off";
        EXPECT_EQ(box(u"chkVASInd").is_checked(), !on);
        EXPECT_EQ(bar(u"pbVAS").own_enabled(), on) << "the threshold is set only while it counts";
    }
    for (const bool on : { false, true }) {
        SCOPED_TRACE(on);
        document->set_input_enabled(on);
        document->notify(state_change);
        EXPECT_EQ(box(u"chkInput").is_checked(), !on);
        EXPECT_EQ(box(u"chkInputInd").is_checked(), !on);
    }
}

TEST_F(LevelsPanel, TappingASwitchTurnsItsFunctionOver)
{
    // Voice activation is turned off first so the switch starts checked, since checked stands for
    // off.
    document->set_vas_enabled(false);
    document->notify(state_change);
    ASSERT_TRUE(box(u"chkVAS").is_checked());
    // Each tap is followed by run(), so the pen events are delivered and the switch is redrawn
    // from the document before the checks.
    tap(box(u"chkVAS"), 50);
    run();
    EXPECT_TRUE(document->is_vas_enabled());
    EXPECT_FALSE(box(u"chkVAS").is_checked());
    EXPECT_FALSE(box(u"chkVASInd").is_checked()) << "the indicator follows";
    tap(box(u"chkVAS"), 50);
    run();
    EXPECT_FALSE(document->is_vas_enabled());
    EXPECT_TRUE(box(u"chkVAS").is_checked());

    ASSERT_FALSE(box(u"chkInput").is_checked()) << "the input is on";
    tap(box(u"chkInput"), 50);
    run();
    EXPECT_FALSE(document->is_input_active());
    EXPECT_TRUE(box(u"chkInput").is_checked());
    tap(box(u"chkInput"), 50);
    run();
    EXPECT_TRUE(document->is_input_active());
}

TEST_F(LevelsPanel, TheInputSliderSnapsToUnityNearItsMiddle)
{
    // Wanted values strictly between 0.45 and 0.55 snap to 0.5, as 0.46 and 0.54 do. The bounds
    // 0.45 and 0.55 themselves are kept, and so are far values such as 0.2 and 1.0.
    const std::pair<double, double> cases[] {
        { 0.46, 0.5 },
        { 0.54, 0.5 },
        { 0.45, 0.45 },
        { 0.55, 0.55 },
        { 0.2, 0.2 },
        { 1.0, 1.0 },
    };
    for (const auto& [wanted, set] : cases) {
        panel->on_value_changed(bar(u"pbInput"), wanted);
        EXPECT_DOUBLE_EQ(document->get_input(), set) << wanted;
        EXPECT_DOUBLE_EQ(bar(u"pbInput").value(), set) << "shown at once";
    }
    // By the pen: 70 of the slider's 148 pixels is 0.473.
    const ControlProgress& input = bar(u"pbInput");
    screen->tap(on_screen({ input.position().x + 5 + 70, input.position().y + 6 }), 50);
    run();
    // 0.473 lies inside the band the cases above snap, so a real pen tap is snapped just like a
    // value handed to on_value_changed.
    EXPECT_DOUBLE_EQ(document->get_input(), 0.5);
}

TEST_F(LevelsPanel, SlidersSetTheThresholdAndTheVolume)
{
    panel->on_value_changed(bar(u"pbVAS"), 0.3);
    panel->on_value_changed(bar(u"pbOutput"), 0.8);
    EXPECT_DOUBLE_EQ(document->get_vas_threshold(), 0.3);
    EXPECT_DOUBLE_EQ(document->get_volume(), 0.8);
    EXPECT_DOUBLE_EQ(bar(u"pbVAS").value(), 0.3);
    // Setting the threshold also moves the second marker of both two-scale voice-activation meters
    // to 0.3, so the meters show the threshold against the level.
    EXPECT_DOUBLE_EQ(child<ControlProgress2Scale>(*panel, u"pbVASLeft").second_value(), 0.3);
    EXPECT_DOUBLE_EQ(child<ControlProgress2Scale>(*panel, u"pbVASRight").second_value(), 0.3);
    EXPECT_DOUBLE_EQ(bar(u"pbOutput").value(), 0.8);
}

// A drag of a slider is one change of the settings: the file is written as the pen lets go,
// not at each step of the drag.
TEST_F(LevelsPanel, ADragOfASliderReachesTheSettingsFileAsItEnds)
{
    // The threshold slider is enabled only while voice activation is on, as the first test shows,
    // so it must be on for pbVAS to be draggable.
    document->set_vas_enabled(true);
    document->notify(state_change);
    run();
    const std::string file = dir.file("Orvanta.xml");
    // Each slider is paired with the Settings member it writes, through a pointer to member, so
    // one loop checks all three.
    const std::pair<const char16_t*, double Settings::*> sliders[] {
        { u"pbVAS", &Settings::vas },
        { u"pbInput", &Settings::input },
        { u"pbOutput", &Settings::volume },
    };
    for (const auto& [id, field] : sliders) {
        SCOPED_TRACE(platform::to_utf8(id));
        // The file is removed before each drag, so finding it after the pen is lifted proves that
        // this drag's end wrote it.
        std::filesystem::remove(file);
        const ControlProgress& slider = bar(id);
        // The value before the drag is kept so that a drag which moved nothing cannot pass as a
        // write.
        const double before = document->get_settings().*field;
        EXPECT_FALSE(drag_across(slider, file)) << "written in the drag";
        ASSERT_TRUE(std::filesystem::exists(file)) << "not written as the drag ended";
        Settings saved;
        saved.load(platform::from_utf8(file));
        EXPECT_NE(document->get_settings().*field, before) << "the drag moved nothing";
        // The 1e-6 tolerance allows for the value having passed through text in the file.
        EXPECT_NEAR(saved.*field, document->get_settings().*field, 1e-6) << "written \"%f\"";
    }
}

TEST_F(LevelsPanel, AVolumeChangeTouchesOnlyTheVolume)
{
    document->set_volume(0.25);
    document->get_settings().vas = 0.9; // behind the document's back: no flag raised
    document->notify(volume_change);
    EXPECT_DOUBLE_EQ(bar(u"pbOutput").value(), 0.25);
    EXPECT_NE(bar(u"pbVAS").value(), 0.9);
    // A position change refreshes the threshold slider from the settings, which the volume change
    // did not.
    document->notify(position_change);
    EXPECT_DOUBLE_EQ(bar(u"pbVAS").value(), 0.9);
}

// 16-bit mono samples at 8000 Hz from sox, a tone whose peaks reach the volume.
std::vector<std::uint8_t> captured(double volume)
{
    // sox writes one second of a 440 Hz sine to stdout as raw signed samples: 8000 samples of 2
    // bytes each, 16000 bytes, with peaks at the given volume.
    const std::string raw = test::tool({ "sox", "-n", "-r", "8000", "-b", "16", "-c", "1", "-e", "signed",
        "-t", "raw", "-", "synth", "1", "sine", "440", "vol", std::to_string(volume) });
    return std::vector<std::uint8_t>(raw.begin(), raw.end());
}

TEST_F(LevelsPanel, MetersFollowTheRecordedSignal)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox makes the signal";
    Settings& s = document->get_settings();
    // The settings match what captured() produces: PCM, mono, 16-bit, 8000 Hz.
    s.codec = u"PCM";
    s.channels = 1;
    s.bits = 16;
    s.samples = 8000;
    document->set_vas_enabled(true);
    document->set_vas_threshold(0.25);
    ASSERT_TRUE(document->record(test::u16(dir.path())));
    document->notify(state_change);
    EXPECT_FALSE(box(u"chkInput").is_checked()) << "recording: the input is on";

    for (const double volume : { 0.5, 0.125 }) {
        SCOPED_TRACE(volume);
        // The level is polled with test::eventually rather than read once, until channel 0 is
        // within 0.01 of the tone's peak.
        ASSERT_TRUE(driver->capture(captured(volume)));
        ASSERT_TRUE(test::eventually([&] { return std::abs(document->get_input_level(0) - volume) < 0.01; }));
        // The meters pick the level up only on a position change. The mono level shows on both the
        // left and right meters, the voice-activation meters show the same level, and the
        // threshold marker stays at 0.25.
        document->notify(position_change);
        for (const char16_t* id : { u"pbInputLeft", u"pbInputRight", u"pbVASLeft", u"pbVASRight" })
            EXPECT_NEAR(bar(id).value(), volume, 0.01) << platform::to_utf8(id);
        EXPECT_DOUBLE_EQ(bar(u"pbOutputLeft").value(), 0) << "nothing plays";
        EXPECT_DOUBLE_EQ(child<ControlProgress2Scale>(*panel, u"pbVASLeft").second_value(), 0.25);
    }

    // Voice activation off: its meters stand at 0 while the input meters go on.
    tap(box(u"chkVAS"), 50);
    run();
    EXPECT_FALSE(document->is_vas_enabled());
    EXPECT_DOUBLE_EQ(bar(u"pbVASLeft").value(), 0);
    // The input meter keeps the 0.125 of the last capture while the voice-activation meters drop
    // to 0.
    EXPECT_NEAR(bar(u"pbInputLeft").value(), 0.125, 0.01);
    EXPECT_FALSE(bar(u"pbVAS").own_enabled());
    // stop() ends the recording before TearDown destroys the document.
    document->stop();
}

TEST_F(LevelsPanel, MetersFollowThePlayedSignal)
{
    if (!test::have_tool("sox"))
        GTEST_SKIP() << "sox makes the file";
    // A two-second stereo tone at volume 0.25, so both output meters should read 0.25.
    const std::string wav = test::make_file(dir, "tone.wav",
        { "sox", "-n", "-r", "8000", "-b", "16", "-c", "2", "%o", "synth", "2", "sine", "440", "vol",
            "0.25" });
    document->set_play_list(test::u16(dir.path()), test::entries({ test::u16(wav) }), 0, false);
    ASSERT_TRUE(document->play_item(0));
    ASSERT_TRUE(driver->wait_for_line("out write 6400", 6)) << "the player has queued what it reads ahead";
    // The output meters take up the played level only once this notification is raised.
    document->notify(position_change);
    for (const char16_t* id : { u"pbOutputLeft", u"pbOutputRight" })
        EXPECT_NEAR(bar(id).value(), 0.25, 0.01) << platform::to_utf8(id);
    EXPECT_DOUBLE_EQ(bar(u"pbInputLeft").value(), 0) << "nothing records";
    document->stop();
}

class LevelsLooks : public PanelScreen, public ::testing::WithParamInterface<int> {
protected:
    // The scale has to be fixed while PanelScreen is constructed, hence GetParam in the
    // initializer. 1 is the default mode and 2 is the 480 x 640 screen.
    LevelsLooks()
        : PanelScreen(GetParam())
    {
    }
};

TEST_P(LevelsLooks, MetersSlidersAndSwitches)
{
    open();
    {
        // The panel lives in a block so it is destroyed before the document is reset.
        PanelLevels panel(*host, u"PanelLevels");
        document->set_vas_enabled(true);
        document->set_vas_threshold(0.4);
        document->set_input(0.5);
        document->set_volume(0.7);
        document->notify(Document::Changes { true, true, true, true });
        // Levels as a recording would show them.
        const std::pair<const char16_t*, double> levels[] {
            { u"pbVASLeft", 0.55 },
            { u"pbVASRight", 0.3 },
            { u"pbInputLeft", 0.55 },
            { u"pbInputRight", 0.3 },
            { u"pbOutputLeft", 0.8 },
            { u"pbOutputRight", 0.65 },
        };
        // The meters are set after the full notification, since the refresh it triggers would
        // otherwise overwrite them with the document's levels.
        for (const auto& [id, level] : levels)
            child<ControlProgress>(panel, id).set_value(level);
        run();
        // The screenshot name ends in x1 or x2, so each scale is compared with its own picture.
        EXPECT_TRUE(test::matches_screenshot(screen->shown(), "app-levels-x" + std::to_string(GetParam())));
    }
    document.reset();
}

INSTANTIATE_TEST_SUITE_P(Scales, LevelsLooks, ::testing::Values(1, 2));

}
