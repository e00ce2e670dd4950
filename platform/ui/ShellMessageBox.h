#pragma once

#include "platform/core/MessageBox.h"

namespace platform {

// The shell's own message box, drawn by the platform in its plain look, for when the
// program's skinned box cannot show (its skin or its language is missing or damaged). A
// window over the work area: the caption in the title bar with the OK button there, the
// text in lines that break at blanks and after path separators (a word longer than a line
// anywhere). The OK button, Enter or Escape closes it; show runs the thread's messages until
// then and returns at once on a quit, which it leaves queued. The other windows of the
// thread take no input meanwhile. GUI thread only, with a display installed.
class ShellMessageBox final : public MessageBox {
public:
    // The class of its window.
    static constexpr char16_t window_class[] = u"OrvantaShellMessageBox";

    void show(std::u16string_view text, std::u16string_view caption) override;
};

}
