/*
 * Keeps a bottom bar window for each owner window, showing its toolbar buttons or, on a shell with
 * soft keys, its first two buttons as the two soft keys. The state of every bar lives in a map
 * keyed by the bar window. The public toolbar functions send messages to the bar, and
 * bar_procedure applies them to that state and repaints. Pen presses light a button and, on a
 * release over it, post msg::command to the owner. Drop-down buttons instead track their menu
 * above the bar. foreground_changed shows a bar only while its owner's top-level window is active,
 * and menu_bar_key routes soft keys and overridden keys to the visible bar.
 */
#include "platform/ui/MenuBar.h"

#include "platform/core/MessageQueue.h"
#include "platform/core/Resources.h"
#include "platform/core/Window.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Icon.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Picture.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/detail/MenuTracking.h"
#include "platform/ui/detail/Shell.h"

#include <algorithm>
#include <map>
#include <memory>

namespace platform {

namespace {

// Registered once, in create_menu_bar, with bar_procedure as the class's procedure.
constexpr char16_t bar_class[] = u"ShellMenuBar";
// Posted to a bar by its soft key: wparam 0 for the left key, 1 for the right one.
constexpr MessageId soft_key_pressed = 0x8001;

// The state of one bar window, created in create_menu_bar and erased when its window gets
// msg::destroy.
struct Bar {
    // Commands and hot keys go to this window; the bar shows only while its top-level ancestor is
    // the active window.
    Window owner;
    // The order is the layout order, and positions 0 and 1 are the ones that can be soft keys. The
    // bar owns each button's menu.
    std::vector<ToolbarButton> buttons {};
    // Indexed by ToolbarButton::image; menu_bar_add_bitmap only appends, so an index stays valid.
    std::vector<std::unique_ptr<Icon>> images {};
    std::vector<std::unique_ptr<Icon>> greyed_images {}; // one per image, for disabled buttons
    bool shell_hidden = false; // hidden because its window is not in front
    // The index of the button under a pen press, or -1. While it is 0 or more, the bar holds the
    // capture.
    int pressed = -1;
    // Whether the pen is still over the pressed button; only then is the button lit.
    bool pressed_inside = false;
    int open = -1; // the button whose menu shows
    // Written by override_key, which changes only the masked bits; menu_bar_key reads it.
    std::map<std::uint32_t, std::uint32_t> overrides {}; // key: shmbof flags
};

// Allocated once and never freed, so the map stays usable even during static destruction.
std::map<Window, Bar>& bars()
{
    static auto* all = new std::map<Window, Bar>;
    return *all;
}

// The pointer goes into the map and holds only until that bar's entry is erased. Code that can run
// a message loop looks the bar up again afterwards.
Bar* find_bar(Window w)
{
    auto it = bars().find(w);
    return it == bars().end() ? nullptr : &it->second;
}

// When several buttons share a command, the first one is found.
int index_of(const Bar& bar, std::int32_t command)
{
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        if (bar.buttons[i].command == command)
            return int(i);
    }
    return -1;
}

bool shows(const ToolbarButton& b)
{
    return !(b.state & tbstate::hidden);
}

bool is_separator(const ToolbarButton& b)
{
    return b.style & tbstyle::separator;
}

// An image index out of range, such as -1, means no image. The greyed list is parallel to the
// plain one, so the same index picks the greyed copy.
const Icon* image_of(const Bar& bar, const ToolbarButton& b, bool greyed = false)
{
    if (b.image < 0 || std::size_t(b.image) >= bar.images.size())
        return nullptr;
    const auto& images = greyed ? bar.greyed_images : bar.images;
    return images[std::size_t(b.image)].get();
}

// Only positions 0 and 1 can be soft keys, and only while shown and not a separator.
bool is_soft_key(const Bar& bar, std::size_t i)
{
    return i < 2 && i < bar.buttons.size() && shows(bar.buttons[i]) && !is_separator(bar.buttons[i]);
}

// The width a soft key's label needs, its margins included; 0 for no key.
std::int32_t soft_key_need(const Bar& bar, std::size_t i)
{
    if (!is_soft_key(bar, i))
        return 0;
    const std::u16string& text = bar.buttons[i].text;
    // For example, with look::scaled(6) as 6, a label 40 wide needs 52; an empty label still needs
    // its 12 of margin.
    return (text.empty() ? 0 : look::font().width(text)) + 2 * look::scaled(6);
}

// Where the two soft keys meet: in the middle, unless one label needs more than
// its half and the other leaves it the room, so that a long label beside a
// short one shows whole.
std::int32_t soft_key_split(const Bar& bar, std::int32_t width)
{
    const std::int32_t half = width / 2;
    const std::int32_t left = soft_key_need(bar, 0);
    const std::int32_t right = soft_key_need(bar, 1);
    // For example, with width 240 (half 120), left need 30 and right need 150, the split is
    // max(30, 90) = 90, which gives the right key its 150. With left 160 and right 50 it is
    // min(160, 190) = 160. When both labels need more than their half, the split stays in the
    // middle.
    if (right > width - half && left < half)
        return std::max(left, width - right);
    if (left > half && right < width - half)
        return std::min(left, width - right);
    return half;
}

// Two soft keys share the bar, the first at its left end and the second at
// its right end; further buttons have no place.
std::vector<Rect> soft_key_layout(const Bar& bar)
{
    std::int32_t height = bar_height();
    std::int32_t width = screen_size().width;
    std::int32_t split = soft_key_split(bar, width);
    std::vector<Rect> rects;
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        // Each button gets an entry, empty for the ones that are not soft keys, so the indices
        // match bar.buttons. The rectangles start at y 1, below the one-pixel line painted along
        // the top.
        if (!is_soft_key(bar, i))
            rects.push_back({});
        else
            rects.push_back(i == 0 ? Rect { 0, 1, split, height } : Rect { split, 1, width, height });
    }
    return rects;
}

