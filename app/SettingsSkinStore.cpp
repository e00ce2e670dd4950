/*
 * Finds the two dialog skin files in the skins folder's "settings" folder and reports the first
 * reason either cannot serve a screen. The settings skin is checked through the one store built at
 * first use; the dialogs skin is loaded afresh for each check and dropped after.
 */
#include "app/SettingsSkinStore.h"

#include "liba/Path.h"
#include "os/PathMacros.h"
#include "skinner/skin/ScreenMetrics.h"
#include "skinner/skin/SkinLayouts.h"

namespace {

std::u16string settings_folder_file(std::u16string_view name)
{
    return liba::join_path(liba::join_path(os::skins_folder(), u"settings"), name);
}

}

skinner::Properties& get_settings_skin()
{
    // A function-local static: built once, at the first call, for the screen size of that moment.
    static skinner::Properties store { settings_skin_path(), skinner::get_screen_size() };
    return store;
}

std::u16string settings_skin_path()
{
    return settings_folder_file(u"settings.skin");
}

std::u16string dialogs_skin_path()
{
    return settings_folder_file(u"dialogs.skin");
}

namespace {

std::u16string skin_problem(skinner::Properties& skin, const std::u16string& path,
    std::u16string_view version, std::u16string_view form, skinner::Size screen)
{
    if (skinner::has_layout(skin, version, screen, form))
        return {};
    // A file that loads and is of the right kind lacks only a layout; one failing the version
    // check did not load or is another kind of skin.
    if (!skin.check_version(version, {}))
        return u"The dialogs' skin is damaged or missing: " + os::expand_path_macros(path);
    return u"The dialogs' skin has " + skinner::missing_layout_text(path, version, form, screen) + u": "
        + os::expand_path_macros(path);
}

}

std::u16string dialog_skin_problem(skinner::Size screen)
{
    const std::u16string problem
        = skin_problem(get_settings_skin(), settings_skin_path(), settings_skin_version, u"Settings", screen);
    if (!problem.empty())
        return problem;
    skinner::Properties dialogs(dialogs_skin_path(), screen);
    return skin_problem(dialogs, dialogs_skin_path(), dialogs_skin_version, u"About", screen);
}
