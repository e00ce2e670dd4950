#pragma once

#include "platform/core/MessageBox.h"
#include "skinner/widgets/text/ControlFrame.h"
#include "skinner/core/Form.h"
#include "skinner/menus/ControlMenuMain.h"

#include <initializer_list>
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
    // A message whose placeholders stand for file names or paths. When it does
    // not fit the work area with them whole, the names lose their middles (the
    // longest first) until it does, so that the sentence's words always show.
    void set_texts(std::u16string_view caption, std::u16string_view message,
        std::initializer_list<platform::MessageName> names);
    // What the message is about, on the screen (a list's selected rows): where
    // the work area has room, the form moves up or down off it, as little as it
    // can, so that it stays in view; otherwise the form keeps its place. An
    // empty rectangle asks for nothing.
    void leave_in_view(const platform::Rect& screen_rect);
    void update_window_position() override;

private:
    // Shows the message with every name cut to at most that many characters; whether all of it shows.
    bool show_message(
        std::u16string_view message, std::initializer_list<platform::MessageName> names, std::size_t most);

    void move_off_what_stays_in_view();

    platform::Rect m_in_view {};
    skinner::ControlFrame m_message;
    skinner::ControlFrame m_caption;
    std::unique_ptr<skinner::ControlMenuMain> m_menu;
};
