#include "skinner/menus/EditionMenuPresenter.h"

#include "skinner/menus/MenuManagerImplPocket.h"
#include "skinner/menus/MenuManagerImplSmartphone.h"
#include "skinner/menus/PopupMenu.h"
#include "skinner/skin/Edition.h"

// The core's forms get their menus through the presenter installed here,
// before main runs. Every program that links skinner keeps this file (the
// library's link options name the symbol below), whether or not it calls
// anything of it.
extern "C" void orvanta_skinner_menu_presenter() { }

namespace skinner {

namespace {

struct Installation {
    Installation() { menu_presenter_slot().install(std::make_unique<EditionMenuPresenter>()); }
};

const Installation installation;

}

std::unique_ptr<MenuManagerImpl> EditionMenuPresenter::make_manager()
{
    if (is_smartphone)
        return std::make_unique<MenuManagerImplSmartphone>();
    return std::make_unique<MenuManagerImplPocket>(uses_soft_keys);
}

std::u16string EditionMenuPresenter::show_popup_menu(const Form& form, const MenuEntry& menu, Point point)
{
    return skinner::show_popup_menu(form, menu, point);
}

}
