#pragma once

#include "skinner/core/MenuPresenter.h"

namespace skinner {

// The menus of the edition the framework is built for: the Smartphone's soft
// keys (MenuManagerImplSmartphone), else the Pocket PC's bar with or without
// soft keys (MenuManagerImplPocket), and the pop-up menu on the form's window.
// Installed as the core's menu presenter before main runs.
class EditionMenuPresenter final : public MenuPresenter {
public:
    std::unique_ptr<MenuManagerImpl> make_manager() override;
    std::u16string show_popup_menu(const Form& form, const MenuEntry& menu, Point point) override;
};

}
