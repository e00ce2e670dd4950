/*
 * Wraps a form's platform window. The constructors create or subclass the window and then make the
 * edition's menu manager, and window_proc turns each message into calls on the Form given through
 * set_form, then rebuilds the menu bar after most messages when the form has a main menu. Pointer
 * presses are tracked per button: capture is taken on the first press and released on the last,
 * and a lost capture still delivers the pending releases. Invalid rectangles gather into one dirty
 * area that the next paint renders, either into a lazily made back buffer or straight onto the
 * window, as a registry switch read at construction decides. Copy-data text is queued and replayed
 * from a posted message once the message that brought it is done.
 */
#include "skinner/core/FormImpl.h"

#include "os/Application.h"
#include "os/Log.h"
#include "os/Registry.h"
#include "platform/core/Clock.h"
#include "platform/core/MessageQueue.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "skinner/skin/Edition.h"
#include "skinner/core/KeyCode.h"
#include "skinner/core/Form.h"
#include "skinner/graphics/Canvas.h"
#include "skinner/core/MenuPresenter.h"
#include "skinner/core/MessageLoop.h"
#include "skinner/skin/ScreenMetrics.h"
#include "platform/ui/Shell.h"

#include <cmath>
#include <limits>

namespace skinner {

namespace {

// Style bits that the first two window flags stand for.
constexpr std::uint32_t flag_1_style = 0x00010000;
constexpr std::uint32_t flag_2_style = 0x00020000;
constexpr std::uint32_t restyle_flags = 0x217; // no size, move, z-order or activation; frame changed

// What a fresh back buffer shows until the form has painted over it.
constexpr platform::ColorRef back_buffer_fill = 0x00FFFF00;

// Setting-change codes after which a form places its window again.
constexpr platform::WParam screen_resolution_changed[] { 0x3002, 0x2F };
constexpr platform::WParam work_area_changed = 0xE0;
// A handed-over command line, run after the copy-data message that brought it.
constexpr platform::MessageId handover_message = platform::msg::form_close + 1;

// Timer ids start at 1 and go up by one per timer, so 0 never names a timer and kill_timer treats
// it as none.
std::uint32_t g_next_timer_id = 1;

// Sets the platform's shell kind from the compile-time edition flags before asking the registered
// presenter for a manager, so the manager is built for that shell; both constructors call it only
// after the window exists.
std::unique_ptr<MenuManagerImpl> make_menu_manager()
{
    // The shell is the device the framework was built for.
    platform::set_shell_kind(is_smartphone ? platform::ShellKind::smartphone
            : uses_soft_keys              ? platform::ShellKind::pocket_pc_soft_keys
                                          : platform::ShellKind::pocket_pc);
    return menu_presenter_slot().get().make_manager();
}

// The focus moves of the Smartphone edition, where keys alone move it.
void trace_focus(const char16_t* what, platform::Window window, platform::WParam other)
{
    // One log line with the message name, this window's handle and the other window the message
    // names in its wparam.
    os::log() << u"FormImpl::" << what << u" hwnd=" << unsigned(window) << u" other=" << unsigned(other)
              << u"\n";
}

std::u16string class_name()
{
    // The application's class name is used when an application object exists, else a fixed
    // fallback, so create registers and creates under the same name.
    if (const os::Application* application = os::Application::instance())
        return application->window_class_name();
    return u"SkinnerClass_";
}

bool read_flicker_switch()
{
    // A missing value leaves 0, which keeps buffered painting; any nonzero value turns on direct
    // painting.
    std::uint32_t flicker = 0;
    os::registry_read_dword(u"HKEY_CURRENT_USER\\Software\\Qiro", u"Flicker", flicker);
    return flicker != 0;
}
}

// The window is created first and the menu manager after it; m_form stays null until the form
// calls set_form, and window_proc answers 0 to every message before that.
FormImpl::FormImpl(Form* owner, bool drop_down, bool visible)
    : m_direct_paint(read_flicker_switch())
    , m_drop_down(drop_down)
{
    create(owner, visible);
    m_menu_manager = make_menu_manager();
}

// Same order over a window the caller made: it is subclassed here and destroyed by the destructor.
FormImpl::FormImpl(platform::Window existing, bool drop_down)
    : m_direct_paint(read_flicker_switch())
    , m_drop_down(drop_down)
{
    subclass(existing);
    m_menu_manager = make_menu_manager();
}

FormImpl::~FormImpl()
{
    // The handle is read before unsubclass, and the window is destroyed only after this object is
    // detached from it; a null handle is not destroyed.
    const platform::Window window = handle();
    unsubclass();
    if (window != platform::no_window)
        platform::destroy_window(window);
}

void FormImpl::create(Form* owner, bool visible)
{
    using namespace platform;
    // Vertical and horizontal redraw make a resize repaint the whole client; double clicks arrive
    // as their own message, which handle_message turns into a pen press with argument 1.
    register_window_class({ class_name(), {}, false,
        cs::vertical_redraw | cs::horizontal_redraw | cs::double_clicks });
    WindowParams params;
    params.class_name = class_name();
    params.title = u"Loading...";
    // An owned form is a popup of its owner's window; an unowned one gets a system menu except on
    // the Smartphone edition. Clip-children keeps the form's painting off child windows.
    params.style = (owner ? ws::popup : (is_smartphone ? 0 : ws::sys_menu)) | (visible ? ws::visible : 0)
        | ws::clip_children;
    params.parent = owner ? owner->window().handle() : no_window;
    subclass(create_window(params));
}

std::uint32_t FormImpl::set_timer(double seconds)
{
    const std::uint32_t id = g_next_timer_id++;
    // A negative or absurd period is not an error to end the program for: it
    // runs as fast or as slow as the timer allows.
    const double ms = seconds * 1000.0;
    // Worked numbers: 0.25 s gives 250 ms; 0 or -1 s gives period 0; 5,000,000 s gives 5e9 ms,
    // clamped to 4294967295. The comparison is done in double, so the clamp comes before the cast
    // could overflow.
    std::uint32_t period = 0;
    if (ms >= double(std::numeric_limits<std::uint32_t>::max()))
        period = std::numeric_limits<std::uint32_t>::max();
    else if (ms > 0)
        period = std::uint32_t(ms);
    platform::set_timer(handle(), id, period);
    return id;
}

void FormImpl::kill_timer(std::uint32_t id)
{
    // Id 0 is never handed out by set_timer, so it stands for no timer and is ignored.
    if (id != 0)
        platform::kill_timer(handle(), id);
}

void FormImpl::invalidate_rect(Point position, Size size)
{
    const platform::Rect added = platform::Rect::from(position, size);
    const platform::Rect dirty = platform::Rect::from(m_dirty_position, m_dirty_size);
    // The dirty area grows to the bounding rectangle of everything added since the last paint:
    // (0,0) 10x10 plus (20,5) 5x5 gives (0,0) 25x10. An empty stored area is replaced rather than
    // united, so the origin kept from the last paint is not pulled into the result.
    const platform::Rect united = dirty.empty() ? added : dirty.unite(added);
    m_dirty_position = { united.left, united.top };
    m_dirty_size = { united.width(), united.height() };
    // Adding an empty rectangle to an empty area invalidates nothing; no background erase is asked
    // for.
    if (!united.empty())
        platform::invalidate_rect(handle(), united, false);
}

void FormImpl::invalidate_all()
{
    m_dirty_position = {};
    // Dropping the back buffer makes the next buffered paint create one at the current client size
    // and redraw the whole form, which is how a resize reaches the buffer; before set_form the
    // area is empty.
    m_dirty_size = m_form ? m_form->get_size() : Size {};
    m_back_buffer.reset();
    platform::invalidate_rect(handle(), std::nullopt, false);
}

void FormImpl::move_window(Point position, Size size)
{
    const std::uint32_t style = platform::window_style(handle());
    // The two style bits follow m_flags[0] and m_flags[1]: each is cleared and set again only when
    // its flag is nonzero, and every other style bit is kept.
    const std::uint32_t wanted = (style & ~(flag_1_style | flag_2_style)) | (m_flags[0] ? flag_1_style : 0)
        | (m_flags[1] ? flag_2_style : 0);
    if (wanted != style) {
        platform::set_window_style(handle(), wanted);
        platform::set_window_pos(handle(), platform::no_window, {}, restyle_flags);
    }
    // Full screen is applied only while this form runs the innermost modal loop, so a form behind
    // a modal one does not hide the task bar.
    if (is_full_screen_mode() && m_form && Form::current_modal() == m_form)
        platform::set_full_screen(handle(), platform::shfs::hide_task_bar | platform::shfs::hide_input_button);
    platform::move_window(handle(), platform::Rect::from(position, size), true);
}

void FormImpl::set_foreground()
{
    // An enabled window comes forward itself; a disabled one hands the foreground to the topmost
    // enabled window it owns, and nothing happens when there is none.
    if (platform::is_window_enabled(handle())) {
        platform::set_foreground_window(handle());
        return;
    }
    // Owned windows count as top-level here, topmost first.
    for (platform::Window top : platform::top_level_windows_by_z_order())
        if (platform::window_parent(top) == handle() && platform::is_window_enabled(top)) {
            platform::set_foreground_window(top);
            return;
        }
}

void FormImpl::set_input_panel(bool show)
{
    // Only editions other than the Smartphone set an input panel preference; there the call does
    // nothing.
    if constexpr (!is_smartphone)
        platform::set_input_panel_preference(show);
}

// Messages

platform::LResult FormImpl::window_proc(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam, MessageContext& context)
{
    // Messages that arrive before set_form answer 0 without touching the context.
    if (!m_form)
        return 0;
    platform::LResult result = 0;
    // A handled message is marked not to be passed on; for the rest the context stays as it came.
    if (handle_message(message, wparam, lparam, result))
        context.pass_on = false;
    namespace msg = platform::msg;
    // The menu bar is rebuilt after every message except these five, so whatever a handler changed
    // in the form's main menu is shown before the next message.
    const bool rebuilds_menu = message != msg::erase_background && message != msg::set_focus
        && message != msg::close && message != msg::ime_composition && message != msg::set_cursor;
    if (rebuilds_menu && m_form && m_form->has_menu_main() && m_menu_manager)
        m_menu_manager->build(*m_form);
    return result;
}

bool FormImpl::handle_message(
    platform::MessageId message, platform::WParam wparam, platform::LParam lparam, platform::LResult& result)
{
    namespace msg = platform::msg;
    Form& form = *m_form;
    switch (message) {
    // Answering 1 claims the background as erased, so the platform does not clear it; the paint
    // handlers cover the area themselves.
    case msg::erase_background:
        result = 1;
        return true;
    case msg::size:
        on_size(wparam, lparam);
        return false;
    case msg::activate:
        return on_activate(wparam);
    case msg::set_focus:
        if constexpr (is_smartphone)
            trace_focus(u"WM_SETFOCUS", handle(), wparam);
        return true;
    case msg::kill_focus:
        if constexpr (is_smartphone)
            trace_focus(u"WM_KILLFOCUS", handle(), wparam);
        return false;
    case msg::paint:
        paint_window();
        return true;
    case msg::close:
        on_close();
        return true;
    case msg::setting_change:
    case msg::user_setting:
        on_setting_change(wparam);
        return false;
    case msg::copy_data:
        on_copy_data(lparam);
        return false;
    case handover_message:
        on_handover();
        return true;
    case msg::key_down:
    case msg::sys_key_down:
        // Only the Smartphone edition reads raw key presses; other editions take them from
        // user_key messages instead.
        if constexpr (is_smartphone)
            form.key_down(map_key(std::uint32_t(wparam)), platform::is_key_repeat(lparam));
        return false;
    case msg::key_up:
    case msg::sys_key_up:
        // Key releases reach the form on every edition.
        form.on_keyup(map_key(std::uint32_t(wparam)));
        return false;
    case msg::character:
        if constexpr (is_smartphone)
            if (wparam > 31)
                form.on_text_input(std::u16string(1, char16_t(wparam)));
        return false;
    case msg::user_key:
        if constexpr (!is_smartphone)
            on_user_key(wparam, lparam);
        return false;
    case msg::ime_composition:
        // Only a finished composition, marked by gcs_result_string, becomes text; a composition
        // still in progress is ignored.
        if (lparam & platform::gcs_result_string)
            form.on_text_input(platform::input_method_result(handle()));
        return false;
    case msg::command:
        if (m_menu_manager)
            m_menu_manager->on_command(form, wparam);
        return false;
    case msg::timer:
        form.on_timer_broadcast(std::uint32_t(wparam));
        return false;
    case msg::init_menu_popup:
        if (m_menu_manager)
            m_menu_manager->on_init_menu_popup(form, platform::Menu(wparam), std::uint32_t(lparam & 0xFFFF));
        return false;
    case msg::mouse_move:
        form.on_pen_move(platform::point_of(lparam));
        return false;
    case msg::set_cursor: {
        // A pointer with no button down: the control under it chooses the
        // shape, as the hover does for the pen. A child window chooses its own.
        if (platform::Window(std::uint32_t(wparam)) != handle())
            return false;
        const platform::Point at = platform::screen_to_client(handle(), platform::pointer_position());
        set_cursor(form.get_cursor_at({ at.x, at.y }));
        // Answering 1 keeps the shape just set from being replaced by the window's default.
        result = 1;
        return true;
    }
    case msg::left_button_down:
        on_left_button_down(platform::point_of(lparam));
        return false;
    case msg::left_button_up:
        pen_up(platform::point_of(lparam), Container::button_pen);
        return false;
    case msg::left_button_double_click:
        // A double click is a second press with argument 1, where a single press has 0; its
        // release comes as an ordinary left_button_up.
        pen_down(platform::point_of(lparam), Container::button_pen, 1);
        return false;
    case msg::mouse_wheel:
        on_wheel(wparam, lparam);
        // The wheel message is taken over even when the turns do not yet add up to a notch.
        return true;
    case msg::capture_changed:
        on_capture_changed(lparam);
        return false;
    case msg::hot_key:
        if (m_menu_manager)
            m_menu_manager->on_hotkey(form, wparam, lparam);
        return false;
    default:
        return false;
    }
}

void FormImpl::on_size(platform::WParam wparam, platform::LParam lparam)
{
    // A minimized window keeps the form's last rectangle instead of shrinking it to zero.
    if (wparam == platform::size_minimized)
        return;
    // The low word of lparam is the client width and the high word its height: (320 << 16) | 240
    // gives 240 wide, 320 high. The form is placed at the origin.
    m_form->set_rect({}, { std::int32_t(lparam & 0xFFFF), std::int32_t((lparam >> 16) & 0xFFFF) });
    invalidate_all();
}

bool FormImpl::on_activate(platform::WParam wparam)
{
    // On the Smartphone this answers true only when activation is gained and on_form_activate
    // takes it; elsewhere deactivation only clears the active state.
    if constexpr (is_smartphone) {
        // Keys alone move the focus here: an inactive form would never tell a
        // control that it has it, and an edit box would never get its window's.
        m_form->set_active(wparam != platform::wa::inactive);
        return wparam != platform::wa::inactive && m_form->on_form_activate();
    }
    if (wparam == platform::wa::inactive) {
        m_form->set_active(false);
        return false;
    }
    m_form->set_active(true);
    m_form->update_window_position();
    // The menu bar shows only when the window is visible and the form is not full screen.
    if (m_menu_manager)
        m_menu_manager->set_visible(*m_form, platform::is_window_visible(handle()) && !m_form->full_screen());
    // With soft keys the keys alone may have put the focus in a native field (a
    // picker): it takes the keys back, or the window's own would keep them.
    return uses_soft_keys && m_form->on_form_activate();
}

void FormImpl::on_setting_change(platform::WParam wparam)
{
    // Either resolution code sends the form the "#ScreenResolution#" command before placing the
    // window again; a work-area change only places it again; other codes are ignored.
    for (platform::WParam code : screen_resolution_changed)
        if (wparam == code) {
            m_form->on_command(u"#ScreenResolution#");
            m_form->update_window_position();
            return;
        }
    if (wparam == work_area_changed)
        m_form->update_window_position();
}

void FormImpl::on_copy_data(platform::LParam lparam)
{
    const platform::CopyData* data = platform::copy_data_message.payload(0, lparam);
    // Only payloads whose data word is 0 carry a command line; any other copy-data message, or one
    // without a payload, is dropped.
    if (!data || data->data_word != 0)
        return;
    // The sender may have counted its string's terminating zero: it is no part of the text.
    // It runs after this message: what it does may show a box, and its sender waits on us.
    m_handovers.push_back(os::Application::command_line_from(*data));
    // If the post fails the queued text is removed, so each queued text has a posted message to
    // take it out.
    if (!platform::post_message(handle(), handover_message))
        m_handovers.pop_back();
}

void FormImpl::on_handover()
{
    // Texts are replayed oldest first; a message with nothing queued does nothing.
    if (m_handovers.empty())
        return;
    std::u16string text = std::move(m_handovers.front());
    m_handovers.pop_front();
    m_form->on_copy_data(text);
}

void FormImpl::on_user_key(platform::WParam wparam, platform::LParam lparam)
{
    // lparam carries a character: when it is nonzero and the form takes it as text, no key press
    // follows. Otherwise wparam is the virtual key with the user_key_repeat bit, which becomes the
    // repeat flag.
    if (lparam != 0 && m_form->on_text_input(std::u16string(1, char16_t(lparam))))
        return;
    m_form->key_down(map_key(std::uint32_t(wparam & ~user_key_repeat)), (wparam & user_key_repeat) != 0);
}

void FormImpl::on_close()
{
    os::log() << unsigned(platform::tick_count()) << u" WM_CLOSE received\n";
    // A drop-down hands the focus back to its owner's window and posts form_close, with no
    // can_close check.
    if (m_drop_down) {
        if (Form* owner = m_form->owner())
            platform::set_focus(owner->window().handle());
        platform::post_message(handle(), platform::msg::form_close);
        return;
    }
    // Forms over this one close first, each as it would by itself.
    if (close_inner_loops_first(handle()))
        return;
    if (!m_form->can_close())
        return;
    // form_close is posted, not sent, so it is handled after this message; meanwhile the parent
    // comes forward and this window is hidden at once.
    platform::post_message(handle(), platform::msg::form_close);
    if (const platform::Window parent = platform::window_parent(handle()); parent != platform::no_window)
        platform::set_foreground_window(parent);
    platform::show_window(handle(), platform::sw::hide);
}

void FormImpl::on_capture_changed(platform::LParam lparam)
{
    os::log() << u"WM_CAPTURECHANGED\n";
    // Every button still marked pressed gets its release with its press's argument and the last
    // recorded pen point, so no control waits on a release the lost capture swallowed; after a
    // press with no release yet that point is (-1,-1).
    for (int button = 0; button < 3; ++button) {
        if (!m_pressed[std::size_t(button)])
            continue;
        m_pressed[std::size_t(button)] = false;
        m_form->on_pen_up(button, m_last_pen_point, m_press_argument[std::size_t(button)]);
    }
    const auto holder = platform::Window(std::uint32_t(lparam));
    // A drop-down closes when another window takes the capture; losing it to no window or to
    // itself does not close it.
    if (m_drop_down && holder != platform::no_window && holder != handle()) {
        os::log() << u"ComboForm WM_CLOSE sent\n";
        platform::send_message(handle(), platform::msg::close);
    }
}

// Pen

void FormImpl::on_left_button_down(Point point)
{
    // A tap-and-hold over a control that wants gestures becomes a context press and release at the
    // same point, and no pen press is sent.
    if (m_form->get_gestures_at(point)
        && platform::recognize_tap_and_hold(handle(), point) == platform::gesture_context_menu) {
        pen_down(point, Container::button_context, 0);
        pen_up(point, Container::button_context);
        return;
    }
    pen_down(point, Container::button_pen, 0);
}

void FormImpl::pen_down(Point point, int button, std::int32_t argument)
{
    // Capture is taken only by the first button pressed and never by a drop-down; the last release
    // in pen_up gives it back.
    const bool none_pressed = !m_pressed[0] && !m_pressed[1] && !m_pressed[2];
    if (none_pressed && !m_drop_down)
        platform::set_capture(handle());
    // (-1,-1) marks that no release point has been seen since this press.
    m_last_pen_point = { -1, -1 };
    m_pressed[std::size_t(button)] = true;
    m_press_argument[std::size_t(button)] = argument;
    if (m_drop_down) {
        const platform::Point screen = platform::client_to_screen(handle(), point);
        // A drop-down also gets presses outside its own window; such a press closes it and reaches
        // no control.
        if (!platform::window_rect(handle()).contains(screen)) {
            m_form->close();
            return;
        }
    }
    m_form->on_pen_down(button, point, argument);
}

void FormImpl::pen_up(Point point, int button)
{
    // A release of a button not marked pressed is not passed to the form.
    const std::size_t b = std::size_t(button);
    if (!m_drop_down) {
        m_last_pen_point = point;
        bool only = m_pressed[b];
        for (std::size_t other = 0; other < 3; ++other)
            if (other != b && m_pressed[other])
                only = false;
        // The capture goes only when this was the last button down: with pen and context both
        // pressed, releasing the pen keeps it.
        if (only)
            platform::release_capture();
    }
    if (m_pressed[b]) {
        m_pressed[b] = false;
        m_form->on_pen_up(button, point, m_press_argument[b]);
    }
}

void FormImpl::on_wheel(platform::WParam wparam, platform::LParam lparam)
{
    // Parts of a notch add up until they make one.
    m_wheel_rest += platform::wheel_turn_of(wparam);
    // The remainder waits for the next message: two half-notch turns give 0 steps and then 1;
    // minus one and a half notches gives -1, keeping minus half a notch, as integer division
    // truncates toward zero.
    const std::int32_t steps = m_wheel_rest / platform::wheel_delta;
    m_wheel_rest -= steps * platform::wheel_delta;
    if (steps == 0)
        return;
    // The wheel point comes in screen coordinates and reaches the form in client coordinates.
    m_form->on_wheel(platform::screen_to_client(handle(), platform::point_of(lparam)), steps);
}

// Painting

void FormImpl::paint_window()
{
    if (m_direct_paint)
        paint_direct();
    else
        paint_buffered();
}

void FormImpl::paint_buffered()
{
    platform::PaintScope scope(handle());
    const platform::Rect client = platform::client_rect(handle());
    // The buffer is made at client size on the first paint or after invalidate_all or
    // reset_back_buffer, filled, and the whole form marked dirty; if the bitmap cannot be made,
    // nothing is drawn this time.
    if (!m_back_buffer) {
        m_back_buffer = platform::Bitmap::create(client.width(), client.height());
        if (!m_back_buffer)
            return;
        m_back_buffer->fill(platform::pixel_of(back_buffer_fill));
        m_dirty_position = {};
        m_dirty_size = m_form->get_size();
    }
    platform::DeviceContext memory = platform::DeviceContext::memory();
    memory.select_bitmap(m_back_buffer.get());
    // Only the dirty area is redrawn into the buffer, background first and then the controls, but
    // the whole client is copied to the window on every paint.
    if (m_dirty_size.width > 0 && m_dirty_size.height > 0) {
        CanvasImpl impl(memory, m_dirty_position, m_dirty_size);
        Canvas canvas(impl);
        m_form->background().draw(canvas, {}, m_form->get_size());
        m_form->paint(canvas, m_dirty_position, m_dirty_size);
        m_dirty_size = {};
    }
    scope.dc().bit_blt(client, memory, {}, platform::rop::source_copy);
    // The buffer is selected out again so it is not left selected into the memory context.
    memory.select_bitmap(nullptr);
}

void FormImpl::paint_direct()
{
    // Draws on the window itself with no buffer: a fill, then the background, then the controls,
    // and the dirty area is cleared after.
    platform::PaintScope scope(handle());
    const platform::Rect area
        = platform::Rect::from(m_dirty_position, m_dirty_size).unite(platform::client_rect(handle()));
    const Point position { area.left, area.top };
    const Size size { area.width(), area.height() };
    CanvasImpl impl(scope.dc(), position, size);
    Canvas canvas(impl);
    canvas.fill_rect(position, size, { 255, 0, 255, 255 });
    m_form->background().draw(canvas, {}, m_form->get_size());
    m_form->paint(canvas, position, { area.right, area.bottom });
    m_dirty_size = {};
}

}
