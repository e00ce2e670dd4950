/*
 * Parses a zoom factor and maps between the device screen's pixels and a desktop window's for a
 * whole zoom and an offset. place_screen picks the placement; to_screen, to_window and visible
 * then convert points, rectangles and the shown area under it.
 */
#include "platform/ui/Zoom.h"

#include <algorithm>

namespace platform {

namespace {

// Rounds toward minus infinity, so that the pixels left of or above the
// screen do not map onto its first column or row.
std::int32_t floor_divide(std::int32_t value, std::int32_t by)
{
    // For example, floor_divide(-1, 3) gives -((1 + 2) / 3) = -1, where plain division would give
    // 0.
    return value >= 0 ? value / by : -((-value + by - 1) / by);
}

}

std::optional<int> parse_zoom(std::string_view text)
{
    // At most three digits keeps the sum far from overflow; leading zeros pass, so "08" gives 8.
    if (text.empty() || text.size() > 3)
        return std::nullopt;
    int zoom = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        zoom = zoom * 10 + (c - '0');
    }
    if (zoom < 1 || zoom > max_zoom)
        return std::nullopt;
    return zoom;
}

Point ScreenPlacement::to_screen(Point in_window) const
{
    // With zoom 2 and offset x 10, window x 9 gives floor_divide(-1, 2) = -1, left of the screen.
    return { floor_divide(in_window.x - offset.x, zoom), floor_divide(in_window.y - offset.y, zoom) };
}

Rect ScreenPlacement::to_window(const Rect& on_screen) const
{
    // Scaled in 64 bits, so large coordinates are not wrapped before Rect::clamp; the offset is
    // added after scaling.
    return Rect { Rect::clamp(std::int64_t(on_screen.left) * zoom), Rect::clamp(std::int64_t(on_screen.top) * zoom),
        Rect::clamp(std::int64_t(on_screen.right) * zoom), Rect::clamp(std::int64_t(on_screen.bottom) * zoom) }
        .offset(offset);
}

Rect ScreenPlacement::visible(Size screen, Size window) const
{
    return Rect { 0, 0, screen.width, screen.height }.intersect(
        { 0, 0, floor_divide(window.width - offset.x, zoom), floor_divide(window.height - offset.y, zoom) });
}

ScreenPlacement place_screen(Size screen, Size window)
{
    const std::int32_t width = std::max(screen.width, 1), height = std::max(screen.height, 1);
    // A screen of 240×320 in an 800×700 window gives min(3, 2) = 2; a window smaller than the
    // screen gives 0, raised to 1.
    const int zoom = std::clamp(std::min(window.width / width, window.height / height), 1, max_zoom);
    auto centred = [zoom](std::int32_t room, std::int32_t length) {
        // For example, (700 - 320 × 2) / 2 = 30; a screen wider than the room gives a negative
        // value, held at 0.
        return std::max<std::int32_t>(0, (room - length * zoom) / 2);
    };
    return { zoom, { centred(window.width, width), centred(window.height, height) } };
}

}
