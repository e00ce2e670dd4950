#include "app/MainForm.h"
#include "app/settings/SettingsPlayback.h"
#include "model/Document.h"
#include "os/Application.h"
#include "os/Registry.h"
#include "platform/core/Resources.h"
#include "platform/core/Service.h"
#include "platform/core/Utf8.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/ui/Input.h"
#include "platform/ui/Menu.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/skin/Properties.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Edition.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

// The main form of the program's main skin on a screen of the parameter's
// size, in the editions that give it soft keys.
class SoftKeyMenus : public ::testing::TestWithParam<platform::ScreenMode> {
protected:
    SoftKeyMenus() { skinner::add_menu_bar_resources(platform::program_resources()); }

    bool copy_program_folder() const
    {
        namespace fs = std::filesystem;
        const fs::path program = ORVANTA_PROGRAM_DIR;
        std::error_code error;
        fs::copy(program / "skins", fs::path(folder.path()) / "skins", fs::copy_options::recursive, error);
        if (!error)
            fs::copy_file(program / "English.lng", fs::path(folder.path()) / "English.lng", error);
        return !error;
    }

    std::u16string program_file(const std::string& relative) const
    {
        return platform::from_utf8(folder.file(relative));
    }

    // Whether the menu level in front shows its highlight.
    bool highlight_shown() const
    {
        const platform::Rect menu = platform::window_rect(platform::top_level_windows_by_z_order().front());
        for (std::int32_t y = menu.top; y < menu.bottom; ++y)
            if (screen->pixel({ menu.left + menu.width() / 2, y }) == platform::look::highlight)
                return true;
        return false;
    }

    void load_main_skin()
    {
        const platform::ScreenMode mode = GetParam();
        ASSERT_TRUE(copied);
        ASSERT_TRUE(
            skin.load_skin(program_file("skins/Default/Default.skin"), { mode.size.width, mode.size.height }));
        ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    }

    // The window in front: the menu level opened last.
    static platform::Rect menu_rect()
    {
        return platform::window_rect(platform::top_level_windows_by_z_order().front());
    }

    struct Row {
        std::u16string text;
        bool checked = false;
        bool greyed = false;
        bool operator==(const Row&) const = default;
    };

    static std::vector<Row> rows_of(platform::Menu menu)
    {
        std::vector<Row> rows;
        for (int i = 0; i < platform::menu_item_count(menu); ++i) {
            const auto item = platform::menu_item(menu, std::uint32_t(i), platform::mf::by_position);
            if (!(item->flags & platform::mf::separator))
                rows.push_back({ item->text, (item->flags & platform::mf::checked) != 0,
                    (item->flags & platform::mf::grayed) != 0 });
        }
        return rows;
    }

    // Scripts the keys that choose the row whose text begins with the prefix in the level
    // shown, whose first row is highlighted (a level opened by a key); Escape without one.
    // True when the row was found.
    bool choose_row(const std::vector<Row>& rows, std::u16string_view prefix)
    {
        const auto chosen = std::find_if(rows.begin(), rows.end(),
            [&](const Row& row) { return !prefix.empty() && row.text.starts_with(prefix); });
        if (chosen == rows.end()) {
            screen->key(platform::vk::escape);
            return false;
        }
        // Down passes greyed rows.
        for (auto row = rows.begin(); row != chosen; ++row)
            if (!row->greyed)
                screen->key(platform::vk::down);
        screen->key(platform::vk::enter);
        return true;
    }

    // Opens the right key's menu by its key and reads the rows of its first
    // level; then chooses by the keys the row whose text begins with the
    // prefix, or closes the menu without one. lit_first tells whether the
    // menu opened with its first row highlighted. A row that opens a sub-menu
    // opens it, and there the row that begins with sub_choose is chosen; its
    // rows go into sub_rows.
    std::vector<Row> right_menu(const MainForm& form, std::u16string_view choose = {}, bool* lit_first = nullptr,
        std::u16string_view sub_choose = {}, std::vector<Row>* sub_rows = nullptr)
    {
        const platform::Window window = form.window().handle();
        std::vector<platform::Menu> opened;
        const platform::WindowProc previous = platform::window_procedure(window);
        platform::set_window_procedure(
            window, [&](platform::Window w, platform::MessageId id, platform::WParam wp, platform::LParam lp) {
                if (id == platform::msg::init_menu_popup)
                    opened.push_back(platform::init_menu_popup_menu(wp));
                return previous(w, id, wp, lp);
            });
        std::vector<Row> rows;
        screen->key(platform::vk::soft_2)
            .call(
                [&] {
                    const platform::Rect menu = menu_rect();
                    // Inside the first row, whether the menu scrolls (arrow bands of 12) or not.
                    if (lit_first)
                        *lit_first = screen->pixel({ menu.left + 2, menu.top + 17 }) == platform::look::highlight;
                    ASSERT_FALSE(opened.empty());
                    rows = rows_of(opened.front());
                    if (!choose_row(rows, choose) || sub_choose.empty())
                        return;
                    screen->call([&] {
                        ASSERT_EQ(opened.size(), 2u) << "the row opened its sub-menu";
                        const std::vector<Row> inside = rows_of(opened.back());
                        if (sub_rows)
                            *sub_rows = inside;
                        if (!choose_row(inside, sub_choose))
                            screen->key(platform::vk::escape);
                    });
                },
                50);
        screen->run_until_idle();
        platform::set_window_procedure(window, previous);
        return rows;
    }

