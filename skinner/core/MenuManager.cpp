/*
 * Keeps a form's menu bar items in a list sorted by command id, and after each add or remove asks
 * the form to rebuild its menu bar. fill finds the first item whose built entry has the given
 * entry's id, lets its owner extend the entry, then gives that owner to every entry in the tree
 * that has none.
 */
#include "skinner/core/MenuManager.h"

#include "skinner/core/Control.h"
#include "skinner/core/Form.h"
#include "skinner/core/MenuEntry.h"

#include <algorithm>

namespace skinner {

MenuManager::MenuManager(Form& form)
    : m_form(form)
{
}

void MenuManager::add(Item& item)
{
    if (std::ranges::find(m_items, &item) == m_items.end()) {
        m_items.push_back(&item);
        // stable_sort keeps items with equal command ids in the order they were added.
        std::ranges::stable_sort(
            m_items, [](Item* a, Item* b) { return a->get_command_id() < b->get_command_id(); });
    }
    update();
}

void MenuManager::remove(Item& item)
{
    std::erase(m_items, &item);
    update();
}

void MenuManager::update()
{
    m_form.update_menu_main();
}

void MenuManager::fill(MenuEntry& entry) const
{
    for (Item* item : m_items) {
        MenuEntry own;
        item->build_menu_entry(own);
        // Each item builds a fresh entry only to compare ids; the first match ends the search even
        // when it has no owner.
        if (own.id != entry.id)
            continue;
        if (own.owner) {
            // The owner is the control that declared the item.
            if (auto* sender = dynamic_cast<Control*>(own.owner))
                own.owner->on_build_menu(*sender, entry);
            // Runs after on_build_menu, so entries that the owner just added also receive it.
            entry.give_owner(own.owner);
        }
        return;
    }
}

void MenuManager::mark_last_separator(MenuEntry& entry)
{
    if (!entry.children.empty())
        entry.children.back().separator_after = true;
}

}
