#include "dialogs/ErrorForm.h"

#include "platform/ui/WindowManager.h"
#include "skinner/skin/ScreenMetrics.h"

#include <algorithm>

ErrorForm::ErrorForm(skinner::Form* parent, skinner::Properties& properties)
    : Form(parent, properties, u"Error")
    , m_message(*this, u"frmMessage")
    , m_caption(*this, u"frmCaption")
    , m_menu(skinner::ControlMenuMain::for_soft_keys(*this, u"MenuMain"))
{
}

ErrorForm::~ErrorForm() = default;

void ErrorForm::set_texts(std::u16string_view caption, std::u16string_view message)
{
    m_caption.set_text(caption);
    m_message.set_text(message);
    update_window_position();
}

// A message taller than the screen would push the OK button off it: the form
// keeps to the work area, and what the frame cannot show ends in an ellipsis.
void ErrorForm::update_window_position()
{
    Form::update_window_position();
    const platform::Rect rect = platform::window_rect(window().handle());
    const skinner::WorkAreaRect work = skinner::get_work_area(true);
    if (rect.height() <= work.size.height)
        return;
    window().move_window({ rect.left, work.top_left.y }, { rect.width(), work.size.height });
}

bool ErrorForm::on_click(skinner::Control& sender)
{
    if (sender.id() != u"btnOk")
        return Form::on_click(sender);
    close();
    return true;
}
