#include "app/SettingsSkinStore.h"
#include "app/SkinMessageBox.h"
#include "liba/DateTime.h"
#include "model/Document.h"
#include "model/ScheduleTask.h"
#include "os/Log.h"
#include "os/PathMacros.h"
#include "platform/core/EndRequest.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShellMessageBox.h"
#include "platform/ui/WindowManager.h"
#include "skinner/system/HardwareKeys.h"
#include "tests/app/AppScreen.h"
#include "tests/support/BuildPath.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/FileWrites.h"
#include "tests/support/Screenshot.h"
#include "tests/skinner/EditionOnly.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>

namespace {

using test::app_folder;
using test::u16;

class StartupTest : public test::AppScreen {
protected:
    static bool exists(const std::string& path) { return std::filesystem::exists(path); }
};

TEST_F(StartupTest, TheDefaultSkinShowsTheMainFormWithTheExplorerPanelUntilItCloses)
{
    ORVANTA_WITHOUT_SOFT_KEYS();
    // The device's root without folders: an explorer that looks the same on every day.
    write_settings([](Settings& settings) {
        settings.explorer_folder = u"/";
        settings.show_folders = false;
    });
    bool ran = false;
    inside_loop(
        [&](MainForm& form) {
            ran = true;
            EXPECT_TRUE(form.is_window_visible());
            EXPECT_TRUE(form.get_control(u"PanelFileExplorer")->is_visible());
            for (const char16_t* panel : { u"PanelLevels", u"PanelEqualizer", u"PanelMoreControls" })
                EXPECT_FALSE(form.get_control(panel)->is_visible()) << platform::to_utf8(panel);
            EXPECT_FALSE(Document::instance()->is_playing()) << "an empty command line plays nothing";
            EXPECT_EQ(form.timer_id(), 0u) << "an idle program's tick sleeps";
            EXPECT_TRUE(test::matches_screenshot(screen->shown(), "app-main-start"));
        },
        500);
    EXPECT_EQ(Startup::run(u""), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(box->shown.empty());
    EXPECT_EQ(Document::instance(), nullptr);
    EXPECT_TRUE(exists(app_folder() + "/Orvanta.xml")) << "the document's end writes the settings";
}

struct BrokenSkin {
    const char* name;
    std::function<std::string(const test::TempDir&)> make;

    friend void PrintTo(const BrokenSkin& skin, std::ostream* out) { *out << skin.name; }
};

class StartupWithBrokenSkin : public StartupTest, public ::testing::WithParamInterface<BrokenSkin> {
};

TEST_P(StartupWithBrokenSkin, FallsBackToTheDefaultSkinAndKeepsTheConfiguredOne)
{
    const std::string configured = GetParam().make(home);
    write_settings([&](Settings& settings) { settings.skin = u16(configured); });
    bool ran = false;
    inside_loop([&](MainForm& form) {
        ran = true;
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_EQ(os::expand_path_macros(form.properties().impl().path()),
            u16(app_folder() + "/skins/Default/Default.skin"));
    });
    Startup::run(u"");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(box->shown.empty());
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.skin, u16(configured));
}

INSTANTIATE_TEST_SUITE_P(Skins, StartupWithBrokenSkin,
    ::testing::Values(BrokenSkin { "Missing", [](const test::TempDir& d) { return d.file("none.skin"); } },
        BrokenSkin { "NotASkin", [](const test::TempDir& d) { return d.write("junk.skin", "not a skin at all"); } },
        BrokenSkin { "CutShort",
            [](const test::TempDir& d) {
                const std::string whole = test::read_file(test::app_folder() + "/skins/Default/Default.skin");
                return d.write("cut.skin", whole.substr(0, whole.size() / 2));
            } },
        BrokenSkin { "AnotherProgramsSkin",
            [](const test::TempDir&) { return test::app_folder() + "/skins/TodayPlugin/Default.skin"; } },
        BrokenSkin { "APictureCutShort",
            [](const test::TempDir& d) {
                std::filesystem::copy(test::app_folder() + "/skins/Default", d.file("cut"),
                    std::filesystem::copy_options::recursive);
                const std::string picture = test::read_file(d.file("cut/transport.png"));
                d.write("cut/transport.png", picture.substr(0, picture.size() / 2));
                return d.file("cut/Default.skin");
            } }),
    [](const auto& info) { return std::string(info.param.name); });

// A program folder with the dialogs' skins and the English texts, but no main skin.
std::string program_without_main_skin(const test::TempDir& dir)
{
    namespace fs = std::filesystem;
    fs::create_directories(dir.file("skins"));
    fs::copy(app_folder() + "/skins/settings", dir.file("skins/settings"), fs::copy_options::recursive);
    fs::copy_file(app_folder() + "/English.lng", dir.file("English.lng"));
    return dir.path();
}

// Keeps the error form's caption as the settings skin would show it with the box.
class CaptionBox : public platform::MessageBox {
public:
    void show(std::u16string_view text, std::u16string_view) override
    {
        shown.push_back(platform::to_utf8(text));
        captions.push_back(platform::to_utf8(get_settings_skin().translate(u"form.Error.Caption.Text")));
    }

