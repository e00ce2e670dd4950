#pragma once

// Hooks of the window manager and the input into the shell's pieces.

#include "platform/core/Window.h"

#include <cstdint>

namespace platform::detail {

// After the active window or its full-screen state changed (no lock held):
// menu bars show only while their window is in front.
void foreground_changed();
// A key pressed (repeat: the display repeats a held key) or released: true
// when a hot key or a menu bar's key override took it, so no key message goes out.
bool hot_key_input(std::uint32_t virtual_key, bool down, bool repeat);
// A key the foreground window's menu bar overrides; true when taken. A
// repeat of a held soft key is taken without pressing the key again.
bool menu_bar_key(std::uint32_t virtual_key, bool down, std::uint32_t modifiers, bool repeat);
// Whether the user's latest input on this display was a key, not the pen
// or the wheel: a menu opened by a key shows its first row highlighted.
bool last_input_from_keys();
// A window is brought to the foreground: a minimised display comes back.
void restore_minimized_display();
// The window that was active when the display was minimised, while it is;
// else no_window.
Window window_left_by_minimize();

}
