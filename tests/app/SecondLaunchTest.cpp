#include "model/Document.h"
#include "platform/core/RuntimeDirectory.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "tests/app/AppScreen.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Child.h"
#include "tests/support/Edition.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <functional>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace {

using test::u16;

// The program itself started a second time, beside this test's running copy.
class SecondLaunchProcess : public test::AppScreen {
protected:
    // The document plays the file, and the player's thread, which opens the device a moment
    // after the document switched (closing it first for another rate), has opened it.
    bool plays_on_device(const std::string& file, const std::string& open) const
    {
        Document& document = *Document::instance();
        return document.is_playing() && document.get_current_file() == u16(file) && driver->count(open) > 0;
    }

    // No desktop for the copy that only hands its command line over.
    test::EnvironmentOverride no_video { "SDL_VIDEODRIVER", "dummy" };
    test::EnvironmentOverride no_audio { "SDL_AUDIODRIVER", "dummy" };
    test::EnvironmentOverride no_leak_report { "ASAN_OPTIONS", "detect_leaks=0" };
};

TEST_F(SecondLaunchProcess, HandsItsFileToTheRunningCopyWhichPlaysIt)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    std::unique_ptr<test::Child> second;
    bool shown = false;
    screen->call([&] { second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, wav }); });
    close_when([&] {
        shown = main_form()->is_window_visible();
        return plays_on_device(wav, "out open 22050 16 1");
    });
    Startup::run(u"-hide");
    ASSERT_TRUE(second && second->started());
    EXPECT_EQ(second->wait(), 0) << "the second copy ends once it has handed over";
    EXPECT_TRUE(shown) << "the hidden form came up";
    EXPECT_THAT(driver->log(), ::testing::Contains("out open 22050 16 1"));
}

TEST_F(SecondLaunchProcess, HandsItsListToTheRunningCopyWhichPlaysItsFirstEntry)
{
    make_wav("a.wav", 10.0);
    const std::string first = make_wav("b.wav", 10.0, 11025);
    const std::string list = home.write("list.m3u", "#EXTM3U\n#EXTINF:10,B\nb.wav\n#EXTINF:10,A\na.wav\n");
    std::unique_ptr<test::Child> second;
    bool listed = false;
    screen->call([&] { second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, list }); });
    close_when([&] {
        listed = main_form()->explorer().is_playlist_mode();
        return plays_on_device(first, "out open 11025 16 1");
    });
    Startup::run(u"-hide");
    ASSERT_TRUE(second && second->started());
    EXPECT_EQ(second->wait(), 0);
    EXPECT_TRUE(listed) << "the explorer shows the list";
    EXPECT_THAT(driver->log(), ::testing::Contains("out open 11025 16 1")) << "its first entry played";
    EXPECT_TRUE(box->shown.empty());
}

// A launch started in another folder names its file from there, not from the running copy's.
TEST_F(SecondLaunchProcess, HandsOverAFileOrListNamedFromItsOwnFolder)
{
    const std::string tone = make_wav("tone.wav", 10.0);
    const std::string first = make_wav("b.wav", 10.0, 11025);
    home.write("list.m3u", "#EXTM3U\n#EXTINF:10,B\nb.wav\n#EXTINF:10,Tone\ntone.wav\n");
    ASSERT_NE(std::filesystem::current_path(), std::filesystem::path(home.path()));
    const std::pair<std::string, std::string> cases[] = { { "tone.wav", tone }, { "list.m3u", first } };
    for (const auto& [given, plays] : cases) {
        SCOPED_TRACE(given);
        std::unique_ptr<test::Child> second;
        screen->call([&] {
            second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, given }, home.path());
        });
        bool handed = false;
        close_when([&] {
            Document& document = *Document::instance();
            handed = document.is_playing() && document.get_current_file() == u16(plays);
            return handed;
        });
        box->shown.clear();
        Startup::run(u"-hide");
        ASSERT_TRUE(second && second->started());
        EXPECT_EQ(second->wait(), 0);
        EXPECT_TRUE(handed) << "the running copy plays the launch's file";
        EXPECT_TRUE(box->shown.empty());
    }
}

