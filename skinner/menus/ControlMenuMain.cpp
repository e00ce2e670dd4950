/*
 * The form counts as having a main menu for exactly this control's lifetime: the constructor
 * registers it and the destructor unregisters it.
 */
#include "skinner/menus/ControlMenuMain.h"

#include "skinner/core/Form.h"
#include "skinner/skin/Edition.h"

namespace skinner {

ControlMenuMain::ControlMenuMain(Form& form, std::u16string_view id)
    : Control(form, id)
{
    set_want_focus(false);
    form.register_menu_main(*this);
}

ControlMenuMain::~ControlMenuMain()
{
    get_form().unregister_menu_main(*this);
}

std::unique_ptr<ControlMenuMain> ControlMenuMain::for_soft_keys(Form& form, std::u16string_view id)
{
    // Editions without soft keys get null.
    if constexpr (!uses_soft_keys)
        return nullptr;
    return std::make_unique<ControlMenuMain>(form, id);
}

}