// The buttons' rectangles in the bar (empty for hidden ones), left to right.
std::vector<Rect> layout(const Bar& bar)
{
    // Without soft keys, buttons go left to right from x 0, and nothing here clips them to the
    // bar. With look::scaled as identity, a 16-wide icon and a 30-wide label give 16 + 3 + 30 + 12
    // = 61; a button is never narrower than 24, and a separator is 6.
    if (has_soft_keys())
        return soft_key_layout(bar);
    std::int32_t height = bar_height();
    std::int32_t pad = look::scaled(6);
    const Font& font = look::font();
    std::vector<Rect> rects;
    std::int32_t x = 0;
    for (auto& b : bar.buttons) {
        if (!shows(b)) {
            rects.push_back({});
            continue;
        }
        std::int32_t width;
        if (is_separator(b))
            width = look::scaled(6);
        else {
            const Icon* icon = image_of(bar, b);
            std::int32_t content = icon ? icon->size().width : 0;
            if (!b.text.empty())
                content += (icon ? look::scaled(3) : 0) + font.width(b.text);
            width = std::max(content + 2 * pad, look::scaled(24));
        }
        rects.push_back({ x, 1, x + width, height });
        x += width;
    }
    return rects;
}

// The layout is computed again on each call, and separators never count as a hit. The answer is -1
// when no button is under the point.
int button_at(const Bar& bar, Point client)
{
    auto rects = layout(bar);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        if (rects[i].contains(client) && !is_separator(bar.buttons[i]))
            return int(i);
    }
    return -1;
}