TEST_F(SecondLaunchProcess, WhileAFilePlaysTheHandedFileOfTheSameFolderPlaysInstead)
{
    const std::string first = make_wav("chord.wav", 10.0);
    const std::string handed = make_wav("music.wav", 10.0, 11025);
    std::unique_ptr<test::Child> second;
    close_when([&] {
        if (!second) {
            if (plays_on_device(first, "out open 22050 16 1"))
                second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, handed });
            return false;
        }
        return plays_on_device(handed, "out open 11025 16 1");
    });
    Startup::run(u16(first));
    ASSERT_TRUE(second && second->started()) << "the first file played";
    EXPECT_EQ(second->wait(), 0);
    EXPECT_THAT(driver->log(), ::testing::Contains("out open 11025 16 1")) << "the handed file played";
}

TEST_F(SecondLaunchProcess, WhileAFilePlaysAHandedPathThatIsNoFileLeavesItPlaying)
{
    const std::string first = make_wav("chord.wav", 10.0);
    std::unique_ptr<test::Child> second;
    std::u16string playing;
    close_when([&] {
        Document& document = *Document::instance();
        if (!second) {
            if (plays_on_device(first, "out open 22050 16 1"))
                second = std::make_unique<test::Child>(
                    std::vector<std::string> { ORVANTA_PROGRAM, home.file("missing.wav") });
            return false;
        }
        if (box->shown.empty())
            return false;
        playing = document.is_playing() ? document.get_current_file() : u"";
        return true;
    });
    Startup::run(u16(first));
    ASSERT_TRUE(second && second->started());
    EXPECT_EQ(second->wait(), 0);
    EXPECT_EQ(platform::to_utf8(playing), first) << "the playing file goes on";
    ASSERT_EQ(box->shown.size(), 1u);
    EXPECT_THAT(box->shown[0], ::testing::HasSubstr("missing.wav"));
    const auto& log = driver->log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "out open 22050 16 1"), 1) << "it did not start again";
}

// A handed file that opens and holds nothing to play is told in one box that names it, also
// in the mode that plays all files: the next file, which cannot be played either, neither
// plays nor is named in its place.
class SecondLaunchSilent : public SecondLaunchProcess, public ::testing::WithParamInterface<const char*> { };

TEST_P(SecondLaunchSilent, AHandedFileThatHoldsNothingIsToldByItsName)
{
    if (!test::have_tool("oggenc"))
        GTEST_SKIP() << "oggenc makes an Ogg file";
    write_settings([](Settings& s) { s.play_mode = PlayMode::PlaylistOnce; });
    const std::string first = make_wav("a.wav", 10.0);
    const std::string handed
        = make_silent_file(GetParam(), std::string("b.") + (GetParam() == std::string("empty data") ? "wav" : "ogg"));
    home.write("c.wav", "no wave at all");
    std::unique_ptr<test::Child> second;
    int ticks_after_box = 0;
    close_when([&] {
        if (!second) {
            if (plays_on_device(first, "out open 22050 16 1"))
                second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, handed });
            return false;
        }
        // A few of the main form's ticks after the box, which would move on to the next file.
        return !box->shown.empty() && ++ticks_after_box > 20;
    });
    Startup::run(u16(first));
    ASSERT_TRUE(second && second->started());
    EXPECT_EQ(second->wait(), 0);
    EXPECT_THAT(box->shown, ::testing::ElementsAre("Playback|" + handed + " cannot be played."));
    const auto log = driver->log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "out open 22050 16 1"), 1) << "nothing played after the first file";
}

INSTANTIATE_TEST_SUITE_P(Files, SecondLaunchSilent, ::testing::Values("empty data", "damaged Ogg"));

// Runs a launch of the program while it is shown, serving messages as a box's own loop does.
// A launch still running after 30 s is killed: it waits for this copy, which waits for it.
class BoxDuringALaunch : public platform::MessageBox {
public:
    void show(std::u16string_view text, std::u16string_view) override
    {
        shown.push_back(platform::to_utf8(text));
        if (launch.empty())
            return;
        test::Child child(std::exchange(launch, {}));
        std::optional<int> ended;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!(ended = child.wait_for(0)) && std::chrono::steady_clock::now() < limit) {
            platform::Message m;
            while (platform::peek_message(m, platform::no_window, 0, 0, platform::Peek::remove))
                platform::dispatch_message(m);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ended_while_shown = ended.has_value();
        if (!ended)
            child.kill(SIGKILL);
        exit_code = ended ? *ended : child.wait();
    }

    std::vector<std::string> launch;
    std::vector<std::string> shown;
    int exit_code = -1;
    bool ended_while_shown = false;
};

