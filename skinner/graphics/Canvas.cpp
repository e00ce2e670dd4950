/*
 * Drawing calls for controls, routed to the platform device context of the CanvasImpl. draw_text
 * saves the context's text colour, background mode and font, draws one line, and then puts all
 * three back. The ellipsis variants first shorten the text to the rectangle's width, measuring
 * each candidate piece with the same font, then hand the result to draw_text.
 */
#include "skinner/graphics/Canvas.h"

#include "skinner/graphics/Font.h"
#include "skinner/graphics/TextParts.h"

#include <string>

namespace skinner {

namespace {

std::uint32_t alignment_flags(std::int32_t horizontal, std::int32_t vertical)
{
    static constexpr std::uint32_t horizontal_flags[]
        = { platform::dt::left, platform::dt::center, platform::dt::right };
    static constexpr std::uint32_t vertical_flags[]
        = { platform::dt::top, platform::dt::vcenter, platform::dt::bottom };
    const auto pick = [](const std::uint32_t(&flags)[3], std::int32_t index) {
        // An index outside 0 to 2 falls back to the first flag: horizontal 3 gives left, vertical
        // -1 gives top.
        return index >= 0 && index < 3 ? flags[index] : flags[0];
    };
    // For example, horizontal 2 and vertical 1 give right | vcenter.
    return pick(horizontal_flags, horizontal) | pick(vertical_flags, vertical);
}

// The text as it fits in the width, cut with an ellipsis (TextParts.h).
std::u16string shortened(const Font& font, std::u16string_view text, std::int32_t width, TextKeep keep)
{
    // Widths come from the font itself, so the cut depends on the real pixel width of each piece
    // and not on how many characters it has.
    return shortened_text(
        text, width, keep, [&font](std::u16string_view piece) { return measure_text(font, piece).width; });
}

}

void Canvas::fill_rect(Point position, Size size, Color color)
{
    dc().fill_rect(platform::Rect::from(position, size), color_ref(color));
}

void Canvas::draw_polyline(Point from, Point to, Color color)
{
    const platform::Point points[] = { from, to };
    dc().polyline(points, color_ref(color));
}

void Canvas::draw_text(const Font& font, Color color, std::u16string_view text, Point position, Size size,
    std::int32_t horizontal, std::int32_t vertical)
{
    const platform::Font* platform_font = font.platform_font();
    // Returns before touching the context, so its colour, mode and font stay as they were.
    if (!platform_font)
        return;
    platform::DeviceContext& context = dc();
    // The previous colour, mode and font are kept here so they can be restored after drawing.
    const platform::ColorRef old_color = context.set_text_color(color_ref(color));
    const int old_mode = context.set_background_mode(platform::transparent_background);
    const platform::Font* old_font = context.select_font(platform_font);
    platform::Rect rect = platform::Rect::from(position, size);
    // no_prefix keeps '&' as an ordinary character; single_line is what makes the vertical flags
    // take effect.
    context.draw_text(text, rect,
        alignment_flags(horizontal, vertical) | platform::dt::single_line | platform::dt::no_prefix);
    // Restored in reverse order of selection, so later painters find the context exactly as it
    // was.
    context.select_font(old_font);
    context.set_background_mode(old_mode);
    context.set_text_color(old_color);
}

void Canvas::draw_text_ellipsis(const Font& font, Color color, std::u16string_view text, Point position,
    Size size, std::int32_t horizontal, std::int32_t vertical)
{
    // TextKeep::start keeps the beginning of the text and puts the ellipsis at the end.
    draw_text(font, color, shortened(font, text, size.width, TextKeep::start), position, size, horizontal,
        vertical);
}

void Canvas::draw_text_ellipsis_start(const Font& font, Color color, std::u16string_view text, Point position,
    Size size, std::int32_t horizontal, std::int32_t vertical)
{
    // TextKeep::end keeps the tail of the text, so the ellipsis comes first.
    draw_text(
        font, color, shortened(font, text, size.width, TextKeep::end), position, size, horizontal, vertical);
}

void Canvas::draw_text_ellipsis_middle(const Font& font, Color color, std::u16string_view text,
    Point position, Size size, std::int32_t horizontal, std::int32_t vertical)
{
    // TextKeep::both_ends keeps the head and the tail and puts the ellipsis between them.
    draw_text(font, color, shortened(font, text, size.width, TextKeep::both_ends), position, size, horizontal,
        vertical);
}
}
