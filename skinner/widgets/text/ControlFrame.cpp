/*
 * Draws a text inside the borders of a skin picture, as a single line or as several wrapped lines.
 * load_frame reads the borders, alignments, picture, font, colour, text and flags from the skin.
 * It then calls update_text_layout, which splits the text into m_lines and computes m_preferred.
 * set_text and set_text_with_values go through store_text, which lays the text out again and
 * repaints. paint draws the picture, then either draws the one line with the canvas's own
 * alignment and ellipsis or hands several lines to paint_lines under a clip. m_markers_expanded
 * tells the layout whether backslash-n still means a break or has become plain text.
 */
#include "skinner/widgets/text/ControlFrame.h"

#include "skinner/core/Alignment.h"
#include "skinner/graphics/Canvas.h"

#include <algorithm>

namespace skinner {

namespace {

constexpr char16_t ellipsis_character = u'\u2026';

// Every occurrence of what replaced; the inserted text is not searched again.
std::u16string replace_all(std::u16string_view text, std::u16string_view what, std::u16string_view with)
{
    // An empty what would match at every position without moving start forward, so the loop would
    // never end.
    if (what.empty())
        return std::u16string(text);
    std::u16string out;
    std::size_t start = 0;
    // Each search runs over the input, never over out, so inserted text is not matched again:
    // replacing u"X" with u"XX" in u"aXb" gives u"aXXb".
    for (std::size_t at = text.find(what); at != std::u16string_view::npos; at = text.find(what, start)) {
        out.append(text.substr(start, at - start)).append(with);
        start = at + what.size();
    }
    out.append(text.substr(start));
    return out;
}

}

ControlFrame::ControlFrame(Container& container, std::u16string_view name, ControlMode mode)
    : Control(container, name, mode)
{
    set_want_focus(false);
    load_frame();
}

ControlFrame::~ControlFrame() = default;

void ControlFrame::load()
{
    Control::load();
    load_frame();
}

void ControlFrame::load_frame()
{
    m_border_min = get_property_point(u"BorderMin", {});
    // BorderMax defaults to BorderMin, so a skin that gives only BorderMin gets equal borders on
    // both sides.
    m_border_max = get_property_point(u"BorderMax", m_border_min);
    m_h_alignment = align_center;
    m_v_alignment = align_vcenter;
    parse_h_alignment(get_property_string(u"HAlignment", u""), m_h_alignment);
    parse_v_alignment(get_property_string(u"VAlignment", u""), m_v_alignment);
    m_picture = get_property_picture(u"Normal", m_picture);
    m_font = get_property_font(u"Normal", {});
    m_color = get_property_color(u"Normal", m_color);
    // The current text is the default, so a skin without Text keeps the text and its marker state
    // across a reload; only a new text resets the flag.
    const std::u16string text = get_property_string(u"Text", m_text);
    if (text != m_text) {
        m_text = text;
        m_markers_expanded = false;
    }
    m_wrap = get_property_int(u"Wrap", 0) != 0;
    m_auto_size = get_property_int(u"AutoSize", 0) != 0;
    m_ellipsis = get_property_int(u"Ellipsis", 0) != 0;
    // Layout comes last because it reads the font, wrap, auto-size flag and borders that were just
    // loaded.
    update_text_layout(m_text);
}

void ControlFrame::set_text(std::u16string_view text)
{
    // The same text is stored again when its markers had been expanded, so they count as breaks
    // once more.
    if (text == m_text && !m_markers_expanded)
        return;
    store_text(text, false);
}

void ControlFrame::set_text_with_values(std::u16string_view text, std::span<const TextValue> values)
{
    // Markers only break lines in a wrapping frame; elsewhere they stay text.
    std::u16string message = m_wrap ? replace_all(text, m_break_marker, u"\n") : std::u16string(text);
    for (const TextValue& v : values)
        message = replace_all(message, v.placeholder, v.value);
    // Both the text and the marker state must match to skip; a change in either lays the text out
    // again.
    if (message == m_text && m_markers_expanded == m_wrap)
        return;
    store_text(message, m_wrap);
}

void ControlFrame::store_text(std::u16string_view text, bool markers_expanded)
{
    m_text = text;
    m_markers_expanded = markers_expanded;
    update_text_layout(m_text);
    invalidate();
}

void ControlFrame::set_picture(const Picture& picture)
{
    m_picture = picture;
    invalidate();
}

void ControlFrame::set_ellipsis_in_middle(bool in_middle)
{
    if (in_middle == m_ellipsis_in_middle)
        return;
    m_ellipsis_in_middle = in_middle;
    invalidate();
}

void ControlFrame::update_text_layout(std::u16string_view text)
{
    m_lines.clear();
    if (!m_wrap) {
        m_lines.emplace_back(text);
    } else {
        // The width comes from the current size: a 200-wide frame with borders 10 and 10 leaves
        // 180.
        const std::int32_t client_width = size().width - m_border_min.x - m_border_max.x;
        std::size_t start = 0, last_blank = 0;
        const auto too_wide = [&](std::size_t at) {
            return measure_text(m_font, text.substr(start, at - start)).width > client_width;
        };
        // A line ends at the last blank before the text grows wider than the
        // frame. A word wider than the frame alone (a path, say) breaks where
        // it fits, and its rest goes on with the words after it, so that the
        // end of the word - a file's name - is shown too.
        const auto soft_break = [&](std::size_t at) {
            // Breaks at the last blank once the text up to at is too wide; the blank itself is
            // dropped from both lines.
            if (last_blank > start && too_wide(at)) {
                m_lines.emplace_back(text.substr(start, last_blank - start));
                start = last_blank = last_blank + 1;
            }
            // With no blank in the current line, an overlong word is cut again and again; a single
            // character stays even if it is too wide.
            while (client_width > 0 && last_blank <= start && at > start + 1 && too_wide(at)) {
                const std::size_t cut = start + fitting_part(text.substr(start, at - start), client_width);
                m_lines.emplace_back(text.substr(start, cut - start));
                start = last_blank = cut;
            }
        };
        const auto hard_break = [&](std::size_t at) {
            soft_break(at);
            if (start <= at)
                m_lines.emplace_back(text.substr(start, at - start));
            start = last_blank = at + 1;
        };
        // Once markers were expanded, any backslash-n left over came from a value and is laid out
        // as text.
        const std::u16string_view marker = m_markers_expanded ? std::u16string_view() : m_break_marker;
        std::size_t i = 0;
        while (i < text.size()) {
            // Characters below 33 (space and control characters) are blanks. last_blank is updated
            // after soft_break, so that break uses the previous blank.
            if (text[i] < 33) {
                soft_break(i);
                last_blank = i;
                if (text[i] == u'\n')
                    hard_break(i);
            } else if (!marker.empty() && text.substr(i).starts_with(marker)) {
                hard_break(i);
                // Skips the marker's characters so none of them is shown.
                start = last_blank = i + marker.size();
                i = start;
                continue;
            }
            ++i;
        }
        // Flushes the last line. A text ending in a line feed gets an empty last line: u"a\n"
        // becomes u"a" and u"".
        hard_break(text.size());
    }
    m_preferred = {};
    // Without auto size, the preferred size holds only the borders.
    if (m_auto_size)
        for (const std::u16string& line : m_lines) {
            const Size measured = measure_text(m_font, line);
            m_preferred.width = std::max(m_preferred.width, measured.width);
            m_preferred.height += measured.height;
        }
    m_preferred.width += m_border_min.x + m_border_max.x;
    m_preferred.height += m_border_min.y + m_border_max.y;
}

// How much of a word wider than the frame goes on a line: up to its last
// separator that fits, else as many characters as fit (at least one, and
// never half of a surrogate pair).
std::size_t ControlFrame::fitting_part(std::u16string_view word, std::int32_t client_width) const
{
    std::size_t fits = 1;
    // Starts at one character and grows while the prefix one character longer still fits.
    while (fits < word.size() && measure_text(m_font, word.substr(0, fits + 1)).width <= client_width)
        ++fits;
    // A cut between a high and a low surrogate steps back one, or forward one if stepping back
    // would leave nothing.
    if (fits < word.size() && word[fits] >= 0xDC00 && word[fits] < 0xE000 && word[fits - 1] >= 0xD800
        && word[fits - 1] < 0xDC00)
        fits = fits > 1 ? fits - 1 : fits + 1;
    const std::size_t separator = word.substr(0, fits).find_last_of(u"/\\");
    // A separator at index 0 is ignored so a leading slash never makes a line of its own. For
    // u"/home/user/longname" with 12 characters fitting, the line is u"/home/user/".
    return separator != std::u16string_view::npos && separator > 0 ? separator + 1 : fits;
}

Size ControlFrame::get_preferred_size() const
{
    const Size skin = Control::get_preferred_size();
    return { std::max(m_preferred.width, skin.width), std::max(m_preferred.height, skin.height) };
}

void ControlFrame::paint(Canvas& canvas, Point area_position, Size area_size)
{
    m_picture.draw(canvas, position(), size());
    if (m_lines.size() == 1) {
        Point at { position().x + m_border_min.x, position().y + m_border_min.y };
        Size box { size().width - m_border_min.x - m_border_max.x,
            size().height - m_border_min.y - m_border_max.y };
        if (m_v_alignment == align_vcenter) {
            // Extends the box into both borders by the smaller border. This keeps the box's centre
            // where it was but gives tall text more room.
            const std::int32_t grow = std::min(m_border_min.y, m_border_max.y);
            at.y -= grow;
            box.height += 2 * grow;
        }
        if (m_ellipsis && m_ellipsis_in_middle)
            canvas.draw_text_ellipsis_middle(
                m_font, m_color, m_lines.front(), at, box, m_h_alignment, m_v_alignment);
        else if (m_ellipsis)
            canvas.draw_text_ellipsis(
                m_font, m_color, m_lines.front(), at, box, m_h_alignment, m_v_alignment);
        else
            canvas.draw_text(m_font, m_color, m_lines.front(), at, box, m_h_alignment, m_v_alignment);
    } else {
        canvas.push_clip(position(), size());
        paint_lines(canvas);
        canvas.pop_clip();
    }
    Control::paint(canvas, area_position, area_size);
}

void ControlFrame::paint_lines(Canvas& canvas)
{
    std::vector<std::int32_t> heights;
    // The heights are summed in 64 bits, so many lines cannot overflow.
    std::int64_t total = 0;
    for (const std::u16string& line : m_lines) {
        heights.push_back(measure_text(m_font, line).height);
        total += heights.back();
    }
    const std::int64_t height = size().height;
    // top and bottom are measured from the control's top; position().y is added only when drawing.
    std::int64_t top = m_border_min.y;
    // The centring offset is clamped at zero, so text taller than the frame starts at the top
    // border and not above it.
    if (m_v_alignment == align_vcenter)
        top = m_border_min.y + std::max<std::int64_t>((height - total) / 2, 0);
    else if (m_v_alignment == align_bottom)
        top = height - m_border_max.y - total;
    const std::int64_t bottom = height - m_border_max.y;
    const std::int32_t left = position().x + m_border_min.x;
    const std::int32_t width = size().width - m_border_min.x - m_border_max.x;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        // A line that does not fit in the remaining space ends the drawing. With ellipsis, a lone
        // ellipsis is drawn there, ending at the bottom border. For example, 10 pixels left and a
        // 14-pixel line gives the ellipsis and no more lines.
        if (heights[i] > bottom - top) {
            if (m_ellipsis)
                canvas.draw_text(m_font, m_color, std::u16string_view(&ellipsis_character, 1),
                    { left, static_cast<std::int32_t>(position().y + bottom - heights[i]) },
                    { width, heights[i] }, m_h_alignment, align_top);
            break;
        }
        canvas.draw_text(m_font, m_color, m_lines[i], { left, static_cast<std::int32_t>(position().y + top) },
            { width, static_cast<std::int32_t>(bottom - top) }, m_h_alignment, align_top);
        top += heights[i];
    }
}

}
