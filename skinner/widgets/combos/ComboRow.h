#pragma once

#include "skinner/widgets/combos/List.h"

#include <string_view>

namespace skinner {

// Where a row's text too wide for its row gives way to the ellipsis: at its
// end, or in its middle for rows that differ only at their ends.
enum class RowEllipsis { end, middle };

// Draws one row of a combo box's drop-down list: the list's item look for
// the row's state, then the text inside the list's borders and indent,
// shortened with an ellipsis when it does not fit.
void paint_combo_row(const List* list, std::u16string_view text, Canvas& canvas, Point position, Size size,
    bool selected, bool highlighted, RowEllipsis ellipsis = RowEllipsis::end);
}
