/*
 * Default bodies of Listener's events. Each named event hands its arguments unchanged to pass,
 * which calls the same member on next_listener(). An unhandled event therefore climbs listener by
 * listener until an override answers true or the chain ends at null, which answers false. The
 * reserved_ slots answer false at once and never consult the next listener.
 */
#include "skinner/core/Listener.h"

namespace skinner {

// pass takes the member pointer, so the call on the next listener is virtual: an override there
// handles it, and otherwise its own default passes it further up.
bool Listener::on_click(Control& sender) { return pass(&Listener::on_click, sender); }
// Unlike the named events, this answers false without asking next_listener(), so nothing above
// ever sees it.
bool Listener::reserved_1() { return false; }
bool Listener::on_item_click(Control& sender, const GridCellEvent& cell)
{
    return pass(&Listener::on_item_click, sender, cell);
}
bool Listener::reserved_3() { return false; }
bool Listener::on_context_menu(Control& sender, const GridCellEvent& event)
{
    return pass(&Listener::on_context_menu, sender, event);
}
bool Listener::reserved_5() { return false; }
bool Listener::reserved_6() { return false; }
bool Listener::reserved_7() { return false; }
bool Listener::reserved_8() { return false; }
bool Listener::on_inplace_edit_end(Control& sender, const GridInplaceEditEnd& cell)
{
    return pass(&Listener::on_inplace_edit_end, sender, cell);
}
bool Listener::reserved_10() { return false; }
// No sender travels with this one: the two integers reach the next listener exactly as given.
bool Listener::forward_event_11(std::uintptr_t first, std::intptr_t second)
{
    return pass(&Listener::forward_event_11, first, second);
}
bool Listener::on_scroll(Control& sender, std::int32_t position)
{
    return pass(&Listener::on_scroll, sender, position);
}
// Only the view is passed along, so the characters it refers to must outlive the whole climb.
bool Listener::on_command(std::u16string_view command) { return pass(&Listener::on_command, command); }
bool Listener::on_value_changed(Control& sender, double value)
{
    return pass(&Listener::on_value_changed, sender, value);
}
bool Listener::on_value_set(Control& sender, double value)
{
    return pass(&Listener::on_value_set, sender, value);
}
bool Listener::on_text_changed(Control& sender) { return pass(&Listener::on_text_changed, sender); }
bool Listener::on_header_click(Control& sender, const GridHeaderEvent& record)
{
    return pass(&Listener::on_header_click, sender, record);
}
bool Listener::on_header_context_menu(Control& sender, const GridHeaderEvent& record)
{
    return pass(&Listener::on_header_context_menu, sender, record);
}
bool Listener::on_selection_changed(Control& sender) { return pass(&Listener::on_selection_changed, sender); }
bool Listener::on_highlight_changed(Control& sender, const GridCellEvent& cell)
{
    return pass(&Listener::on_highlight_changed, sender, cell);
}
bool Listener::on_child_focused() { return pass(&Listener::on_child_focused); }
// The menu is passed by non-const reference, so the listener that handles it can add or change
// entries in the caller's tree.
bool Listener::on_build_menu(Control& sender, MenuEntry& menu)
{
    return pass(&Listener::on_build_menu, sender, menu);
}
bool Listener::on_dropdown_closed(Control& sender) { return pass(&Listener::on_dropdown_closed, sender); }
// chosen is passed by reference, so the listener that handles the event writes the id into the
// caller's string; when nobody does, it keeps the value the caller gave it and the answer is
// false.
bool Listener::on_popup_menu(Control& sender, const MenuEntry& menu, Point point, std::u16string& chosen)
{
    return pass(&Listener::on_popup_menu, sender, menu, point, chosen);
}
bool Listener::on_menu_bar_item(Control& sender, MenuBarItem& item, bool listed)
{
    return pass(&Listener::on_menu_bar_item, sender, item, listed);
}
bool Listener::on_menu_bar_changed(Control& sender) { return pass(&Listener::on_menu_bar_changed, sender); }
bool Listener::on_value_chosen(Control& sender) { return pass(&Listener::on_value_chosen, sender); }

}
