#include "app/MainForm.h"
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
#include "skinner/skin/Edition.h"
#include "skinner/skin/Properties.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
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
    if constexpr (!skinner::uses_soft_keys)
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

INSTANTIATE_TEST_SUITE_P(Screens, SoftKeyMenus,
    ::testing::Values(platform::ScreenMode { { 240, 320 }, 96 }, platform::ScreenMode { { 320, 240 }, 96 }),
    [](const auto& info) {
        return std::to_string(info.param.size.width) + "x" + std::to_string(info.param.size.height);
    });

}
