/*
 * Tests that drive the main form by named commands, keys and a pen inside the running app, then
 * check the shared Document, the settings file and the sound driver's log. Each test sets up files
 * and settings, queues actions on the screen or hooks the loop with inside_loop or close_when, and
 * then calls Startup::run, which returns only when the loop ends. Values that the queued actions
 * record are checked after it returns. Document::instance() is only reached from callbacks that
 * run inside that loop, and after Exit it is null.
 */
#include "dialogs/ErrorForm.h"
#include "model/Document.h"
#include "platform/core/Launcher.h"
#include "platform/ui/Input.h"
#include "skinner/core/KeyCode.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/widgets/buttons/ControlButtonMultistate.h"
#include "skinner/widgets/text/ControlFrame.h"
#include "skinner/skin/Properties.h"
#include "tests/app/AppScreen.h"
#include "tests/support/Edition.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>

namespace {

using test::u16;

// Two WAV files of 20 s, the first selected in the explorer and, unless the
// case says otherwise, playing with both in the play list.
struct Files {
    // Both files are made as 20 s WAVs, so five-second skips and positions in the middle of a file
    // stay in range.
    std::u16string first;
    std::u16string second;
    // The home folder, where the explorer stands, so a new recording is expected here as 1.mp3.
    std::u16string folder;
};

// One row of the command table: the name gives the test its name and its printout, and the command
// goes to execute_command between setup and check, all on the loop's thread.
struct CommandCase {
    const char* name;
    const char16_t* command;
    std::function<void(Document&, MainForm&, const Files&)> setup;
    std::function<void(Document&, MainForm&, const Files&)> check;

    // gtest prints a failing parameter with this, so the row is shown by its name rather than as
    // raw bytes.
    friend void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }
};

// Without this the app plays only the first file from the command line; with both files in the
// list, Next and Prev have somewhere to go.
void play_both(Document& document, MainForm&, const Files& files)
{
    playlist::Entry first, second;
    first.path = files.first;
    second.path = files.second;
    document.set_play_list(u"", { first, second }, 0, false);
    // A fatal assertion in a helper returns only from the helper, so the case still runs its
    // command and its check, and the failure is reported together with them.
    ASSERT_TRUE(document.play_item(0));
}

void stopped(Document& document, MainForm&, const Files&)
{
    // Startup::run starts files.first playing, so this gives the cases that need a stopped player
    // their starting state.
    document.stop();
}

void recording(Document& document, MainForm& form, const Files&)
{
    // Recording starts from a stopped player, so Record's first press is tested here and not a
    // pause of playback.
    document.stop();
    form.execute_command(u"Record");
    ASSERT_TRUE(document.is_recording());
}

void volume_half(Document& document, MainForm&, const Files&)
{
    // Starting from the middle, a step of 0.1 is expected either way: VolumeUp gives 0.6 and
    // VolumeDown 0.4.
    document.set_volume(0.5);
}

class NamedCommands : public test::AppScreen, public ::testing::WithParamInterface<CommandCase> {
protected:
    NamedCommands()
    {
        // These are made before the loop starts, because Startup::run receives files.first.
        files.first = u16(make_wav("a.wav", 20.0));
        files.second = u16(make_wav("b.wav", 20.0));
        files.folder = u16(home.path());
        // In PlaylistOnce, ModeAdvances expects PlaylistRepeat next, and ModeWrapsToTheFirst sets
        // PlaylistShuffle itself.
        write_settings([](Settings& settings) { settings.play_mode = PlayMode::PlaylistOnce; });
    }

    Files files;
};

TEST_P(NamedCommands, ChangeTheDocumentAsTheirTableSays)
{
    const CommandCase& c = GetParam();
    // If the loop never calls the hook, every check in the case is skipped; this flag turns that
    // silence into a failure.
    bool ran = false;
    inside_loop([&](MainForm& form) {
        Document& document = *Document::instance();
        c.setup(document, form, files);
        form.execute_command(c.command);
        c.check(document, form, files);
        ran = true;
    });
    Startup::run(files.first);
    EXPECT_TRUE(ran);
}