    static std::optional<Row> row(const std::vector<Row>& rows, std::u16string_view prefix)
    {
        for (const Row& r : rows)
            if (r.text.starts_with(prefix))
                return r;
        return std::nullopt;
    }

    test::TempDir folder;
    test::TempDir home;
    const bool copied = copy_program_folder();
    test::EnvironmentOverride app_path { "ORVANTA_APP_PATH", folder.path().c_str() };
    test::EnvironmentOverride home_env { "HOME", home.path().c_str() };
    test::EnvironmentOverride config { "XDG_CONFIG_HOME", home.file("config").c_str() };
    test::EnvironmentOverride data { "XDG_DATA_HOME", home.file("data").c_str() };
    os::ScopedRegistryFile registry { home.file("registry") };
    os::Application application { u"OrvantaSoftKeyMenus" };
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(),
        10000 };
    platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen {
        platform::display_slot(), GetParam()
    };
    Document document;
    skinner::Properties skin;
};

// The right key's menu holds more rows than a small screen has room for:
// Down brings each of them into view in turn, the last one too.
TEST_P(SoftKeyMenus, EveryRowOfTheRightKeysMenuComesIntoView)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    const platform::ScreenMode mode = GetParam();
    ASSERT_TRUE(copied);
    ASSERT_TRUE(
        skin.load_skin(program_file("skins/Default/Default.skin"), { mode.size.width, mode.size.height }));
    ASSERT_TRUE(skin.load_language(program_file("English.lng")));
    document.get_settings().explorer_folder = u"/";
    MainForm form(skin, u"Main");
    form.show(true);
    screen->run_until_idle();
    const platform::Window window = form.window().handle();
    std::vector<platform::Menu> opened;
    const platform::WindowProc previous = platform::window_procedure(window);
    platform::set_window_procedure(
        window, [&](platform::Window w, platform::MessageId id, platform::WParam wp, platform::LParam lp) {
            if (id == platform::msg::init_menu_popup)
                opened.push_back(platform::init_menu_popup_menu(wp));
            return previous(w, id, wp, lp);
        });

    int rows = 0;
    std::vector<int> unseen; // rows highlighted out of view
    platform::Rect shown;
    screen->key(platform::vk::soft_2)
        .call(
            [&] {
                ASSERT_FALSE(opened.empty()) << "the right key opens its menu";
                shown = platform::window_rect(platform::top_level_windows_by_z_order().front());
                const platform::Menu menu = opened.front(); // the first level is told first
                for (int i = 0; i < platform::menu_item_count(menu); ++i)
                    if (!(platform::menu_item(menu, std::uint32_t(i), platform::mf::by_position)->flags
                            & platform::mf::separator))
                        ++rows;
                for (int row = 0; row < rows; ++row)
                    screen->key(platform::vk::down).call([&, row] {
                        if (!highlight_shown())
                            unseen.push_back(row);
                    });
                screen->key(platform::vk::escape);
            },
            50);
    screen->run_until_idle();
    platform::set_window_procedure(window, previous);

    EXPECT_GT(rows, 0);
    EXPECT_TRUE(unseen.empty()) << unseen.size() << " of " << rows << " rows, the first " << unseen.front();
    EXPECT_GE(shown.top, 0);
    EXPECT_LE(shown.bottom, mode.size.height);
}

