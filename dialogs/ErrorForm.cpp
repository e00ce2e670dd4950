#include "dialogs/ErrorForm.h"

ErrorForm::ErrorForm(skinner::Form* parent, skinner::Properties& properties)
    : MessageForm(parent, properties, u"Error")
{
}

ErrorForm::~ErrorForm() = default;

bool ErrorForm::on_click(skinner::Control& sender)
{
    if (sender.id() != u"btnOk")
        return MessageForm::on_click(sender);
    close();
    return true;
}