// Each row runs in a fresh app, which starts files.first playing unless its setup changes that.
const CommandCase command_cases[] = {
    { "ModeAdvances", u"Mode", play_both,
        [](Document& d, MainForm&, const Files&) { EXPECT_EQ(d.get_play_mode(), PlayMode::PlaylistRepeat); } },
    { "ModeWrapsToTheFirst", u"Mode", [](Document& d, MainForm&, const Files&) { d.set_play_mode(PlayMode::PlaylistShuffle); },
        [](Document& d, MainForm&, const Files&) { EXPECT_EQ(d.get_play_mode(), PlayMode::SingleOnce); } },
    { "NextPlaysTheSecond", u"Next", play_both,
        [](Document& d, MainForm&, const Files& f) { EXPECT_EQ(d.get_current_file(), f.second); } },
    { "PrevGoesBack", u"Prev",
        [](Document& d, MainForm& form, const Files& f) {
            play_both(d, form, f);
            // The setup moves to the second file first, so that Prev has a file to go back to.
            d.play_next();
        },
        [](Document& d, MainForm&, const Files& f) { EXPECT_EQ(d.get_current_file(), f.first); } },
    { "PlayPlaysTheSelection", u"Play", stopped,
        [](Document& d, MainForm&, const Files& f) {
            EXPECT_TRUE(d.is_playing());
            EXPECT_EQ(d.get_current_file(), f.first);
        } },
    { "PlayPauses", u"Play", play_both, [](Document& d, MainForm&, const Files&) { EXPECT_TRUE(d.is_paused()); } },
    { "PlayResumes", u"Play",
        [](Document& d, MainForm& form, const Files& f) {
            play_both(d, form, f);
            d.pause();
        },
        [](Document& d, MainForm&, const Files&) {
            EXPECT_TRUE(d.is_playing());
            EXPECT_FALSE(d.is_paused());
        } },
    { "PlayStopStops", u"PlayStop", play_both, [](Document& d, MainForm&, const Files&) { EXPECT_FALSE(d.is_playing()); } },
    { "PlayStopPlays", u"PlayStop", stopped, [](Document& d, MainForm&, const Files&) { EXPECT_TRUE(d.is_playing()); } },
    { "PlayWhileRecordingStartsNothing", u"Play", recording,
        [](Document& d, MainForm&, const Files&) {
            EXPECT_TRUE(d.is_recording());
            EXPECT_FALSE(d.is_playing());
        } },
    { "RecordStartsInTheExplorersFolderAndSelectsTheFile", u"Record", play_both,
        [](Document& d, MainForm& form, const Files& f) {
            // Record starts from playback, so it must stop playback before the recording begins.
            EXPECT_FALSE(d.is_playing()) << "recording stops playback first";
            EXPECT_TRUE(d.is_recording());
            // The recording is named 1.mp3 in the explorer's folder and is then selected in the
            // explorer.
            EXPECT_EQ(d.get_record_file(), f.folder + u"/1.mp3");
            EXPECT_EQ(form.explorer().selection(), d.get_record_file());
        } },
    { "RecordPauses", u"Record", recording,
        [](Document& d, MainForm&, const Files&) {
            EXPECT_TRUE(d.is_recording());
            EXPECT_TRUE(d.is_paused());
        } },
    { "RecordResumes", u"Record",
        [](Document& d, MainForm& form, const Files& f) {
            recording(d, form, f);
            d.pause();
        },
        [](Document& d, MainForm&, const Files&) { EXPECT_FALSE(d.is_paused()); } },
    { "RecordStopStops", u"RecordStop", recording,
        [](Document& d, MainForm&, const Files&) { EXPECT_FALSE(d.is_recording()); } },
    { "RecordStopRecords", u"RecordStop", stopped,
        [](Document& d, MainForm&, const Files&) { EXPECT_TRUE(d.is_recording()); } },
    { "StopStopsPlayback", u"Stop", play_both, [](Document& d, MainForm&, const Files&) { EXPECT_FALSE(d.is_playing()); } },
    { "StopFinishesTheRecording", u"Stop", recording,
        [](Document& d, MainForm&, const Files&) {
            EXPECT_FALSE(d.is_recording());
            EXPECT_TRUE(std::filesystem::exists(platform::to_utf8(d.get_record_file())));
        } },
    { "ForwardSkipsFiveSeconds", u"Forward",
        [](Document& d, MainForm& form, const Files& f) {
            play_both(d, form, f);
            d.pause();
            // seek takes a fraction of the file here: 0.25 of 20 s is 5 s, and Forward adds 5 s,
            // giving 10 s. Pausing first keeps the position from moving on before the check.
            d.seek(0.25);
        },
        [](Document& d, MainForm&, const Files&) { EXPECT_NEAR(d.get_position_seconds(), 10.0, 0.3); } },
    { "RewindSkipsBackFiveSeconds", u"Rewind",
        [](Document& d, MainForm& form, const Files& f) {
            play_both(d, form, f);
            d.pause();
            // 0.5 of 20 s is 10 s, and Rewind takes off 5 s, giving 5 s; the tolerance of 0.3 s
            // allows for rounding in the seek.
            d.seek(0.5);
        },
        [](Document& d, MainForm&, const Files&) { EXPECT_NEAR(d.get_position_seconds(), 5.0, 0.3); } },
    { "VolumeUp", u"VolumeUp", volume_half,
        [](Document& d, MainForm& form, const Files&) {
            EXPECT_NEAR(d.get_volume(), 0.6, 1e-9);
            // The pbOutput slider shows the volume too, so it has to move with the command.
            EXPECT_NEAR(dynamic_cast<skinner::ControlProgress*>(form.get_control(u"pbOutput"))->value(), 0.6, 1e-9);
        } },
    { "VolumeUpStopsAtFull", u"VolumeUp", [](Document& d, MainForm&, const Files&) { d.set_volume(1.0); },
        [](Document& d, MainForm&, const Files&) { EXPECT_DOUBLE_EQ(d.get_volume(), 1.0); } },
    { "VolumeDown", u"VolumeDown", volume_half,
        [](Document& d, MainForm&, const Files&) { EXPECT_NEAR(d.get_volume(), 0.4, 1e-9); } },
    { "PanelShowsTheModesPanel", u"Panel",
        [](Document&, MainForm& form, const Files&) {
            // btnMode's state picks the panel that Panel shows; with state 2 only the equalizer
            // panel is expected to be visible.
            dynamic_cast<skinner::ControlButtonMultistate*>(form.get_control(u"btnMode"))->set_state(2);
        },
        [](Document&, MainForm& form, const Files&) {
            EXPECT_FALSE(form.get_control(u"PanelFileExplorer")->is_visible());
            EXPECT_FALSE(form.get_control(u"PanelLevels")->is_visible());
            EXPECT_TRUE(form.get_control(u"PanelEqualizer")->is_visible());
            EXPECT_FALSE(form.get_control(u"PanelMoreControls")->is_visible());
        } },
    { "NewBookmarkMarksThePlayingFile", u"NewBookmark", play_both,
        [](Document& d, MainForm&, const Files&) { EXPECT_EQ(d.get_bookmarks().mark_count(), 1); } },
    { "NamesAreCaseSensitive", u"play", stopped,
        [](Document& d, MainForm&, const Files&) { EXPECT_FALSE(d.is_playing()) << "\"play\" goes to the explorer"; } },
    { "ScreenResolutionReloadsTheSkin", u"#ScreenResolution#", play_both,
        [](Document& d, MainForm& form, const Files&) {
            EXPECT_TRUE(d.is_playing());
            // The skin is loaded again while the player keeps playing.
            EXPECT_TRUE(form.properties().check_version(Startup::skin_version, { 240, 320 }));
        } },
};

