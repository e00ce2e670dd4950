#pragma once

#include "dialogs/MessageForm.h"

// A failure told to the user: a caption and a message, closed by the skin's
// OK button (a soft key where the edition has them). The caller runs it
// modally.
class ErrorForm : public MessageForm {
public:
    ErrorForm(skinner::Form* parent, skinner::Properties& properties);
    ~ErrorForm() override;

    bool on_click(skinner::Control& sender) override;
};