    std::vector<std::string> shown, captions;
};

TEST_F(StartupTest, WithoutAnyUsableSkinItWarnsInTheLanguageBuildsNoFormSavesTheSettingsAndFails)
{
    test::TempDir program;
    test::EnvironmentOverride bare_program("ORVANTA_APP_PATH", program_without_main_skin(program).c_str());
    write_settings([&](Settings& settings) { settings.skin = u16(home.write("junk.skin", "junk")); });
    platform::ScopedService<platform::MessageBox, CaptionBox> captions { platform::message_box_slot() };
    bool ran = false;
    screen->call([&] { ran = true; });
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_THAT(captions->shown,
        ::testing::ElementsAre("Skin not found or it is incompatible with this version of Orvanta"));
    EXPECT_THAT(captions->captions, ::testing::ElementsAre("Orvanta")) << "not the raw key";
    EXPECT_TRUE(skinner::Form::forms().empty());
    EXPECT_FALSE(ran) << "no loop ran";
    EXPECT_TRUE(exists(program.file("Orvanta.xml")));
}

// The dialogs' skins are checked at start, as the main skin is, rather than end the program
// when a dialog first needs one. (The settings skin loads once per process: one per test.)
class DamagedDialogsSkin : public StartupTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(DamagedDialogsSkin, IsReportedAtStartAndNothingRuns)
{
    const std::string name = GetParam();
    test::TempDir program;
    test::EnvironmentOverride damaged_program("ORVANTA_APP_PATH", program_without_main_skin(program).c_str());
    std::filesystem::copy(app_folder() + "/skins/Default", program.file("skins/Default"),
        std::filesystem::copy_options::recursive);
    const std::string skin = program.file("skins/settings/" + name);
    const std::string whole = test::read_file(skin);
    program.write("skins/settings/" + name, whole.substr(0, whole.size() / 3));
    bool ran = false;
    screen->call([&] { ran = true; });
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Warning|The dialogs' skin is damaged or missing: " + skin));
    EXPECT_TRUE(skinner::Form::forms().empty());
    EXPECT_FALSE(ran);
}

INSTANTIATE_TEST_SUITE_P(Startup, DamagedDialogsSkin, ::testing::Values("settings.skin", "dialogs.skin"),
    [](const auto& info) { return std::string(info.param).substr(0, std::string(info.param).find('.')); });

// The English texts damaged or missing: the program would show raw keys and not a word, so
// the start is refused with a box, as for a damaged skin.
struct DamagedLanguage {
    const char* name;
    std::function<void(const test::TempDir&)> damage;

    friend void PrintTo(const DamagedLanguage& language, std::ostream* out) { *out << language.name; }
};

class StartupWithDamagedLanguage : public StartupTest, public ::testing::WithParamInterface<DamagedLanguage> {
};

TEST_P(StartupWithDamagedLanguage, IsReportedAndNothingRuns)
{
    test::TempDir program;
    test::EnvironmentOverride damaged_program("ORVANTA_APP_PATH", program_without_main_skin(program).c_str());
    std::filesystem::copy(app_folder() + "/skins/Default", program.file("skins/Default"),
        std::filesystem::copy_options::recursive);
    GetParam().damage(program);
    bool ran = false;
    screen->call([&] { ran = true; });
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre("Warning|The language file is damaged or missing: " + program.file("English.lng")));
    EXPECT_TRUE(skinner::Form::forms().empty());
    EXPECT_FALSE(ran);
}

INSTANTIATE_TEST_SUITE_P(Languages, StartupWithDamagedLanguage,
    ::testing::Values(DamagedLanguage { "Missing",
                          [](const test::TempDir& d) { std::filesystem::remove(d.file("English.lng")); } },
        DamagedLanguage { "CutShort",
            [](const test::TempDir& d) {
                const std::string whole = test::read_file(d.file("English.lng"));
                d.write("English.lng", whole.substr(0, whole.size() / 3));
            } },
        // Whole lines, both captions kept: the error form's button and the about form would
        // show raw keys.
        DamagedLanguage { "CutAfterTheErrorCaption",
            [](const test::TempDir& d) {
                const std::string whole = test::read_file(d.file("English.lng"));
                const std::size_t caption = whole.find("\nform.Error.Caption.Text ");
                ASSERT_NE(caption, std::string::npos);
                d.write("English.lng", whole.substr(0, whole.find('\n', caption + 1) + 1));
            } },
        DamagedLanguage { "NotText",
            [](const test::TempDir& d) { d.write("English.lng", std::string("\xff\xfe\x01\xd8\0\0", 6)); } }),
    [](const auto& info) { return std::string(info.param.name); });

