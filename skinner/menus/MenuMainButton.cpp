/*
 * A menu bar button that keeps itself in its form's menu manager: it joins on construction and
 * when shown, and leaves when hidden or destroyed. Each setter goes through change, which updates
 * the manager's rows only when the value differs. build_menu_entry copies the button's state into
 * the row the manager shows.
 */
#include "skinner/menus/MenuMainButton.h"

#include "skinner/core/Form.h"
#include "skinner/core/MenuEntry.h"

namespace skinner {

MenuMainButton::MenuMainButton(Container& container, std::u16string_view id, std::u16string_view text,
    std::int32_t order, std::u16string_view label)
    : Control(container, id, ControlMode::unskinned)
    , m_text(text)
    , m_label(label)
{
    set_z_order(order);
    set_want_focus(false);
    // Translated here and again in load.
    translate_text();
    menu_items().add(*this);
}

MenuMainButton::~MenuMainButton()
{
    menu_items().remove(*this);
}

MenuManager& MenuMainButton::menu_items() const
{
    return get_form().menu_items();
}

void MenuMainButton::translate_text()
{
    // Empty text stays empty and is not looked up.
    if (!m_text.empty())
        m_text = translate(id(), m_text);
}

std::u16string MenuMainButton::get_text()
{
    // The label, or the id when no label was given; the translated text is not used here.
    return m_label.empty() ? id() : m_label;
}

void MenuMainButton::build_menu_entry(MenuEntry& entry)
{
    entry.id = id();
    entry.text = m_text;
    entry.enabled = is_enabled();
    entry.separator_after = m_separator_after;
    entry.checked = m_checked;
    entry.state = m_state;
    // The entry gets its own copy of the choices, so setting their owner leaves m_choices
    // untouched.
    entry.choices = m_choices;
    for (MenuEntry& choice : entry.choices)
        choice.give_owner(this);
    entry.image = m_image;
    entry.owner = this;
}

void MenuMainButton::load()
{
    Control::load();
    translate_text();
    menu_items().update();
}

void MenuMainButton::on_visible_changed(bool visible)
{
    if (visible)
        menu_items().add(*this);
    else
        menu_items().remove(*this);
}

template<typename Field, typename Value>
void MenuMainButton::change(Field& field, const Value& value)
{
    // An unchanged value causes no update.
    if (field == value)
        return;
    field = value;
    menu_items().update();
}

void MenuMainButton::on_enabled_changed(bool)
{
    menu_items().update();
}

void MenuMainButton::set_separator_after(bool separator)
{
    change(m_separator_after, separator);
}

void MenuMainButton::set_image_index(std::int32_t image)
{
    change(m_image, image);
}

void MenuMainButton::set_checked(bool checked)
{
    change(m_checked, checked);
}

void MenuMainButton::set_state(std::u16string_view state)
{
    change(m_state, state);
}

void MenuMainButton::set_choices(std::vector<MenuEntry> choices)
{
    change(m_choices, choices);
}

}