// The whole client area is filled here, which is why msg::erase_background does nothing.
void paint_bar(Window w, Bar& bar)
{
    PaintScope scope(w);
    DeviceContext& dc = scope.dc();
    Rect all = client_rect(w);
    dc.fill_rect(all, look::bar);
    dc.fill_rect({ all.left, all.top, all.right, all.top + 1 }, look::bar_line);
    auto rects = layout(bar);
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ToolbarButton& b = bar.buttons[i];
        Rect r = rects[i];
        if (r.empty())
            continue;
        if (is_separator(b)) {
            std::int32_t x = r.left + r.width() / 2;
            dc.fill_rect({ x, r.top + look::scaled(4), x + 1, r.bottom - look::scaled(4) }, look::bar_line);
            continue;
        }
        bool enabled = b.state & tbstate::enabled;
        // A button is lit while its menu is open, while the pen presses it and stays inside it, or
        // while its own state says pressed.
        bool lit = int(i) == bar.open || (int(i) == bar.pressed && bar.pressed_inside)
            || (b.state & tbstate::pressed);
        if (lit)
            dc.fill_rect(r, look::highlight);
        else if (b.state & tbstate::checked)
            dc.fill_rect(r, look::button_checked);
        ColorRef color = !enabled ? look::grey_text : lit ? look::highlight_text : look::text;
        std::int32_t x = r.left + look::scaled(6);
        // A disabled button draws its greyed icon, which may be null even where the plain one is
        // not.
        if (const Icon* icon = image_of(bar, b, !enabled)) {
            draw_icon(dc, { x, r.top + (r.height() - icon->size().height) / 2 }, *icon);
            x += icon->size().width + look::scaled(3);
        }
        look::prepare_text(dc, color);
        // The right soft key's label keeps to the right edge, over its key. A
        // label wider than its key keeps its start and ends in an ellipsis.
        const bool right_key = has_soft_keys() && i == 1;
        // Only with soft keys is the right edge inset, so a right-aligned label keeps its margin.
        Rect text { x, r.top, r.right - (has_soft_keys() ? look::scaled(6) : 0), r.bottom };
        dc.draw_text(b.text, text,
            (right_key ? dt::right : dt::left) | dt::vcenter | dt::single_line | dt::no_prefix
                | dt::end_ellipsis);
    }
    dc.select_font(nullptr);
}

// The menu is cleared to no_menu before being destroyed, so a second call does nothing.
void drop_menu(ToolbarButton& b)
{
    if (b.menu != no_menu)
        destroy_menu(std::exchange(b.menu, no_menu));
}

// The menu, command, owner and button rectangle are copied before tracking. Tracking runs a modal
// loop, and the bar may change or be destroyed meanwhile; that is why the bar is looked up again
// after it.
void open_drop_down(Window w, int index)
{
    Bar* bar = find_bar(w);
    Menu menu = bar->buttons[std::size_t(index)].menu;
    std::int32_t command = bar->buttons[std::size_t(index)].command;
    Window owner = bar->owner;
    Rect button = layout(*bar)[std::size_t(index)].offset(window_rect(w).top_left());
    bar->open = index;
    invalidate_rect(w, std::nullopt, false);
    // The owner hears of the menu first, so it can fill or change the menu before the count check.
    // The lparam carries the low 16 bits of the button's command.
    send_message(owner, msg::init_menu_popup, init_menu_popup_wparam(menu), LParam(std::uint16_t(command)));
    // The menu is anchored at the button's left edge and the bar's top, bottom-aligned, so it
    // opens upward over the bar.
    if (menu_item_count(menu) > 0)
        detail::track_menu(
            menu, tpm::left_align | tpm::bottom_align, { button.left, window_rect(w).top }, owner, false);
    if ((bar = find_bar(w))) {
        bar->open = -1;
        invalidate_rect(w, std::nullopt, false);
    }
}

// A drop-down opens at once on the press, without the capture. Any other button only lights and
// captures here; its command waits for the release.
void press(Window w, Bar& bar, Point p)
{
    int i = button_at(bar, p);
    if (i < 0 || !(bar.buttons[std::size_t(i)].state & tbstate::enabled))
        return;
    const ToolbarButton& b = bar.buttons[std::size_t(i)];
    if ((b.style & (tbstyle::drop_down | tbstyle::whole_drop_down)) && b.menu != no_menu) {
        open_drop_down(w, i);
        return;
    }
    set_capture(w);
    bar.pressed = i;
    bar.pressed_inside = true;
    invalidate_rect(w, std::nullopt, false);
}

// A soft key acts on its button as a tap on it would.
void press_soft_key(Window w, Bar& bar, std::size_t index)
{
    // Unlike a tap, there is no pressed state and no check toggle; an enabled plain button posts
    // its command at once, with the bar window as lparam.
    if (index >= bar.buttons.size() || index > 1)
        return;
    const ToolbarButton& b = bar.buttons[index];
    if (!shows(b) || is_separator(b) || !(b.state & tbstate::enabled))
        return;
    if ((b.style & (tbstyle::drop_down | tbstyle::whole_drop_down)) && b.menu != no_menu) {
        open_drop_down(w, int(index));
        return;
    }
    post_message(bar.owner, msg::command, WParam(std::uint16_t(b.command)), LParam(w));
}