// The box a handed-over file causes ("cannot be played") holds up no later launch: that one
// hands its file over while the box shows and ends, and no second copy starts.
TEST_F(SecondLaunchProcess, ALaunchWhileTheRunningCopyShowsABoxHandsOverAndEnds)
{
    const std::string bad = home.write("bad.wav", "no wave at all");
    const std::string wav = make_wav("tone.wav", 10.0);
    platform::ScopedService<platform::MessageBox, BoxDuringALaunch> launching_box { platform::message_box_slot() };
    launching_box->launch = { ORVANTA_PROGRAM, wav };
    std::unique_ptr<test::Child> second;
    screen->call([&] { second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, bad }); });
    close_when([&] {
        Document& document = *Document::instance();
        return !launching_box->shown.empty() && document.is_playing() && document.get_current_file() == u16(wav);
    });
    Startup::run(u"-hide");
    ASSERT_TRUE(second && second->started());
    EXPECT_EQ(second->wait(), 0);
    EXPECT_EQ(launching_box->shown.size(), 1u) << "one box, for the file that cannot be played";
    EXPECT_TRUE(launching_box->ended_while_shown) << "the launch ended while the box showed";
    EXPECT_EQ(launching_box->exit_code, 0) << "it handed over rather than start a second copy";
}

// The settings warning of a start holds up no launch: it hands its file over while the box
// shows and ends, no second copy starts, and the file plays once the start is through.
TEST_F(SecondLaunchProcess, ALaunchDuringTheSettingsWarningHandsOverAndItsFilePlaysAfterIt)
{
    const std::string wav = make_wav("tone.wav", 10.0);
    const std::string settings = test::app_folder() + "/Orvanta.xml";
    std::ofstream(settings) << "<?xml version=\"1.0\"?>\n<Settings><Record bi";
    platform::ScopedService<platform::MessageBox, BoxDuringALaunch> launching_box { platform::message_box_slot() };
    launching_box->launch = { ORVANTA_PROGRAM, wav };
    std::u16string first_played;
    close_when([&] {
        Document& document = *Document::instance();
        if (first_played.empty() && document.is_playing())
            first_played = document.get_current_file();
        return document.is_playing() && document.get_current_file() == u16(wav);
    });
    EXPECT_EQ(Startup::run(u""), 0);
    ASSERT_EQ(launching_box->shown.size(), 1u);
    EXPECT_THAT(launching_box->shown[0], ::testing::HasSubstr("The settings file could not be read"));
    EXPECT_TRUE(launching_box->ended_while_shown) << "the launch ended while the warning showed";
    EXPECT_EQ(launching_box->exit_code, 0) << "it handed over rather than start a second copy";
    EXPECT_EQ(first_played, u16(wav)) << "the handed file plays";
    std::filesystem::remove(settings + ".damaged");
}

// Likewise the box of a start whose own file cannot be played: the launch hands its file over
// while the box shows, and that file plays.
TEST_F(SecondLaunchProcess, ALaunchDuringTheStartsPlayErrorHandsOverAndItsFilePlays)
{
    const std::string bad = home.write("bad.wav", "no wave at all");
    const std::string wav = make_wav("tone.wav", 10.0);
    platform::ScopedService<platform::MessageBox, BoxDuringALaunch> launching_box { platform::message_box_slot() };
    launching_box->launch = { ORVANTA_PROGRAM, wav };
    close_when([&] {
        Document& document = *Document::instance();
        return document.is_playing() && document.get_current_file() == u16(wav);
    });
    EXPECT_EQ(Startup::run(u16(bad)), 0);
    ASSERT_EQ(launching_box->shown.size(), 1u);
    EXPECT_THAT(launching_box->shown[0], ::testing::HasSubstr("bad.wav"));
    EXPECT_TRUE(launching_box->ended_while_shown) << "the launch ended while the box showed";
    EXPECT_EQ(launching_box->exit_code, 0) << "it handed over rather than start a second copy";
}

