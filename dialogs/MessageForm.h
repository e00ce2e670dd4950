#pragma once

#include "skinner/widgets/text/ControlFrame.h"
#include "skinner/core/Form.h"
#include "skinner/menus/ControlMenuMain.h"

#include <memory>
#include <string_view>

// A caption and a message over the skin form the caller names, answered by the
// skin's buttons (soft keys where the edition has them). The form is as tall as
// its message: the skin's message frame sizes itself to its lines ("AutoSize",
// anchored to both sides in height, the buttons to the bottom), from one line
// up, and the form keeps to the work area's height; a message taller than that
// ends in the frame's ellipsis.
class MessageForm : public skinner::Form {
public:
    MessageForm(skinner::Form* parent, skinner::Properties& properties, std::u16string_view form_name);
    ~MessageForm() override;

    void set_texts(std::u16string_view caption, std::u16string_view message);
    void update_window_position() override;

private:
    skinner::ControlFrame m_message;
    skinner::ControlFrame m_caption;
    std::unique_ptr<skinner::ControlMenuMain> m_menu;
};