// A termination signal while the language file is read stops the read, which asks every few
// hundred lines and through a long line, and the start ends before anything shows. The request
// holds for the rest of the process: the suite runs each test in a process of its own.
class StartupEndRequested : public StartupTest {
};

TEST_F(StartupEndRequested, DuringTheLanguagesReadTheStartEndsShowingNothing)
{
    platform::request_end();
    bool ran = false;
    inside_loop([&](MainForm&) { ran = true; });
    EXPECT_EQ(Startup::run(u""), 0);
    EXPECT_FALSE(ran) << "no main form";
    EXPECT_TRUE(box->shown.empty());
    EXPECT_EQ(Document::instance(), nullptr);
}

// A language whose file is missing falls back to English, as a skin falls back to the default
// one; the setting stays.
TEST_F(StartupTest, AMissingLanguageFallsBackToEnglish)
{
    write_settings([](Settings& settings) { settings.language = u"Deutsch"; });
    bool ran = false;
    inside_loop([&](MainForm& form) {
        ran = true;
        EXPECT_EQ(form.properties().translate(u"form.Main.Caption.Text"), u"Orvanta");
        EXPECT_EQ(get_settings_skin().translate(u"form.Error.Caption.Text"), u"Orvanta");
    });
    EXPECT_EQ(Startup::run(u""), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(box->shown.empty());
    EXPECT_EQ(Document::instance(), nullptr);
    Settings saved;
    saved.load(Settings::file_path());
    EXPECT_EQ(saved.language, u"Deutsch");
}

// A configured translation cut short is set aside as a missing one is: the main form, and the
// about form it opens later, speak English rather than show raw keys.
TEST_F(StartupTest, ATranslationCutShortFallsBackToEnglishForTheFormsOpenedLater)
{
    const std::string english = test::read_file(app_folder() + "/English.lng");
    const std::string translation = app_folder() + "/Deutsch.lng";
    std::FILE* file = std::fopen(translation.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string cut = english.substr(0, english.find("form.Error.btnOk.Text"));
    std::fwrite(cut.data(), 1, cut.size(), file);
    std::fclose(file);
    write_settings([](Settings& settings) { settings.language = u"Deutsch"; });
    std::u16string main_caption, about_ok;
    screen->call(
        [&] {
            main_caption = main_form()->properties().translate(u"form.Main.Caption.Text");
            main_form()->execute_command(u"About");
        },
        100);
    screen->call(
        [&] {
            skinner::Form* about = skinner::Form::current_modal();
            if (about && about != main_form()) {
                about_ok = about->properties().translate(u"form.About.btnOk.Text");
                about->close();
            }
        },
        100);
    inside_loop([](MainForm&) {});
    EXPECT_EQ(Startup::run(u""), 0);
    std::filesystem::remove(translation);
    EXPECT_EQ(main_caption, u"Orvanta");
    EXPECT_EQ(about_ok, u"OK");
    EXPECT_TRUE(box->shown.empty());
}

// The program's own box needs the settings skin and its words; without them the user still
// sees the report, in the shell's plain box, and closes it.
class UnusableBoxSkin : public StartupTest, public ::testing::WithParamInterface<const char*> { };

TEST_P(UnusableBoxSkin, TheShellsBoxTellsIt)
{
    const std::string damaged = GetParam();
    test::TempDir program;
    test::EnvironmentOverride damaged_program("ORVANTA_APP_PATH", program_without_main_skin(program).c_str());
    std::filesystem::copy(app_folder() + "/skins/Default", program.file("skins/Default"),
        std::filesystem::copy_options::recursive);
    const std::string whole = test::read_file(program.file(damaged));
    program.write(damaged, whole.substr(0, whole.size() / 3));
    platform::ScopedService<platform::MessageBox, SkinMessageBox> real { platform::message_box_slot() };
    std::u16string title;
    bool drawn = false;
    screen->call(
        [&] {
            for (platform::Window w : platform::top_level_windows()) {
                if (platform::window_class_name(w) != platform::ShellMessageBox::window_class
                    || !platform::is_window_visible(w))
                    continue;
                title = platform::window_text(w);
                const platform::Rect area = platform::window_rect(w);
                for (std::int32_t y = area.top; y < area.top + 40 && !drawn; ++y)
                    for (std::int32_t x = area.left; x < area.right && !drawn; ++x)
                        drawn = screen->pixel({ x, y }) == platform::rgb(0, 0, 0);
            }
        },
        100);
    screen->key(platform::vk::enter, 100);
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_EQ(title, u"Warning");
    EXPECT_TRUE(drawn) << "the text in black";
    EXPECT_TRUE(skinner::Form::forms().empty());
}

INSTANTIATE_TEST_SUITE_P(Startup, UnusableBoxSkin, ::testing::Values("skins/settings/settings.skin", "English.lng"),
    [](const auto& info) { return std::string(info.param).find("skin") != std::string::npos ? "SettingsSkin" : "Language"; });

// A picture of the default skin that does not decode makes it as unusable as a missing one.
TEST_F(StartupTest, ADefaultSkinWithAPictureCutShortIsRefused)
{
    test::TempDir program;
    test::EnvironmentOverride damaged_program("ORVANTA_APP_PATH", program_without_main_skin(program).c_str());
    std::filesystem::copy(app_folder() + "/skins/Default", program.file("skins/Default"),
        std::filesystem::copy_options::recursive);
    const std::string picture = test::read_file(program.file("skins/Default/transport.png"));
    program.write("skins/Default/transport.png", picture.substr(0, picture.size() / 2));
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre("Warning|Skin not found or it is incompatible with this version of Orvanta"));
    EXPECT_TRUE(skinner::Form::forms().empty());
}

// A fatal error (a skin found damaged by a form) in the middle of a recording first closes
// the recording, so that its file's header tells its sizes.
TEST_F(StartupTest, AFatalErrorDuringARecordingLeavesItsFileWhole)
{
    // Forked, the child records into this test's own folder.
    GTEST_FLAG_SET(death_test_style, "fast");
    write_settings([&](Settings& settings) { settings.codec = u"PCM"; });
    const std::string folder = home.file("recordings");
    std::filesystem::create_directories(folder);
    EXPECT_EXIT(
        {
            screen->call([&] {
                if (!Document::instance()->record(u16(folder))
                    || !driver->capture(std::vector<std::uint8_t>(16000, 0x10)))
                    std::_Exit(3);
            });
            screen->call([] { os::fatal_error(u"Test", u"a damaged skin"); }, 1000);
            Startup::run(u"");
        },
        ::testing::ExitedWithCode(os::fatal_exit_code), "");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    const std::string bytes = test::read_file(files[0].string());
    ASSERT_GT(bytes.size(), 44u) << "what was captured is in the file";
    std::uint32_t riff_size = 0;
    std::memcpy(&riff_size, bytes.data() + 4, 4);
    EXPECT_EQ(riff_size, bytes.size() - 8) << "the header was written when the recording closed";
}

// A settings file that does not read is not overwritten by the defaults without a word: it
// is kept beside, never over an earlier one, the user is told once, and the defaults saved.
TEST_F(StartupTest, ADamagedSettingsFileIsKeptAsideTheUserToldOnceAndTheDefaultsSaved)
{
    const std::string settings = app_folder() + "/Orvanta.xml";
    const std::string cut_short = "<?xml version=\"1.0\"?>\n<Settings><Record channels=\"2\" bi";
    const std::string garbage("\x00\xff\xfe garbage", 12);
    int run = 0;
    for (const std::string& damaged : { cut_short, garbage }) {
        const std::string kept = settings + (run++ == 0 ? ".damaged" : ".damaged-2");
        {
            std::FILE* file = std::fopen(settings.c_str(), "wb");
            ASSERT_NE(file, nullptr);
            std::fwrite(damaged.data(), 1, damaged.size(), file);
            std::fclose(file);
        }
        box->shown.clear();
        close_main_form();
        EXPECT_EQ(Startup::run(u""), 0);
        EXPECT_THAT(box->shown, ::testing::ElementsAre("Warning|The settings file could not be read. It is kept as "
                                    + kept + "; the settings start from their defaults."));
        EXPECT_EQ(test::read_file(kept), damaged);
        EXPECT_NE(test::read_file(settings).find("<Settings"), std::string::npos) << "the defaults were saved";
    }
    box->shown.clear();
    close_main_form();
    EXPECT_EQ(Startup::run(u""), 0);
    EXPECT_TRUE(box->shown.empty()) << "told once";
}

// The warning is worded by the language file (the defaults' own, as the damaged file's choice
// is lost with it).
TEST_F(StartupTest, ADamagedSettingsFileIsToldInTheLanguagesWords)
{
    const std::string english = app_folder() + "/English.lng";
    const std::string words = test::read_file(english);
    struct Restore {
        std::string path, bytes;
        ~Restore() { std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes; }
    } restore { english, words };
    std::ofstream(english, std::ios::binary | std::ios::app)
        << "\non_settings_damaged Unreadable settings, now %src%.\non_settings_damaged_caption Settings file\n";
    const std::string settings = app_folder() + "/Orvanta.xml";
    // What another start of this process kept aside is no concern here.
    for (const auto& entry : std::filesystem::directory_iterator(app_folder())) {
        if (entry.path().filename().string().starts_with("Orvanta.xml.damaged"))
            std::filesystem::remove(entry.path());
    }
    std::ofstream(settings, std::ios::binary | std::ios::trunc) << "<?xml version=\"1.0\"?>\n<Settings><Rec";
    close_main_form();
    EXPECT_EQ(Startup::run(u""), 0);
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Settings file|Unreadable settings, now " + settings + ".damaged."));
    std::filesystem::remove(settings + ".damaged");
}

// A start writes the settings only when it changes them: once when the stored folder is gone
// and the explorer shows another, not at all when it shows the stored one; the close writes
// nothing new either.
TEST_F(StartupTest, WritesTheSettingsOnlyWhenItChangesThem)
{
    const struct {
        const char* name;
        std::string folder;
        int writes;
    } cases[] = {
        { "the stored folder", home.path(), 0 },
        { "a folder that is gone", home.file("gone"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_settings([&](Settings& settings) { settings.explorer_folder = u16(c.folder); });
        test::FileWrites writes(app_folder(), "Orvanta.xml");
        int at_start = -1;
        inside_loop([&](MainForm&) { at_start = writes.count(); });
        EXPECT_EQ(Startup::run(u""), 0);
        EXPECT_EQ(at_start, c.writes);
        EXPECT_EQ(writes.count(), c.writes);
    }
}

TEST_F(StartupTest, HideLeavesTheFormHiddenButNotifiesTheViewsAndRunsTheLoop)
{
    write_settings([](Settings& settings) { settings.volume = 0.25; });
    bool ran = false;
    inside_loop([&](MainForm& form) {
        ran = true;
        EXPECT_FALSE(form.is_window_visible());
        EXPECT_DOUBLE_EQ(progress_value(form, u"pbOutput"), 0.25) << "the views were notified";
    });
    Startup::run(u"-hide");
    EXPECT_TRUE(ran);
}

TEST_F(StartupTest, AFileOnTheCommandLineIsSelectedAndPlayed)
{
    const std::string wav = make_wav("tone.wav", 3.0);
    inside_loop([&](MainForm& form) {
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_EQ(form.explorer().selection(), u16(wav));
        EXPECT_TRUE(Document::instance()->is_playing());
        EXPECT_EQ(Document::instance()->get_current_file(), u16(wav));
        EXPECT_TRUE(driver->wait_for_line("out open 22050 16 1"));
    });
    Startup::run(u16(wav));
    EXPECT_TRUE(box->shown.empty());
}

// Musepack files of both stream versions the engine reads are sound files as
// the others are: listed in the folder, selected and played.
class StartupWithMusepack : public StartupTest, public ::testing::WithParamInterface<int> { };

TEST_P(StartupWithMusepack, AFileOnTheCommandLineIsSelectedAndPlayed)
{
    const std::string mpc = home.file("tune.mpc");
    if (GetParam() == 7) {
        std::filesystem::copy_file(test::fixture("musepack/sv7-440hz.mpc"), mpc);
    } else {
        if (!test::have_tool("mpcenc"))
            GTEST_SKIP() << "mpcenc makes the file";
        const std::string wav = home.file("source.wav");
        ASSERT_EQ(test::run_tool(
                      { "sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "1", "sine", "440" })
                      .exit_code,
            0);
        ASSERT_EQ(test::run_tool({ "mpcenc", "--silent", "--overwrite", wav, mpc }).exit_code, 0);
    }
    inside_loop([&](MainForm& form) {
        EXPECT_EQ(form.explorer().selection(), u16(mpc));
        EXPECT_TRUE(Document::instance()->is_playing());
        EXPECT_EQ(Document::instance()->get_current_file(), u16(mpc));
        EXPECT_TRUE(driver->wait_for_line("out open 44100 16 2"));
    });
    Startup::run(u16(mpc));
    EXPECT_TRUE(box->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(StreamVersions, StartupWithMusepack, ::testing::Values(7, 8),
    [](const auto& info) { return "Version" + std::to_string(info.param); });

// The first bytes of a version 8 file hold its header and no audio to play: refused and told
// as a file no reader opens (the first 30 bytes are not even a header).
class StartupWithAMusepackHeader : public StartupTest, public ::testing::WithParamInterface<int> { };

TEST_P(StartupWithAMusepackHeader, IsRefusedAndTold)
{
    if (!test::have_tool("mpcenc"))
        GTEST_SKIP() << "mpcenc makes the file";
    const std::string wav = home.file("source.wav");
    ASSERT_EQ(
        test::run_tool({ "sox", "-n", "-r", "44100", "-b", "16", "-c", "2", wav, "synth", "1", "sine", "440" })
            .exit_code,
        0);
    const std::string whole = home.file("whole.mpc");
    ASSERT_EQ(test::run_tool({ "mpcenc", "--silent", "--overwrite", wav, whole }).exit_code, 0);
    const std::string mpc = home.write("header.mpc", test::read_file(whole).substr(0, std::size_t(GetParam())));
    inside_loop([&](MainForm&) {
        EXPECT_FALSE(Document::instance()->is_playing());
        for (const std::string& line : driver->log())
            EXPECT_NE(line.rfind("out open", 0), 0u) << "a sound device opened for it";
    });
    Startup::run(u16(mpc));
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|" + mpc + " cannot be played."));
}

INSTANTIATE_TEST_SUITE_P(FirstBytes, StartupWithAMusepackHeader, ::testing::Values(30, 60, 100),
    [](const auto& info) { return std::to_string(info.param) + "Bytes"; });

// A playlist named on the command line opens as the explorer opens one and
// plays its first sound file; one that does not load, or holds no sound file,
// is reported, and no file of its folder plays in its place.
struct ListLine {
    const char* name;
    const char* list; // the file's text
    const char* plays; // nothing when empty
    bool shown; // the explorer shows the list
};

class StartupWithAList : public StartupTest, public ::testing::WithParamInterface<ListLine> { };

TEST_P(StartupWithAList, PlaysItsFirstEntryOrSaysWhyNot)
{
    const ListLine& c = GetParam();
    for (const char* name : { "a.wav", "b.wav", "c.wav" })
        make_wav(name, 3.0);
    const std::string list = home.write("list.m3u", c.list);
    const bool plays = *c.plays != 0;
    inside_loop([&](MainForm& form) {
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_EQ(Document::instance()->is_playing(), plays);
        EXPECT_EQ(platform::to_utf8(Document::instance()->get_current_file()), plays ? home.file(c.plays) : "");
        EXPECT_EQ(form.explorer().is_playlist_mode(), c.shown);
    });
    Startup::run(u16(list));
    if (plays)
        EXPECT_TRUE(box->shown.empty());
    else
        EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|" + list + " cannot be played."));
}

INSTANTIATE_TEST_SUITE_P(Lists, StartupWithAList,
    ::testing::Values(ListLine { "AList", "#EXTM3U\n#EXTINF:3,C\nc.wav\n#EXTINF:3,B\nb.wav\n", "c.wav", true },
        ListLine { "AListThatDoesNotLoad", "c.wav\nb.wav\n", "", false },
        ListLine { "AListOfNoSoundFile", "#EXTM3U\n#EXTINF:-1,Radio\nhttp://radio.example/stream\n", "", true }),
    [](const auto& info) { return std::string(info.param.name); });

// A shell hands the program a file named from the folder it was started in.
TEST_F(StartupTest, AFileOrListNamedFromTheCurrentFolderPlays)
{
    std::filesystem::create_directories(home.file("Music"));
    const std::string tone = make_wav("tone.wav", 3.0);
    const std::string first = make_wav("b.wav", 3.0, 11025);
    home.write("list.m3u", "#EXTM3U\n#EXTINF:3,B\nb.wav\n#EXTINF:3,Tone\ntone.wav\n");
    const struct {
        const char* folder;
        const char* given;
        std::string plays;
    } cases[] = {
        { "", "tone.wav", tone },
        { "Music", "../tone.wav", tone },
        { "Music", "./../Music/../list.m3u", first },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const test::CurrentFolder in_folder(home.file(c.folder));
        box->shown.clear();
        std::string playing;
        inside_loop([&](MainForm&) {
            if (Document::instance()->is_playing())
                playing = platform::to_utf8(Document::instance()->get_current_file());
        });
        EXPECT_EQ(Startup::run(u16(c.given)), 0);
        EXPECT_EQ(playing, c.plays);
        EXPECT_TRUE(box->shown.empty());
    }
}

TEST_F(StartupTest, ASoxFileOfItsDefault32BitSamplesPlaysAs16Bits)
{
    const std::string wav = home.file("default.wav");
    ASSERT_EQ(test::run_tool({ "sox", "-n", "-r", "48000", wav, "synth", "2", "sine", "440" }).exit_code, 0);
    inside_loop([&](MainForm&) {
        EXPECT_TRUE(Document::instance()->is_playing());
        EXPECT_TRUE(driver->wait_for_line("out open 48000 16 1"));
    });
    Startup::run(u16(wav));
    EXPECT_TRUE(box->shown.empty());
}

// Only the whole command line is a switch; anything else names a file, from the current
// folder when it is relative, here none that plays: it is reported and the program starts all
// the same.
class StartupWithUnplayableFile : public StartupTest, public ::testing::WithParamInterface<const char*> {
};

TEST_P(StartupWithUnplayableFile, IsReportedAndTheFormShows)
{
    std::string command_line = GetParam();
    if (command_line == "text file")
        command_line = home.write("notes.wav", "these are no samples");
    const test::CurrentFolder in_home(home.path());
    const std::string named = command_line.front() == '/' ? command_line : home.file(command_line);
    bool ran = false;
    inside_loop([&](MainForm& form) {
        ran = true;
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_FALSE(Document::instance()->is_playing());
    });
    Startup::run(u16(command_line));
    EXPECT_TRUE(ran);
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|" + named + " cannot be played."));
}

INSTANTIATE_TEST_SUITE_P(CommandLines, StartupWithUnplayableFile,
    ::testing::Values("AppRunAtTime now", "-hide x", "/no/such/file.wav", "text file"));

TEST_F(StartupTest, AppRunAtTimeOutsideEveryTaskRegistersTheNextStartAndShowsTheForm)
{
    bool ran = false;
    inside_loop([&](MainForm& form) {
        ran = true;
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_FALSE(Document::instance()->is_recording());
    });
    Startup::run(u"AppRunAtTime");
    EXPECT_TRUE(ran);
    EXPECT_TRUE(box->shown.empty());
}

TEST_F(StartupTest, AppRunAtTimeInsideATaskRecordsAndSelectsTheRecording)
{
    platform::FileTime now = 0;
    platform::system_time_to_file_time({ 2007, 3, 1, 5, 10, 0, 30, 0 }, now);
    clock->set_local_time(now);
    write_settings([&](Settings& settings) {
        liba::DateTime begin, end;
        begin.set_date(2007, 3, 5);
        begin.set_time(10, 0, 0);
        end.set_date(2007, 3, 5);
        end.set_time(11, 0, 0);
        settings.schedule.insert(ScheduleTask(begin, end));
        settings.folder = u16(home.path());
    });
    bool ran = false;
    inside_loop([&](MainForm& form) {
        ran = true;
        EXPECT_TRUE(form.is_window_visible());
        EXPECT_TRUE(Document::instance()->is_recording());
        EXPECT_EQ(form.explorer().selection(), u16(home.file("1.mp3")));
    });
    Startup::run(u"AppRunAtTime");
    EXPECT_TRUE(ran);
}

TEST_F(StartupTest, TheShellsKeysAreListedAndAnAssignedKeyRunsItsCommand)
{
    write_settings([](Settings& settings) {
        settings.volume = 0.5;
        settings.buttons = { u"", u"VolumeDown" };
    });
    // Button 2 (F2 on the desktop) with the shell's modifier, as the device sends it.
    screen->key(0xC2, 300);
    inside_loop([&](MainForm&) {
        EXPECT_EQ(skinner::HardwareKeys::get_key_count(), 6);
        EXPECT_NEAR(Document::instance()->get_volume(), 0.4, 1e-9);
    });
    Startup::run(u"");
}

// A hardware button held down (its press and one repeat of the platform's)
// over a file paused at 20 s: the commands that step run at each, the
// toggles and file commands once.
struct HeldButtonCase {
    const char* name;
    const char16_t* command;
    double volume;
    double position; // seconds; negative for a file started anew
    const char* playing;
    bool paused;

    friend void PrintTo(const HeldButtonCase& c, std::ostream* out) { *out << c.name; }
};

class HeldHardwareButton : public StartupTest, public ::testing::WithParamInterface<HeldButtonCase> {
};

TEST_P(HeldHardwareButton, StepsOnWhereItsCommandSteps)
{
    const HeldButtonCase& c = GetParam();
    std::string first;
    for (const char* name : { "a.wav", "b.wav", "c.wav" }) {
        const std::string made = make_wav(name, 40.0, 8000);
        first = first.empty() ? made : first;
    }
    write_settings([&](Settings& settings) {
        settings.volume = 0.5;
        settings.buttons = { c.command };
    });
    screen->call([] {
        Document& document = *Document::instance();
        ASSERT_TRUE(document.is_playing());
        document.pause();
        document.seek(0.5);
    });
    // Button 1, F1 on the desktop.
    screen->key_down(0xC1, 20).key_down(0xC1, 500).key_up(0xC1, 40);
    double volume = -1.0, position = -1.0;
    std::string playing;
    bool paused = false;
    inside_loop([&](MainForm&) {
        Document& document = *Document::instance();
        volume = document.get_volume();
        position = document.get_position_seconds();
        playing = std::filesystem::path(platform::to_utf8(document.get_current_file())).filename().string();
        paused = document.is_paused();
    }, 50);
    Startup::run(u16(first));
    EXPECT_NEAR(volume, c.volume, 1e-9);
    if (c.position >= 0) {
        EXPECT_NEAR(position, c.position, 1.0);
    }
    EXPECT_EQ(playing, c.playing);
    EXPECT_EQ(paused, c.paused);
}

const HeldButtonCase held_button_cases[] = {
    { "VolumeUp", u"VolumeUp", 0.7, 20.0, "a.wav", true },
    { "VolumeDown", u"VolumeDown", 0.3, 20.0, "a.wav", true },
    { "Forward", u"Forward", 0.5, 30.0, "a.wav", true },
    { "Rewind", u"Rewind", 0.5, 10.0, "a.wav", true },
    // Twice would pause it again, or skip to c.wav.
    { "Play", u"Play", 0.5, 20.0, "a.wav", false },
    { "Next", u"Next", 0.5, -1.0, "b.wav", false },
};

INSTANTIATE_TEST_SUITE_P(Table, HeldHardwareButton, ::testing::ValuesIn(held_button_cases),
    [](const auto& info) { return std::string(info.param.name); });

// The Smartphone's own screen, on which the Pocket PC's skins have no layout.
class StartupOnASmallScreen : public test::AppScreen {
protected:
    StartupOnASmallScreen()
        : AppScreen({ { 176, 220 }, 96 })
    {
    }
};

// A Smartphone screen upright and on its side: its title and soft-key bars show, and the main
// form fills the room between them, the panel down to the menu bar.
struct PhoneScreen {
    platform::ScreenMode mode;
    platform::Rect form;
    const char* screenshot;
};

class StartupOnAPhoneScreen : public test::AppScreen, public ::testing::WithParamInterface<PhoneScreen> {
protected:
    StartupOnAPhoneScreen()
        : AppScreen(GetParam().mode)
    {
    }
};

TEST_P(StartupOnAPhoneScreen, TheSmartphoneShowsItsBarsAndFillsTheRoomBetween)
{
    ORVANTA_SMARTPHONE_ONLY();
    write_settings([](Settings& settings) {
        settings.explorer_folder = u"/";
        settings.show_folders = false;
    });
    const PhoneScreen& phone = GetParam();
    bool ran = false;
    inside_loop(
        [&](MainForm& form) {
            ran = true;
            EXPECT_TRUE(form.is_window_visible());
            EXPECT_EQ(platform::window_rect(form.window().handle()), phone.form);
            const skinner::Control& panel = *form.get_control(u"PanelFileExplorer");
            EXPECT_TRUE(panel.is_visible());
            EXPECT_EQ(panel.position().y + panel.size().height, phone.form.height())
                << "the panel reaches the menu bar";
            EXPECT_TRUE(test::matches_screenshot(screen->shown(), phone.screenshot));
        },
        500);
    EXPECT_EQ(Startup::run(u""), 0);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(box->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Screens, StartupOnAPhoneScreen,
    ::testing::Values(PhoneScreen { { { 176, 220 }, 96 }, { 0, 20, 176, 200 }, "smartphone-main-176x220" },
        PhoneScreen { { { 320, 240 }, 96 }, { 0, 27, 320, 213 }, "smartphone-main-320x240" }),
    [](const ::testing::TestParamInfo<PhoneScreen>& info) {
        return std::to_string(info.param.mode.size.width) + "x" + std::to_string(info.param.mode.size.height);
    });

// Without a layout of its own for the screen, a skin is refused by name, with the screens it
// has: the settings skin lays its forms out for the Pocket PC on 240 x 320 and 320 x 240 only.
TEST_F(StartupOnASmallScreen, ThePocketPcRefusesItWithTheScreensTheSkinHas)
{
    ORVANTA_POCKET_PC_ONLY();
    bool ran = false;
    screen->call([&] { ran = true; });
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre("Warning|The dialogs' skin has no layout for a 176 x 220 screen, only for "
                               "240 x 320 and 320 x 240: "
            + app_folder() + "/skins/settings/settings.skin"));
    EXPECT_TRUE(skinner::Form::forms().empty());
    EXPECT_FALSE(ran);
}

class StartupOnASquareScreen : public test::AppScreen {
protected:
    StartupOnASquareScreen()
        : AppScreen({ { 200, 200 }, 96 })
    {
    }
};

TEST_F(StartupOnASquareScreen, TheDialogsSkinIsRefusedWithTheScreensItHas)
{
    bool ran = false;
    screen->call([&] { ran = true; });
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    const std::string screens
        = test::is_smartphone ? "240 x 320, 320 x 240 and 176 x 220" : "240 x 320 and 320 x 240";
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre("Warning|The dialogs' skin has no layout for a 200 x 200 screen, only for "
            + screens + ": " + app_folder() + "/skins/settings/settings.skin"));
    EXPECT_FALSE(ran);
}

// A main skin that loads but has no layout for the screen: the configured one falls back to
// the default one, and when that has none either, it is named with the screens it has.
TEST_F(StartupTest, AMainSkinWithoutALayoutForTheScreenIsNamedWithTheScreensItHas)
{
    test::TempDir program;
    test::EnvironmentOverride one_screen("ORVANTA_APP_PATH", program_without_main_skin(program).c_str());
    const std::string skin = program.file("skins/Default/Default.skin");
    std::filesystem::create_directories(program.file("skins/Default"));
    std::filesystem::copy_file(ORVANTA_ONE_SCREEN_SKIN, skin);
    write_settings([&](Settings& settings) { settings.skin = u16(skin); });
    EXPECT_EQ(Startup::run(u""), Startup::failure_exit_code);
    EXPECT_THAT(box->shown,
        ::testing::ElementsAre(
            "Warning|The skin has no layout for a 240 x 320 screen, only for 320 x 240: " + skin));
    EXPECT_TRUE(skinner::Form::forms().empty());
}

}
