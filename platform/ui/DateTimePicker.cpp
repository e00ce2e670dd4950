/*
 * Runs the date and time picker window class. Each picker window keeps a Picker in a map keyed by
 * its handle; the Picker is made on the first message other than destroy and erased on destroy.
 * The procedure turns clicks and keys into field selection, digit entry and stepping. Every value
 * the user makes goes through change_to, which checks it, repaints and notifies the parent, while
 * the set-time message changes the value without notifying. Date pickers own a drop-down calendar:
 * drop_down shows it and gives it the mouse capture, and drop_down_closed hides it and applies the
 * chosen day, if any. Text, part spans and part rectangles all come from the same fixed layouts,
 * so painting and hit-testing agree.
 */
#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ShellLook.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/detail/DateControls.h"

#include <map>

namespace platform {

using namespace detail;

namespace {

struct Picker {
    SystemTime value;
    int field = 0; // 0..2: year, month, day or hour, minute, second
    Window calendar {};
    bool dropped = false;
    // Digits typed into the field so far (none: the value shows).
    int typed = 0;
    // How many digits have been typed, kept apart from typed so that a typed "0" or "05" shows its
    // leading zeros and is told apart from nothing typed.
    int typed_digits = 0;
};

std::map<Window, Picker>& pickers()
{
    // Allocated once and never deleted, so the map is never destroyed at program exit.
    static auto* all = new std::map<Window, Picker>;
    return *all;
}

Picker* find_picker(Window w)
{
    auto it = pickers().find(w);
    return it == pickers().end() ? nullptr : &it->second;
}

bool is_time(Window w)
{
    return (window_style(w) & dts::time_format) == dts::time_format;
}

Picker& picker_state(Window w)
{
    // Only the first call for a window makes its state. The value starts at the checked local
    // time, or a zero SystemTime when that fails, with milliseconds dropped as set_system_time
    // also does.
    auto [it, made] = pickers().try_emplace(w);
    if (made) {
        it->second.value = checked_date(local_time()).value_or(SystemTime {});
        it->second.value.milliseconds = 0;
        if (!is_time(w))
            it->second.calendar = create_drop_down_calendar(w);
    }
    return it->second;
}

std::u16string text_of(Window w, const SystemTime& t)
{
    if (is_time(w))
        return two_digits(t.hour) + u":" + two_digits(t.minute) + u":" + two_digits(t.second);
    // The year is split into two pairs so it always shows four digits: 2024 gives "20" + "24", and
    // year 5 gives "0005".
    return two_digits(t.year / 100) + two_digits(t.year % 100) + u"-" + two_digits(t.month) + u"-"
        + two_digits(t.day);
}

// Where each part of the text starts and ends, in characters.
std::array<std::pair<std::size_t, std::size_t>, 3> parts(Window w)
{
    // These spans must match text_of: "HH:MM:SS" has its parts at 0-2, 3-5 and 6-8, and
    // "YYYY-MM-DD" at 0-4, 5-7 and 8-10.
    if (is_time(w))
        return { { { 0, 2 }, { 3, 5 }, { 6, 8 } } };
    return { { { 0, 4 }, { 5, 7 }, { 8, 10 } } };
}

// The text shown: the value, with the digits being typed in their field.
std::u16string text_of(Window w, const Picker& p)
{
    std::u16string text = text_of(w, p.value);
    if (p.typed_digits == 0)
        return text;
    auto [begin, end] = parts(w)[std::size_t(p.field)];
    std::u16string digits;
    // Digits are peeled off typed from the lowest and inserted at the front, typed_digits times,
    // so typed 5 with two digits gives "05".
    for (int value = p.typed, i = 0; i < p.typed_digits; ++i, value /= 10)
        digits.insert(digits.begin(), char16_t(u'0' + value % 10));
    // Pads on the left with spaces to the field's width, so "20" typed into the year shows as "
    // 20".
    digits.insert(0, end - begin - std::min(digits.size(), end - begin), u' ');
    return text.replace(begin, end - begin, digits);
}

struct Layout {
    Rect text;
    Rect button;
};

Layout layout(Window w)
{
    Rect all = client_rect(w);
    std::int32_t border = (window_style(w) & ws::border) ? 1 : 0;
    // The button is 16 scaled pixels wide, but never more than half the client width.
    std::int32_t button = std::min(look::scaled(16), all.width() / 2);
    return { { all.left + border + look::scaled(3), all.top + border, all.right - border - button,
                 all.bottom - border },
        { all.right - border - button, all.top + border, all.right - border, all.bottom - border } };
}

// The parts' rectangles in the client area.
std::array<Rect, 3> part_rects(Window w, const Picker& p)
{
    const Font& font = look::font();
    std::u16string text = text_of(w, p);
    Rect area = layout(w).text;
    std::array<Rect, 3> rects;
    auto spans = parts(w);
    for (std::size_t i = 0; i < 3; ++i) {
        // Each part's edges are the widths of the text up to its start and end, which works for a
        // proportional font. The text includes any typed digits, so the rectangles follow what is
        // shown.
        std::int32_t left = area.left + font.width(std::u16string_view(text).substr(0, spans[i].first));
        std::int32_t right = area.left + font.width(std::u16string_view(text).substr(0, spans[i].second));
        rects[i] = { left, area.top + 2, right + 1, area.bottom - 2 };
    }
    return rects;
}

void send_change(Window w, const Picker& p)
{
    // The notification always carries the valid flag and the new value.
    DateTimeChange change { { w, 0, dtn::datetime_change }, std::uint32_t(gdt::valid), p.value };
    notify(window_parent(w), change.header, LParam(&change));
}

// A value the user made: shown and told.
void change_to(Window w, Picker& p, SystemTime value)
{
    auto checked = checked_date(value);
    // An invalid value is ignored, and an unchanged one does nothing, so the parent hears only of
    // real changes.
    if (!checked || *checked == p.value)
        return;
    p.value = *checked;
    invalidate_rect(w, std::nullopt, false);
    send_change(w, p);
}

int wrap(int value, int low, int high)
{
    int span = high - low + 1;
    // Inclusive wrap that also handles negative offsets: month 1 stepped by -1 gives (0 % 12 + 12)
    // % 12 = 0... more exactly (-1 % 12 + 12) % 12 = 11, so 1 + 11 = 12.
    return low + ((value - low) % span + span) % span;
}

void step(Window w, Picker& p, int delta)
{
    SystemTime t = p.value;
    if (is_time(w)) {
        std::uint16_t* fields[] = { &t.hour, &t.minute, &t.second };
        // Hours wrap within 0..23, and minutes and seconds within 0..59.
        int high = p.field == 0 ? 23 : 59;
        *fields[p.field] = std::uint16_t(wrap(*fields[p.field] + delta, 0, high));
    } else if (p.field == 0)
        t.year = std::uint16_t(std::clamp(t.year + delta, first_year, last_year));
    else if (p.field == 1)
        t.month = std::uint16_t(wrap(t.month + delta, 1, 12));
    else
        t.day = std::uint16_t(wrap(t.day + delta, 1, days_in_month(t.year, t.month)));
    // A year or month step can leave the day past the month's end, so it is cut back: 31 January
    // stepped to February becomes 28 or 29 February.
    t.day = std::uint16_t(std::min<int>(t.day, days_in_month(t.year, t.month)));
    change_to(w, p, t);
}

// The range of the field, for the value as it stands.
std::pair<int, int> field_range(Window w, const Picker& p)
{
    if (is_time(w))
        return { 0, p.field == 0 ? 23 : 59 };
    if (p.field == 0)
        return { first_year, last_year };
    if (p.field == 1)
        return { 1, 12 };
    // The day's upper bound depends on the year and month currently held.
    return { 1, days_in_month(p.value.year, p.value.month) };
}

void set_field(Window w, Picker& p, int value)
{
    SystemTime t = p.value;
    // Date fields by default, swapped for the time fields below. The value is not range-checked
    // here; change_to's check rejects what cannot be held.
    std::uint16_t* fields[] = { &t.year, &t.month, &t.day };
    if (is_time(w)) {
        fields[0] = &t.hour;
        fields[1] = &t.minute;
        fields[2] = &t.second;
    }
    *fields[p.field] = std::uint16_t(value);
    // As in step, the day is cut back to the length of the month that now stands.
    t.day = std::uint16_t(std::min<int>(t.day, days_in_month(t.year, t.month)));
    change_to(w, p, t);
}

void select_field(Window w, Picker& p, int field)
{
    p.field = std::clamp(field, 0, 2);
    // Any partly typed digits are discarded whenever the field is chosen again.
    p.typed = p.typed_digits = 0;
    invalidate_rect(w, std::nullopt, false);
}

// Digits typed into a field replace its value: a year takes four, the other
// fields two, or one when no second could follow it; a value the field cannot
// hold starts again from the digit. A complete field moves on to the next.
void type_digit(Window w, Picker& p, int digit)
{
    const int width = !is_time(w) && p.field == 0 ? 4 : 2;
    const auto [low, high] = field_range(w, p);
    p.typed = p.typed * 10 + digit;
    ++p.typed_digits;
    // For a two-digit field, a digit that would push the value past the top starts a new entry: in
    // the month field, typing 1 then 3 leaves 3, since 13 > 12.
    if (width == 2 && p.typed > high) {
        p.typed = digit;
        p.typed_digits = 1;
    }
    // The field is complete once it is full or no further digit could stay in range: in the hour
    // field, 3 is complete because 30 > 23, but 2 is not.
    const bool complete = p.typed_digits == width || p.typed * 10 > high;
    // Two-digit fields apply every digit as it lands, once the value reaches the field's bottom,
    // so typing 0 in the month field applies nothing yet. The year is applied only when complete,
    // and only if it lies within first_year..last_year.
    if (width == 2 && p.typed >= low)
        set_field(w, p, p.typed);
    if (complete) {
        if (width == 4 && p.typed >= low && p.typed <= high)
            set_field(w, p, p.typed);
        // On the last field the selection stays, but select_field clears the typed digits, so the
        // next digit starts that field again.
        select_field(w, p, p.field < 2 ? p.field + 1 : p.field);
        return;
    }
    invalidate_rect(w, std::nullopt, false);
}

void drop_down(Window w, Picker& p)
{
    // A picker without a calendar has nothing to drop.
    if (p.calendar == no_window)
        return;
    set_month_calendar_selection(p.calendar, p.value);
    Rect picker = window_rect(w);
    Rect cal = window_rect(p.calendar);
    Size screen = screen_size();
    // The calendar goes under the picker, moved left as needed to stay on the screen horizontally.
    Point at { std::clamp(picker.left, 0, std::max(0, screen.width - cal.width())), picker.bottom };
    // When it would run off the bottom it goes above the picker instead, but never above the top
    // of the screen.
    if (at.y + cal.height() > screen.height)
        at.y = std::max(0, picker.top - cal.height());
    move_window(p.calendar, Rect::from(at, cal.size()));
    show_window(p.calendar, sw::show_na);
    bring_window_to_top(p.calendar);
    p.dropped = true;
    // The calendar keeps the mouse capture until drop_down_closed releases it.
    set_capture(p.calendar);
    invalidate_rect(w, std::nullopt, false);
}

void paint(Window w, Picker& p)
{
    PaintScope scope(w);
    DeviceContext& dc = scope.dc();
    Rect all = client_rect(w);
    dc.fill_rect(all, look::window);
    if (window_style(w) & ws::border)
        look::frame_rect(dc, all, look::frame);
    Layout l = layout(w);
    std::u16string text = text_of(w, p);
    bool focused = focus_window() == w;
    auto rects = part_rects(w, p);
    // The selected part is marked only while the picker has the focus.
    if (focused)
        dc.fill_rect(rects[std::size_t(p.field)], look::highlight);
    look::prepare_text(dc, look::text);
    Rect line = l.text;
    dc.draw_text(text, line, dt::left | dt::vcenter | dt::single_line | dt::no_prefix);
    if (focused) {
        // The selected part again, in the highlight's text colour.
        auto span = parts(w)[std::size_t(p.field)];
        dc.save();
        // The text is drawn a second time, clipped to the selected part, so only that part takes
        // the highlight's text colour.
        dc.intersect_clip(rects[std::size_t(p.field)]);
        dc.set_text_color(look::highlight_text);
        Rect again = l.text;
        dc.draw_text(text, again, dt::left | dt::vcenter | dt::single_line | dt::no_prefix);
        dc.restore();
        (void)span;
    }
    Rect b = l.button;
    // The button looks pressed while the calendar is dropped.
    dc.fill_rect(b, p.dropped ? look::button_checked : look::bar);
    dc.fill_rect({ b.left, b.top, b.left + 1, b.bottom }, look::bar_line);
    if (is_time(w)) {
        // Time pickers split the button into halves that match press(): the top half steps up and
        // the bottom half steps down.
        Rect up { b.left, b.top, b.right, b.top + b.height() / 2 };
        Rect down { b.left, up.bottom, b.right, b.bottom };
        dc.fill_rect({ b.left, up.bottom, b.right, up.bottom + 1 }, look::bar_line);
        look::arrow(dc, up, look::Arrow::up, look::text);
        look::arrow(dc, down, look::Arrow::down, look::text);
    } else
        look::arrow(dc, b, look::Arrow::down, look::text);
    dc.select_font(nullptr);
}

void press(Window w, Picker& p, Point at)
{
    // The picker takes the focus first, so the highlight shows on the next paint.
    set_focus(w);
    Layout l = layout(w);
    if (l.button.contains(at)) {
        if (is_time(w))
            step(w, p, at.y < l.button.top + l.button.height() / 2 ? 1 : -1);
        else
            drop_down(w, p);
        return;
    }
    auto rects = part_rects(w, p);
    for (int i = 0; i < 3; ++i) {
        // The first part whose right edge lies right of the point is chosen, so a click on a
        // separator picks the part after it; anything further right picks the last part.
        if (at.x < rects[std::size_t(i)].right || i == 2) {
            select_field(w, p, i);
            break;
        }
    }
}

void key(Window w, Picker& p, std::uint32_t k)
{
    if (k >= '0' && k <= '9') {
        type_digit(w, p, int(k - '0'));
        return;
    }
    switch (k) {
    case vk::left:
    case vk::right:
        // select_field clamps the field, so left on the first field and right on the last stay
        // put.
        select_field(w, p, p.field + (k == vk::left ? -1 : 1));
        break;
    // A separator ends the field being typed.
    case vk::oem_minus:
    case vk::oem_period:
    case vk::oem_comma:
    case vk::oem_1:
    case vk::oem_2:
    case vk::space:
        // A separator moves on only when digits have been typed. After a year that completed on
        // its own, the "-" then stays on the month instead of skipping it.
        select_field(w, p, p.typed_digits > 0 ? p.field + 1 : p.field);
        break;
    case vk::up:
    case vk::down:
        // Partly typed digits are dropped first, so the text shows the stepped value.
        p.typed = p.typed_digits = 0;
        step(w, p, k == vk::up ? 1 : -1);
        break;
    case vk::escape:
        // Escape closes the calendar without a choice, leaving the value as it was.
        if (p.dropped)
            drop_down_closed(w, std::nullopt);
        break;
    default:
        break;
    }
}

}

namespace detail {

void drop_down_closed(Window w, std::optional<SystemTime> chosen)
{
    Picker* p = find_picker(w);
    // Does nothing unless the calendar is dropped, so a second close is harmless.
    if (!p || !p->dropped)
        return;
    p->dropped = false;
    show_window(p->calendar, sw::hide);
    // Releases the capture only if the calendar still holds it.
    if (capture_window() == p->calendar)
        release_capture();
    invalidate_rect(w, std::nullopt, false);
    if (chosen) {
        // Only the date comes from the calendar; the time parts of the value are kept.
        SystemTime t = p->value;
        t.year = chosen->year;
        t.month = chosen->month;
        t.day = chosen->day;
        change_to(w, *p, t);
    }
}

LResult date_time_picker_procedure(Window w, MessageId id, WParam wp, LParam lp)
{
    // Destroy is handled before picker_state, so no state is made just to be erased. The picker's
    // calendar goes with it.
    if (id == msg::destroy) {
        if (Picker* p = find_picker(w); p && p->calendar != no_window)
            destroy_window(p->calendar);
        pickers().erase(w);
        return 0;
    }
    Picker& p = picker_state(w);
    switch (id) {
    case dtm::get_system_time:
        // With no buffer given, the answer is the no-value code.
        if (!lp)
            return gdt::none;
        *system_time_of(lp) = p.value;
        return gdt::valid;
    case dtm::set_system_time: {
        // Only a valid value is accepted; anything else returns 0 and changes nothing. The new
        // value is shown, but the parent is not notified.
        if (LResult(wp) != gdt::valid || !lp)
            return 0;
        SystemTime asked = *system_time_of(lp);
        asked.milliseconds = 0;
        auto checked = checked_date(asked);
        if (!checked)
            return 0;
        p.value = *checked;
        invalidate_rect(w, std::nullopt, false);
        return 1;
    }
    case dtm::get_month_cal:
        return LResult(p.calendar);
    case msg::paint:
        paint(w, p);
        return 0;
    case msg::erase_background:
        // Painting fills the whole client area, so the background is left unerased.
        return 1;
    case msg::set_focus:
    case msg::kill_focus:
        // Gaining or losing the focus discards partly typed digits and repaints the highlight.
        p.typed = p.typed_digits = 0;
        invalidate_rect(w, std::nullopt, false);
        return 0;
    case msg::left_button_down:
    case msg::left_button_double_click:
        press(w, p, point_of(lp));
        return 0;
    case msg::key_down:
        key(w, p, std::uint32_t(wp));
        return 0;
    default:
        return default_window_procedure(w, id, wp, lp);
    }
}

void register_date_classes()
{
    register_window_class({ month_calendar_class, month_calendar_procedure, false, 0 });
    register_window_class({ date_time_picker_class, date_time_picker_procedure, false, 0 });
}

}

}
