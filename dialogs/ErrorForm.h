#pragma once

#include "dialogs/MessageForm.h"

// A failure told to the user: a caption and a message, closed by the skin's
// OK button (a soft key where the edition has them) or by Back. The caller
// runs it modally.
class ErrorForm : public MessageForm {
public:
    ErrorForm(skinner::Form* parent, skinner::Properties& properties);
    ~ErrorForm() override;

    bool on_click(skinner::Control& sender) override;
    void reload_skin() override;

private:
    // Escape (the phones' Back key) closes the box as its one button does.
    void answer_back_with_ok();
};
