/*
 * Reports an error twice, on stderr and in a modal form of the settings skin, with the caption and
 * message keys translated through that skin's store. The stderr copy has the "%src%" and "%dst%"
 * names already substituted, while the form receives the translated sentence with the name list.
 */
#include "app/ErrorBox.h"

#include "app/SettingsSkinStore.h"
#include "dialogs/ErrorForm.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Utf8.h"

#include <cstdio>
#include <string>

void put_box_on_stderr(std::u16string_view caption, std::u16string_view text)
{
    std::fputs(
        (platform::to_valid_utf8(caption) + ": " + platform::to_valid_utf8(text) + "\n").c_str(), stderr);
}

void show_error_box(
    skinner::Form* owner, ErrorKeys keys, std::u16string_view source, std::u16string_view target)
{
    skinner::Properties& store = get_settings_skin();
    ErrorForm form(owner, store);
    const std::u16string sentence = store.translate(keys.message);
    const std::initializer_list<platform::MessageName> names { { u"%src%", source }, { u"%dst%", target } };
    const std::u16string caption = store.translate(keys.caption);
    // The stderr line is written before do_modal, so it appears while the box still waits to be
    // closed.
    put_box_on_stderr(caption, platform::with_names(sentence, names));
    form.set_texts(caption, sentence, names);
    form.do_modal();
}
