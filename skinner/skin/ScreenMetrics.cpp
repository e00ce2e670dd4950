/*
 * Works out the screen size, the bar heights and the work area for forms from the display on each
 * call. It also keeps the program-wide full-screen flag, which get_work_area reads to drop the
 * bars.
 */
#include "skinner/skin/ScreenMetrics.h"

#include "platform/ui/DeviceContext.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "skinner/skin/Edition.h"

namespace skinner {

namespace {

bool g_full_screen = false;

}

Size get_screen_size()
{
    platform::DeviceContext screen = platform::DeviceContext::for_screen();
    return { screen.device_caps(platform::caps::horizontal_resolution),
        screen.device_caps(platform::caps::vertical_resolution) };
}

std::int32_t edition_bar_height(Size screen)
{
    if constexpr (is_smartphone)
        return platform::smartphone_bar_height(screen);
    // Screens 480 or 640 wide get bars of 52, others 26.
    return screen.width == 480 || screen.width == 640 ? 52 : 26;
}

WorkAreaRect get_work_area(bool use_input_panel)
{
    const Size screen = get_screen_size();
    const std::int32_t bar = g_full_screen ? 0 : edition_bar_height(screen);
    const Point top_left { 0, bar };
    if (!is_smartphone && use_input_panel && !g_full_screen) {
        platform::InputPanelInfo panel = platform::input_panel_info();
        // With the panel raised, the visible desktop's right edge gives the width and its bottom,
        // less the top bar, gives the height.
        if (panel.flags & platform::sipf::on)
            return { top_left, { panel.visible_desktop.right, panel.visible_desktop.bottom - bar } };
    }
    // Only top_left.y is nonzero, so the height loses one bar for each edge and the width stays
    // the screen's: 240x320 with bars of 26 gives 240x268 at (0, 26).
    return { top_left, { screen.width - 2 * top_left.x, screen.height - 2 * top_left.y } };
}

bool is_full_screen_mode()
{
    return g_full_screen;
}

bool store_full_screen_mode(bool flag)
{
    // Setting the mode it already has changes nothing and answers false.
    if (flag == g_full_screen)
        return false;
    g_full_screen = flag;
    return true;
}

}
