/*
 * Drives a form's two soft keys and its Back key. build makes the bar lazily once the form's
 * window is visible, then labels the left and right keys from the trees SoftKeyMenu computes.
 * on_command recomputes the pressed key's tree and either runs its single command or shows the
 * tree as a popup. on_hotkey takes Back: it passes the key on to an edit box with the focus, or
 * gives the form Escape and Backspace. For a main form that uses neither, it also moves to the
 * previous screen when the key is released.
 */
#include "skinner/menus/MenuManagerImplSmartphone.h"

#include "os/Log.h"
#include "platform/core/Resources.h"
#include "platform/core/Window.h"
#include "platform/ui/HotKeys.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/KeyCode.h"
#include "skinner/core/Listener.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/menus/PopupMenu.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "skinner/skin/Properties.h"
#include "skinner/skin/ScreenMetrics.h"

#include <algorithm>

namespace skinner {

namespace {

// The state both keys are given before build labels them.
constexpr std::uint8_t state_blank = 0x10;
// Passed as both mask and value, so both flags are set.
constexpr std::uint32_t key_override_flags = platform::shmbof::no_default | platform::shmbof::notify;

// The classes of the shell's edit windows, which delete with the Back key.
bool is_edit_window(platform::Window window)
{
    // Only the first 10 characters count, upper-cased in ASCII, so "Edit" and "CapEdit" match but
    // "EditBox" does not.
    std::u16string name = platform::window_class_name(window).substr(0, 10);
    for (char16_t& c : name)
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - u'a' + u'A');
    return name == u"EDIT" || name == u"CAPEDIT";
}

}

MenuManagerImplSmartphone::~MenuManagerImplSmartphone()
{
    // Only a bar that create_bar made is destroyed.
    if (m_info.bar != platform::no_window)
        platform::destroy_window(m_info.bar);
}

void MenuManagerImplSmartphone::create_bar(Form& form)
{
    m_info = {};
    m_info.parent = form.window().handle();
    m_info.template_id = bar_template;
    m_info.resources = &platform::program_resources();
    // A failed bar gets no keys blanked and no Back override.
    if (!platform::create_menu_bar(m_info))
        return;
    for (std::int32_t command : { left_key, right_key }) {
        platform::ToolbarButtonInfo blank;
        blank.mask = platform::tbif::text | platform::tbif::state | platform::tbif::command;
        blank.command = command;
        blank.state = state_blank;
        platform::toolbar_set_button_info(m_info.bar, command, blank);
    }
    platform::menu_bar_override_key(m_info.bar, back_key, key_override_flags, key_override_flags);
}

void MenuManagerImplSmartphone::label_key(std::int32_t command, const MenuEntry& tree, std::uint8_t state)
{
    platform::ToolbarButtonInfo info;
    info.mask = platform::tbif::text | platform::tbif::state | platform::tbif::command;
    info.command = command;
    info.state = state;
    info.text = without_ampersands(tree.text);
    platform::toolbar_set_button_info(m_info.bar, command, info);
}

void MenuManagerImplSmartphone::build(Form& form)
{
    if (!m_out_of_date)
        return;
    // Cleared first, so a form that is not yet visible gets no bar until invalidate or
    // set_visible(true) sets the flag again.
    m_out_of_date = false;
    if (m_info.bar == platform::no_window && platform::is_window_visible(form.window().handle()))
        create_bar(form);
    if (m_info.bar == platform::no_window)
        return;
    MenuEntry left(u"#FakeIdSoft1#", u"");
    SoftKeyMenu::fill_left(form.menu_items(), form.properties().translator(), left);
    MenuEntry right(u"#FakeIdSoft2#", u"");
    SoftKeyMenu::fill_right(form.menu_items(), form.properties().translator(), right);
    // Both keys are relabelled and enabled at every build, from their trees' text with ampersands
    // dropped.
    label_key(left_key, left, platform::tbstate::enabled);
    label_key(right_key, right, platform::tbstate::enabled);
}

void MenuManagerImplSmartphone::on_command(Form& form, platform::WParam command_id)
{
    const bool left = command_id == platform::WParam(left_key);
    if (!left && command_id != platform::WParam(right_key))
        return;
    MenuEntry entry(u"#FakeId#", u"");
    if (left)
        SoftKeyMenu::fill_left(form.menu_items(), form.properties().translator(), entry);
    else
        SoftKeyMenu::fill_right(form.menu_items(), form.properties().translator(), entry);
    // A tree with one entry or none acts directly, and only when it has an owner and is enabled.
    if (entry.children.empty()) {
        if (entry.owner && entry.enabled)
            entry.owner->on_command(entry.id);
        return;
    }
    const WorkAreaRect area = get_work_area(false);
    // The popup hangs from the key's bottom corner: x is 0 for the left key and the work area's
    // width for the right, y is one past the work area's height.
    const platform::Point at { left ? 0 : area.size.width, area.size.height + 1 };
    Listener* owner = nullptr;
    const std::u16string chosen = show_popup_menu(
        form, entry, at, left ? MenuAlignH::left : MenuAlignH::right, MenuAlignV::bottom, &owner);
    if (!chosen.empty() && owner)
        owner->on_command(chosen);
}

void MenuManagerImplSmartphone::on_hotkey(Form& form, platform::WParam wparam, platform::LParam lparam)
{
    if (platform::hot_key_key(lparam) != back_key)
        return;
    // A release carries key_up; anything else is a press or a repeat.
    const bool up = platform::hot_key_modifiers(lparam) & platform::mod::key_up;
    // An edit box deletes with Back, as a phone's does; an empty one has
    // nothing left to delete, and Back leaves it. The shell hands a held Back
    // over at every repeat: where its press went, its repeats and release go.
    // A release that reached another form left the key marked down here, so a
    // press on another focus starts anew.
    const platform::Window focus = platform::focus_window();
    // Decided only at a fresh press or on a new focus: a press in an edit box holding text goes to
    // it, and so do its repeats after the text is gone; with nothing tracked, a release in an edit
    // box also goes to it.
    if (!m_back_down || focus != m_back_focus)
        m_back_to_edit = focus != platform::no_window && is_edit_window(focus)
            && (up || !platform::window_text(focus).empty());
    m_back_down = !up;
    m_back_focus = focus;
    if (m_back_to_edit) {
        platform::send_back_to_focus_window(platform::msg::hot_key, wparam, lparam);
        return;
    }
    if (!up) {
        // Both handlers always run, each in its own statement, and a form with an owner never
        // navigates back.
        const bool escape_used = form.on_keydown(key::escape);
        const bool back_used = form.on_keydown(key::back);
        if (!escape_used && !back_used && !form.owner()) {
            os::log() << u"want_to_go_back = true\n";
            m_want_to_go_back = true;
        }
        return;
    }
    form.on_keyup(key::escape);
    form.on_keyup(key::back);
    // Only a release after a press that asked for it navigates back, and it clears the request so
    // it happens once.
    if (m_want_to_go_back) {
        m_want_to_go_back = false;
        os::log() << u"SHSendBackToFocusWindow\n";
        platform::navigate_back();
    }
}

void MenuManagerImplSmartphone::set_visible(Form&, bool visible)
{
    // Only showing marks the keys for relabelling at the next build.
    if (visible)
        m_out_of_date = true;
    if (m_info.bar != platform::no_window)
        platform::show_window(m_info.bar, visible ? platform::sw::show : platform::sw::hide);
}

}
