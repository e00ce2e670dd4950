#include "app/SkinMessageBox.h"

#include "app/ErrorBox.h"
#include "app/SettingsSkinStore.h"
#include "dialogs/ErrorForm.h"
#include "platform/core/Utf8.h"
#include "platform/ui/ShellMessageBox.h"
#include "skinner/skin/ScreenMetrics.h"
#include "skinner/skin/SkinLayouts.h"

#include <cstdio>
#include <string>

SkinMessageBox::SkinMessageBox()
    : m_gui_thread(platform::current_thread_id())
{
}

void SkinMessageBox::show(std::u16string_view text, std::u16string_view caption)
{
    show(text, {}, caption);
}

void SkinMessageBox::show_with_names(
    std::u16string_view text, std::initializer_list<platform::MessageName> names, std::u16string_view caption)
{
    show(text, names, caption);
}

void SkinMessageBox::show(
    std::u16string_view text, std::initializer_list<platform::MessageName> names, std::u16string_view caption)
{
    const std::u16string whole = platform::with_names(text, names);
    put_box_on_stderr(caption, whole);
    // A fatal report from inside a box, or from a worker, must not open another form.
    if (m_showing || platform::current_thread_id() != m_gui_thread)
        return;
    m_showing = true;
    skinner::Properties& store = get_settings_skin();
    // Without its skin, or without the words of its language, the error form cannot say
    // anything: the shell's plain box does.
    if (!skinner::has_layout(store, settings_skin_version, skinner::get_screen_size(), u"Error")
        || store.translator().translate(u"form.Error.Caption.Text", {}).empty()) {
        platform::ShellMessageBox().show(whole, caption);
    } else {
        ErrorForm form(skinner::Form::current_modal(), store);
        if (names.size() == 0)
            form.set_texts(caption, text);
        else
            form.set_texts(caption, text, names);
        form.do_modal();
    }
    m_showing = false;
}
