/*
 * Lays the face and the drop-down button side by side and opens the drop-down as a separate form
 * whose message loop runs nested inside open_dropdown_window. The button's click opens the
 * drop-down or, while it is open, closes it, as CBForm's Escape and Enter do; the close ends the
 * loop. open_dropdown_window then reports on_dropdown_closed, destroys the form and gives the
 * keyboard back. Derived classes fill the form in create_dropdown_form and put the choice back in
 * restore_choice.
 */
#include "skinner/widgets/combos/ControlComboBox.h"

#include "platform/ui/WindowManager.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/MessageLoop.h"

namespace skinner {

ControlComboBox::ControlComboBox(Container& container, std::u16string_view id, ControlMode mode)
    : ControlPanel(container, id, mode)
    , m_button(*get_container(), get_property_string(u"ButtonKind", u""), ControlMode::kind)
{
    load_properties();
}

ControlComboBox::~ControlComboBox() = default;

void ControlComboBox::load()
{
    ControlPanel::load();
    load_properties();
}

void ControlComboBox::load_properties()
{
    const Point size = get_property_point(u"DropdownSize", {});
    m_dropdown_size = { size.x, size.y };
    m_button_width = get_property_int_scaled(u"ButtonWidth", 0);
    m_dropdown_form = get_property_string(u"DropdownForm", u"");
}

void ControlComboBox::set_rect(Point position, Size size)
{
    set_rect_no_layout(position, size);
    if (Control* face = get_edit_part())
        face->set_rect(position, { size.width - m_button_width, size.height });
    m_button.set_rect({ position.x + size.width - m_button_width, position.y }, { m_button_width, size.height });
}

void ControlComboBox::on_focus_gained()
{
    invalidate();
}

bool ControlComboBox::on_click(Control& sender)
{
    if (&sender != &m_button)
        return false;
    if (m_dropdown)
        close_dropdown_window();
    else
        open_dropdown_window();
    return true;
}

bool ControlComboBox::on_keydown(KeyCode key)
{
    if (ControlPanel::on_keydown(key))
        return true;
    if (key != key::enter)
        return false;
    m_button.click_at_centre();
    return true;
}

std::unique_ptr<ControlComboBox::CBForm> ControlComboBox::create_dropdown_form(Point position, Size size)
{
    return std::make_unique<CBForm>(*this, position, size);
}

void ControlComboBox::open_dropdown_window()
{
    if (m_dropdown)
        return;
    // A width of 0 takes the combo box's width; the height is used as given.
    Size size = m_dropdown_size;
    if (size.width == 0)
        size.width = this->size().width;
    const Point at = position();
    const std::int32_t form_height = get_form().get_size().height;
    // Opens above only when below would pass the form's bottom and above still starts past y = 0;
    // otherwise it opens below even if it overflows. Example: box at y=200, 20 high, drop-down
    // 100, form 280: 320 > 280 and 100 > 0, so it opens at y=100.
    const bool above = at.y + this->size().height + size.height > form_height && at.y - size.height > 0;
    const Point place = above ? Point { at.x, at.y - size.height } : Point { at.x, at.y + this->size().height };
    m_dropdown = create_dropdown_form(place, size);
    // Blocks until the drop-down closes; m_dropdown stays set meanwhile, so a button click inside
    // the loop reaches on_click and closes it.
    run_message_loop(m_dropdown->window().handle());
    // Reported before the reset, so derived handlers still see the form and their chooser.
    on_dropdown_closed(*this);
    m_dropdown.reset();
    // The keyboard goes back to the form the combo box is on.
    platform::set_focus(get_form().window().handle());
}

void ControlComboBox::close_dropdown_window()
{
    if (!m_dropdown)
        return;
    m_dropdown->close();
}

ControlComboBox::CBForm::CBForm(ControlComboBox& combo, Point position, Size size)
    : FormCombo(combo.get_form(), combo.get_properties(), combo.m_dropdown_form, &combo, position, size)
    , m_combo(combo)
{
}

bool ControlComboBox::CBForm::on_keydown(KeyCode key)
{
    if (FormCombo::on_keydown(key))
        return true;
    // Other keys are left to the caller.
    if (key != key::escape && key != key::enter)
        return false;
    if (key == key::escape)
        m_combo.restore_choice();
    close();
    return true;
}

}