// The name generator puts each row's name into the test's name.
INSTANTIATE_TEST_SUITE_P(Table, NamedCommands, ::testing::ValuesIn(command_cases),
    [](const auto& info) { return std::string(info.param.name); });

class MainFormCommands : public test::AppScreen {
};

TEST_F(MainFormCommands, ExitEndsTheLoopWhilePlayingAndTheSettingsAreSaved)
{
    // A file is passed to Startup::run, so Exit is tested while something is playing.
    const std::string wav = make_wav("a.wav", 20.0);
    screen->call([] { main_form()->execute_command(u"Exit"); }, 100);
    Startup::run(u16(wav));
    // After Exit, Document::instance() must be null and the settings must have been saved to
    // Orvanta.xml.
    EXPECT_EQ(Document::instance(), nullptr);
    EXPECT_TRUE(std::filesystem::exists(test::app_folder() + "/Orvanta.xml"));
}

// The settings file follows a change as it ends: a drag of the volume once, as the pen lets go
// (not at each step), a key's step of the volume and a change of the play mode at once.
TEST_F(MainFormCommands, TheVolumeAndThePlayModeReachTheSettingsFileAsTheirChangeEnds)
{
    const std::string file = test::app_folder() + "/Orvanta.xml";
    const auto saved = [&] {
        Settings settings;
        settings.load(u16(file));
        return settings;
    };
    // Each flag starts at the value that would fail its check, so a step that never runs cannot
    // pass by default.
    bool written_in_the_drag = true;
    bool written_by_the_drag = false;
    double volume_saved = -1.0;
    // The unset volumes differ from their saved partners, so if a step is skipped the EXPECT_NEAR
    // checks fail.
    double volume_dragged = -2.0;
    double volume_after_key = -1.0;
    double volume_after_key_saved = -2.0;
    PlayMode mode = PlayMode::SingleOnce;
    PlayMode mode_saved = PlayMode::SingleOnce;
    screen->call(
        [&] {
            MainForm& form = *main_form();
            const skinner::Control& slider = *form.get_control(u"pbOutput");
            // Turns an x offset inside the slider into a screen point at the slider's vertical
            // middle, where the pen is put down.
            const auto at = [&form, &slider](int x) {
                return platform::client_to_screen(form.window().handle(),
                    { slider.position().x + x, slider.position().y + slider.size().height / 2 });
            };
            const int width = slider.size().width;
            // The file is removed first, so its existence afterwards shows that a write happened
            // during or after the drag.
            std::filesystem::remove(file);
            // The drag runs from near the right end to a quarter of the width, so the volume must
            // end below 0.5, and the file is looked for before the pen is lifted.
            screen->pen_down(at(width - 4), 50)
                .pen_move(at(width / 2), 50)
                .pen_move(at(width / 4), 50)
                .call([&] { written_in_the_drag = std::filesystem::exists(file); }, 50)
                .pen_up(at(width / 4), 50)
                .call(
                    [&] {
                        written_by_the_drag = std::filesystem::exists(file);
                        volume_saved = saved().volume;
                        volume_dragged = Document::instance()->get_volume();
                        // The file is removed before each of the next two changes, so each saved()
                        // reads what that one change wrote.
                        std::filesystem::remove(file);
                        main_form()->execute_command(u"VolumeUp");
                        volume_after_key = Document::instance()->get_volume();
                        volume_after_key_saved = saved().volume;
                        std::filesystem::remove(file);
                        main_form()->execute_command(u"Mode");
                        mode = Document::instance()->get_play_mode();
                        mode_saved = saved().play_mode;
                        // Closing the main form ends the loop, which lets Startup::run return to
                        // the checks.
                        main_form()->close();
                    },
                    50);
        },
        100);
    // Passing an empty string starts the app with no file.
    Startup::run(u"");
    EXPECT_FALSE(written_in_the_drag);
    EXPECT_TRUE(written_by_the_drag);
    EXPECT_LT(volume_dragged, 0.5) << "the drag moved nothing";
    EXPECT_NEAR(volume_saved, volume_dragged, 1e-6);
    EXPECT_NEAR(volume_after_key_saved, volume_after_key, 1e-6);
    EXPECT_NE(mode, PlayMode::SingleOnce);
    EXPECT_EQ(mode_saved, mode);
}