// Rows that switch a state show it, before and after they are chosen: the
// folders and the recording commands by a check mark, the play mode by its
// name after the row's own; its row opens every mode, the one in force checked,
// and the one chosen there comes into force. Opened by its key, the menu shows
// its first row highlighted, so the rows are reached from it.
TEST_P(SoftKeyMenus, RowsThatSwitchAStateShowIt)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    load_main_skin();
    document.get_settings().explorer_folder = platform::from_utf8(home.path());
    MainForm form(skin, u"Main");
    form.set_shown(true);
    screen->run_until_idle();
    const auto mode_row = [&] {
        return u"Play mode: " + skin.translate(SettingsPlayback::mode_key(document.get_play_mode()));
    };
    const std::u16string first_mode = mode_row();

    bool lit = false;
    const auto before = right_menu(form, u"Show folders", &lit);
    EXPECT_TRUE(lit);
    const auto folders_off = right_menu(form, u"Recording commands");
    // The row of the mode offers every mode, the one in force checked, and sets the chosen one.
    const PlayMode in_force = document.get_play_mode();
    const PlayMode chosen = PlayMode((int(in_force) + 1) % 5);
    const std::u16string next_mode = skin.translate(SettingsPlayback::mode_key(chosen));
    std::vector<Row> modes;
    const auto recording_on = right_menu(form, u"Play mode", nullptr, next_mode, &modes);
    const auto after = right_menu(form);

    EXPECT_EQ(row(before, u"Show folders"), (Row { u"Show folders", true }));
    EXPECT_EQ(row(folders_off, u"Show folders"), (Row { u"Show folders", false }));
    EXPECT_FALSE(document.get_settings().show_folders);
    EXPECT_EQ(row(before, u"Recording commands"), (Row { u"Recording commands", false }));
    EXPECT_EQ(row(recording_on, u"Recording commands"), (Row { u"Recording commands", true }));
    EXPECT_EQ(row(before, u"Play mode"), (Row { first_mode, false }));
    EXPECT_EQ(row(recording_on, u"Play mode"), (Row { first_mode, false }));
    EXPECT_EQ(row(after, u"Play mode"), (Row { mode_row(), false }));
    EXPECT_EQ(document.get_play_mode(), chosen) << "the mode chosen is in force";
    std::vector<Row> every_mode;
    for (int mode = 0; mode < 5; ++mode)
        every_mode.push_back({ skin.translate(SettingsPlayback::mode_key(PlayMode(mode))), PlayMode(mode) == in_force });
    EXPECT_EQ(modes, every_mode);

    // The Smartphone's sort rows are the sort buttons: the one the list sorts by is checked.
    if (test::is_smartphone) {
        const auto by_name = right_menu(form, u"Date");
        const auto by_date = right_menu(form);
        EXPECT_EQ(row(by_name, u"Name"), (Row { u"Name", true }));
        EXPECT_EQ(row(by_name, u"Date"), (Row { u"Date", false }));
        EXPECT_EQ(row(by_date, u"Name"), (Row { u"Name", false }));
        EXPECT_EQ(row(by_date, u"Date"), (Row { u"Date", true }));

        // The panel button steps on, and holds no state: its row is never checked.
        const auto in_the_explorer = right_menu(form, u"Next panel");
        EXPECT_FALSE(form.explorer().own_visible()) << "the next panel shows";
        const auto in_the_levels = right_menu(form);
        EXPECT_EQ(row(in_the_explorer, u"Next panel"), (Row { u"Next panel", false }));
        EXPECT_EQ(row(in_the_levels, u"Next panel"), (Row { u"Next panel", false }));
    }
}

// A row of the right key's menu shows its whole text, or opens a sub-menu whose rows do:
// the play mode's row, whose mode after its name a small screen cuts, opens the modes.
TEST_P(SoftKeyMenus, EveryRowShowsWholeOrOpensRowsThatDo)
{
    if (!test::uses_soft_keys)
        GTEST_SKIP() << "the editions with soft keys";
    load_main_skin();
    document.get_settings().explorer_folder = platform::from_utf8(home.path());
    MainForm form(skin, u"Main");
    form.set_shown(true);
    screen->run_until_idle();
    const platform::Window window = form.window().handle();
    platform::Menu opened = platform::no_menu;
    const platform::WindowProc previous = platform::window_procedure(window);
    platform::set_window_procedure(
        window, [&](platform::Window w, platform::MessageId id, platform::WParam wp, platform::LParam lp) {
            if (id == platform::msg::init_menu_popup && opened == platform::no_menu)
                opened = platform::init_menu_popup_menu(wp);
            return previous(w, id, wp, lp);
        });
    const std::int32_t screen_width = GetParam().size.width;
    std::vector<std::u16string> cut; // rows cut short that open nothing
    int rows = 0;
    std::function<void(platform::Menu)> look_at = [&](platform::Menu menu) {
        for (int i = 0; i < platform::menu_item_count(menu); ++i) {
            const auto item = platform::menu_item(menu, std::uint32_t(i), platform::mf::by_position);
            if (item->flags & platform::mf::separator)
                continue;
            ++rows;
            if (item->sub_menu != platform::no_menu)
                look_at(item->sub_menu);
            else if (platform::menu_item_width(menu, i) > screen_width)
                cut.push_back(item->text);
        }
    };
    screen->key(platform::vk::soft_2)
        .call(
            [&] {
                ASSERT_NE(opened, platform::no_menu);
                look_at(opened);
                screen->key(platform::vk::escape);
            },
            50);
    screen->run_until_idle();
    platform::set_window_procedure(window, previous);
    EXPECT_GT(rows, 5);
    std::string texts;
    for (const std::u16string& text : cut)
        texts += " \"" + platform::to_utf8(text) + "\"";
    EXPECT_TRUE(cut.empty()) << "rows cut short:" << texts;
}

std::vector<platform::ScreenMode> soft_key_screens()
{
    std::vector<platform::ScreenMode> screens { { { 240, 320 }, 96 }, { { 320, 240 }, 96 } };
    if (test::is_smartphone)
        screens.push_back({ { 176, 220 }, 96 });
    return screens;
}

INSTANTIATE_TEST_SUITE_P(Screens, SoftKeyMenus, ::testing::ValuesIn(soft_key_screens()),
    [](const auto& info) {
        return std::to_string(info.param.size.width) + "x" + std::to_string(info.param.size.height);
    });

}
