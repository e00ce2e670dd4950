#include "dialogs/MessageForm.h"

#include "platform/ui/WindowManager.h"
#include "skinner/graphics/TextParts.h"
#include "skinner/skin/ScreenMetrics.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The name, or when it is longer than most characters, its start and its end
// (where a file's name and type are) around an ellipsis, most characters in all.
std::u16string middle_cut(std::u16string_view name, std::size_t most)
{
    if (name.size() <= most)
        return std::u16string(name);
    const skinner::TextParts kept
        = skinner::kept_parts(name, most > 0 ? most - 1 : 0, skinner::TextKeep::both_ends);
    return std::u16string(kept.head) + u'\u2026' + std::u16string(kept.tail);
}

}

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

void MessageForm::set_texts(std::u16string_view caption, std::u16string_view message,
    std::initializer_list<platform::MessageName> names)
{
    m_caption.set_text(caption);
    std::size_t longest = 0;
    for (const platform::MessageName& name : names)
        longest = std::max(longest, name.name.size());
    if (show_message(message, names, longest) || longest <= 1)
        return;
    // The most characters a name may keep: the whole message shows at lo (or
    // nothing makes it show), not at hi.
    std::size_t lo = 1, hi = longest;
    while (hi - lo > 1) {
        const std::size_t mid = lo + (hi - lo) / 2;
        (show_message(message, names, mid) ? lo : hi) = mid;
    }
    show_message(message, names, lo);
}

bool MessageForm::show_message(
    std::u16string_view message, std::initializer_list<platform::MessageName> names, std::size_t most)
{
    std::vector<std::u16string> cut;
    cut.reserve(names.size());
    for (const platform::MessageName& name : names)
        cut.push_back(middle_cut(name.name, most));
    std::vector<skinner::ControlFrame::TextValue> values;
    for (std::size_t i = 0; i < cut.size(); ++i)
        values.push_back({ names.begin()[i].placeholder, cut[i] });
    m_message.set_text_with_values(message, values);
    update_window_position();
    return m_message.get_preferred_size().height <= m_message.size().height;
}

void MessageForm::leave_in_view(const platform::Rect& screen_rect)
{
    m_in_view = screen_rect;
    update_window_position();
}

// A message taller than the screen would push the buttons off it: the form
// keeps to the work area, and what the frame cannot show ends in an ellipsis.
void MessageForm::update_window_position()
{
    Form::update_window_position();
    const platform::Rect rect = platform::window_rect(window().handle());
    const skinner::WorkAreaRect work = skinner::get_work_area(true);
    if (rect.height() > work.size.height)
        window().move_window({ rect.left, work.top_left.y }, { rect.width(), work.size.height });
    else
        move_off_what_stays_in_view();
}

void MessageForm::move_off_what_stays_in_view()
{
    const platform::Rect rect = platform::window_rect(window().handle());
    if (m_in_view.empty() || rect.intersect(m_in_view).empty())
        return;
    const skinner::WorkAreaRect work = skinner::get_work_area(true);
    const std::int32_t work_bottom = work.top_left.y + work.size.height;
    std::vector<std::int32_t> tops;
    if (m_in_view.top - rect.height() >= work.top_left.y)
        tops.push_back(m_in_view.top - rect.height());
    if (m_in_view.bottom + rect.height() <= work_bottom)
        tops.push_back(m_in_view.bottom);
    if (tops.empty())
        return;
    const std::int32_t top = *std::min_element(tops.begin(), tops.end(),
        [&](std::int32_t a, std::int32_t b) { return std::abs(a - rect.top) < std::abs(b - rect.top); });
    window().move_window({ rect.left, top }, { rect.width(), rect.height() });
}
