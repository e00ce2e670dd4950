#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/ui/detail/MenuStore.h"
#include "platform/ui/detail/MenuTracking.h"
#include "platform/ui/detail/Shell.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/WindowManager.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <utility>

namespace platform {

using detail::MenuItem;
using detail::menus;

namespace {

constexpr char16_t popup_class[] = u"ShellMenuPopup";

// The metrics of one level, at the screen's dpi.
struct Metrics {
    std::int32_t border = 1;
    std::int32_t pad = look::scaled(2);
    std::int32_t item_height = look::scaled(18);
    std::int32_t separator_height = look::scaled(7);
    std::int32_t check_column = look::scaled(18);
    std::int32_t arrow_column = look::scaled(14);
    std::int32_t end_margin = look::scaled(6); // right of the text where no row has an arrow
    std::int32_t shortcut_gap = look::scaled(16);
    std::int32_t min_width = look::scaled(60);
    std::int32_t scroll_arrow = look::scaled(12);
};

// A menu taller than its room scrolls: by a row at a press on one of its
// arrows, again and again while the pen stays there, and by three a notch of
// the wheel, as the lists do.
constexpr std::uintptr_t scroll_timer = 1;
constexpr std::uint32_t scroll_delay_ms = 300;
constexpr std::uint32_t scroll_repeat_ms = 100;
constexpr int wheel_rows = 3;

bool is_arrow(std::uint32_t key)
{
    return key == vk::up || key == vk::down || key == vk::left || key == vk::right;
}

std::pair<std::u16string_view, std::u16string_view> split_shortcut(std::u16string_view text)
{
    auto tab = text.find(u'\t');
    if (tab == std::u16string_view::npos)
        return { text, {} };
    return { text.substr(0, tab), text.substr(tab + 1) };
}

const std::vector<MenuItem>& items_of(Menu m)
{
    static const std::vector<MenuItem> none;
    auto* r = menus().find(m);
    return r ? r->items : none;
}

bool selectable(const MenuItem& i)
{
    return !(i.flags & mf::separator);
}

bool usable(const MenuItem& i)
{
    return selectable(i) && !(i.flags & (mf::grayed | mf::disabled));
}

// Right of the rows' text: the sub-menus' arrows, or a margin where there are
// none, so that a narrow screen keeps that room for the text.
std::int32_t end_column(Menu m)
{
    Metrics metrics;
    auto& items = items_of(m);
    const bool arrows = std::any_of(items.begin(), items.end(), [](const MenuItem& i) { return i.sub_menu != no_menu; });
    return arrows ? metrics.arrow_column : metrics.end_margin;
}

// The width of a row's label, as the rows draw it.
std::int32_t label_width(std::u16string_view label)
{
    Rect measure { 0, 0, 0, 0 };
    DeviceContext dc = DeviceContext::memory();
    dc.select_font(&look::font());
    dc.draw_text(label, measure, dt::calc_rect | dt::single_line);
    return measure.width();
}

// The first item a choice can fall on, or -1.
int first_usable(Menu m)
{
    auto& items = items_of(m);
    auto it = std::find_if(items.begin(), items.end(), usable);
    return it == items.end() ? -1 : int(it - items.begin());
}

// Where menus may show: the screen below the title bar while it shows, and
// above a soft-key bar, whose labels say what the keys do while a menu is open.
Rect menu_area()
{
    Size s = screen_size();
    if (!bars_shown())
        return { 0, 0, s.width, s.height };
    return { 0, title_bar_rect().bottom, s.width, has_soft_keys() ? bottom_bar_rect().top : s.height };
}

// Moves the rectangle (cut to the area's size) inside the area.
Rect keep_inside(Rect r, const Rect& area)
{
    Size size { std::min(r.width(), area.width()), std::min(r.height(), area.height()) };
    Point p { std::clamp(r.left, area.left, area.right - size.width),
        std::clamp(r.top, area.top, area.bottom - size.height) };
    return Rect::from(p, size);
}

// The height of a scrolling menu's view: its last items that fit the room,
// so that it ends with its last row right above the arrow; it shows whole
// rows only, and none is cut while it scrolls.
std::int32_t view_height(const std::vector<Rect>& items, std::int32_t room)
{
    std::int32_t height = items.back().height();
    for (std::size_t first = items.size(); first-- > 0;) {
        const std::int32_t tail = items.back().bottom - items[first].top;
        if (tail > room)
            break;
        height = tail;
    }
    return height;
}

class MenuTracker {
public:
    MenuTracker(Window owner, bool notify_root)
        : m_owner(owner)
        , m_notify_root(notify_root)
    {
    }

