#pragma once

#include <string_view>

namespace skinner {
class Form;
}

// The keys of an error box's caption and message.
struct ErrorKeys {
    std::u16string_view caption;
    std::u16string_view message;
};

// The box's words on stderr, "caption: text", as the program's message box puts
// them there: a terminal sees every box.
void put_box_on_stderr(std::u16string_view caption, std::u16string_view text);

// The settings skin's error form over the owner, modal, in the language's words; "%src%" and
// "%dst%" in the message are replaced by the names given. The text also goes to stderr, as
// the program's message box puts it there.
void show_error_box(
    skinner::Form* owner, ErrorKeys keys, std::u16string_view source = {}, std::u16string_view target = {});