// pressed is reset first, so a release with no press before it (i == -1) ends here without a
// command. The capture is let go either way.
void release(Window w, Bar& bar, Point p)
{
    int i = std::exchange(bar.pressed, -1);
    bool inside = i >= 0 && i == button_at(bar, p);
    if (capture_window() == w)
        release_capture();
    invalidate_rect(w, std::nullopt, false);
    // The command is posted only when the release lands on the same enabled button that was
    // pressed.
    if (!inside || !(bar.buttons[std::size_t(i)].state & tbstate::enabled))
        return;
    ToolbarButton& b = bar.buttons[std::size_t(i)];
    // A check button flips its checked state before the command is posted, so the owner sees the
    // new state.
    if (b.style & tbstyle::check)
        b.state ^= tbstate::checked;
    post_message(bar.owner, msg::command, WParam(std::uint16_t(b.command)), LParam(w));
}

// The mask picks which fields change. A new menu destroys the one it replaces, but the same menu
// given again is kept. The answer is 0 for an unknown command.
LResult set_info(Bar& bar, std::int32_t command, const ToolbarButtonInfo& info)
{
    int i = index_of(bar, command);
    if (i < 0)
        return 0;
    ToolbarButton& b = bar.buttons[std::size_t(i)];
    if (info.mask & tbif::image)
        b.image = info.image;
    if (info.mask & tbif::text)
        b.text = info.text;
    if (info.mask & tbif::state)
        b.state = info.state;
    if (info.mask & tbif::style)
        b.style = info.style;
    if ((info.mask & tbif::menu) && info.menu != b.menu) {
        drop_menu(b);
        b.menu = info.menu;
    }
    if (info.mask & tbif::command)
        b.command = info.command;
    return 1;
}

// The answer is the button's index, or -1 for an unknown command, in which case info is left
// untouched.
LResult get_info(Bar& bar, std::int32_t command, ToolbarButtonInfo& info)
{
    int i = index_of(bar, command);
    if (i < 0)
        return -1;
    const ToolbarButton& b = bar.buttons[std::size_t(i)];
    info.command = b.command;
    info.image = b.image;
    info.state = b.state;
    info.style = b.style;
    info.menu = b.menu;
    info.text = b.text;
    return i;
}

// Sets or clears a state bit of the button with the command.
LResult change_state(Bar& bar, std::int32_t command, std::uint8_t bit, bool set)
{
    // The answer is 1 when a button has the command, 0 otherwise.
    int i = index_of(bar, command);
    if (i < 0)
        return 0;
    auto& state = bar.buttons[std::size_t(i)].state;
    state = set ? state | bit : state & ~bit;
    return 1;
}

// Converts to 1 or 0; an unknown command answers 0.
LResult state_of(Bar& bar, std::int32_t command, std::uint8_t bit)
{
    int i = index_of(bar, command);
    return i >= 0 && (bar.buttons[std::size_t(i)].state & bit);
}

