/*
 * Provides the default POSIX message box, which writes "caption: text" as one line to standard
 * error, and the placeholder substitution used to build messages. message_box_slot hands out one
 * static ServiceSlot made with make_backend for the stderr box.
 */
#include "platform/core/MessageBox.h"

#include "platform/core/Utf8.h"
#include "platform/core/posix/PosixFile.h"

#include <algorithm>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

class StderrMessageBox final : public MessageBox {
public:
    void show(std::u16string_view text, std::u16string_view caption) override
    {
        const std::string line = to_valid_utf8(caption) + ": " + to_valid_utf8(text) + "\n";
        posix::write_all(STDERR_FILENO, line.data(), line.size());
    }
};

}

std::u16string with_names(std::u16string_view text, std::initializer_list<MessageName> names)
{
    std::u16string out;
    std::size_t start = 0;
    // Each pass finds the earliest placeholder in the rest of the text, the first listed name
    // winning a tie, inserts its name and resumes after it, so inserted names are never searched
    // again. With "{a} and {b}" and names {a}→x, {b}→y, the result is "x and y".
    while (start < text.size()) {
        const MessageName* first = nullptr;
        std::size_t at = std::u16string_view::npos;
        for (const MessageName& name : names) {
            const std::size_t found
                = name.placeholder.empty() ? text.npos : text.find(name.placeholder, start);
            if (found < at) {
                at = found;
                first = &name;
            }
        }
        if (!first)
            break;
        out.append(text.substr(start, at - start)).append(first->name);
        start = at + first->placeholder.size();
    }
    out.append(text.substr(std::min(start, text.size())));
    return out;
}

ServiceSlot<MessageBox>& message_box_slot()
{
    static ServiceSlot<MessageBox> slot(make_backend<MessageBox, StderrMessageBox>);
    return slot;
}

}
