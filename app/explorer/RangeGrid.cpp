/*
 * Draws and sizes the four columns of the bookmark grid: a check picture centred in its box, the
 * name cut short with an ellipsis, and the start and end times as text. The check pictures and
 * column widths come from the skin's properties, read at construction and again on every load.
 * After each read, fit_times widens the two time columns until their text fits in every item look.
 * Enter and Space on the current row become a click on that row's check cell, so a key and a tap
 * both go through item_clicked. Rows are read from items, and painting draws only the background
 * for a row outside it.
 */
#include "app/explorer/RangeGrid.h"

#include "model/FileHelpers.h"
#include "skinner/graphics/Canvas.h"
#include "skinner/graphics/Font.h"

#include <algorithm>
#include <cmath>

namespace {

// Canvas text alignment: left, vertically centred.
constexpr std::int32_t text_left = 0;
// These two values go straight to draw_text and draw_text_ellipsis as the horizontal and vertical
// alignment arguments.
constexpr std::int32_t text_vcenter = 1;

}

RangeGrid::RangeGrid(skinner::Container& container, std::u16string_view id, skinner::ControlMode mode)
    : ControlListGeneric(container, id, mode)
    , m_edit(*get_container(), get_property_string(u"EditKind", u""), skinner::ControlMode::kind)
{
    m_edit.set_visible(false);
    // The skin widths must be in place before refresh, because layout asks get_column_width for
    // them.
    load_looks();
    // The base laid out the one column it knows of while it was being built.
    refresh();
}

RangeGrid::~RangeGrid() = default;

void RangeGrid::load()
{
    // The base reloads first; then the looks and widths are read again and the layout is redone
    // with them.
    ControlListGeneric::load();
    load_looks();
    refresh();
}

void RangeGrid::load_looks()
{
    m_check_enabled = get_property_picture(u"CheckEnabled", {});
    m_check_disabled = get_property_picture(u"CheckDisabled", {});
    // A missing width property gives 0. fit_times still raises the time columns, but the check
    // column stays 0.
    m_check_box_width = get_property_int_scaled(u"CheckBoxWidth", 0);
    m_start_width = get_property_int_scaled(u"StartWidth", 0);
    m_duration_width = get_property_int_scaled(u"DurationWidth", 0);
    fit_times();
}

// A time column holds its widest text in every look after a space's gap, so
// the start does not run into the name nor the end into the start; the end,
// the last column, keeps a gap from the edge as well.
void RangeGrid::fit_times()
{
    // The gap starts again from 0 on each call. load_looks has just re-read the widths, so a
    // reload with smaller fonts can also shrink the columns.
    m_time_gap = 0;
    std::int32_t widest = 0;
    // Painting picks the look by selected and highlighted, so all four looks are measured and the
    // widest font sets the width.
    for (bool selected : { false, true })
        for (bool highlighted : { false, true }) {
            const skinner::Font& font = get_item_look(selected, highlighted).font;
            m_time_gap = std::max(m_time_gap, skinner::measure_text(font, u" ").width);
            widest = std::max(widest, skinner::widest_digits_width(font, u"00:00:00"));
        }
    // Example: a gap of 4 and digits 48 wide give the start column at least 52 and the end column
    // at least 56; a wider skin value is kept.
    m_start_width = std::max(m_start_width, m_time_gap + widest);
    m_duration_width = std::max(m_duration_width, 2 * m_time_gap + widest);
}

bool RangeGrid::on_keydown(skinner::KeyCode key)
{
    const std::int32_t row = get_current_cell().row;
    // The key goes to the base if it is any other key, if an in-place control is open, or if there
    // is no valid current row, such as -1.
    if ((key != skinner::key::enter && key != skinner::key::space) || get_inplace_control() || row < 0
        || row >= get_item_count())
        return ControlListGeneric::on_keydown(key);
    // The made-up event names the check column whatever column is current, so the key acts like a
    // tap on that row's check.
    skinner::GridCellEvent cell;
    cell.column = column_check;
    cell.row = row;
    item_clicked(cell);
    return true;
}

std::int32_t RangeGrid::get_column_width(std::int32_t column) const
{
    // The name column and any other index get -1.
    switch (column) {
    case column_check:
        return m_check_box_width;
    case column_start:
        return m_start_width;
    case column_end:
        return m_duration_width;
    default:
        return -1;
    }
}

void RangeGrid::paint_item(std::int32_t column, std::int32_t row, skinner::Canvas& canvas, skinner::Point position,
    skinner::Size size, bool selected, bool highlighted)
{
    const skinner::ButtonLook& look = get_item_look(selected, highlighted);
    // The background is drawn before the row check, so a row beyond items still gets the look's
    // picture.
    look.picture.draw(canvas, position, size);
    if (row < 0 || std::size_t(row) >= items.size())
        return;
    const RangeGridRow& item = items[std::size_t(row)];
    if (column == column_check) {
        const skinner::Picture& check = item.played ? m_check_enabled : m_check_disabled;
        const skinner::Size own = check.get_size();
        // The picture is centred in a square of m_check_box_width on both axes, not in the cell's
        // height. Example: a box 20 wide and a 12×12 picture give an offset of 4, 4.
        check.draw(canvas,
            { position.x + (m_check_box_width - own.width) / 2, position.y + (m_check_box_width - own.height) / 2 },
            own);
        return;
    }
    if (column == column_name) {
        canvas.draw_text_ellipsis(
            look.font, look.text_color, item.name, position, size, text_left, text_vcenter);
        return;
    }
    // Any column other than check or name lands here, and column_end shows end_text.
    const std::u16string& text = column == column_start ? item.start_text : item.end_text;
    // The gap is clamped so the text width never goes below zero: a cell 3 wide with a gap of 5
    // gets a gap of 3 and a width of 0.
    const std::int32_t gap = std::min(m_time_gap, size.width);
    canvas.draw_text(look.font, look.text_color, text, { position.x + gap, position.y },
        { size.width - gap, size.height }, text_left, text_vcenter);
}

std::u16string RangeGrid::time_text(double seconds)
{
    // Beyond any real length the text makes no sense, but must not overflow.
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 1e12)
        seconds = 0;
    const auto whole = static_cast<std::int64_t>(seconds);
    // Both parts are truncated, not rounded, and hours wrap away. Example: 75.678 gives whole 75
    // and 7567 % 100 = 67, so the text is "01:15:67"; 3725.5 keeps 3725 % 3600 = 125 and gives
    // "02:05:50".
    const auto hundredths = static_cast<std::int64_t>(seconds * 100) % 100;
    return two_digit_text(int(whole % 3600 / 60)) + u":" + two_digit_text(int(whole % 60)) + u":"
        + two_digit_text(int(hundredths));
}