// Toolbar messages; nullopt for the others.
std::optional<LResult> toolbar_message(Bar& bar, MessageId id, WParam wp, LParam lp)
{
    // Messages that name a button by command read wp this way; the index-based ones use wp
    // directly.
    auto command = std::int32_t(wp);
    // The on/off argument is the low word of lp.
    bool on = (lp & 0xFFFF) != 0;
    switch (id) {
    case tb::button_count:
        return LResult(bar.buttons.size());
    case tb::insert_button: {
        if (!lp)
            return 0;
        // An index past the end appends: wp 99 on a bar of 3 buttons inserts at position 3.
        auto at = std::min(std::size_t(wp), bar.buttons.size());
        bar.buttons.insert(bar.buttons.begin() + std::ptrdiff_t(at), *toolbar_button_of(lp));
        return 1;
    }
    case tb::delete_button:
        if (wp >= bar.buttons.size())
            return 0;
        drop_menu(bar.buttons[wp]);
        bar.buttons.erase(bar.buttons.begin() + std::ptrdiff_t(wp));
        if (bar.pressed == int(wp))
            bar.pressed = -1;
        return 1;
    case tb::get_button:
        if (wp >= bar.buttons.size() || !lp)
            return 0;
        *toolbar_button_out(lp) = bar.buttons[wp];
        return 1;
    case tb::command_to_index:
        return index_of(bar, command);
    case tb::get_item_rect: {
        if (wp >= bar.buttons.size() || !lp)
            return 0;
        Rect r = layout(bar)[wp];
        *toolbar_rect_of(lp) = r;
        // The rectangle is written even when empty, as it is for a hidden button or one beyond the
        // soft keys; the answer is then 0.
        return r.empty() ? 0 : 1;
    }
    case tb::set_button_info:
        if (!lp)
            return 0;
        return set_info(bar, command, *toolbar_info_of(lp));
    case tb::get_button_info:
        if (!lp)
            return -1;
        return get_info(bar, command, *toolbar_info_of(lp));
    case tb::enable_button:
        return change_state(bar, command, tbstate::enabled, on);
    case tb::check_button:
        return change_state(bar, command, tbstate::checked, on);
    case tb::hide_button:
        return change_state(bar, command, tbstate::hidden, on);
    case tb::is_button_enabled:
        return state_of(bar, command, tbstate::enabled);
    case tb::is_button_checked:
        return state_of(bar, command, tbstate::checked);
    case override_key: {
        // The low word of lp is the mask, and the high word holds the values. For example, flags
        // 0b01 with mask 0b11 and value 0b10 become 0b10. A key whose flags drop to 0 stays in the
        // map, but menu_bar_key skips it.
        std::uint32_t mask = std::uint32_t(lp) & 0xFFFF, value = (std::uint32_t(lp) >> 16) & 0xFFFF;
        bar.overrides[std::uint32_t(wp)] = (bar.overrides[std::uint32_t(wp)] & ~mask) | (value & mask);
        return 1;
    }
    default:
        return std::nullopt;
    }
}

LResult bar_procedure(Window w, MessageId id, WParam wp, LParam lp)
{
    // Messages sent before create_menu_bar stores the record, or after msg::destroy erases it, get
    // the default handling.
    Bar* bar = find_bar(w);
    if (!bar)
        return default_window_procedure(w, id, wp, lp);
    if (auto result = toolbar_message(*bar, id, wp, lp)) {
        // Queries leave the bar as it is. Every other toolbar message repaints the bar, even one
        // that failed.
        if (id != tb::button_count && id != tb::get_button && id != tb::get_button_info
            && id != tb::command_to_index && id != tb::get_item_rect)
            invalidate_rect(w, std::nullopt, false);
        return *result;
    }
    switch (id) {
    case msg::paint:
        paint_bar(w, *bar);
        return 0;
    case msg::erase_background:
        return 1;
    case msg::left_button_down:
    // A double click acts as a press, so a quick second tap on a button still works.
    case msg::left_button_double_click:
        press(w, *bar, point_of(lp));
        return 0;
    case msg::mouse_move:
        // The bar repaints only when the pen crosses the pressed button's edge.
        if (bar->pressed >= 0) {
            bool inside = button_at(*bar, point_of(lp)) == bar->pressed;
            if (inside != bar->pressed_inside) {
                bar->pressed_inside = inside;
                invalidate_rect(w, std::nullopt, false);
            }
        }
        return 0;
    case msg::left_button_up:
        release(w, *bar, point_of(lp));
        return 0;
    case soft_key_pressed:
        press_soft_key(w, *bar, std::size_t(wp));
        return 0;
    case msg::capture_changed:
        // A lost capture drops the press without a command.
        if (bar->pressed >= 0) {
            bar->pressed = -1;
            invalidate_rect(w, std::nullopt, false);
        }
        return 0;
    case msg::destroy:
        // The bar's menus are destroyed with it. Once the record is erased, any later message gets
        // the default handling.
        for (auto& b : bar->buttons)
            drop_menu(b);
        bars().erase(w);
        return 0;
    default:
        return default_window_procedure(w, id, wp, lp);
    }
}

// Shows or hides one bar after its window's place in front.
void follow_foreground(Window w, Bar& bar, Window active, bool bars)
{
    // A bar is wanted while bars are shown, its owner still exists and the owner's top-level
    // window is active.
    bool wanted = bars && is_window(bar.owner) && top_level_ancestor(bar.owner) == active;
    bool visible = window_style(w) & ws::visible;
    if (visible && !wanted) {
        bar.shell_hidden = true;
        show_window(w, sw::hide);
    } else if (!visible && wanted && bar.shell_hidden) {
        bar.shell_hidden = false;
        show_window(w, sw::show_na);
        bring_window_to_top(w);
    } else if (visible && wanted)
        bring_window_to_top(w);
}

}

