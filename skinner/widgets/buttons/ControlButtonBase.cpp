/*
 * Holds the behavior shared by skin buttons. It reads looks, text, borders, alignment and action
 * from the skin, paints the look that matches the state, and turns pen and Enter releases into
 * clicks. Three flags (pen held, Enter held, pushed) feed is_pressed. A click fires only when one
 * of them ends the press while no other still holds it. A platform part, set through set_impl,
 * gets visibility, enablement, text, pen and click events when one is present, and its focusable()
 * gates focus.
 */
#include "skinner/widgets/buttons/ControlButtonBase.h"

#include "skinner/core/Alignment.h"
#include "skinner/core/Form.h"
#include "skinner/graphics/Canvas.h"

namespace skinner {

ControlButtonBase::ControlButtonBase(Container& container, std::u16string_view name, ControlMode mode)
    : Control(container, name, mode)
{
    // Reading here sets the fields before a derived constructor makes its part; load() reads them
    // again after Control::load.
    load_properties();
}

ControlButtonBase::~ControlButtonBase()
{
    // The form's Enter and Escape keys must not hold down a button that is gone.
    Form& form = get_form();
    // Only the form's buttons that point at this one are cleared.
    if (form.default_button() == this)
        form.set_default_button(nullptr);
    if (form.cancel_button() == this)
        form.set_cancel_button(nullptr);
    if (form.back_button() == this)
        form.set_back_button(nullptr);
}

void ControlButtonBase::load_properties()
{
    m_border_min = get_property_point(u"BorderMin", Point {});
    // BorderMax defaults to BorderMin, so a lone "BorderMin" insets all four sides alike.
    m_border_max = get_property_point(u"BorderMax", m_border_min);
    m_looks.load(*this, u"");
    // The current text is the default, so a reload with no "Text" keeps it.
    m_text = get_property_string(u"Text", m_text);
    // Each read starts the alignments from centred before parsing the skin's values.
    m_h_alignment = align_center;
    m_v_alignment = align_vcenter;
    parse_h_alignment(get_property_string(u"HAlignment", u""), m_h_alignment);
    parse_v_alignment(get_property_string(u"VAlignment", u""), m_v_alignment);
    parse_button_action(get_property_string(u"Action", u""), m_action);
}

void ControlButtonBase::load()
{
    Control::load();
    load_properties();
}

void ControlButtonBase::set_impl(std::unique_ptr<ControlButtonImpl> impl)
{
    m_impl = std::move(impl);
}

bool ControlButtonBase::on_command(std::u16string_view command)
{
    // Only a command equal to this button's id clicks it; any other returns false as unhandled.
    if (command != id())
        return false;
    return click_at_centre();
}

bool ControlButtonBase::wants_focus() const
{
    // Without a part, the button never takes the focus.
    return Control::wants_focus() && m_impl && m_impl->focusable();
}

void ControlButtonBase::on_focus_gained()
{
    invalidate();
}

void ControlButtonBase::on_focus_lost()
{
    // Losing the focus drops an Enter press without a click.
    m_key_pressed = false;
    invalidate();
}

void ControlButtonBase::on_visible_changed(bool visible)
{
    if (m_impl)
        m_impl->set_visible(visible);
}

void ControlButtonBase::on_enabled_changed(bool enabled)
{
    if (m_impl)
        m_impl->set_enabled(enabled);
}

const ButtonLook& ControlButtonBase::current_look() const
{
    // The looks are checked in order: disabled, then pressed, then focused, then normal. A
    // disabled button shows the disabled look even while held.
    const ButtonLookSet& looks = get_pictures();
    if (!is_enabled())
        return looks.disabled;
    if (is_pressed())
        return looks.pressed;
    if (has_focus())
        return looks.highlighted;
    return looks.normal;
}

void ControlButtonBase::paint(Canvas& canvas, Point area_position, Size area_size)
{
    // A hidden part means no drawing here, and hit_test misses too.
    if (!impl_visible())
        return;
    const ButtonLook& look = current_look();
    look.picture.draw(canvas, position(), size());
    Control::paint(canvas, area_position, area_size);
    // Text is inset by BorderMin at the left and top and by BorderMax at the right and bottom. A
    // 100 x 40 button with both set to (4, 2) gets a 92 x 36 text area at (x + 4, y + 2).
    const Point text_position { position().x + m_border_min.x, position().y + m_border_min.y };
    const Size text_size { size().width - m_border_min.x - m_border_max.x,
        size().height - m_border_min.y - m_border_max.y };
    canvas.draw_text(look.font, look.text_color, m_text, text_position, text_size, m_h_alignment, m_v_alignment);
}

bool ControlButtonBase::hit_test(Point point) const
{
    // A point hits only inside the control's bounds while the part is visible.
    if (!impl_visible() || !Control::hit_test(point))
        return false;
    // With no image, every point in bounds hits.
    const Picture& picture = current_look().picture;
    // The picture's own test answers "transparent here".
    return !picture.get_image() || !picture.hit_test(point, position(), size());
}

void ControlButtonBase::on_pen_move(Point point)
{
    // The pressed look stays while the pen is held, wherever it goes.
    if (m_impl)
        m_impl->on_pen_move(point);
}

void ControlButtonBase::on_pen_down(Point point, std::int32_t argument)
{
    // The pen press shows the pressed look; the click waits for the release.
    m_pen_pressed = true;
    invalidate();
    if (m_impl)
        m_impl->on_pen_down(point, argument);
}

void ControlButtonBase::on_pen_up(Point point, std::int32_t argument)
{
    // The state is read before clearing, so only a release that ends a press can click.
    const bool was_pressed = is_pressed();
    m_pen_pressed = false;
    if (m_impl)
        m_impl->on_pen_up(point, argument);
    invalidate();
    // There is no click while Enter or pushed still holds the button, or when it is disabled.
    // Releasing outside the visible shape also cancels, so dragging off and lifting the pen there
    // gives no click.
    if (was_pressed && !m_key_pressed && !m_pushed && hit_test(point) && is_enabled())
        click(ButtonClick { argument, point });
}

bool ControlButtonBase::on_keydown(KeyCode key)
{
    if (key != key::enter)
        return false;
    // Enter only shows the pressed look here; the click comes on key-up.
    m_key_pressed = true;
    invalidate();
    return true;
}

bool ControlButtonBase::on_keyup(KeyCode key)
{
    if (key != key::enter)
        return false;
    const bool was_pressed = is_pressed();
    m_key_pressed = false;
    invalidate();
    // Enter is consumed on key-up even when no click follows.
    if (was_pressed && !m_pen_pressed && !m_pushed)
        click_at_centre();
    return true;
}

void ControlButtonBase::set_pushed(bool pushed)
{
    const bool was_pressed = is_pressed();
    m_pushed = pushed;
    invalidate();
    // Setting pushed never clicks; clearing it clicks at the centre only when no pen or key still
    // holds the button.
    if (was_pressed && !is_pressed())
        click_at_centre();
}

void ControlButtonBase::set_text(std::u16string_view text)
{
    // The same text causes no part update and no repaint.
    if (text == m_text)
        return;
    m_text = text;
    if (m_impl)
        m_impl->set_text(m_text);
    invalidate();
}

void ControlButtonBase::click(const ButtonClick& click)
{
    // The part hears the click before the on_click handlers.
    if (m_impl)
        m_impl->on_click(click);
    on_click(*this);
}

bool ControlButtonBase::click_at_centre()
{
    // A disabled button returns false, so on_command reports the command unhandled.
    if (!is_enabled())
        return false;
    // A button at (10, 20) sized 60 x 30 is clicked at (40, 35) with argument 0.
    click(ButtonClick { 0, Point { position().x + size().width / 2, position().y + size().height / 2 } });
    return true;
}

}
