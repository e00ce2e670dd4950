/*
 * Lays a platform edit window over the form as the edit box's native part. ControlEdit's state
 * changes reach the window as edit messages. The window's own key presses are also passed to the
 * form, and focus changes are logged on smartphone builds. The form's window is subclassed as
 * well, to catch the change notifications that the edit window sends to its parent. Those turn
 * into ControlEdit::set_text, with m_taking_text set so the echo does not come back to the window.
 * The window starts at a fixed size until set_rect places it.
 */
#include "skinner/widgets/edit/ControlEditNativeImpl.h"

#include "os/Log.h"
#include "platform/core/MessageQueue.h"
#include "platform/core/Window.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/WindowManager.h"
#include "skinner/skin/Edition.h"
#include "skinner/widgets/edit/ControlEdit.h"
#include "skinner/core/KeyCode.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"

#include <utility>

namespace skinner {

namespace {

// No z-order change, no activation, no owner z-order change.
constexpr std::uint32_t place_flags = 532;

}

ControlEditNativeImpl::ControlEditNativeImpl(ControlEdit& edit)
    : ControlEditImpl(false)
    , m_edit(edit)
{
    const platform::Window form = edit.get_form().window().handle();
    // The edit window reports its changes to its parent, so the form's window is watched for them.
    m_parent_monitor.subclass(form);
    platform::WindowParams params;
    params.class_name = u"edit";
    params.style = platform::ws::child | platform::ws::border | platform::ws::tab_stop | platform::es::auto_hscroll;
    params.parent = form;
    params.x = 0;
    params.y = 0;
    params.width = 100;
    params.height = 30;
    m_window = platform::create_window(params);
    // Subclassing the edit window routes its keys and focus messages through window_proc.
    subclass(m_window);
    os::log() << u"ControlEditNativeImpl::ControlEditNativeImpl hwnd=" << unsigned(m_window) << u"\n";
}

ControlEditNativeImpl::~ControlEditNativeImpl()
{
    // Both subclasses are removed before the window is destroyed. exchange leaves the handle
    // empty, so it is destroyed once.
    unsubclass();
    m_parent_monitor.unsubclass();
    if (m_window != platform::no_window)
        platform::destroy_window(std::exchange(m_window, platform::no_window));
}

void ControlEditNativeImpl::set_input_mode(std::u16string_view mode)
{
    // Only smartphone builds set an input mode, and only for "TextDefault" and "Numbers"; other
    // modes are ignored.
    if constexpr (!is_smartphone)
        return;
    if (mode == u"TextDefault")
        platform::send_message(m_window, platform::em::set_input_mode, 0, platform::im::text);
    else if (mode == u"Numbers")
        platform::send_message(m_window, platform::em::set_input_mode, 0, platform::im::numbers);
}

void ControlEditNativeImpl::set_text(std::u16string_view text)
{
    // The window's own text coming back keeps its caret where the user types.
    if (m_taking_text || platform::window_text(m_window) == text)
        return;
    platform::set_edit_text(m_window, text);
}

bool ControlEditNativeImpl::on_form_activate()
{
    platform::set_focus(m_window);
    // Reports true because the window took the focus.
    return true;
}

void ControlEditNativeImpl::set_selection(std::int32_t start, std::int32_t end)
{
    // While text flows in from the window, the window keeps its own selection.
    if (!m_taking_text)
        platform::send_message(m_window, platform::em::set_sel, platform::WParam(start), platform::LParam(end));
}

void ControlEditNativeImpl::set_readonly(bool read_only)
{
    platform::send_message(m_window, platform::em::set_read_only, read_only ? 1 : 0);
}

void ControlEditNativeImpl::set_limit_text(std::int32_t limit)
{
    platform::send_message(m_window, platform::em::limit_text, platform::WParam(limit));
}

void ControlEditNativeImpl::set_visible(bool visible)
{
    platform::show_window(m_window, visible ? platform::sw::show : platform::sw::hide);
}

void ControlEditNativeImpl::on_focus_gained()
{
    platform::set_focus(m_window);
    // On focus, the window selects its whole text, from 0 to the length.
    platform::send_message(
        m_window, platform::em::set_sel, 0, platform::LParam(m_edit.get_text().size()));
}

// The window keeps the keyboard focus, and with it its caret, until it is told
// otherwise: the form takes the keys back, as the calendar's pickers hand them.
void ControlEditNativeImpl::on_focus_lost()
{
    if (platform::focus_window() == m_window)
        platform::set_focus(m_edit.get_form().window().handle());
}

void ControlEditNativeImpl::set_rect(Point position, Size size)
{
    platform::set_window_pos(
        m_window, platform::no_window, platform::Rect::from(position, size), place_flags);
}

platform::LResult ControlEditNativeImpl::window_proc(
    platform::MessageId message, platform::WParam wparam, platform::LParam, MessageContext&)
{
    namespace msg = platform::msg;
    // The form also sees each key the window gets, translated by map_key. Focus messages carry the
    // other window's handle in wparam.
    switch (message) {
    case msg::key_down:
        m_edit.get_form().on_keydown(map_key(std::uint32_t(wparam)));
        break;
    case msg::key_up:
        m_edit.get_form().on_keyup(map_key(std::uint32_t(wparam)));
        break;
    case msg::set_focus:
    case msg::kill_focus:
        if constexpr (is_smartphone)
            trace_focus(message == msg::set_focus, platform::Window(std::uint32_t(wparam)));
        break;
    default:
        break;
    }
    return 0;
}

void ControlEditNativeImpl::trace_focus(bool gained, platform::Window other) const
{
    const platform::Window form = m_edit.get_form().window().handle();
    const platform::Window parent = platform::window_parent(m_window);
    const char16_t* what = gained ? u"ControlEditNativeImpl::WM_SETFOCUS" : u"ControlEditNativeImpl::WM_KILLFOCUS";
    os::log() << what << u" hwnd=" << unsigned(m_window) << (gained ? u" old_hwnd=" : u" new_hwnd=")
              << unsigned(other) << u" par=" << unsigned(parent) << u"\n";
    // The other window counts as ours when it is the form's window or the edit's parent.
    const bool ours = other == form || other == parent;
    os::log() << what << (gained ? (ours ? u" from us" : u" from another app") : (ours ? u" to us" : u" to another app"))
              << u"\n";
}

void ControlEditNativeImpl::on_en_change()
{
    const std::u16string text = platform::window_text(m_window);
    if (text == m_edit.get_text())
        return;
    // The flag makes set_text and set_selection skip the window while ControlEdit takes the text,
    // so the window's caret stays put. The limit still applies to that text.
    m_taking_text = true;
    m_edit.set_text(text);
    m_taking_text = false;
    os::log() << u"ControlEditNativeImpl::on_en_change text=" << text << u"\n";
}

platform::LResult ControlEditNativeImpl::ControlEditParentMonitor::window_proc(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam, MessageContext&)
{
    // Acts only on a command whose high word is the change notification and whose lparam is this
    // edit's window.
    if (message == platform::msg::command && (wparam >> 16) == platform::en::change
        && platform::Window(std::uint32_t(lparam)) == m_owner.m_window)
        m_owner.on_en_change();
    return 0;
}

}
