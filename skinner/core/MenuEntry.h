#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace skinner {

class Listener;

// One entry of a menu bar or a menu: a command, or a sub-menu when it has
// children. A value, copied freely; the owner is not owned.
struct MenuEntry {
    MenuEntry() = default;
    MenuEntry(std::u16string_view id, std::u16string_view text)
        : id(id)
        , text(text)
    {
    }

    std::vector<MenuEntry> children;
    // The name the command comes back under, as a rule the owning control's id.
    std::u16string id;
    // Receives the command; null until set.
    Listener* owner = nullptr;
    // "&" characters are dropped before the text reaches the menu bar.
    std::u16string text;
    // Shown after a tab in pop-up menus.
    std::u16string shortcut;
    bool enabled = true;
    bool separator_after = false;
    // A row that switches a state on and off shows it by a check mark.
    bool checked = false;
    // The current one of the several states that a row steps through (a
    // mode), which menus without pictures show after the text; the menu bar
    // shows it by the picture.
    std::u16string state;
    // Those states, each a command of its own, the current one checked: menus
    // without pictures offer them as the row's sub-menu, where each shows
    // whole, instead of the step; the menu bar steps.
    std::vector<MenuEntry> choices;
    // Index into the menu bar's image strip; -1 for none.
    std::int32_t image = -1;

    bool operator==(const MenuEntry&) const = default;

    // The listener becomes the owner of this entry and of every entry below
    // it that has none yet.
    void give_owner(Listener* listener)
    {
        if (!owner)
            owner = listener;
        for (MenuEntry& child : children)
            child.give_owner(listener);
    }
};

}