namespace detail {

void foreground_changed()
{
    Window active = active_window();
    bool bars_on = platform::bars_shown();
    std::vector<Window> all;
    // The keys are copied and each bar is looked up again, so a bar erased while another is shown
    // or hidden is skipped rather than reached through a stale iterator.
    for (auto& [w, bar] : bars())
        all.push_back(w);
    for (Window w : all) {
        if (Bar* bar = find_bar(w))
            follow_foreground(w, *bar, active, bars_on);
    }
}

// Answers true when the key is taken by a bar, and the key then goes no further.
bool menu_bar_key(std::uint32_t key, bool down, std::uint32_t modifiers, bool repeat)
{
    // An open menu takes every key, the Back key closing it.
    if (menu_is_tracked())
        return false;
    Window active = active_window();
    // The first visible bar of the active window takes a soft key: its press, repeats and release.
    // Only the first press posts soft_key_pressed. With no such bar the key is not taken.
    if (has_soft_keys() && (key == vk::soft_1 || key == vk::soft_2)) {
        for (auto& [w, bar] : bars()) {
            if (top_level_ancestor(bar.owner) != active || !(window_style(w) & ws::visible))
                continue;
            // The press acts; its repeats and its release only hold and end the key.
            if (down && !repeat)
                post_message(w, soft_key_pressed, key == vk::soft_1 ? 0 : 1);
            return true;
        }
        return false;
    }
    // So does an open drop-down: a window of its own, in front of the active
    // one, that holds the keyboard focus (Back closes it).
    if (const Window focus = focus_window(); focus != no_window && top_level_ancestor(focus) != active)
        return false;
    // A bar of the active window with non-zero flags for the key takes it. With shmbof::notify,
    // the owner also gets msg::hot_key: the key in wparam, and in lparam the modifiers, plus
    // mod::key_up on a release, with the key in the high word.
    for (auto& [w, bar] : bars()) {
        auto it = bar.overrides.find(key);
        if (it == bar.overrides.end() || !it->second || top_level_ancestor(bar.owner) != active
            || !(window_style(w) & ws::visible))
            continue;
        if (it->second & shmbof::notify) {
            std::uint32_t mods = modifiers | (down ? 0 : mod::key_up);
            post_message(bar.owner, msg::hot_key, key, LParam(mods | key << 16));
        }
        return true;
    }
    return false;
}

}

bool create_menu_bar(MenuBarInfo& info)
{
    // Cleared first, so every failure leaves info.bar as no_window.
    info.bar = no_window;
    const Resources& resources = info.resources ? *info.resources : program_resources();
    const MenuBarTemplate* shape = resources.menu_bar(info.template_id);
    if (!shape || !is_window(info.parent))
        return false;
    // The static runs its initializer only on the first call; the `|| true` makes it true even
    // when registration fails.
    static bool registered = register_window_class({ bar_class, bar_procedure, false, 0 }) || true;
    (void)registered;
    Rect area = bottom_bar_rect();
    WindowParams params;
    params.class_name = bar_class;
    // A child style without a parent: a top-level window that never takes the activation.
    params.style = ws::child;
    params.x = area.left;
    params.y = area.top;
    params.width = area.width();
    params.height = area.height();
    Window w = create_window(params);
    if (w == no_window)
        return false;
    Bar bar { info.parent };
    for (auto& t : shape->buttons) {
        ToolbarButton b { t.image, t.command, t.state, t.style, no_menu, t.text };
        if (t.string_id != 0)
            b.text = resources.string(t.string_id).value_or(u"");
        // For each button with a sub-menu, the whole template is loaded again and only the
        // sub-menu at that position is taken out. It is removed first, so destroying the rest
        // leaves it to the button.
        if (t.sub_menu != MenuBarTemplateButton::no_sub_menu && shape->menu_id != 0) {
            Menu whole = load_menu(resources, shape->menu_id);
            b.menu = sub_menu(whole, t.sub_menu);
            if (b.menu != no_menu)
                remove_menu(whole, std::uint32_t(t.sub_menu), mf::by_position);
            destroy_menu(whole);
        }
        bar.buttons.push_back(std::move(b));
    }
    // Marked as hidden by this code, so follow_foreground shows the new bar if its owner is
    // already in front.
    bar.shell_hidden = true;
    Bar& stored = bars().insert_or_assign(w, std::move(bar)).first->second;
    follow_foreground(w, stored, active_window(), platform::bars_shown());
    info.bar = w;
    return true;
}

