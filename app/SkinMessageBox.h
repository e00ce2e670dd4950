#pragma once

#include "platform/core/MessageBox.h"
#include "platform/core/Thread.h"

// The program's message box: the settings skin's error form, run modally
// over whatever form runs, on the thread that made this box; the shell's plain
// box when the settings skin or its language is unusable. The text also goes to
// stderr as before; only there when it comes from another thread or while a box
// is already up.
class SkinMessageBox final : public platform::MessageBox {
public:
    SkinMessageBox();

    void show(std::u16string_view text, std::u16string_view caption) override;
    // The error form shortens long names in their middle before the words give way.
    void show_with_names(std::u16string_view text, std::initializer_list<platform::MessageName> names,
        std::u16string_view caption) override;

private:
    // The text put together, for stderr and the shell's box.
    void show(std::u16string_view text, std::initializer_list<platform::MessageName> names,
        std::u16string_view caption);

    platform::ThreadId m_gui_thread;
    bool m_showing = false;
};
