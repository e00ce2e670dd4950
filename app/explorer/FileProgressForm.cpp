/*
 * The skinned progress form shown during a list operation, with a file bar, a total bar and the
 * current file's name; its cancel button calls cancel(), which ExplorerManager reads through
 * is_cancelled() in on_progress and stop_asked.
 */
#include "app/explorer/FileProgressForm.h"

FileProgressForm::FileProgressForm(skinner::Form* parent, skinner::Properties& properties)
    : Form(parent, properties, u"FileProgress")
    , m_file_name(*this, u"frmFileName")
    , m_caption(*this, u"frmCaption")
    , m_message(*this, u"frmMessage")
    , m_file_progress(*this, u"pbProgressFile")
    , m_total_progress(*this, u"pbProgressTotal")
    , m_cancel(*this, u"btnCancel")
{
    m_menu = skinner::ControlMenuMain::for_soft_keys(*this, u"MenuMain");
    // Built hidden: run_list shows it only while a list operation runs, then hides it again.
    show(false);
}

FileProgressForm::~FileProgressForm() = default;

void FileProgressForm::set_texts(std::u16string_view caption, std::u16string_view message)
{
    m_caption.set_text(caption);
    m_message.set_text(message);
}

void FileProgressForm::set_progress(
    std::u16string_view file_name, double file_fraction, double total_fraction)
{
    m_file_progress.set_value(file_fraction);
    m_total_progress.set_value(total_fraction);
    m_file_name.set_text(file_name);
}

bool FileProgressForm::on_click(skinner::Control& sender)
{
    // Clicks on any other control are left unhandled.
    if (&sender != &m_cancel)
        return false;
    cancel();
    return true;
}