TEST_F(MainFormCommands, AboutRunsItsFormModallyOverTheMainForm)
{
    bool about_shown = false;
    MainForm* main = nullptr;
    screen->call(
        [&] {
            main = main_form();
            main->execute_command(u"About");
        },
        100);
    screen->call(
        [&] {
            // The second call, queued after the first, finds the modal About form, records whether
            // it is visible and closes it.
            skinner::Form* about = skinner::Form::current_modal();
            about_shown = about && about != main && about->is_window_visible();
            if (about)
                about->close();
        },
        100);
    // Once About is closed, the main form must be the modal form again.
    inside_loop([](MainForm& form) { EXPECT_EQ(skinner::Form::current_modal(), &form); });
    Startup::run(u"");
    EXPECT_TRUE(about_shown);
}

TEST_F(MainFormCommands, HelpWithoutADesktopOpenerSaysSo)
{
    // An opener that cannot run makes Help fail, so Help is expected to show an ErrorForm.
    platform::set_desktop_opener(u"orvanta-test-no-such-opener");
    std::u16string caption, message;
    screen->call([] { main_form()->execute_command(u"Help"); }, 100);
    screen->call(
        [&] {
            auto* error = dynamic_cast<ErrorForm*>(skinner::Form::current_modal());
            if (!error)
                return;
            caption = dynamic_cast<skinner::ControlFrame*>(error->get_control(u"frmCaption"))->text();
            message = dynamic_cast<skinner::ControlFrame*>(error->get_control(u"frmMessage"))->text();
            error->close();
        },
        100);
    inside_loop([](MainForm& form) { EXPECT_EQ(skinner::Form::current_modal(), &form); });
    Startup::run(u"");
    // The opener is set back after the run, so later tests do not keep the missing one.
    platform::set_desktop_opener(u"xdg-open");
    EXPECT_EQ(caption, u"Help");
    EXPECT_EQ(message, u"No program is installed to open web pages and documents.");
}

