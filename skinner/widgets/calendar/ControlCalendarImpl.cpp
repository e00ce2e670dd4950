/*
 * Creates and owns the native date window of a ControlCalendar, a zero-sized bordered child of the
 * form's window that only the owner's set_rect gives a size and place. The window is subclassed so
 * its messages pass through window_proc first. There, native focus becomes skinned-form focus, and
 * Tab moves between the container's controls. On soft-key editions a picker's Up and Down go to
 * the form as navigation keys.
 */
#include "skinner/widgets/calendar/ControlCalendarImpl.h"

#include "platform/core/Window.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "skinner/core/Container.h"
#include "skinner/widgets/calendar/ControlCalendar.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/KeyCode.h"
#include "skinner/skin/Edition.h"

namespace skinner {

ControlCalendarImpl::ControlCalendarImpl(
    ControlCalendar& owner, std::u16string_view class_name, std::uint32_t extra_style)
    : m_owner(&owner)
    // A phone's keys (the editions with soft keys) have no Tab: a picker leaves
    // Up and Down to walk the form's fields and takes its value from the
    // digits, its part from Left and Right.
    , m_arrows_walk_fields(uses_soft_keys && class_name == platform::date_time_picker_class)
{
    platform::WindowParams params;
    params.class_name = class_name;
    params.title = u"DateTime";
    params.style = platform::ws::child | platform::ws::border | extra_style;
    params.parent = owner.get_form().window().handle();
    params.x = 0;
    params.y = 0;
    params.width = 0;
    params.height = 0;
    // When creation fails nothing is subclassed, so window() stays empty, which the owner checks.
    const platform::Window made = platform::create_window(params);
    if (made != platform::no_window)
        subclass(made);
}

ControlCalendarImpl::~ControlCalendarImpl()
{
    const platform::Window made = window();
    // Unhooked before destroying, so the window's last messages do not reach window_proc while
    // this object is being torn down.
    unsubclass();
    if (made != platform::no_window)
        platform::destroy_window(made);
}

platform::LResult ControlCalendarImpl::window_proc(
    platform::MessageId message, platform::WParam wparam, platform::LParam, MessageContext& context)
{
    namespace msg = platform::msg;
    if (message == msg::set_focus) {
        m_owner->take_focus();
    } else if (message == msg::key_down && wparam == platform::vk::tab
        && !platform::is_key_down(platform::vk::control)) {
        // Ctrl+Tab stays with the native control; Shift+Tab passes false to move focus backwards.
        m_owner->container().focus_next(!platform::is_key_down(platform::vk::shift));
    } else if (message == msg::key_down && m_arrows_walk_fields
        && (wparam == platform::vk::up || wparam == platform::vk::down)) {
        // The picker does not also act on the arrow; the form gets it as a mapped key code
        // instead. All other messages return 0 and are passed on.
        context.pass_on = false;
        m_owner->get_form().on_keydown(map_key(std::uint32_t(wparam)));
    }
    return 0;
}

}
