/*
 * Holds the process-wide MenuPresenter slot, whose default backend gives forms no menu manager and
 * answers every pop-up menu with an empty id, as if it were dismissed.
 */
#include "skinner/core/MenuPresenter.h"

namespace skinner {

namespace {

class NoMenus final : public MenuPresenter {
public:
    std::unique_ptr<MenuManagerImpl> make_manager() override { return nullptr; }

    std::u16string show_popup_menu(const Form&, const MenuEntry&, Point) override { return {}; }
};

}

platform::ServiceSlot<MenuPresenter>& menu_presenter_slot()
{
    static platform::ServiceSlot<MenuPresenter> slot(platform::make_backend<MenuPresenter, NoMenus>);
    return slot;
}

}