TEST_F(MainFormCommands, OnlyTheFileMenuGetsItsFourTranslatedEntries)
{
    inside_loop([](MainForm& form) {
        skinner::MenuEntry file(u"File", u"File");
        form.on_build_menu(*form.get_control(u"MainMenu"), file);
        std::vector<std::string> built;
        for (const skinner::MenuEntry& entry : file.children)
            built.push_back(platform::to_utf8(entry.id + u"=" + entry.text) + (entry.separator_after ? "|" : ""));
        EXPECT_THAT(built, ::testing::ElementsAre("Settings=Settings|", "Help=Help", "About=About", "Exit=Exit|"));
        skinner::MenuEntry mode(u"Mode", u"");
        form.on_build_menu(*form.get_control(u"MainMenu"), mode);
        // The Mode menu asked for here gets no entries.
        EXPECT_TRUE(mode.children.empty());
    });
    Startup::run(u"");
}

// Plays what the player queues, as the sound card would, until it closes
// the device at the end; the bytes heard.
std::size_t play_to_the_end(platform::headless::ScriptedWaveDriver& driver)
{
    // Counts the driver log's "out write" lines, that is, the buffers the player has queued so
    // far.
    const auto writes = [](const std::vector<std::string>& log) {
        return std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("out write"); });
    };
    std::size_t heard = 0;
    // Stops when the player closes the device at the end.
    while (driver.count("out close") == 0) {
        // Counted first, so that a write coming in between is not waited for.
        const auto before = writes(driver.log());
        // Plays up to 1 MiB of what is queued and adds the bytes played to the total.
        const std::size_t part = driver.play_queued(1 << 20).size();
        heard += part;
        // If nothing was queued, wait for a new write or for the close. If the wait ends with
        // neither, stop with what was heard so far.
        if (part == 0 && !driver.wait_for([&](const std::vector<std::string>& log) {
                return writes(log) > before || std::find(log.begin(), log.end(), "out close") != log.end();
            }))
            break;
    }
    return heard;
}

// One case of playing a file alone: its bookmarks and the bytes expected to be heard.
struct AloneCase {
    const char* name;
    const char* marks; // the bookmark file's marks, none when empty
    std::size_t heard; // 2 s of 8000 Hz 16-bit mono are 32000 bytes
};

class PlayingToTheEnd : public test::AppScreen { };

class PlayOnlyThisFile : public PlayingToTheEnd, public ::testing::WithParamInterface<AloneCase> { };

