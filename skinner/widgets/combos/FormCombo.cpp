/*
 * Opens a drop-down as a form of its own. make_window creates a child "STATIC" window of the
 * owner's window at the requested point, converted from the owner's client coordinates to screen
 * coordinates. The constructor then detaches that window from its parent so it stands alone at the
 * same screen spot, gives it the focus and the pointer capture, and shows it. can_close always
 * lets it close.
 */
#include "skinner/widgets/combos/FormCombo.h"

#include "platform/ui/WindowManager.h"
#include "skinner/core/FormImpl.h"

namespace skinner {

namespace {

constexpr std::uint32_t ex_style_drop_down = 0x80;

}

// position is in the owner's client coordinates and size is in pixels; the new window starts as
// the owner's child.
std::unique_ptr<FormImpl> FormCombo::make_window(Form& owner, Point position, Size size)
{
    const platform::Window owner_window = owner.window().handle();
    const platform::Point at = platform::client_to_screen(owner_window, position);
    platform::WindowParams params;
    params.class_name = u"STATIC";
    params.style = platform::ws::child;
    params.ex_style = ex_style_drop_down;
    params.parent = owner_window;
    // Screen numbers: they stay when the window leaves its parent below.
    params.x = at.x;
    params.y = at.y;
    params.width = size.width;
    params.height = size.height;
    return std::make_unique<FormImpl>(platform::create_window(params), true);
}

FormCombo::FormCombo(
    Form& owner, Properties& properties, std::u16string_view name, Listener* listener, Point position, Size size)
    : Form(&owner, make_window(owner, position, size), properties, name, listener)
{
    set_rect({}, size);
    const platform::Window drop_down = window().handle();
    platform::set_focus(drop_down);
    // With no parent the window becomes a top-level window, so the screen coordinates set in
    // make_window now place it where the owner's point was.
    platform::set_parent(drop_down, platform::no_window);
    platform::set_capture(drop_down);
    platform::show_window(drop_down, platform::sw::show_normal);
}

bool FormCombo::can_close()
{
    return true;
}

}
