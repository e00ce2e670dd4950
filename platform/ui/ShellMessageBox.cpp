/*
 * Lays out and runs the shell's plain message box. broken_lines cuts the text into paragraphs at
 * line feeds, and line_end cuts each paragraph into lines using the font's prefix widths. paint
 * draws those lines one line height apart from the top margin. show creates the window with a
 * procedure that holds the local Box by reference, and disables the thread's other enabled
 * top-level windows. It then dispatches messages until the window is gone and re-enables those
 * same windows.
 */
#include "platform/ui/ShellMessageBox.h"

#include "platform/core/MessageQueue.h"
#include "platform/core/Thread.h"
#include "platform/core/Window.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/WindowManager.h"

#include <string>
#include <vector>

namespace platform {

namespace {

bool is_low_surrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

std::u16string_view trimmed_blanks(std::u16string_view text)
{
    while (!text.empty() && text.front() == u' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == u' ')
        text.remove_suffix(1);
    return text;
}

// Where the line that starts the text ends: at the last blank or after the last separator
// that lets it fit, else after as much as fits (at least one character).
std::size_t line_end(DeviceContext& dc, std::u16string_view text, std::int32_t width)
{
    const std::vector<std::int32_t> widths = dc.text_prefix_widths(text);
    std::size_t fits = 0;
    // fits ends as the count of leading characters whose prefix width is within width.
    while (fits < widths.size() && widths[fits] <= width)
        ++fits;
    if (fits >= text.size())
        return text.size();
    // A blank right at the limit breaks there; trimming removes it from the next line.
    if (text[fits] == u' ')
        return fits;
    // The break goes after the last blank or '/' before the limit, and the line keeps that
    // character. For "hello world" with 9 fitting, the blank at 5 gives end 6, trimmed to "hello".
    // For "C:/dir/file" with 5 fitting, the line is "C:/".
    for (std::size_t end = fits; end > 0; --end) {
        if (text[end - 1] == u' ' || text[end - 1] == u'/')
            return end;
    }
    // With no break point the line is cut at the limit, or after one character when not even one
    // fits, so each call advances.
    std::size_t end = fits > 0 ? fits : 1;
    // A surrogate pair stays whole.
    if (end < text.size() && is_low_surrogate(text[end]))
        end = end > 1 ? end - 1 : end + 1;
    return end;
}

std::vector<std::u16string> broken_lines(DeviceContext& dc, std::u16string_view text, std::int32_t width)
{
    std::vector<std::u16string> lines;
    for (;;) {
        const std::size_t feed = text.find(u'\n');
        std::u16string_view paragraph = trimmed_blanks(text.substr(0, feed));
        // The do-while gives an empty paragraph one empty line, so blank lines and a trailing line
        // feed stay as empty lines.
        do {
            // paragraph has no leading blanks, so line_end returns at least 1 and the loop ends.
            const std::size_t end = line_end(dc, paragraph, width);
            lines.emplace_back(trimmed_blanks(paragraph.substr(0, end)));
            paragraph = trimmed_blanks(paragraph.substr(end));
        } while (!paragraph.empty());
        if (feed == std::u16string_view::npos)
            return lines;
        text.remove_prefix(feed + 1);
    }
}

struct Box {
    std::u16string text;
};

void paint(Window window, const Box& box)
{
    PaintScope scope(window);
    DeviceContext& dc = scope.dc();
    const Rect all = client_rect(window);
    dc.fill_rect(all, look::window);
    look::prepare_text(dc, look::text);
    const std::int32_t margin = look::scaled(8);
    const std::int32_t line_height = dc.text_extent(u"Ag").height;
    std::int32_t top = margin;
    for (const std::u16string& line : broken_lines(dc, box.text, all.width() - 2 * margin)) {
        Rect r { margin, top, all.right - margin, top + line_height };
        dc.draw_text(line, r, dt::single_line | dt::no_prefix);
        top += line_height;
    }
}

LResult procedure(Window window, MessageId message, WParam wparam, LParam lparam, const Box& box)
{
    switch (message) {
    case msg::paint:
        paint(window, box);
        return 0;
    case msg::command:
        // Only id_ok closes the box; other commands are swallowed.
        if (wparam == id_ok)
            destroy_window(window);
        return 0;
    case msg::key_down:
        // Every other key down is swallowed rather than passed to the default procedure.
        if (wparam == vk::enter || wparam == vk::escape)
            destroy_window(window);
        return 0;
    default:
        return default_window_procedure(window, message, wparam, lparam);
    }
}

// The thread's other top-level windows that take input, now kept from it.
std::vector<Window> disable_others(Window box)
{
    std::vector<Window> disabled;
    for (Window window : top_level_windows()) {
        // Windows already disabled are left out, so afterwards only what this box disabled is
        // re-enabled.
        if (window != box && window_thread(window) == current_thread_id() && is_window_enabled(window)) {
            enable_window(window, false);
            disabled.push_back(window);
        }
    }
    return disabled;
}

}

void ShellMessageBox::show(std::u16string_view text, std::u16string_view caption)
{
    register_window_class({ window_class, {}, false, 0 });
    Box box { std::u16string(text) };
    WindowParams params;
    params.class_name = window_class;
    params.title = std::u16string(caption);
    params.style = ws::popup | ws::visible;
    const Window window = create_window(params);
    if (!is_window(window))
        return;
    // The procedure holds box by reference, so the window must be gone before show returns; on the
    // quit path the final destroy_window makes sure of that.
    set_window_procedure(window, [&box](Window w, MessageId m, WParam wp, LParam lp) {
        return procedure(w, m, wp, lp, box);
    });
    const std::vector<Window> disabled = disable_others(window);
    show_ok_button(window, true);
    set_foreground_window(window);
    set_focus(window);
    invalidate_rect(window);
    while (is_window(window)) {
        Message message;
        if (!get_message(message)) {
            // A quit ends the box at once. Posting it again with the same code leaves it for the
            // program's own loop.
            post_quit_message(static_cast<int>(message.wparam));
            break;
        }
        dispatch_message(message);
    }
    // These windows are re-enabled before the destroy below. When the box is still open after a
    // quit, destroying it can then hand activation to one of them, which can_activate refuses for
    // a disabled window.
    for (Window other : disabled) {
        if (is_window(other))
            enable_window(other, true);
    }
    if (is_window(window))
        destroy_window(window);
}

}
