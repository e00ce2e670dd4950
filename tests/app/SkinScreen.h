#pragma once

#include "model/Document.h"
#include "os/Application.h"
#include "os/Registry.h"
#include "platform/core/Resources.h"
#include "platform/core/Service.h"
#include "platform/core/Utf8.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/skin/Properties.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Edition.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test {

// The screens each edition's skins are laid out for.
inline std::vector<platform::ScreenMode> edition_screens()
{
    if (test::is_smartphone)
        return { { { 240, 320 }, 96 }, { { 176, 220 }, 96 }, { { 320, 240 }, 96 } };
    return { { { 240, 320 }, 96 }, { { 320, 240 }, 96 } };
}

inline std::string screen_name(const platform::ScreenMode& mode)
{
    return std::to_string(mode.size.width) + "x" + std::to_string(mode.size.height);
}

// The program folder's skins and English texts (copied into a folder of the
// test's own) on a headless screen of the parameter's size and a fake clock,
// with a document in an empty home.
class SkinScreen : public ::testing::TestWithParam<platform::ScreenMode> {
protected:
    SkinScreen()
    {
        skinner::add_menu_bar_resources(platform::program_resources());
        namespace fs = std::filesystem;
        const fs::path program = ORVANTA_PROGRAM_DIR;
        std::error_code error;
        fs::copy(program / "skins", fs::path(folder.path()) / "skins", fs::copy_options::recursive, error);
        if (!error)
            fs::copy_file(program / "English.lng", fs::path(folder.path()) / "English.lng", error);
        copied = !error;
    }

    skinner::Size screen_size() const { return { GetParam().size.width, GetParam().size.height }; }

    // The skin of the program folder at the relative path, with the English texts, for this screen.
    void load(skinner::Properties& skin, const std::string& path) const
    {
        ASSERT_TRUE(copied);
        ASSERT_TRUE(skin.load_skin_and_language(platform::from_utf8(folder.file(path)),
            platform::from_utf8(folder.file("English.lng")), screen_size()));
    }

    TempDir folder;
    TempDir home;
    bool copied = false;
    EnvironmentOverride app_path { "ORVANTA_APP_PATH", folder.path().c_str() };
    EnvironmentOverride home_env { "HOME", home.path().c_str() };
    EnvironmentOverride config { "XDG_CONFIG_HOME", home.file("config").c_str() };
    EnvironmentOverride data { "XDG_DATA_HOME", home.file("data").c_str() };
    os::ScopedRegistryFile registry { home.file("registry") };
    os::Application application { u"OrvantaSkinScreen" };
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(),
        10000 };
    platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen {
        platform::display_slot(), GetParam()
    };
    Document document;
};

}
