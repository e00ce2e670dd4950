#include "skinner/widgets/lists/GridSelectionStrategyMultiRowCE.h"

#include "skinner/skin/Edition.h"

#include <algorithm>

namespace skinner {

void GridSelectionStrategyMultiRowCE::on_cell_pen_down(std::int32_t, std::int32_t row, Point, Point, Control&)
{
    m_anchor_row = row;
    select_only(row);
}

void GridSelectionStrategyMultiRowCE::on_cell_pen_move(std::int32_t, std::int32_t row, Point, Point, Control&)
{
    select_range(std::min(m_anchor_row, row), std::max(m_anchor_row, row));
}

void GridSelectionStrategyMultiRowCE::on_cell_context_down(std::int32_t, std::int32_t row)
{
    if (row >= 0 && row < get_item_count() && !is_row_selected(row))
        select_only(row);
}

bool GridSelectionStrategyMultiRowCE::on_key(KeyCode key)
{
    std::int32_t count = get_item_count();
    if (count <= 0)
        return false;
    const auto& selected = selected_rows();
    const bool down = key == key::down || key == key::page_down;
    if (!down && key != key::up && key != key::page_up)
        return false;
    // Where these keys also walk the form's fields (a phone's keys), the rows
    // are walked from the first, as in a single-row list, and a list whose
    // one selected row is at its end leaves the key to the form.
    if (uses_soft_keys && selected.size() == 1 && *selected.begin() == (down ? count - 1 : 0))
        return false;
    std::int32_t target = 0;
    if (down) {
        target = uses_soft_keys && selected.empty() ? 0 : count - 1;
        if (!selected.empty() && *selected.rbegin() < count - 1)
            target = *selected.rbegin() + 1;
    } else if (!selected.empty()) {
        target = std::clamp(*selected.begin() - 1, 0, count - 1);
    }
    unselect_all();
    set_row_selected(target, true);
    set_highlight(0, -1);
    ensure_visible(target);
    return true;
}

}
