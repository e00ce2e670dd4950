#include "app/explorer/Id3TagForm.h"
#include "app/explorer/PanelFileExplorer.h"
#include "model/Document.h"
#include "platform/ui/Input.h"
#include "skinner/core/Form.h"
#include "tests/app/AppScreen.h"
#include "tests/support/Edition.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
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

    // The folder "music" in the home, made, and the explorer's folder at the next start.
    std::string music_folder()
    {
        const std::string music = home.file("music");
        std::filesystem::create_directories(music);
        write_settings([&](Settings& settings) { settings.explorer_folder = test::u16(music); });
        return music;
    }

    // The key held for 680 ms: past the list's long press (half a second),
    // with repeats from 600 ms, as a keyboard's come.
    void hold(std::uint32_t key)
    {
        screen->key_down(key, 20).key_down(key, 600).key_down(key, 40).key_up(key, 40);
    }

    // Back pressed once at a time while a box is open (its text, else nothing), at most
    // limit times: each press notes what the box held when it came.
    void back_while_open(
        std::function<std::optional<std::u16string>()> box, std::vector<std::u16string>& texts, int limit)
    {
        for (int press = 0; press < limit; ++press)
            screen->call([box, &texts] {
                if (const std::optional<std::u16string> text = box()) {
                    texts.push_back(*text);
                    platform::key_down(platform::vk::escape);
                    platform::key_up(platform::vk::escape);
                }
            }, 20);
    }

    // Back leaves a box at its first press that finds it empty: the Smartphone's edit
    // boxes erase with it until then, the drawn ones leave at once.
    static void expect_left_once_empty(const std::vector<std::u16string>& texts, const std::u16string& first)
    {
        ASSERT_FALSE(texts.empty());
        EXPECT_EQ(texts.front(), first);
        if (!test::is_smartphone) {
            EXPECT_EQ(texts.size(), 1u) << "the first Back leaves";
            return;
        }
        EXPECT_EQ(texts.back(), u"") << "Back leaves only an empty box";
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            EXPECT_LT(texts[i + 1].size(), texts[i].size()) << "each Back before erased";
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
// arrows and the action key: Rename names the file in place, and New folder and
// New playlist a new entry, each with the name typed by its keys in place of
// the one the box shows; Properties opens its form. The folder holds take.wav,
// and a copy of sub/other.wav is on the clipboard, so every row from "Cut" to
// "New playlist" can be chosen.
struct MenuCase {
    const char* name;
    std::vector<std::uint32_t> keys; // from the menu's first row, "Cut"
    std::vector<std::string> after; // the folder's entries once "new" is typed; none for Properties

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
    std::u16string modal, offered;
    const bool names = !c.after.empty();
    if (names) {
        screen->call([&] { offered = main_form()->explorer().file_list().name_edit().get_text(); }, 20);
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
    if (names) {
        EXPECT_FALSE(offered.empty()) << "a name was offered";
        std::vector<std::string> entries;
        for (const auto& entry : fs::directory_iterator(music))
            entries.push_back(entry.path().filename().string());
        std::ranges::sort(entries);
        EXPECT_EQ(entries, c.after) << "the typed name replaced the offered one";
    } else {
        EXPECT_EQ(platform::to_utf8(modal), "Properties");
        EXPECT_TRUE(fs::exists(take));
    }
}

constexpr std::uint32_t down = platform::vk::down;

const MenuCase menu_cases[] = {
    // Cut, Copy, Paste, Delete, Rename, New folder, New playlist.
    { "Rename", { down, down, down, down, platform::vk::enter }, { "new.wav", "sub" } },
    { "NewFolder", { down, down, down, down, down, platform::vk::enter }, { "new", "sub", "take.wav" } },
    { "NewPlaylist", { down, down, down, down, down, down, platform::vk::enter },
        { "new.m3u", "sub", "take.wav" } },
    // Up goes round to the last row, "Refresh"; above it "Properties".
    { "Properties", { platform::vk::up, platform::vk::up, platform::vk::enter }, {} },
};

INSTANTIATE_TEST_SUITE_P(Table, HeldActionKeyMenu, ::testing::ValuesIn(menu_cases),
    [](const auto& info) { return std::string(info.param.name); });

// In a folder just opened no row is selected: the action key held there opens the menu of
// the first row, which it selects (Rename, enabled for one row, names it); pressed, it only
// selects that row.
struct FirstPressCase {
    const char* name;
    bool hold;
    bool menu;

    friend void PrintTo(const FirstPressCase& c, std::ostream* out) { *out << c.name; }
};

class ActionKeyWithNoRowSelected : public ExplorerKeys, public ::testing::WithParamInterface<FirstPressCase> {
};

TEST_P(ActionKeyWithNoRowSelected, SelectsTheFirstRowAndHeldOpensItsMenu)
{
    const FirstPressCase& c = GetParam();
    const std::string music = music_folder();
    make_wav("music/a.wav", 1.0);
    make_wav("music/b.wav", 1.0);
    std::int32_t selected_at_start = -1;
    screen->call([&] {
        ASSERT_NE(main_form(), nullptr);
        selected_at_start = main_form()->explorer().file_list().selected_count();
    });
    bool menu = false;
    std::u16string selected;
    if (c.hold)
        hold(platform::vk::enter);
    else
        screen->key(platform::vk::enter, 20);
    screen->call([&] {
        menu = menu_shown();
        selected = main_form()->explorer().file_list().get_selected_path();
    }, 20);
    std::optional<std::u16string> naming;
    if (c.menu) {
        // Cut, Copy, (Paste greyed), Delete, Rename.
        for (int row = 0; row < 3; ++row)
            screen->key(platform::vk::down, 20);
        screen->key(platform::vk::enter, 20).call([&] {
            ControlListFiles& list = main_form()->explorer().file_list();
            if (list.is_editing())
                naming = list.name_edit().get_text();
        }, 20);
        // Back leaves the naming (on the Smartphone it first erases the name).
        screen->key(platform::vk::escape, 20);
        if (test::is_smartphone)
            screen->key(platform::vk::escape, 20);
    }
    bool playing = true, still_open = true;
    inside_loop([&](MainForm&) {
        playing = Document::instance()->is_playing();
        still_open = menu_shown();
    }, 50);
    Startup::run(u"");
    EXPECT_EQ(selected_at_start, 0);
    EXPECT_EQ(menu, c.menu);
    EXPECT_EQ(selected, u16(music + "/a.wav"));
    if (c.menu) {
        EXPECT_EQ(naming, std::optional<std::u16string>(u"a")) << "the menu was the first row's";
    }
    EXPECT_FALSE(playing);
    EXPECT_FALSE(still_open);
}

const FirstPressCase first_press_cases[] = {
    { "Held", true, true },
    { "Pressed", false, false },
};

INSTANTIATE_TEST_SUITE_P(Table, ActionKeyWithNoRowSelected, ::testing::ValuesIn(first_press_cases),
    [](const auto& info) { return std::string(info.param.name); });

// A naming that names nothing leaves the list as the user had it: the row selected
// before is selected again, and the list shows the rows it showed. A new folder's
// naming left by Back (its provisional row at the list's end had scrolled it), and a
// rename onto another file's name answered No (by Back) at "Replace it?".
struct UnnamedCase {
    const char* name;
    int downs; // from the menu's first row, "Cut"
    const char* typed; // the keys of a name (letters type lower case); none when it is left by Back
    const char* replaced; // the file of that name

    friend void PrintTo(const UnnamedCase& c, std::ostream* out) { *out << c.name; }
};

class NamingThatNamesNothing : public ExplorerKeys, public ::testing::WithParamInterface<UnnamedCase> {
};

TEST_P(NamingThatNamesNothing, LeavesTheSelectionAndTheListWhereTheyWere)
{
    namespace fs = std::filesystem;
    const UnnamedCase& c = GetParam();
    const std::string music = music_folder();
    const std::string first = make_wav("music/file10.wav", 0.5);
    for (int i = 11; i < 40; ++i)
        fs::copy_file(first, music + "/file" + std::to_string(i) + ".wav");
    const std::string chosen = music + "/file20.wav";
    std::int32_t first_row = -1;
    screen->call([&] {
        ASSERT_NE(main_form(), nullptr);
        ControlListFiles& list = main_form()->explorer().file_list();
        list.select_file(u16(chosen));
        first_row = list.get_first_visible_row();
    });
    hold(platform::vk::enter);
    for (int row = 0; row < c.downs; ++row)
        screen->key(platform::vk::down, 20);
    screen->key(platform::vk::enter, 20);
    bool naming = false, asked = false;
    screen->call([&] { naming = main_form()->explorer().file_list().is_editing(); }, 20);
    std::vector<std::u16string> texts;
    if (*c.typed) {
        for (const char* letter = c.typed; *letter; ++letter)
            screen->key(std::uint32_t(*letter), 20);
        screen->key(platform::vk::enter, 20).call([&] {
            asked = skinner::Form::current_modal() != main_form();
        }, 20);
        screen->key(platform::vk::escape, 20);
    } else {
        back_while_open(
            [&]() -> std::optional<std::u16string> {
                ControlListFiles& list = main_form()->explorer().file_list();
                return list.is_editing() ? std::optional(list.name_edit().get_text()) : std::nullopt;
            },
            texts, 12);
    }
    std::vector<std::u16string> selected;
    std::int32_t first_row_after = -1;
    bool editing = true;
    inside_loop([&](MainForm& form) {
        ControlListFiles& list = form.explorer().file_list();
        editing = list.is_editing();
        selected = list.get_selected_paths();
        first_row_after = list.get_first_visible_row();
    }, 50);
    Startup::run(u"");
    EXPECT_TRUE(naming) << "the naming started";
    EXPECT_GT(first_row, 0) << "the chosen row was scrolled to";
    EXPECT_FALSE(editing);
    EXPECT_EQ(selected, std::vector<std::u16string> { u16(chosen) });
    EXPECT_EQ(first_row_after, first_row) << "the list did not scroll";
    EXPECT_TRUE(fs::exists(chosen));
    if (*c.typed) {
        EXPECT_TRUE(asked) << "the rename asked whether to replace the other file";
        EXPECT_TRUE(fs::exists(music + "/" + c.replaced));
    } else {
        EXPECT_FALSE(texts.empty()) << "Back left the naming";
        EXPECT_FALSE(fs::exists(music + "/NewFolder1"));
    }
}

const UnnamedCase unnamed_cases[] = {
    // Cut, Copy, (Paste greyed), Delete, Rename, New folder.
    { "NewFolderLeftByBack", 4, "", "" },
    { "RenameOntoAnotherFileAnsweredNo", 3, "FILE21", "file21.wav" },
};

INSTANTIATE_TEST_SUITE_P(Table, NamingThatNamesNothing, ::testing::ValuesIn(unnamed_cases),
    [](const auto& info) { return std::string(info.param.name); });

// Back in the box of a new folder's name: the Smartphone's Back erases the name it
// offers, a held one on and on without leaving; the first Back that finds the box empty
// ends the naming with no folder made and no new row, in the folder it was in, and the
// program stays. The drawn box of the other editions leaves at the first Back.
TEST_F(ExplorerKeys, BackEndsANamingOnceItsBoxIsEmpty)
{
    namespace fs = std::filesystem;
    const std::string music = home.file("music");
    fs::create_directories(music);
    make_wav("music/take.wav", 1.0);
    write_settings([&](Settings& settings) { settings.explorer_folder = u16(music); });
    std::int32_t rows = -1;
    screen->call([&] {
        ASSERT_NE(main_form(), nullptr);
        PanelFileExplorer& explorer = main_form()->explorer();
        explorer.file_list().select_file(u16(music + "/take.wav"));
        rows = explorer.file_list().get_item_count();
    });
    // The menu of the held action key: Cut, Copy, (Paste greyed), Delete, Rename, New folder.
    hold(platform::vk::enter);
    for (int row = 0; row < 4; ++row)
        screen->key(platform::vk::down, 20);
    screen->key(platform::vk::enter, 20);
    const auto naming = [](MainForm& form) { return form.explorer().file_list().is_editing(); };
    std::optional<std::u16string> offered, after_hold;
    screen->call([&] {
        ControlListFiles& list = main_form()->explorer().file_list();
        if (list.is_editing())
            offered = list.name_edit().get_text();
    }, 20);
    screen->key_down(platform::vk::escape, 20);
    for (int repeat = 0; repeat < 12; ++repeat)
        screen->key_down(platform::vk::escape, repeat == 0 ? 500 : 40);
    screen->key_up(platform::vk::escape, 40).call([&] {
        ControlListFiles& list = main_form()->explorer().file_list();
        if (list.is_editing())
            after_hold = list.name_edit().get_text();
    }, 20);
    std::vector<std::u16string> texts;
    back_while_open(
        [&]() -> std::optional<std::u16string> {
            ControlListFiles& list = main_form()->explorer().file_list();
            return list.is_editing() ? std::optional(list.name_edit().get_text()) : std::nullopt;
        },
        texts, 3);
    bool editing = true, minimized = true;
    std::u16string folder;
    std::int32_t rows_after = -1;
    inside_loop([&](MainForm& form) {
        editing = naming(form);
        folder = form.explorer().get_folder();
        rows_after = form.explorer().file_list().get_item_count();
        minimized = screen->minimized();
    }, 50);
    Startup::run(u"");
    EXPECT_EQ(offered, std::optional<std::u16string>(u"NewFolder1")) << "the naming started";
    if (test::is_smartphone) {
        EXPECT_EQ(after_hold, std::optional<std::u16string>(u"")) << "a held Back erases and stays";
        EXPECT_EQ(texts, std::vector<std::u16string> { u"" });
    } else {
        EXPECT_EQ(after_hold, std::nullopt) << "the drawn box leaves at the first Back";
        EXPECT_TRUE(texts.empty());
    }
    EXPECT_FALSE(editing);
    EXPECT_EQ(rows_after, rows) << "the new row went";
    EXPECT_EQ(folder, u16(music)) << "the Back that ended the naming went up no folder";
    EXPECT_FALSE(minimized) << "the program stayed";
    EXPECT_FALSE(fs::exists(music + "/NewFolder1"));
}

// Back in the tag form's Title: on the Smartphone it erases the title the form offers,
// and the first Back in the empty box cancels the form as its Cancel does; the drawn box
// cancels at once. The file is not written.
TEST_F(ExplorerKeys, BackInAnEmptyTagFieldCancelsTheTagForm)
{
    namespace fs = std::filesystem;
    if (!test::have_tool("lame"))
        GTEST_SKIP() << "lame makes the tagged file";
    const std::string music = home.file("music");
    fs::create_directories(music);
    const std::string wav = make_wav("music/tone.wav", 0.5);
    const std::string mp3 = music + "/song.mp3";
    ASSERT_EQ(test::run_tool({ "lame", "--quiet", "--id3v1-only", "--tt", "Old title", "--ta", "Someone", wav, mp3 })
                  .exit_code,
        0);
    fs::remove(wav);
    const std::string bytes = test::read_file(mp3);
    write_settings([&](Settings& settings) { settings.explorer_folder = u16(music); });
    screen->call([&] {
        ASSERT_NE(main_form(), nullptr);
        main_form()->explorer().file_list().select_file(u16(mp3));
    });
    // The menu of the held action key from its end: Refresh, Properties, Play only this
    // file, (Convert greyed), Tag.
    hold(platform::vk::enter);
    for (int row = 0; row < 4; ++row)
        screen->key(platform::vk::up, 20);
    screen->key(platform::vk::enter, 20);
    std::vector<std::u16string> texts;
    back_while_open(
        []() -> std::optional<std::u16string> {
            auto* form = dynamic_cast<Id3TagForm*>(skinner::Form::current_modal());
            return form ? std::optional(form->title().get_text()) : std::nullopt;
        },
        texts, 12);
    bool tag_form_open = true;
    screen->call([&] {
        skinner::Form* modal = skinner::Form::current_modal();
        tag_form_open = dynamic_cast<Id3TagForm*>(modal) != nullptr;
        if (tag_form_open)
            modal->close();
    }, 50);
    close_main_form(20);
    Startup::run(u"");
    expect_left_once_empty(texts, u"Old title");
    EXPECT_FALSE(tag_form_open);
    EXPECT_EQ(test::read_file(mp3), bytes) << "the file's tag is unchanged";
}

}
