#pragma once

#include "skinner/core/Control.h"

#include <memory>

namespace skinner {

class Form;

// Tells its form that it has a main menu (a menu bar); it shows nothing and
// never takes the focus. Its skin record must exist.
class ControlMenuMain : public Control {
public:
    ControlMenuMain(Form& form, std::u16string_view id);
    ~ControlMenuMain() override;

    // The main menu of a form whose buttons are answered by the soft keys:
    // where the edition has them, a form without one could not be answered by
    // keys; elsewhere none, so the form keeps its bar-less look.
    static std::unique_ptr<ControlMenuMain> for_soft_keys(Form& form, std::u16string_view id);

    void paint(Canvas&, Point, Size) override { }
};

}
