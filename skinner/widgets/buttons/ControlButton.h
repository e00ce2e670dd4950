#pragma once

#include "skinner/widgets/buttons/ControlButtonBase.h"

namespace skinner {

// The push button: its skin "Action" chooses its platform part, made again
// whenever the skin is read again.
class ControlButton : public ControlButtonBase {
public:
    ControlButton(Container& container, std::u16string_view name, ControlMode mode = ControlMode::named);

    void load() override;

protected:
    // The part for the skin's action; in the Smartphone edition whether the
    // button wants the focus decides whether it is a soft-key entry.
    void make_impl();

private:
    // A "BUTTON_CANCEL" or "BUTTON_CLOSE" button on a form with an owner is
    // the form's cancel button, the first such one made; in the editions with
    // soft keys a "BUTTON_OK" one is its back button.
    void follow_back_action();
};

}