// It plays the file alone, even in a mode that plays the folder: its checked
// bookmark segments when it has any, else all of it.
TEST_P(PlayOnlyThisFile, PlaysItsCheckedSegmentsOrTheWholeFile)
{
    const AloneCase& c = GetParam();
    write_settings([](Settings& settings) { settings.play_mode = PlayMode::PlaylistOnce; });
    const std::string memo = make_wav("memo.wav", 2.0, 8000);
    make_wav("next.wav", 2.0, 8000);
    // The bookmark file is written only when the case has marks.
    if (*c.marks)
        home.write("memo.wav.bm", std::string("<?xml version=\"1.0\"?>\n<Bookmarks>") + c.marks + "</Bookmarks>\n");
    std::size_t heard = 0;
    screen->call([&] {
        main_form()->explorer().select_path(u16(memo));
        main_form()->execute_command(u"Route");
        heard = play_to_the_end(*driver);
    });
    bool stopped = false;
    // close_when also records that playback had stopped when the loop was closed.
    close_when([&] { return stopped = !Document::instance()->is_playing(); });
    Startup::run(u"");
    EXPECT_EQ(heard, c.heard);
    EXPECT_TRUE(stopped);
    // next.wav has the same format, so a second open with these values would mean the folder went
    // on to the next file.
    EXPECT_EQ(driver->count("out open 8000 16 1"), 1) << "the next file did not play";
    EXPECT_TRUE(box->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Marks, PlayOnlyThisFile,
    ::testing::Values(AloneCase { "NoBookmarks", "", 32000 },
        AloneCase { "NoneChecked", "<Bookmark Name=\"Intro\" Position=\"8000\"/>", 32000 },
        AloneCase { "OneChecked",
            "<Bookmark Name=\"Talk\" Position=\"8000\" Play=\"true\"/><Bookmark Name=\"End\" Position=\"24000\"/>",
            16000 }),
    [](const auto& info) { return std::string(info.param.name); });

// By keys alone, as on a phone: in the bookmarks form the first Down takes
// the first row, the next one the second, the action key ticks it and the
// left soft key answers; then only that segment plays.
TEST_F(PlayingToTheEnd, ASegmentTickedByKeysIsAllThatPlays)
{
    // This test needs the phone build, where keys alone work the form.
    if (!test::is_smartphone)
        GTEST_SKIP() << "the Smartphone, which has no pen";
    write_settings([](Settings& settings) { settings.play_mode = PlayMode::PlaylistOnce; });
    const std::string memo = make_wav("memo.wav", 2.0, 8000);
    home.write("memo.wav.bm",
        "<?xml version=\"1.0\"?>\n<Bookmarks><Bookmark Name=\"Talk\" Position=\"8000\"/>"
        "<Bookmark Name=\"End\" Position=\"24000\"/></Bookmarks>\n");
    MainForm* form = nullptr;
    screen->call([&] {
        form = main_form();
        form->explorer().select_path(u16(memo));
        form->explorer().execute_command(u"Bookmarks");
    });
    // The rows: Start, Talk, End.
    screen->key(platform::vk::down, 100)
        .key(platform::vk::down, 20)
        .key(platform::vk::enter, 20)
        .key(platform::vk::soft_1, 20);
    std::size_t heard = 0;
    screen->call([&] {
        form->execute_command(u"Route");
        heard = play_to_the_end(*driver);
    }, 100);
    close_when([] { return !Document::instance()->is_playing(); });
    Startup::run(u"");
    // The checked segment runs from 8000 to 24000, and 24000 − 8000 is the 16000 bytes expected,
    // half of the whole 32000.
    EXPECT_EQ(heard, 16000u) << "Talk, from 8000 to 24000";
    EXPECT_TRUE(box->shown.empty());
}

// The keys of the joystick run the settings' left and right commands.
struct KeyCase {
    const char* name;
    std::uint32_t virtual_key;
    // State 0 shows the file explorer and state 1 the levels panel, as the case names show.
    int panel; // btnMode's state
    const char16_t* left;
    const char16_t* right;
    double volume; // after the key, from 0.5
};

class JoystickKeys : public test::AppScreen, public ::testing::WithParamInterface<KeyCase> {
};

TEST_P(JoystickKeys, RunTheirCommands)
{
    const KeyCase& c = GetParam();
    // The volume starts at 0.5, so a step of 0.1 either way shows which command ran.
    write_settings([&](Settings& settings) {
        settings.volume = 0.5;
        settings.joy_left_action = c.left;
        settings.joy_right_action = c.right;
    });
    screen->call([&] {
        // The state is set and Panel is run before the key, so the key arrives over the chosen
        // panel.
        auto* mode = dynamic_cast<skinner::ControlButtonMultistate*>(main_form()->get_control(u"btnMode"));
        mode->set_state(c.panel);
        main_form()->execute_command(u"Panel");
    });
    // 0x25, 0x26 and 0x27 are the left, up and right arrow keys.
    screen->key(c.virtual_key, 100);
    inside_loop([&](MainForm&) { EXPECT_NEAR(Document::instance()->get_volume(), c.volume, 1e-9); }, 100);
    Startup::run(u"");
}

// Left with no command of its own falls back to the right one (0.6). Up runs the left command only
// over the levels panel; over the explorer, or with no command at all, the volume stays at 0.5.
INSTANTIATE_TEST_SUITE_P(Keys, JoystickKeys,
    ::testing::Values(KeyCase { "LeftRunsTheLeftCommand", 0x25, 0, u"VolumeDown", u"VolumeUp", 0.4 },
        KeyCase { "RightRunsTheRightCommand", 0x27, 0, u"VolumeDown", u"VolumeUp", 0.6 },
        KeyCase { "LeftWithoutItsCommandRunsTheRightOne", 0x25, 0, u"", u"VolumeUp", 0.6 },
        KeyCase { "UpOverTheLevelsPanelRunsTheLeftCommand", 0x26, 1, u"VolumeDown", u"VolumeUp", 0.4 },
        KeyCase { "UpOverTheExplorerGoesToTheExplorer", 0x26, 0, u"VolumeDown", u"VolumeUp", 0.5 },
        KeyCase { "NeitherCommandLeavesTheKeyToTheForm", 0x25, 0, u"", u"", 0.5 }),
    [](const auto& info) { return std::string(info.param.name); });

}
