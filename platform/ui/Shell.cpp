/*
 * Holds the shell kind and the record of a minimised display, and turns shell actions into
 * window-manager calls. navigate_back only asks the display to minimise. When the display reports
 * it, display_minimized stores the display's serial with the active window and deactivates
 * everything. When the display reports a restore, it gives that window the foreground again if
 * nothing else took it. set_foreground_window calls restore_minimized_display first, so bringing
 * any window forward also brings the display back.
 */
#include "platform/ui/Shell.h"

#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/ui/Display.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/detail/Shell.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"

#include <utility>

namespace platform {

namespace {

ShellKind g_shell_kind = ShellKind::pocket_pc;

// The display minimised (its serial) and the window that was active then.
struct Minimized {
    std::uint64_t display = 0;
    Window left = no_window;
};

Minimized g_minimized;

// The record counts only while its serial matches the display now installed.
bool minimized()
{
    return g_minimized.display == display().serial;
}

}

void set_shell_kind(ShellKind kind)
{
    g_shell_kind = kind;
}

ShellKind shell_kind()
{
    return g_shell_kind;
}

bool has_soft_keys()
{
    return g_shell_kind != ShellKind::pocket_pc;
}

InputPanelInfo input_panel_info()
{
    InputPanelInfo info;
    Size s = screen_size();
    // The free area starts below the title bar only while the bars show. flags and input_area keep
    // their zero defaults, so the panel reads as lowered and empty.
    info.visible_desktop = { 0, bars_shown() ? title_bar_rect().bottom : 0, s.width, s.height };
    return info;
}

void navigate_back()
{
    display().minimize();
}

void display_minimized(bool now)
{
    if (now) {
        g_minimized = { display().serial, active_window() };
        set_active_window(no_window);
        return;
    }
    // A restore with no minimise recorded for this display changes nothing.
    if (!minimized())
        return;
    // The record is cleared before the foreground changes, so the restore_minimized_display inside
    // set_foreground_window sees no minimise and doesn't restore a second time.
    const Window left = std::exchange(g_minimized, {}).left;
    if (active_window() == no_window && is_window(left) && is_window_visible(left))
        set_foreground_window(left);
}

namespace detail {

void restore_minimized_display()
{
    if (minimized())
        display().restore();
}

Window window_left_by_minimize()
{
    return minimized() && is_window(g_minimized.left) ? g_minimized.left : no_window;
}

}

bool send_back_to_focus_window(MessageId, WParam, LParam lparam)
{
    Window focus = focus_window();
    if (focus == no_window)
        return false;
    if (hot_key_modifiers(lparam) & mod::key_up)
        return post_message(focus, msg::key_up, vk::back, LParam(1 | 1 << 30 | 1u << 31));
    // The loop's translation makes its character (8).
    return post_message(focus, msg::key_down, vk::back, 1);
}

bool post_broadcast_message(MessageId id, WParam wparam, LParam lparam)
{
    for (Window w : top_level_windows())
        post_message(w, id, wparam, lparam);
    // Reports true whatever each post returns.
    return true;
}

}
