#include "skinner/menus/SoftKeyMenu.h"

#include "liba/StringTranslator.h"
#include "skinner/core/Control.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/core/MenuManager.h"

#include <utility>
#include <vector>

namespace skinner {

using liba::literals::operator""_key;

namespace {

// A sub-menu item is filled by its owner; nested it stays one entry,
// otherwise its children join the tree, which takes its text when it has none.
void add_item(MenuManager::Item& item, MenuEntry& tree, bool nesting)
{
    MenuEntry entry;
    item.build_menu_entry(entry);
    Listener* owner = entry.owner;
    if (!item.has_submenu()) {
        tree.children.push_back(std::move(entry));
    } else {
        if (auto* sender = dynamic_cast<Control*>(owner))
            owner->on_build_menu(*sender, entry);
        if (nesting) {
            tree.children.push_back(std::move(entry));
        } else {
            for (MenuEntry& child : entry.children)
                tree.children.push_back(std::move(child));
            if (tree.text.empty())
                tree.text = entry.text;
        }
    }
    for (MenuEntry& child : tree.children)
        child.give_owner(owner);
}

// A soft-key menu shows no pictures: a row without text is named by the
// language file's name of its command, so no row is blank (without a name
// the command itself shows), and a row's state that a picture would show
// follows its name. A row that offers its states opens them as its
// sub-menu, where each shows whole, which a small screen may not do after
// the row's name.
void name_unlabelled(std::vector<MenuEntry>& entries, const liba::StringTranslator& translator)
{
    for (MenuEntry& entry : entries) {
        if (entry.text.empty())
            entry.text = translator.translate(entry.id, entry.id);
        if (!entry.state.empty())
            entry.text += u": " + entry.state;
        if (!entry.choices.empty() && entry.children.empty())
            entry.children = std::exchange(entry.choices, {});
        name_unlabelled(entry.children, translator);
    }
}

// One entry stands for its key; several get the key's generic title.
void finish(MenuEntry& tree, const liba::StringTranslator& translator, std::u16string_view key,
    std::u16string_view fallback)
{
    name_unlabelled(tree.children, translator);
    if (tree.children.size() == 1) {
        MenuEntry only = std::move(tree.children.front());
        tree = std::move(only);
        return;
    }
    if (tree.children.size() > 1 && tree.text.empty())
        tree.text = translator.translate(key, fallback);
}

}

void SoftKeyMenu::fill_left(const MenuManager& items, const liba::StringTranslator& translator, MenuEntry& tree)
{
    for (MenuManager::Item* item : items.items())
        if (item->get_text() == ok_label)
            add_item(*item, tree, false);
    finish(tree, translator, u"menuSoftButtonOk"_key, u"Action");
}

void SoftKeyMenu::fill_right(const MenuManager& items, const liba::StringTranslator& translator, MenuEntry& tree)
{
    for (MenuManager::Item* item : items.items()) {
        const std::u16string label = item->get_text();
        if (label != ok_label && label != menu_label && label != tab_label)
            add_item(*item, tree, true);
    }
    for (MenuManager::Item* item : items.items())
        if (item->get_text() == menu_label)
            add_item(*item, tree, false);
    for (MenuManager::Item* item : items.items())
        if (item->get_text() == tab_label) {
            MenuManager::mark_last_separator(tree);
            add_item(*item, tree, false);
            MenuManager::mark_last_separator(tree);
        }
    finish(tree, translator, u"menuSoftButtonMenu"_key, u"Menu");
}

}
