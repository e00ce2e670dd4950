/*
 * Builds the error box from the skin's "Error" form and makes its OK button both the click that
 * closes it and the cancel button.
 */
#include "dialogs/ErrorForm.h"

#include "skinner/widgets/buttons/ControlButtonBase.h"

ErrorForm::ErrorForm(skinner::Form* parent, skinner::Properties& properties)
    : MessageForm(parent, properties, u"Error")
{
    answer_back_with_ok();
}

ErrorForm::~ErrorForm() = default;

bool ErrorForm::on_click(skinner::Control& sender)
{
    // Clicks on any other control go to MessageForm.
    if (sender.id() != u"btnOk")
        return MessageForm::on_click(sender);
    close();
    return true;
}

void ErrorForm::reload_skin()
{
    MessageForm::reload_skin();
    // The cancel button is looked up again after the skin reloads.
    answer_back_with_ok();
}

void ErrorForm::answer_back_with_ok()
{
    set_cancel_button(dynamic_cast<skinner::ControlButtonBase*>(get_control(u"btnOk")));
}
