#include "app/explorer/PanelFileExplorer.h"
#include "model/Document.h"
#include "platform/ui/Input.h"
#include "skinner/core/Form.h"
#include "tests/app/AppScreen.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using test::u16;

// The explorer worked by a phone's keys alone (arrows, the action key,
// Escape as Back), pressed and held as the screen's keyboard holds them:
// the press, its repeats while it is down, the release.
class ExplorerKeys : public test::AppScreen {
protected:
    static bool menu_shown()
    {
        const auto windows = platform::top_level_windows_by_z_order();
        return std::ranges::any_of(
            windows, [](platform::Window w) { return platform::window_class_name(w) == u"ShellMenuPopup"; });
    }

    // The key held for 680 ms: past the list's long press (half a second),
    // with repeats from 600 ms, as a keyboard's come.
    void hold(std::uint32_t key)
    {
        screen->key_down(key, 20).key_down(key, 600).key_down(key, 40).key_up(key, 40);
    }
};

// On the file that plays, paused at 10 s: the action key held opens the
// list's menu and leaves the file where it was, pressed it plays the row
// from its start as it comes up; Right (Forward, 5 s) held skips once.
struct PressCase {
    const char* name;
    std::uint32_t key;
    bool hold;
    bool menu; // the list's menu opened
    double position; // seconds, once the key is up

    friend void PrintTo(const PressCase& c, std::ostream* out) { *out << c.name; }
};

class KeysOnThePlayingFile : public ExplorerKeys, public ::testing::WithParamInterface<PressCase> {
};

TEST_P(KeysOnThePlayingFile, AHeldKeyStartsNothingAgain)
{
    const PressCase& c = GetParam();
    const std::string take = make_wav("take.wav", 20.0);
    bool menu = false, paused_while_down = false;
    double position = -1.0, position_while_down = -1.0;
    screen->call([] {
        ASSERT_NE(main_form(), nullptr);
        Document& document = *Document::instance();
        ASSERT_TRUE(document.is_playing());
        document.pause();
        document.seek(0.5);
    });
    if (c.hold) {
        hold(c.key);
        screen->call([&] { menu = menu_shown(); }, 20);
        if (c.menu)
            screen->key(platform::vk::escape, 20);
    } else {
        screen->key_down(c.key, 20).call([&] {
            paused_while_down = Document::instance()->is_paused();
            position_while_down = Document::instance()->get_position_seconds();
        }, 100);
        screen->key_up(c.key);
    }
    inside_loop([&](MainForm&) {
        position = Document::instance()->get_position_seconds();
        EXPECT_FALSE(menu_shown());
    }, 50);
    Startup::run(u16(take));
    EXPECT_EQ(menu, c.menu);
    EXPECT_NEAR(position, c.position, 0.5);
    if (!c.hold) {
        EXPECT_TRUE(paused_while_down) << "the press starts nothing before the key comes up";
        EXPECT_NEAR(position_while_down, 10.0, 0.5);
    }
}

const PressCase press_cases[] = {
    { "ActionKeyHeld", platform::vk::enter, true, true, 10.0 },
    { "ActionKeyPressed", platform::vk::enter, false, false, 0.0 },
    { "RightHeld", platform::vk::right, true, false, 15.0 },
};

INSTANTIATE_TEST_SUITE_P(Table, KeysOnThePlayingFile, ::testing::ValuesIn(press_cases),
    [](const auto& info) { return std::string(info.param.name); });

// The list's menu, opened by the held action key, runs its commands by the
// arrows and the action key: Rename names the file in place, Properties
// opens its form. The folder holds take.wav, and a copy of sub/other.wav is
// on the clipboard, so every row from "Cut" to "Rename" can be chosen.
struct MenuCase {
    const char* name;
    std::vector<std::uint32_t> keys; // from the menu's first row, "Cut"
    bool rename; // else Properties

    friend void PrintTo(const MenuCase& c, std::ostream* out) { *out << c.name; }
};

class HeldActionKeyMenu : public ExplorerKeys, public ::testing::WithParamInterface<MenuCase> {
};

TEST_P(HeldActionKeyMenu, RunsTheChosenCommand)
{
    namespace fs = std::filesystem;
    const MenuCase& c = GetParam();
    const std::string music = home.file("music");
    fs::create_directories(music + "/sub");
    const std::string take = music + "/take.wav";
    const std::string other = music + "/sub/other.wav";
    make_wav("music/take.wav", 2.0);
    make_wav("music/sub/other.wav", 2.0);
    write_settings([&](Settings& settings) { settings.explorer_folder = u16(music); });

    screen->call([&] {
        ASSERT_NE(main_form(), nullptr);
        PanelFileExplorer& explorer = main_form()->explorer();
        ASSERT_TRUE(explorer.change_folder(u16(music + "/sub"), false));
        explorer.file_list().select_file(u16(other));
        explorer.execute_command(u"Copy");
        ASSERT_TRUE(explorer.change_folder(u16(music), false));
        explorer.file_list().select_file(u16(take));
    });
    hold(platform::vk::enter);
    for (std::uint32_t key : c.keys)
        screen->key(key, 20);
    std::u16string modal;
    if (c.rename) {
        // Typed by its keys, which replace the name the box shows.
        for (char letter : std::string("NEW"))
            screen->key(std::uint32_t(letter), 20);
        screen->key(platform::vk::enter, 20);
    } else {
        screen->call([&] {
            skinner::Form* form = skinner::Form::current_modal();
            modal = form ? form->name() : u"";
            if (form && form != main_form())
                form->close();
        }, 50);
    }
    bool editing = true, playing = true;
    inside_loop([&](MainForm& form) {
        editing = form.explorer().file_list().is_editing();
        playing = Document::instance()->is_playing();
    }, 50);
    Startup::run(u"");
    EXPECT_FALSE(editing);
    EXPECT_FALSE(playing) << "the held key played nothing";
    if (c.rename) {
        EXPECT_TRUE(fs::exists(music + "/new.wav"));
        EXPECT_FALSE(fs::exists(take));
    } else {
        EXPECT_EQ(platform::to_utf8(modal), "Properties");
        EXPECT_TRUE(fs::exists(take));
    }
}

const MenuCase menu_cases[] = {
    // Cut, Copy, Paste, Delete, Rename.
    { "Rename",
        { platform::vk::down, platform::vk::down, platform::vk::down, platform::vk::down, platform::vk::enter },
        true },
    // Up goes round to the last row, "Refresh"; above it "Properties".
    { "Properties", { platform::vk::up, platform::vk::up, platform::vk::enter }, false },
};

INSTANTIATE_TEST_SUITE_P(Table, HeldActionKeyMenu, ::testing::ValuesIn(menu_cases),
    [](const auto& info) { return std::string(info.param.name); });

}