    std::uint32_t run(Menu root, std::uint32_t flags, Point anchor);
    void paint(Window);

    void cancel()
    {
        m_done = true;
        // Wakes the loop when it waits.
        if (!m_levels.empty())
            post_message(m_levels.front().window, 0);
    }

private:
    struct Level {
        Menu menu;
        Window window {};
        Rect rect {}; // screen
        std::vector<Rect> items {}; // client, as if nothing were scrolled
        int highlight = -1;
        bool scrolls = false; // taller than its room: arrows at both ends
        int first = 0; // the item at the top of the view
    };

    enum class Part { item, up_arrow, down_arrow };

    struct Hit {
        std::size_t level;
        int item; // -1 for none
        Part part;
    };

    void open(Menu, std::uint32_t flags, Point anchor, std::uint16_t position, bool notify);
    void open_sub_menu(std::size_t level, int item);
    void close_after(std::size_t level);
    void layout(Level&, std::uint32_t flags, Point anchor, std::optional<Rect> beside);
    bool handle(const Message&);
    void on_pen(MessageId, Point screen);
    void on_key(std::uint32_t key);
    void set_highlight(std::size_t level, int item);
    void move_highlight(int step);
    void choose(const MenuItem&);
    // The deepest level under the point and what of it lies there.
    std::optional<Hit> hit(Point screen) const;

    // Scrolling. The view is the band of a level's window that shows items;
    // an item shows when it lies wholly inside it.
    static Rect view(const Level&);
    static Rect item_rect(const Level&, int item); // client, where it shows now
    static bool shown(const Level&, int item);
    static int last_first(const Level&);
    void scroll_to(std::size_t level, int first);
    void keep_in_view(std::size_t level, int item);
    void keep_highlight_in_view(std::size_t level);
    void on_wheel(Point screen, std::int32_t turn);
    void press_arrow(std::size_t level, Part);
    void stop_arrow();
    void on_scroll_timer();
    bool shows_in(Window w) const
    {
        return std::any_of(m_levels.begin(), m_levels.end(), [w](const Level& l) { return l.window == w; });
    }

