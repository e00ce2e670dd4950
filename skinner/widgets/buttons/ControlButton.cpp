#include "skinner/widgets/buttons/ControlButton.h"

#include "skinner/core/Form.h"
#include "skinner/skin/Edition.h"

namespace skinner {

ControlButton::ControlButton(Container& container, std::u16string_view name, ControlMode mode)
    : ControlButtonBase(container, name, mode)
{
    make_impl();
}

void ControlButton::load()
{
    ControlButtonBase::load();
    make_impl();
}

void ControlButton::make_impl()
{
    // The old part goes first: a title-bar part unhooks the form window
    // before the new one hooks it.
    set_impl(nullptr);
    set_impl(ControlButtonImpl::create(*this));
    // The skin's "WantFocus" again, now that the part's answer counts.
    set_want_focus(Control::wants_focus());
    follow_back_action();
}

void ControlButton::follow_back_action()
{
    // A dialog's cancel or close button is what Escape (the phones' Back key)
    // holds down; the main form's Back keeps its own meaning.
    Form& form = get_form();
    const bool dialog = form.owner() != nullptr;
    const bool cancels = (action() == ButtonAction::button_cancel || action() == ButtonAction::button_close) && dialog;
    if (cancels && !form.cancel_button())
        form.set_cancel_button(this);
    else if (!cancels && form.cancel_button() == this)
        form.set_cancel_button(nullptr);
    // A phone leaves a screen by Back: a dialog with no cancel closes as its OK does.
    const bool backs = uses_soft_keys && action() == ButtonAction::button_ok && dialog;
    if (backs && !form.back_button())
        form.set_back_button(this);
    else if (!backs && form.back_button() == this)
        form.set_back_button(nullptr);
}

}
