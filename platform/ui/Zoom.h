#pragma once

#include "platform/core/Geometry.h"

#include <optional>
#include <string_view>

namespace platform {

inline constexpr int max_zoom = 8;

// ORVANTA_ZOOM: a whole factor from 1 to max_zoom in decimal digits, nothing else.
std::optional<int> parse_zoom(std::string_view text);

// Where the device screen shows in a desktop window: zoomed by a whole
// factor, its top-left corner at the offset in the window.
struct ScreenPlacement {
    int zoom = 1;
    Point offset;
    bool operator==(const ScreenPlacement&) const = default;

    // The screen's pixel under a point of the window; beside the screen where
    // the window shows none of it (left of or above it: negative).
    Point to_screen(Point in_window) const;
    // Where a rectangle of the screen lies in the window.
    Rect to_window(const Rect& on_screen) const;
    // The whole pixels of the screen that show in a window of that size.
    Rect visible(Size screen, Size window) const;
};

// The screen in a window of any size (a window manager may give it one it did
// not ask for): the largest whole factor up to max_zoom at which it fits,
// centred on each axis; a screen that does not fit even at 1 keeps its
// top-left corner in the window's, so its title bar shows.
ScreenPlacement place_screen(Size screen, Size window);

}
