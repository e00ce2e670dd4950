/*
 * Keeps a form's menu bar on the shell's bottom bar in step with the form's menu list. build
 * creates the bar lazily, once the form's window is visible. It uses a bar template taken from a
 * pool shared per kind, and the destructor returns that template. Each build clears the bar and
 * inserts one button per menu item, or one per soft key. For each button it records the item's id
 * and owner in m_commands, at the index equal to the button's command number, and on_command looks
 * a pressed command up there. When a drop-down opens, on_init_menu_popup drops the previous
 * popup's commands and appends those of the menu it fills.
 */
#include "skinner/menus/MenuManagerImplPocket.h"

#include "os/Log.h"
#include "platform/core/Resources.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/Picture.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Form.h"
#include "skinner/core/FormImpl.h"
#include "skinner/core/Listener.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/core/MenuManager.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/menus/SoftKeyMenu.h"
#include "skinner/skin/Properties.h"

#include <algorithm>
#include <vector>

namespace skinner {

namespace {

// Index passed to device_caps; the screen's answer decides in load_images whether the 32-pixel
// image strip is used.
constexpr int logpixelsx = 88;

// The bar templates not in use, per kind; the last one returned goes first.
std::vector<std::uint32_t>& template_pool(bool soft_keys)
{
    // Shared by every manager of both kinds for the whole run; index 0 holds plain bar templates,
    // index 1 soft-key ones.
    static std::vector<std::uint32_t> pools[2] = { {}, {} };
    static bool filled = false;
    // Filled once, on the first call, with bar_count consecutive ids counted from each kind's
    // first resource.
    if (!filled) {
        filled = true;
        for (std::uint32_t i = 0; i < menu_resources::bar_count; ++i) {
            pools[0].push_back(menu_resources::first_bar + i);
            pools[1].push_back(menu_resources::first_soft_key_bar + i);
        }
    }
    return pools[soft_keys ? 1 : 0];
}

}

MenuManagerImplPocket::MenuManagerImplPocket(bool soft_keys)
    : m_soft_keys(soft_keys)
{
}

MenuManagerImplPocket::~MenuManagerImplPocket()
{
    // The bar window exists only if create_bar succeeded.
    if (m_info.bar != platform::no_window)
        platform::destroy_window(m_info.bar);
    // Giving the template back lets a later form build its bar from it; a failed create_bar has
    // already reset m_template_id, so no id goes back twice.
    if (m_template_id) {
        os::log() << u"~MenuManagerImplPocket() returning id" << int(*m_template_id) << u"\n";
        template_pool(m_soft_keys).push_back(*m_template_id);
    }
}

void MenuManagerImplPocket::create_bar(Form& form)
{
    auto& pool = template_pool(m_soft_keys);
    // An empty pool means every template of this kind is held by a live manager.
    if (pool.empty())
        os::fatal_error(u"ControlMenuMainImpl", u"Add more tolbar ids to the resource file! :)");
    // Taken from the back, so the template most recently given back is reused first.
    m_template_id = pool.back();
    pool.pop_back();

    // Cleared so nothing from an earlier bar is passed in; on success m_info.bar is the handle the
    // rest of this class uses.
    m_info = {};
    m_info.parent = form.window().handle();
    m_info.template_id = *m_template_id;
    m_info.resources = &platform::program_resources();
    os::log() << u"MenuManagerImplPocket::build() creating " << int(*m_template_id) << u"\n";
    if (!platform::create_menu_bar(m_info)) {
        os::log() << u"ERROR: SHCreateMenuBar failed\n";
        // A bar that was not made holds no template: the next build tries again.
        pool.push_back(*m_template_id);
        m_template_id.reset();
        return;
    }

    // A soft-key bar loads no image strip; its two template buttons, found by command number, are
    // blanked here, and the calling build then replaces them through reset_bar and insert.
    if (m_soft_keys) {
        os::log() << u"MenuManagerImplPocket::build() creating softbuttons\n";
        for (std::int32_t command : { 40000, 40001 }) {
            platform::ToolbarButtonInfo blank;
            blank.mask = platform::tbif::text | platform::tbif::state | platform::tbif::command;
            blank.command = command;
            blank.state = 0x10;
            platform::toolbar_set_button_info(m_info.bar, command, blank);
        }
        return;
    }
    load_images();
    reset_bar();
}

void MenuManagerImplPocket::load_images()
{
    os::log() << u"MenuManagerImplPocket::build() loading bitmaps\n";
    const auto& resources = platform::program_resources();
    int size = 16;
    std::uint32_t id = menu_resources::images_16;
    // The 32-pixel strip is used only when the screen reports 192 for logpixelsx and the program
    // has that picture; otherwise the 16-pixel one.
    if (platform::DeviceContext::for_screen().device_caps(logpixelsx) == 192
        && resources.picture(menu_resources::images_32)) {
        size = 32;
        id = menu_resources::images_32;
    }
    auto bytes = resources.picture(id);
    // On failure m_image_count keeps its value, 0 unless loaded before, so insert then logs every
    // non-negative image index as invalid.
    if (!bytes) {
        os::log() << u"ERROR: LoadBitmap failed\n";
        return;
    }
    auto decoded = platform::decode_picture(*bytes);
    if (!decoded.picture) {
        os::log() << u"ERROR: Toolbar image failed to load\n";
        return;
    }
    // Images lie side by side, each size pixels wide, so a 320-pixel-wide strip at size 16 gives
    // 20; m_image_base is the bar's index of the first one.
    m_image_count = decoded.picture->bitmap->width() / size;
    m_image_base = platform::menu_bar_add_bitmap(m_info.bar, resources, id, m_image_count, size, size);
}

void MenuManagerImplPocket::reset_bar()
{
    // Deleting at index 0 as many times as there are buttons empties the bar, whatever it held.
    for (int n = platform::toolbar_button_count(m_info.bar); n > 0; --n)
        platform::toolbar_delete_button(m_info.bar, 0);
    // Command numbers below first_command are padding, so a command number indexes ids and owners
    // directly, and the first inserted button gets 100.
    m_commands.ids.assign(first_command, std::u16string());
    m_commands.owners.assign(first_command, nullptr);
    m_first_popup_command = first_command;
}

void MenuManagerImplPocket::build(Form& form)
{
    // m_out_of_date is cleared before anything else, so a form whose window is not yet visible
    // gets no bar until invalidate or set_visible(true) sets it again.
    if (!m_out_of_date)
        return;
    m_out_of_date = false;
    if (m_info.bar == platform::no_window && platform::is_window_visible(form.window().handle()))
        create_bar(form);
    if (m_info.bar == platform::no_window)
        return;
    reset_bar();
    int position = 0;
    // Left then right, so the left key gets first_command and the right one first_command + 1,
    // which on_init_menu_popup relies on.
    if (m_soft_keys) {
        MenuEntry left(u"#FakeId#", u"");
        SoftKeyMenu::fill_left(form.menu_items(), form.properties().translator(), left);
        MenuEntry right(u"#FakeId#", u"");
        SoftKeyMenu::fill_right(form.menu_items(), form.properties().translator(), right);
        insert(left, !left.children.empty(), false, position);
        insert(right, !right.children.empty(), false, position);
    } else {
        const auto& items = form.menu_items().items();
        for (std::size_t i = 0; i < items.size(); ++i) {
            MenuEntry entry;
            items[i]->build_menu_entry(entry);
            insert(entry, items[i]->has_submenu(), i + 1 == items.size(), position);
        }
    }
    // With three items, the buttons take commands 100, 101 and 102, so popup commands start at
    // 103.
    m_first_popup_command = m_commands.ids.size();
}

void MenuManagerImplPocket::insert(const MenuEntry& entry, bool drop_down, bool last, int& position)
{
    os::log() << u"wince_bug_resource_id=" << int(entry.image) << u" text=" << entry.text << u" id="
              << entry.id << u"\n";
    platform::ToolbarButton button;
    // A negative image index gives a button without an image and no log; an index past the loaded
    // strip is logged and also gets none.
    if (entry.image >= 0 && entry.image < m_image_count) {
        button.image = m_image_base + entry.image;
        os::log() << u"Using bitmap with wince_bug_resource_id=" << int(entry.image) << u"\n";
    } else if (entry.image >= m_image_count) {
        os::log() << u"ERROR: invalid toolbar image requested. wince_bug_resource_id=" << int(entry.image)
                  << u"\n";
    }
    button.state = entry.enabled ? platform::tbstate::enabled : 0;
    button.text = without_ampersands(entry.text);
    // The command number is the index at which this entry's id and owner are stored next.
    button.command = std::int32_t(m_commands.ids.size());
    m_commands.ids.push_back(entry.id);
    m_commands.owners.push_back(entry.owner);
    const bool has_text = !button.text.empty();
    // A drop-down button starts with an empty popup menu; its items are added in
    // on_init_menu_popup.
    if (drop_down) {
        button.menu = platform::create_popup_menu();
        button.style = platform::tbstyle::whole_drop_down | platform::tbstyle::drop_down
            | (has_text ? platform::tbstyle::auto_size : 0);
    } else {
        button.style = has_text ? platform::tbstyle::auto_size : 0;
    }
    platform::toolbar_insert_button(m_info.bar, position++, button);
    // Separators take a bar position but no command number, so bar commands stay in step with item
    // order; the last item never gets one.
    if (entry.separator_after && !last) {
        platform::ToolbarButton separator;
        separator.state = 0;
        separator.style = platform::tbstyle::separator;
        platform::toolbar_insert_button(m_info.bar, position++, separator);
    }
}

void MenuManagerImplPocket::on_command(Form&, platform::WParam command_id)
{
    // Commands outside the recorded range, and entries without an owner, are ignored.
    if (command_id < first_command || command_id >= m_commands.ids.size())
        return;
    if (Listener* owner = m_commands.owners[command_id])
        owner->on_command(m_commands.ids[command_id]);
}

void MenuManagerImplPocket::on_init_menu_popup(Form& form, platform::Menu menu, std::uint32_t item)
{
    // Only the bar's own buttons, commands first_command up to m_first_popup_command, open popups
    // here.
    if (item < first_command || item >= m_first_popup_command)
        return;
    // Truncating forgets the previously opened popup's commands, so every popup's commands start
    // at m_first_popup_command.
    m_commands.ids.resize(m_first_popup_command);
    m_commands.owners.resize(m_first_popup_command);
    // Deletes position 0 until the call fails, emptying whatever the menu held.
    while (platform::delete_menu(menu, 0, platform::mf::by_position)) { }
    if (m_soft_keys) {
        MenuEntry entry(u"#FakeId#", u"");
        // The left key was inserted first, so it has first_command; any other bar command is the
        // right key.
        if (item == first_command)
            SoftKeyMenu::fill_left(form.menu_items(), form.properties().translator(), entry);
        else
            SoftKeyMenu::fill_right(form.menu_items(), form.properties().translator(), entry);
        fill_menu(entry, menu, m_commands);
        return;
    }
    const auto& items = form.menu_items().items();
    // Bar commands follow item order from first_command, so item 101 opens items[1].
    const std::size_t index = item - first_command;
    if (index >= items.size())
        return;
    MenuEntry entry;
    items[index]->build_menu_entry(entry);
    form.menu_items().fill(entry);
    fill_menu(entry, menu, m_commands);
}

void MenuManagerImplPocket::set_visible(Form&, bool visible)
{
    // Only showing marks the menu out of date for the next build; hiding leaves the recorded
    // commands as they are.
    if (visible)
        m_out_of_date = true;
    if (m_info.bar == platform::no_window)
        return;
    os::log() << u"MenuManagerImplPocket::set_visible=" << int(visible) << u"\n";
    platform::show_window(m_info.bar, visible ? platform::sw::show : platform::sw::hide);
}

}