// Where the shared runtime folder is another user's (made first, open to all,
// or a link), every launch still finds the running copy through a folder of
// the user's own, and hands its file over: one copy runs.
TEST_F(SecondLaunchProcess, ARuntimeFolderNotOursStillGivesOneCopy)
{
    struct Case {
        const char* name;
        std::function<void(const std::string& folder, const std::string& elsewhere)> make;
    };
    const Case cases[] = {
        { "open to all", [](const std::string& folder, const std::string&) {
             ::mkdir(folder.c_str(), 0777);
             ::chmod(folder.c_str(), 0777);
         } },
        { "a link", [](const std::string& folder, const std::string& elsewhere) {
             ::mkdir(elsewhere.c_str(), 0700);
             ASSERT_EQ(::symlink(elsewhere.c_str(), folder.c_str()), 0);
         } },
        { "another user's", [](const std::string& folder, const std::string&) {
             ::mkdir(folder.c_str(), 0700);
             ASSERT_EQ(::chown(folder.c_str(), 65534, 65534), 0);
         } },
    };
    const std::string wav = make_wav("tone.wav", 10.0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && ::geteuid() != 0)
            continue; // only root gives a folder away
        test::TempDir shared;
        ::chmod(shared.path().c_str(), 01777);
        c.make(shared.path() + "/orvanta", shared.file("theirs"));
        test::EnvironmentOverride runtime_folder("XDG_RUNTIME_DIR", shared.path().c_str());
        ASSERT_FALSE(platform::runtime_folders().passed_over.empty());
        std::unique_ptr<test::Child> second;
        screen->call([&] { second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM, wav }); });
        bool handed = false;
        close_when([&] {
            Document& document = *Document::instance();
            handed = document.is_playing() && document.get_current_file() == u16(wav);
            return handed;
        });
        Startup::run(u"-hide");
        ASSERT_TRUE(second && second->started());
        EXPECT_EQ(second->wait(), 0) << "the second launch ends once it has handed over";
        EXPECT_TRUE(handed) << "the running copy plays what was handed to it";
    }
}

// Back on the Smartphone's main screen leaves for the previous screen: the
// desktop window is minimised while the program runs on. A second launch
// brings it back in front, and its keys work again.
TEST_F(SecondLaunchProcess, OnTheSmartphoneBackMinimisesAndASecondLaunchBringsTheProgramBack)
{
    if (!test::is_smartphone)
        GTEST_SKIP() << "the Smartphone edition's Back key";
    // At the top folder, where Back has no folder to go up to; a launch without
    // a file leaves the list there.
    write_settings([](Settings& settings) { settings.explorer_folder = u"/"; });
    // Minimised, and the main form in front.
    std::vector<std::pair<bool, bool>> seen;
    const auto look = [&] {
        MainForm* form = main_form();
        seen.emplace_back(screen->minimized(), form && platform::active_window() == form->window().handle());
    };
    std::unique_ptr<test::Child> second;
    std::optional<int> second_ended;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    std::function<void()> wait_for_return = [&] {
        if (!second_ended)
            second_ended = second->wait_for(0);
        const bool back = second_ended && !screen->minimized();
        if (!back && std::chrono::steady_clock::now() < limit) {
            screen->call(wait_for_return, 50);
            return;
        }
        look();
        screen->key(platform::vk::escape);
        screen->call(look);
        close_main_form();
    };
    screen->call(look, 50);
    screen->key(platform::vk::escape);
    screen->call([&] {
        look();
        second = std::make_unique<test::Child>(std::vector<std::string> { ORVANTA_PROGRAM });
        wait_for_return();
    });
    Startup::run(u"");
    ASSERT_TRUE(second);
    EXPECT_EQ(second_ended, std::optional<int>(0)) << "the launch handed over and ended";
    using Seen = std::vector<std::pair<bool, bool>>;
    EXPECT_EQ(seen, (Seen { { false, true }, { true, false }, { false, true }, { true, false } }))
        << "in front; minimised by Back; back in front after the launch; Back works again";
}

// Where nothing can minimise (a bare X server) Back leaves the window in front, working.
TEST_F(SecondLaunchProcess, OnTheSmartphoneBackWhereNothingMinimisesLeavesTheWindowWorking)
{
    if (!test::is_smartphone)
        GTEST_SKIP() << "the Smartphone edition's Back key";
    screen->set_can_minimize(false);
    bool in_front = false;
    screen->key(platform::vk::escape, 50);
    screen->call([&] {
        MainForm* form = main_form();
        in_front = form && platform::active_window() == form->window().handle() && platform::bars_shown();
    });
    close_main_form();
    Startup::run(u"");
    EXPECT_TRUE(in_front);
    EXPECT_FALSE(screen->stalled());
}

}
