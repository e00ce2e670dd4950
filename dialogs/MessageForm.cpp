#include "dialogs/MessageForm.h"

#include "platform/ui/WindowManager.h"
#include "skinner/skin/ScreenMetrics.h"

MessageForm::MessageForm(skinner::Form* parent, skinner::Properties& properties, std::u16string_view form_name)
    : Form(parent, properties, form_name)
    , m_message(*this, u"frmMessage")
    , m_caption(*this, u"frmCaption")
    , m_menu(skinner::ControlMenuMain::for_soft_keys(*this, u"MenuMain"))
{
}

MessageForm::~MessageForm() = default;

void MessageForm::set_texts(std::u16string_view caption, std::u16string_view message)
{
    m_caption.set_text(caption);
    m_message.set_text(message);
    update_window_position();
}

// A message taller than the screen would push the buttons off it: the form
// keeps to the work area, and what the frame cannot show ends in an ellipsis.
void MessageForm::update_window_position()
{
    Form::update_window_position();
    const platform::Rect rect = platform::window_rect(window().handle());
    const skinner::WorkAreaRect work = skinner::get_work_area(true);
    if (rect.height() <= work.size.height)
        return;
    window().move_window({ rect.left, work.top_left.y }, { rect.width(), work.size.height });
}
