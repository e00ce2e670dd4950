#pragma once

#include "platform/core/Service.h"
#include "skinner/core/MenuManagerImpl.h"
#include "skinner/graphics/Point.h"

#include <memory>
#include <string>

namespace skinner {

class Form;
struct MenuEntry;

// What the menus above the core do for a form: the edition's menu manager
// of its window, and the pop-up menus its controls ask for. The menus install
// theirs before main runs; without it a form has no menu manager and every
// pop-up menu is dismissed.
class MenuPresenter {
public:
    virtual ~MenuPresenter() = default;
    // The menu manager of a new form window; null for none.
    virtual std::unique_ptr<MenuManagerImpl> make_manager() = 0;
    // Shows the entry's children at the point (client coordinates of the
    // form's window) until the menu closes; answers the chosen entry's id, or
    // an empty id when the menu was dismissed.
    virtual std::u16string show_popup_menu(const Form& form, const MenuEntry& menu, Point point) = 0;
};

platform::ServiceSlot<MenuPresenter>& menu_presenter_slot();

}