    Window m_owner;
    bool m_notify_root;
    std::vector<Level> m_levels;
    bool m_done = false;
    std::uint32_t m_chosen = 0;
    bool m_any_chosen = false;
    std::optional<Point> m_sub_menu_press; // screen
    // The arrow the pen holds down: its level and the way it scrolls.
    std::optional<std::pair<std::size_t, int>> m_arrow;
    std::int32_t m_wheel_rest = 0;
};

MenuTracker* g_tracker = nullptr;

LResult popup_procedure(Window w, MessageId id, WParam wp, LParam lp)
{
    if (id == msg::paint && g_tracker) {
        g_tracker->paint(w);
        return 0;
    }
    if (id == msg::erase_background)
        return 1;
    return default_window_procedure(w, id, wp, lp);
}

void register_popup_class()
{
    static bool done = register_window_class({ popup_class, popup_procedure, false, 0 }) || true;
    (void)done;
}

void MenuTracker::layout(Level& level, std::uint32_t flags, Point anchor, std::optional<Rect> beside)
{
    Metrics m;
    std::int32_t text_width = 0, shortcut_width = 0;
    const Font& font = look::font();
    std::int32_t y = m.border + m.pad;
    level.items.clear();
    for (auto& item : items_of(level.menu)) {
        std::int32_t h = (item.flags & mf::separator) ? m.separator_height : m.item_height;
        level.items.push_back({ m.border, y, 0, y + h });
        y += h;
        if (item.flags & mf::separator)
            continue;
        auto [label, shortcut] = split_shortcut(item.text);
        text_width = std::max(text_width, label_width(label));
        if (!shortcut.empty())
            shortcut_width = std::max(shortcut_width, font.width(shortcut));
    }
    std::int32_t width = m.border * 2 + m.check_column + text_width + end_column(level.menu);
    if (shortcut_width > 0)
        width += m.shortcut_gap + shortcut_width;
    width = std::max(width, m.min_width);
    Rect area = menu_area();
    // Never wider than the screen: a row too long for it ends in an ellipsis.
    width = std::min(width, area.width());
    std::int32_t height = y + m.pad + m.border;
    for (auto& r : level.items)
        r.right = width - m.border;
    const std::int32_t ends = 2 * (m.border + m.scroll_arrow);
    const std::int32_t few_rows = ends + 3 * m.item_height;
    // The band it keeps to: the area, unless it must leave its parent's item,
    // or what lies below its point, in view. Taller than its band, it scrolls.
    Rect band = area;
    std::int32_t x = 0;
    enum class Place { at_item, under_item, over_item, at_point } place = Place::at_point;
    if (beside) {
        // Beside the parent: to the right when it fits, else to the left.
        const std::int32_t right = beside->right - 2, left = beside->left - width + 2;
        place = Place::at_item;
        if (right + width <= area.right)
            x = right;
        else if (left >= area.left)
            x = left;
        else {
            // Neither side has room: on the roomier one, under the item or
            // over it, so that the item it belongs to stays in view.
            x = area.right - beside->right >= beside->left - area.left ? right : left;
            const std::int32_t below = area.bottom - beside->bottom, above = beside->top - area.top;
            if (height <= below || (height > above && below >= above && below >= few_rows)) {
                place = Place::under_item;
                band.top = beside->bottom;
            } else if (height <= above || above >= few_rows) {
                place = Place::over_item;
                band.bottom = beside->top;
            }
        }
    } else if ((flags & tpm::bottom_align) && height > area.height()) {
        // Opening upward from its point (a soft key's menu from the bar), it
        // keeps to the room above the point while that holds a few rows, so
        // it does not half cover what lies below.
        const std::int32_t above = std::min(anchor.y, area.bottom) - area.top;
        if (above >= few_rows)
            band.bottom = area.top + above;
    }
    level.scrolls = height > band.height();
    if (level.scrolls)
        height = ends + view_height(level.items, band.height() - ends);
    Point p = anchor;
    switch (place) {
    case Place::at_item:
        p = { x, beside->top - m.border - m.pad };
        break;
    case Place::under_item:
        p = { x, beside->bottom };
        break;
    case Place::over_item:
        p = { x, beside->top - height };
        break;
    case Place::at_point:
        if (flags & tpm::right_align)
            p.x -= width;
        else if (flags & tpm::center_align)
            p.x -= width / 2;
        if (flags & tpm::bottom_align)
            p.y -= height;
        else if (flags & tpm::vcenter_align)
            p.y -= height / 2;
        break;
    }
    level.rect = keep_inside(Rect::from(p, { width, height }), band);
    level.first = 0;
}

void MenuTracker::open(Menu menu, std::uint32_t flags, Point anchor, std::uint16_t position, bool notify)
{
    std::optional<Rect> beside;
    if (!m_levels.empty()) {
        Level& parent = m_levels.back();
        beside = item_rect(parent, parent.highlight).offset(parent.rect.top_left());
    }
    if (notify)
        send_message(m_owner, msg::init_menu_popup, init_menu_popup_wparam(menu), position);
    if (menu_item_count(menu) <= 0)
        return; // an empty menu shows nothing
    Level level { menu };
    layout(level, flags, anchor, beside);
    // A menu opened by a key shows where the next key acts.
    if (m_levels.empty() && detail::last_input_from_keys())
        level.highlight = first_usable(menu);
    WindowParams params;
    params.class_name = popup_class;
    // A child style without a parent: a top-level window that never takes the activation.
    params.style = ws::child | ws::visible;
    params.x = level.rect.left;
    params.y = level.rect.top;
    params.width = level.rect.width();
    params.height = level.rect.height();
    level.window = create_window(params);
    menus().shown.push_back(menu);
    m_levels.push_back(std::move(level));
    keep_in_view(m_levels.size() - 1, m_levels.back().highlight);
}

void MenuTracker::open_sub_menu(std::size_t level, int item)
{
    close_after(level);
    auto& items = items_of(m_levels[level].menu);
    if (item < 0 || std::size_t(item) >= items.size())
        return;
    const MenuItem& i = items[std::size_t(item)];
    if (i.sub_menu == no_menu || !usable(i))
        return;
    open(i.sub_menu, 0, {}, std::uint16_t(item), true);
}

void MenuTracker::close_after(std::size_t level)
{
    if (m_arrow && m_arrow->first > level)
        stop_arrow();
    while (m_levels.size() > level + 1) {
        destroy_window(m_levels.back().window);
        std::erase(menus().shown, m_levels.back().menu);
        m_levels.pop_back();
    }
}

void MenuTracker::set_highlight(std::size_t level, int item)
{
    Level& l = m_levels[level];
    if (l.highlight == item)
        return;
    for (int changed : { l.highlight, item }) {
        if (changed >= 0 && std::size_t(changed) < l.items.size())
            invalidate_rect(l.window, item_rect(l, changed), false);
    }
    l.highlight = item;
}

std::optional<MenuTracker::Hit> MenuTracker::hit(Point p) const
{
    for (std::size_t i = m_levels.size(); i-- > 0;) {
        const Level& l = m_levels[i];
        if (!l.rect.contains(p))
            continue;
        Point c = p - l.rect.top_left();
        const Rect band = view(l);
        if (l.scrolls && c.y < band.top)
            return Hit { i, -1, Part::up_arrow };
        if (l.scrolls && c.y >= band.bottom)
            return Hit { i, -1, Part::down_arrow };
        for (std::size_t k = 0; k < l.items.size(); ++k) {
            if (shown(l, int(k)) && item_rect(l, int(k)).contains(c))
                return Hit { i, int(k), Part::item };
        }
        return Hit { i, -1, Part::item };
    }
    return std::nullopt;
}

Rect MenuTracker::view(const Level& l)
{
    const Rect all { 0, 0, l.rect.width(), l.rect.height() };
    if (!l.scrolls)
        return all;
    Metrics m;
    return { all.left, all.top + m.border + m.scroll_arrow, all.right,
        all.bottom - m.border - m.scroll_arrow };
}

Rect MenuTracker::item_rect(const Level& l, int item)
{
    const Rect r = l.items[std::size_t(item)];
    if (!l.scrolls || l.items.empty())
        return r;
    return r.offset({ 0, view(l).top - l.items[std::size_t(l.first)].top });
}

bool MenuTracker::shown(const Level& l, int item)
{
    const Rect r = item_rect(l, item);
    const Rect band = view(l);
    return r.top >= band.top && r.bottom <= band.bottom;
}

int MenuTracker::last_first(const Level& l)
{
    if (!l.scrolls || l.items.empty())
        return 0;
    const std::int32_t room = view(l).height();
    int first = int(l.items.size()) - 1;
    while (first > 0 && l.items.back().bottom - l.items[std::size_t(first - 1)].top <= room)
        --first;
    return first;
}

void MenuTracker::scroll_to(std::size_t level, int first)
{
    Level& l = m_levels[level];
    first = std::clamp(first, 0, last_first(l));
    if (first == l.first)
        return;
    // What opened beside an item would no longer lie beside it.
    close_after(level);
    l.first = first;
    invalidate_rect(l.window, std::nullopt, false);
}

void MenuTracker::keep_in_view(std::size_t level, int item)
{
    Level& l = m_levels[level];
    if (!l.scrolls || item < 0 || std::size_t(item) >= l.items.size() || shown(l, item))
        return;
    if (item < l.first) {
        scroll_to(level, item);
        return;
    }
    const std::int32_t room = view(l).height();
    int first = item;
    while (first > 0 && l.items[std::size_t(item)].bottom - l.items[std::size_t(first - 1)].top <= room)
        --first;
    scroll_to(level, first);
}

// After a scroll the highlight moves to the nearest item still shown.
void MenuTracker::keep_highlight_in_view(std::size_t level)
{
    Level& l = m_levels[level];
    if (l.highlight < 0 || shown(l, l.highlight))
        return;
    auto& items = items_of(l.menu);
    const int step = l.highlight < l.first ? 1 : -1;
    for (int k = l.highlight; k >= 0 && std::size_t(k) < items.size(); k += step) {
        if (shown(l, k) && selectable(items[std::size_t(k)])) {
            set_highlight(level, k);
            return;
        }
    }
    set_highlight(level, -1);
}

void MenuTracker::on_wheel(Point p, std::int32_t turn)
{
    auto found = hit(p);
    const std::size_t level = found ? found->level : m_levels.size() - 1;
    if (!m_levels[level].scrolls)
        return;
    // A touchpad turns by parts of a notch: they add up.
    m_wheel_rest += turn;
    const std::int32_t notches = m_wheel_rest / wheel_delta;
    m_wheel_rest -= notches * wheel_delta;
    if (notches == 0)
        return;
    scroll_to(level, m_levels[level].first - notches * wheel_rows);
    keep_highlight_in_view(level);
}

void MenuTracker::press_arrow(std::size_t level, Part part)
{
    const int step = part == Part::up_arrow ? -1 : 1;
    if (m_arrow && *m_arrow == std::pair(level, step))
        return;
    stop_arrow();
    m_arrow = std::pair(level, step);
    scroll_to(level, m_levels[level].first + step);
    keep_highlight_in_view(level);
    set_timer(m_levels[level].window, scroll_timer, scroll_delay_ms);
}

void MenuTracker::stop_arrow()
{
    if (!m_arrow)
        return;
    if (m_arrow->first < m_levels.size())
        kill_timer(m_levels[m_arrow->first].window, scroll_timer);
    m_arrow.reset();
}

void MenuTracker::on_scroll_timer()
{
    if (!m_arrow || m_arrow->first >= m_levels.size())
        return;
    const auto [level, step] = *m_arrow;
    scroll_to(level, m_levels[level].first + step);
    keep_highlight_in_view(level);
    set_timer(m_levels[level].window, scroll_timer, scroll_repeat_ms);
}

void MenuTracker::choose(const MenuItem& item)
{
    m_chosen = item.command;
    m_any_chosen = true;
    m_done = true;
}

void MenuTracker::on_pen(MessageId id, Point p)
{
    auto found = hit(p);
    const bool on_arrow = found && found->part != Part::item;
    if (id == msg::left_button_up || !on_arrow)
        stop_arrow();
    if (!found) {
        if (id == msg::left_button_down || id == msg::left_button_double_click)
            cancel(); // a tap outside dismisses the menu
        return;
    }
    if (on_arrow) {
        if (id != msg::mouse_move)
            m_sub_menu_press.reset();
        if (id != msg::left_button_up)
            press_arrow(found->level, found->part);
        return;
    }
    const std::size_t level = found->level;
    const int item = found->item;
    auto& items = items_of(m_levels[level].menu);
    bool on_item = item >= 0 && std::size_t(item) < items.size() && selectable(items[std::size_t(item)]);
    if (id == msg::left_button_up) {
        // The release of the press that opened a sub-menu is no choice of
        // what now lies under it.
        const auto opened_at = std::exchange(m_sub_menu_press, std::nullopt);
        if (opened_at && std::abs(p.x - opened_at->x) <= hold_distance && std::abs(p.y - opened_at->y) <= hold_distance)
            return;
        if (on_item && usable(items[std::size_t(item)]) && items[std::size_t(item)].sub_menu == no_menu)
            choose(items[std::size_t(item)]);
        return;
    }
    if (id != msg::mouse_move)
        m_sub_menu_press.reset();
    if (!on_item)
        return;
    bool opened = m_levels.size() > level + 1 && m_levels[level].highlight == item;
    close_after(opened ? level + 1 : level);
    set_highlight(level, item);
    if (!opened && items[std::size_t(item)].sub_menu != no_menu) {
        open_sub_menu(level, item);
        if (id != msg::mouse_move && m_levels.size() > level + 1)
            m_sub_menu_press = p;
    }
}

void MenuTracker::move_highlight(int step)
{
    std::size_t level = m_levels.size() - 1;
    auto& items = items_of(m_levels[level].menu);
    int count = int(items.size());
    if (count == 0)
        return;
    int at = m_levels[level].highlight;
    if (at < 0)
        at = step > 0 ? -1 : count;
    // Keys pass what cannot be chosen: a greyed row would take a Return that does nothing.
    for (int tries = 0; tries < count; ++tries) {
        at = ((at + step) % count + count) % count;
        if (usable(items[std::size_t(at)])) {
            set_highlight(level, at);
            return;
        }
    }
}

void MenuTracker::on_key(std::uint32_t key)
{
    std::size_t level = m_levels.size() - 1;
    int at = m_levels[level].highlight;
    auto& items = items_of(m_levels[level].menu);
    const MenuItem* current = at >= 0 && std::size_t(at) < items.size() ? &items[std::size_t(at)] : nullptr;
    switch (key) {
    case vk::up:
        move_highlight(-1);
        keep_in_view(level, m_levels[level].highlight);
        break;
    case vk::down:
        move_highlight(1);
        keep_in_view(level, m_levels[level].highlight);
        break;
    case vk::right:
    case vk::enter:
        if (current && current->sub_menu != no_menu) {
            open_sub_menu(level, at);
            if (m_levels.size() > level + 1) {
                set_highlight(level + 1, first_usable(m_levels[level + 1].menu));
                keep_in_view(level + 1, m_levels[level + 1].highlight);
            }
        } else if (key == vk::enter && current && usable(*current))
            choose(*current);
        break;
    case vk::left:
    case vk::escape:
        if (level > 0)
            close_after(level - 1);
        else if (key == vk::escape)
            cancel();
        break;
    default:
        break;
    }
}

bool MenuTracker::handle(const Message& m)
{
    switch (m.message) {
    case msg::key_down:
    case msg::sys_key_down:
        // A held arrow moves on; a held Enter (the one that opened the menu,
        // perhaps) chooses nothing, nor does a held Escape close more.
        if (!is_key_repeat(m.lparam) || is_arrow(std::uint32_t(m.wparam)))
            on_key(std::uint32_t(m.wparam));
        return true;
    case msg::key_up:
    case msg::sys_key_up:
    case msg::character:
    case msg::ime_composition:
        return true; // the menu has the keyboard while it shows
    case msg::left_button_down:
    case msg::left_button_double_click:
    case msg::mouse_move:
    case msg::left_button_up:
        on_pen(m.message, client_to_screen(m.window, point_of(m.lparam)));
        return true;
    case msg::mouse_wheel:
        on_wheel(point_of(m.lparam), wheel_turn_of(m.wparam));
        return true;
    case msg::timer:
        if (m.wparam != scroll_timer || !shows_in(m.window))
            return false;
        on_scroll_timer();
        return true;
    default:
        return false;
    }
}

void MenuTracker::paint(Window w)
{
    PaintScope scope(w);
    auto level
        = std::find_if(m_levels.begin(), m_levels.end(), [&](const Level& l) { return l.window == w; });
    if (level == m_levels.end())
        return;
    Metrics m;
    DeviceContext& dc = scope.dc();
    Rect all = client_rect(w);
    dc.fill_rect(all, look::window);
    look::frame_rect(dc, all, look::frame);
    if (level->scrolls) {
        const Rect band = view(*level);
        const Rect up { band.left, m.border, band.right, band.top };
        const Rect down { band.left, band.bottom, band.right, all.bottom - m.border };
        look::arrow(dc, up, look::Arrow::up, level->first > 0 ? look::text : look::grey_text);
        look::arrow(
            dc, down, look::Arrow::down, level->first < last_first(*level) ? look::text : look::grey_text);
        dc.intersect_clip(band);
    }
    auto& items = items_of(level->menu);
    const std::int32_t end = end_column(level->menu);
    for (std::size_t i = 0; i < level->items.size() && i < items.size(); ++i) {
        const MenuItem& item = items[i];
        Rect r = item_rect(*level, int(i));
        if (!shown(*level, int(i)) || r.intersect(dc.clip_box()).empty())
            continue;
        if (item.flags & mf::separator) {
            std::int32_t y = r.top + r.height() / 2;
            dc.fill_rect({ r.left + m.pad, y, r.right - m.pad, y + 1 }, look::grey_text);
            continue;
        }
        bool lit = int(i) == level->highlight;
        bool grey = item.flags & (mf::grayed | mf::disabled);
        if (lit)
            dc.fill_rect(r, look::highlight);
        ColorRef color = grey ? look::grey_text : lit ? look::highlight_text : look::text;
        look::prepare_text(dc, color);
        if (item.flags & mf::checked)
            look::check_mark(dc, { r.left, r.top, r.left + m.check_column, r.bottom }, color);
        auto [label, shortcut] = split_shortcut(item.text);
        Rect text { r.left + m.check_column, r.top, r.right - end, r.bottom };
        dc.draw_text(shortcut, text, dt::right | dt::vcenter | dt::single_line | dt::no_prefix);
        // A label cut short stops before the shortcut.
        if (!shortcut.empty())
            text.right = std::max(text.left, text.right - look::font().width(shortcut) - m.shortcut_gap);
        dc.draw_text(label, text, dt::left | dt::vcenter | dt::single_line | dt::end_ellipsis);
        if (item.sub_menu != no_menu)
            look::arrow(
                dc, { r.right - m.arrow_column, r.top, r.right, r.bottom }, look::Arrow::right, color);
    }
    dc.select_font(nullptr);
}

std::uint32_t MenuTracker::run(Menu root, std::uint32_t flags, Point anchor)
{
    register_popup_class();
    open(root, flags, anchor, 0, m_notify_root);
    if (m_levels.empty())
        return 0;
    Window root_window = m_levels.front().window;
    set_capture(root_window);
    while (!m_done) {
        Message m;
        if (!get_message(m)) {
            post_quit_message(int(m.wparam));
            break;
        }
        if (!handle(m)) {
            translate_message(m);
            dispatch_message(m);
        }
        if (capture_window() != root_window || !is_window(m_owner))
            break;
    }
    stop_arrow();
    close_after(0);
    destroy_window(root_window);
    std::erase(menus().shown, root);
    m_levels.clear();
    if (!m_any_chosen)
        return 0;
    if (flags & tpm::return_command)
        return m_chosen;
    post_message(m_owner, msg::command, m_chosen, 0);
    return 1;
}

}

namespace detail {

std::uint32_t track_menu(Menu menu, std::uint32_t flags, Point screen, Window owner, bool notify_root)
{
    if (g_tracker || !is_menu(menu) || !is_window(owner))
        return 0;
    MenuTracker tracker(owner, notify_root);
    g_tracker = &tracker;
    std::uint32_t result = tracker.run(menu, flags, screen);
    g_tracker = nullptr;
    return result;
}

bool menu_is_tracked()
{
    return g_tracker != nullptr;
}

}

std::int32_t menu_item_width(Menu menu, int position)
{
    const auto& items = items_of(menu);
    if (position < 0 || std::size_t(position) >= items.size() || !selectable(items[std::size_t(position)]))
        return -1;
    Metrics m;
    auto [label, shortcut] = split_shortcut(items[std::size_t(position)].text);
    std::int32_t width = m.border * 2 + m.check_column + label_width(label) + end_column(menu);
    if (!shortcut.empty())
        width += m.shortcut_gap + look::font().width(shortcut);
    return width;
}

std::uint32_t track_popup_menu(Menu menu, std::uint32_t flags, Point screen, Window owner)
{
    return detail::track_menu(menu, flags, screen, owner, true);
}

void end_menu()
{
    if (g_tracker)
        g_tracker->cancel();
}

}
