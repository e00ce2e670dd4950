#pragma once

#include "skinner/widgets/text/ControlFrame.h"
#include "skinner/core/Form.h"
#include "skinner/menus/ControlMenuMain.h"

#include <memory>
#include <string_view>

// A failure told to the user: a caption and a message, closed by the skin's
// OK button (a soft key where the edition has them). The caller runs it
// modally. The form grows with its message (the skin's frame sizes itself to
// its lines) up to the work area's height.
class ErrorForm : public skinner::Form {
public:
    ErrorForm(skinner::Form* parent, skinner::Properties& properties);
    ~ErrorForm() override;

    void set_texts(std::u16string_view caption, std::u16string_view message);
    void update_window_position() override;

    bool on_click(skinner::Control& sender) override;

private:
    skinner::ControlFrame m_message;
    skinner::ControlFrame m_caption;
    std::unique_ptr<skinner::ControlMenuMain> m_menu;
};
