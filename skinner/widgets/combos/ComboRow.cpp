/*
 * Paints one drop-down row: the list's look for the row's state fills the whole row, then the text
 * is drawn in the box left inside the borders and indent. A null list draws nothing.
 */
#include "skinner/widgets/combos/ComboRow.h"

#include "skinner/graphics/Canvas.h"

namespace skinner {

namespace {
// Canvas text alignment: left, vertically centred.
constexpr std::int32_t text_left = 0;
constexpr std::int32_t text_vcenter = 1;
}

void paint_combo_row(const List* list, std::u16string_view text, Canvas& canvas, Point position, Size size,
    bool selected, bool highlighted, RowEllipsis ellipsis)
{
    if (!list)
        return;
    const ButtonLook& look = list->get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    const Point low = list->get_border_min();
    const Point high = list->get_border_max();
    const std::int32_t left = low.x + list->indent();
    const Point at { position.x + left, position.y + low.y };
    // Example: border minimum (3,2), maximum (3,2) and indent 4 in a 100x20 row put the text at
    // (x+7, y+2) in a 90x16 box.
    const Size box { size.width - left - high.x, size.height - low.y - high.y };
    if (ellipsis == RowEllipsis::middle)
        canvas.draw_text_ellipsis_middle(look.font, look.text_color, text, at, box, text_left, text_vcenter);
    else
        canvas.draw_text_ellipsis(look.font, look.text_color, text, at, box, text_left, text_vcenter);
}

}
