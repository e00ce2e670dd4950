/*
 * Hosts one of the platform's date controls inside a skinned control, chosen through the
 * "Appearance" property from a small table. Each load reads the skin properties, builds a new
 * native window through ControlCalendarImpl, and keeps the shown date across the rebuild by
 * reading it before and writing it back after. get_time and set_time use the native window while
 * one exists and fall back to m_value otherwise. Focus, visibility and placement calls are passed
 * on to the native window, and a month calendar sets its own size from the platform's minimum.
 */
#include "skinner/widgets/calendar/ControlCalendar.h"

#include "platform/core/MessageQueue.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"

namespace skinner {

namespace {

struct Appearance {
    std::u16string_view name;
    const char16_t* class_name;
    std::uint32_t extra_style;
};

// A name missing from this table leaves the control with no native window. DatePicker and
// TimePicker use the same class and differ only by the time-format style.
constexpr Appearance appearances[] = {
    { u"Calendar", platform::month_calendar_class, 0 },
    { u"DatePicker", platform::date_time_picker_class, 0 },
    { u"TimePicker", platform::date_time_picker_class, platform::dts::time_format },
};

// Linear scan with an exact, case-sensitive match; the pointer points into the static table, so it
// stays valid for the whole run.
const Appearance* find_appearance(std::u16string_view name)
{
    for (const Appearance& a : appearances)
        if (a.name == name)
            return &a;
    return nullptr;
}

// Placement only: the native window keeps its stacking and activation, so moving the control never
// brings it forward or activates it.
constexpr std::uint32_t move_flags
    = platform::swp::no_z_order | platform::swp::no_activate | platform::swp::no_owner_z_order;

}

ControlCalendar::ControlCalendar(Container& container, std::u16string_view name, ControlMode mode)
    : Control(container, name, mode)
{
    load_calendar();
    update_layout();
}

ControlCalendar::~ControlCalendar() = default;

void ControlCalendar::load()
{
    Control::load();
    load_calendar();
}

void ControlCalendar::load_calendar()
{
    // Read before create_impl destroys the old window; on first construction there is no window
    // yet, so this is the stored m_value.
    const liba::DateTime shown = get_time();
    m_appearance = get_property_string(u"Appearance", u"Calendar");
    m_background = get_property_color(u"Background", {});
    m_title_background = get_property_color(u"TitleBackground", {});
    m_text = get_property_color(u"Text", {});
    m_title_text = get_property_color(u"TitleText", {});
    // create_impl resets m_impl first, so the old window is gone before the new one is made; the
    // colours are read above because create_impl applies them.
    create_impl();
    // Puts the saved date into the new window, or only into m_value when no window was made.
    set_time(shown);
    // The new window takes the control's place (a calendar also its size).
    set_rect(position(), size());
}

void ControlCalendar::create_impl()
{
    m_impl.reset();
    const Appearance* appearance = find_appearance(m_appearance);
    if (!appearance)
        return;
    // The date control classes must be registered before their windows can be created; this is
    // done again at each creation.
    platform::init_common_controls({ 8, platform::icc::date_classes });
    m_impl = std::make_unique<ControlCalendarImpl>(*this, appearance->class_name, appearance->extra_style);
    const platform::Window native = m_impl->window();
    // A failed window drops the impl, so native_window reports none and every other method takes
    // its fallback path.
    if (native == platform::no_window) {
        m_impl.reset();
        return;
    }
    platform::show_window(native, is_visible() ? platform::sw::show_na : platform::sw::hide);
    // A picker's colours belong to its month calendar, fetched with dtm::get_month_cal; when that
    // gives no window, no colour is set.
    const platform::Window target = is_calendar()
        ? native
        : platform::Window(std::uint32_t(platform::send_message(native, platform::dtm::get_month_cal, 0, 0)));
    if (target == platform::no_window)
        return;
    // Each pair is a platform colour slot and the skin colour for it; a colour the skin omits
    // stays a value-initialised Color.
    const std::pair<int, Color> colours[] = {
        { platform::mcsc::text, m_text },
        { platform::mcsc::title_text, m_title_text },
        { platform::mcsc::month_background, m_background },
        { platform::mcsc::title_background, m_title_background },
    };
    for (const auto& [index, colour] : colours)
        platform::send_message(
            target, platform::mcm::set_color, platform::WParam(index), platform::LParam(color_ref(colour)));
}

platform::Window ControlCalendar::native_window() const
{
    return m_impl ? m_impl->window() : platform::no_window;
}

liba::DateTime ControlCalendar::get_time() const
{
    const platform::Window native = native_window();
    if (native == platform::no_window)
        return m_value;
    // An empty optional (the window has no value to give) becomes a default DateTime, the zero
    // time.
    const std::optional<platform::SystemTime> value = is_calendar()
        ? platform::month_calendar_selection(native)
        : platform::date_time_picker_value(native);
    return value ? liba::DateTime(*value) : liba::DateTime();
}

void ControlCalendar::set_time(const liba::DateTime& value)
{
    // Stored even while a window exists, so the value survives if the next load makes no window.
    m_value = value;
    const platform::Window native = native_window();
    if (native == platform::no_window)
        return;
    // The zero time is no time at all: a control without one shows now.
    const platform::SystemTime shown
        = value.file_time() == 0 ? liba::DateTime::now().system_time() : value.system_time();
    if (is_calendar())
        platform::set_month_calendar_selection(native, shown);
    else
        platform::set_date_time_picker_value(native, shown);
}

bool ControlCalendar::on_form_activate()
{
    // Returns true only when a native window took the focus; otherwise the caller handles
    // activation.
    const platform::Window native = native_window();
    if (native == platform::no_window)
        return false;
    platform::set_focus(native);
    return true;
}

void ControlCalendar::on_focus_gained()
{
    // ControlCalendarImpl answers the native window's focus message with take_focus, so focus is
    // moved only when it is elsewhere.
    if (const platform::Window native = native_window();
        native != platform::no_window && platform::focus_window() != native)
        platform::set_focus(native);
    invalidate();
}

void ControlCalendar::on_focus_lost()
{
    // Focus goes to the form's window only when the native window holds it; focus already moved to
    // another window is left there.
    if (native_window() != platform::no_window && platform::focus_window() == native_window())
        platform::set_focus(get_form().window().handle());
    invalidate();
}

void ControlCalendar::on_visible_changed(bool visible)
{
    if (const platform::Window native = native_window(); native != platform::no_window)
        platform::show_window(native, visible ? platform::sw::show_na : platform::sw::hide);
}

void ControlCalendar::set_rect(Point position, Size size)
{
    const platform::Window native = native_window();
    // With no native window, the control's own rect is not updated either.
    if (native == platform::no_window)
        return;
    // A month calendar ignores the requested size: the control becomes the calendar's minimum plus
    // m_border on each side, with the native window inset by the border. For example, a minimum of
    // 180x150 with border 2 makes the control 184x154 and puts the window from (x+2, y+2) to
    // (x+182, y+152).
    if (is_calendar()) {
        platform::Rect minimum;
        platform::send_message(native, platform::mcm::get_min_req_rect, 0, platform::rect_param(minimum));
        const Size wanted { minimum.width() + 2 * m_border, minimum.height() + 2 * m_border };
        Control::set_rect(position, wanted);
        platform::set_window_pos(native, platform::no_window,
            { position.x + m_border, position.y + m_border, position.x + m_border + minimum.width(),
                position.y + m_border + minimum.height() },
            move_flags);
        return;
    }
    // Every other appearance fills exactly the rect it is given.
    Control::set_rect(position, size);
    platform::set_window_pos(native, platform::no_window,
        { position.x, position.y, position.x + size.width, position.y + size.height }, move_flags);
}

}