int toolbar_button_count(Window bar)
{
    // Each wrapper checks for a bar first, so any other window answers 0, false or nullopt without
    // a message being sent.
    return find_bar(bar) ? int(send_message(bar, tb::button_count)) : 0;
}

bool toolbar_insert_button(Window bar, int index, const ToolbarButton& button)
{
    // A negative index is refused here; as a WParam it would turn into a huge value that
    // insert_button clamps to the end.
    return find_bar(bar) && index >= 0
        && send_message(bar, tb::insert_button, WParam(index), toolbar_button_param(button));
}

bool toolbar_delete_button(Window bar, int index)
{
    return find_bar(bar) && index >= 0 && send_message(bar, tb::delete_button, WParam(index));
}

std::optional<ToolbarButton> toolbar_button(Window bar, int index)
{
    ToolbarButton b;
    if (!find_bar(bar) || index < 0
        || !send_message(bar, tb::get_button, WParam(index), toolbar_button_out_param(b)))
        return std::nullopt;
    return b;
}

std::optional<Rect> toolbar_item_rect(Window bar, int index)
{
    Rect r;
    if (!find_bar(bar) || index < 0
        || !send_message(bar, tb::get_item_rect, WParam(index), toolbar_rect_param(r)))
        return std::nullopt;
    // The bar answers in its own client coordinates, and this converts them to screen coordinates.
    return r.offset(window_rect(bar).top_left());
}

bool toolbar_set_button_info(Window bar, std::int32_t command, ToolbarButtonInfo info)
{
    return find_bar(bar) && send_message(bar, tb::set_button_info, WParam(command), toolbar_info_param(info));
}

bool toolbar_enable_button(Window bar, std::int32_t command, bool enable)
{
    return find_bar(bar) && send_message(bar, tb::enable_button, WParam(command), enable ? 1 : 0);
}

bool toolbar_check_button(Window bar, std::int32_t command, bool check)
{
    return find_bar(bar) && send_message(bar, tb::check_button, WParam(command), check ? 1 : 0);
}

// Cuts the picture strip into cells of width by height, left to right, taking fewer than count
// when the strip is narrower. A strip 100 wide with width 16 and count 8 gives min(8, 6) = 6
// images. The answer is the index of the first new image, for ToolbarButton::image, or -1.
int menu_bar_add_bitmap(
    Window w, const Resources& resources, std::uint32_t picture_id, int count, int width, int height)
{
    Bar* bar = find_bar(w);
    auto bytes = resources.picture(picture_id);
    if (!bar || !bytes || count < 1 || width < 1 || height < 1)
        return -1;
    PictureResult decoded = decode_picture(*bytes);
    if (!decoded.picture)
        return -1;
    const Bitmap& strip = *decoded.picture->bitmap;
    int available = std::min(count, strip.width() / width);
    if (available < 1 || strip.height() < height)
        return -1;
    int base = int(bar->images.size());
    for (int i = 0; i < available; ++i) {
        bar->images.push_back(
            Icon::from_bitmap(strip, Rect::from({ i * width, 0 }, { width, height }), 0xFF00FF));
        // A greyed copy is made for each image, kept null where the image is null, so the two
        // lists stay the same length.
        bar->greyed_images.push_back(bar->images.back() ? bar->images.back()->greyed() : nullptr);
    }
    invalidate_rect(w, std::nullopt, false);
    return base;
}

bool menu_bar_override_key(Window bar, std::uint32_t key, std::uint32_t mask, std::uint32_t value)
{
    // The mask goes in lp's low word and the value in its high word; bits above 16 in either are
    // dropped.
    return find_bar(bar)
        && send_message(bar, override_key, key, LParam((mask & 0xFFFF) | (value & 0xFFFF) << 16));
}

}
