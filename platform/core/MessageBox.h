#pragma once

#include "platform/core/Service.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// A placeholder of a message ("%src%") and the file name or path it stands for.
struct MessageName {
    std::u16string_view placeholder;
    std::u16string_view name;
};

// The message with every placeholder replaced by its name; what a name brings
// in is not searched again.
std::u16string with_names(std::u16string_view text, std::initializer_list<MessageName> names);

// Shows a text with an OK button and returns when it is closed.
class MessageBox {
public:
    virtual ~MessageBox() = default;
    virtual void show(std::u16string_view text, std::u16string_view caption) = 0;

    // A message that names files: a box short of room may shorten the names
    // rather than lose the sentence's words. This one shows them whole.
    virtual void show_with_names(
        std::u16string_view text, std::initializer_list<MessageName> names, std::u16string_view caption)
    {
        show(with_names(text, names), caption);
    }
};

// The user interface installs its own box; until then the text goes to stderr.
ServiceSlot<MessageBox>& message_box_slot();

inline void message_box(std::u16string_view text, std::u16string_view caption)
{
    message_box_slot().get().show(text, caption);
}

inline void message_box_with_names(
    std::u16string_view text, std::initializer_list<MessageName> names, std::u16string_view caption)
{
    message_box_slot().get().show_with_names(text, names, caption);
}
}
