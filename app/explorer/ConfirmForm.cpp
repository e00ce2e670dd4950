/*
 * Maps five skin button ids to answer numbers through one table. A click on any of them stores
 * that number and closes the form, and ask returns it once the modal run ends.
 */
#include "app/explorer/ConfirmForm.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<std::u16string_view, std::int32_t>, 5> answers { {
    { u"btnYes", ConfirmForm::answer_yes },
    { u"btnNo", ConfirmForm::answer_no },
    { u"btnYesAll", ConfirmForm::answer_yes_all },
    { u"btnNoAll", ConfirmForm::answer_no_all },
    { u"btnCancel", ConfirmForm::answer_cancel },
} };

}

ConfirmForm::ConfirmForm(skinner::Form* parent, skinner::Properties& properties, std::u16string_view form_name)
    : MessageForm(parent, properties, form_name)
{
}

ConfirmForm::~ConfirmForm() = default;

std::int32_t ConfirmForm::ask()
{
    do_modal();
    return m_answer;
}

bool ConfirmForm::on_click(skinner::Control& sender)
{
    for (const auto& [id, answer] : answers) {
        if (sender.id() == id) {
            m_answer = answer;
            close();
            return true;
        }
    }
    // Other controls are not passed on to the base form.
    return false;
}
