#pragma once

#include "skinner/core/Control.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/core/MenuManager.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinner {

class Container;

// One button of its form's menu bar, declared in code. Buttons lie on the bar
// in the order given at construction; the text is translated under the
// button's id. Hidden buttons leave the bar.
class MenuMainButton : public Control, public MenuManager::Item {
public:
    MenuMainButton(Container& container, std::u16string_view id, std::u16string_view text, std::int32_t order,
        std::u16string_view label = {});
    ~MenuMainButton() override;

    void build_menu_entry(MenuEntry& entry) override;
    bool has_submenu() override { return false; }
    std::u16string get_text() override;
    std::int32_t get_command_id() override { return z_order(); }

    void load() override;
    void on_visible_changed(bool visible) override;
    void on_enabled_changed(bool enabled) override;

    void set_separator_after(bool separator);
    void set_image_index(std::int32_t image);
    // What the button switches, for the menus that show it as a row.
    void set_checked(bool checked);
    void set_state(std::u16string_view state);
    // The states it steps through, for the menus that offer them as a sub-menu
    // (`MenuEntry::choices`); their owner is the button, whose parent hears the
    // chosen one's id as a command.
    void set_choices(std::vector<MenuEntry> choices);
    const std::u16string& text() const { return m_text; }

private:
    void translate_text();
    MenuManager& menu_items() const;
    // Sets a field that the menu row shows, and updates the rows only when it changed.
    template<typename Field, typename Value>
    void change(Field& field, const Value& value);

    std::u16string m_text;
    bool m_separator_after = false;
    bool m_checked = false;
    std::u16string m_state;
    std::vector<MenuEntry> m_choices;
    std::int32_t m_image = -1;
    std::u16string m_label;
};

}
