/*
 * Draws the cells and handles the pen for the grid's cell area. Paint draws the header cells, then
 * each visible row, through the grid's paint callbacks, using the grid's column edges and
 * horizontal offset. get_part, get_column and get_row map a form point to the header or rows, a
 * column and a row. The pen, context and wheel handlers use them to call the grid's strategy and
 * raise its events. m_pressed_part remembers where the pen went down, and m_context_pressed ties a
 * context release to its press.
 */
#include "skinner/widgets/lists/ControlGrid.h"

#include "os/Log.h"
#include "skinner/graphics/Canvas.h"

#include <algorithm>
#include <climits>

namespace {
// Rows scrolled for each wheel step.
constexpr std::int64_t wheel_rows = 3;
}

namespace skinner {

ControlGrid::Painter::Painter(ControlGrid& grid, Container& container)
    : Control(container, u"", ControlMode::unskinned)
    , m_grid(grid)
{
    // The grid takes the keys itself; a focused painter would hide it from the focus walk.
    set_want_focus(false);
}

void ControlGrid::Painter::paint(Canvas& canvas, Point, Size)
{
    const std::int32_t count = m_grid.get_item_count();
    const std::int32_t columns = std::max(m_grid.get_column_count(), 0);
    const std::int32_t header = std::max(m_grid.get_header_height(), 0);
    const std::int32_t item_height = m_grid.row_height();
    const auto& bounds = m_grid.m_boundaries;
    // The edges must match the column count at paint time; a count changed without refresh is a
    // fatal error.
    if (bounds.size() != std::size_t(columns) + 1)
        os::fatal_error(u"ControlGrid::Painter::paint",
            u"Number of items in grid " + m_grid.id() + u" had changed, but no refresh was called");
    const Point origin = position();
    const std::int32_t offset = m_grid.get_horizontal_offset();
    // Everything is clipped to the painter. The header cells are drawn even when the header is 0
    // high, and then get zero height.
    canvas.push_clip(origin, size());
    for (std::int32_t c = 0; c < columns; ++c)
        m_grid.paint_header_item(c, canvas, { origin.x + bounds[std::size_t(c)] - offset, origin.y },
            { bounds[std::size_t(c) + 1] - bounds[std::size_t(c)], header });
    std::int32_t y = header;
    // Rows are drawn from the first visible one until the items run out or the next row would
    // start below the painter; the last row may be cut by the clip.
    for (std::int32_t row = std::max(m_grid.get_first_visible_row(), 0); row < count && y < size().height; ++row) {
        for (std::int32_t c = 0; c < columns; ++c)
            m_grid.paint_item(c, row, canvas, { origin.x + bounds[std::size_t(c)] - offset, origin.y + y },
                { bounds[std::size_t(c) + 1] - bounds[std::size_t(c)], item_height }, m_grid.is_selected(c, row),
                m_grid.is_highlighted(c, row));
        y += item_height;
    }
    canvas.pop_clip();
}

ControlGrid::Painter::Part ControlGrid::Painter::get_part(Point point) const
{
    // The header height is used here without the floor at 0. Example: header 20, painter 300 high:
    // y 10 is header, y 150 is rows, y 300 is none.
    const std::int32_t y = point.y - position().y;
    if (y < 0)
        return Part::none;
    if (y < m_grid.get_header_height())
        return Part::header;
    if (y < size().height)
        return Part::rows;
    return Part::none;
}

std::int32_t ControlGrid::Painter::get_column(Point point, std::int32_t& inside_x) const
{
    inside_x = 0;
    const auto& bounds = m_grid.m_boundaries;
    const std::int32_t x = point.x - position().x;
    if (x < 0 || bounds.size() < 2)
        return -1;
    // upper_bound finds the first edge past the point, and the column is the one before it.
    // Example: edges 0, 100, 250 at x 120 give column 1 with inside_x 20. An x of exactly 100 is
    // also column 1 (inside_x 0), and 250 or more gives -1.
    const std::int64_t at = std::int64_t(x) + m_grid.get_horizontal_offset();
    const auto next = std::upper_bound(bounds.begin(), bounds.end(), at);
    if (next == bounds.begin() || next == bounds.end())
        return -1;
    inside_x = std::int32_t(at - *(next - 1));
    return std::int32_t(next - bounds.begin()) - 1;
}

std::int32_t ControlGrid::Painter::get_row(Point point, std::int32_t& inside_y) const
{
    inside_y = 0;
    const std::int32_t header = std::max(m_grid.get_header_height(), 0);
    const std::int32_t item_height = m_grid.row_height();
    const std::int32_t first = m_grid.get_first_visible_row();
    const std::int32_t y = point.y - position().y - header;
    std::int64_t row = first;
    // A point above the rows (inside the header) maps to the first visible row with inside_y 0.
    if (y >= 0) {
        row += y / item_height;
        inside_y = y % item_height;
    }
    // The row is capped at the last one that starts inside the painter. Example: height 300,
    // header 20, rows of 40 give 279 / 40 = 6 rows past the first. A row past the items returns
    // the item count.
    const std::int32_t past_first = std::max((size().height - header - 1) / item_height, 0);
    row = std::min<std::int64_t>(row, std::int64_t(first) + past_first);
    const std::int32_t count = std::max(m_grid.get_item_count(), 0);
    return row >= count ? count : std::int32_t(row);
}

GridCellEvent ControlGrid::Painter::cell_event(Point point, std::uint32_t flags) const
{
    GridCellEvent event;
    event.column = get_column(point, event.cell_point.x);
    event.row = get_row(point, event.cell_point.y);
    event.point = point;
    event.flags = flags;
    return event;
}

void ControlGrid::Painter::follow_highlight(Point point)
{
    // The highlight is on only over the rows, and cleared to -1, -1 elsewhere.
    if (get_part(point) == Part::rows) {
        const GridCellEvent cell = cell_event(point, 0);
        m_grid.set_highlight(cell.column, cell.row);
    } else {
        m_grid.set_highlight(-1, -1);
    }
}

void ControlGrid::Painter::on_pen_move(Point point)
{
    follow_highlight(point);
    // Moves go to the strategy only while a press that started in the rows is held.
    if (m_pressed_part == Part::rows) {
        const GridCellEvent cell = cell_event(point, 0);
        m_grid.on_cell_pen_move(cell.column, cell.row, cell.cell_point, point, *this);
    }
}

void ControlGrid::Painter::on_pen_leave()
{
    m_grid.set_highlight(-1, -1);
}

void ControlGrid::Painter::on_pen_down(Point point, std::int32_t argument)
{
    const GridCellEvent cell = cell_event(point, std::uint32_t(argument));
    // A press inside column 0's row indent goes only to on_row_indent_pressed, and m_pressed_part
    // stays none.
    if (cell.column == 0 && cell.row < m_grid.get_item_count()
        && cell.cell_point.x < m_grid.get_row_indent(cell.row)) {
        m_grid.on_row_indent_pressed(cell);
        return;
    }
    m_pressed_part = get_part(point);
    if (m_pressed_part == Part::rows)
        m_grid.on_cell_pen_down(cell.column, cell.row, cell.cell_point, point, *this);
}

void ControlGrid::Painter::on_pen_up(Point point, std::int32_t argument)
{
    const Part pressed = m_pressed_part;
    // Cleared first, so each press yields at most one click. A header click needs both the press
    // and the release in the header, and its y is measured from the painter's top.
    m_pressed_part = Part::none;
    const Part released = get_part(point);
    const GridCellEvent cell = cell_event(point, std::uint32_t(argument));
    if (pressed == Part::header && released == Part::header) {
        m_grid.header_clicked({ cell.column, { cell.cell_point.x, point.y - position().y }, point, cell.flags });
        return;
    }
    if (pressed != Part::rows)
        return;
    // The strategy gets the release wherever it happens, as long as the press began in the rows.
    m_grid.on_cell_pen_up(cell.column, cell.row, cell.cell_point, point, *this);
    // No item event for the space below the last row.
    if (released == Part::rows && cell.row >= 0 && cell.row < m_grid.get_item_count())
        m_grid.item_clicked(cell);
}

void ControlGrid::Painter::on_context_down(Point point, std::int32_t argument)
{
    const GridCellEvent cell = cell_event(point, std::uint32_t(argument));
    // Only presses in the rows and outside the row indent arm the context release.
    if (get_part(point) != Part::rows)
        return;
    if (cell.column == 0 && cell.row < m_grid.get_item_count() && cell.cell_point.x < m_grid.get_row_indent(cell.row))
        return;
    m_context_pressed = true;
    m_grid.on_cell_context_down(cell.column, cell.row);
}

void ControlGrid::Painter::on_context_up(Point point, std::int32_t argument)
{
    if (!m_context_pressed)
        return;
    m_context_pressed = false;
    const GridCellEvent cell = cell_event(point, std::uint32_t(argument));
    m_grid.on_cell_context_up(cell.column, cell.row);
    const Part released = get_part(point);
    // The menu event depends on where the pen is released, so a release over the header raises the
    // header's menu.
    if (released == Part::header)
        m_grid.header_context_menu({ cell.column, { cell.cell_point.x, point.y - position().y }, point, cell.flags });
    else if (released == Part::rows)
        m_grid.context_menu(cell);
}

bool ControlGrid::Painter::wants_gestures() const
{
    // The qualified call reads the grid's own Control flag, skipping any override.
    return m_grid.Control::wants_gestures();
}

void ControlGrid::Painter::on_wheel(Point point, std::int32_t steps)
{
    // Each positive step scrolls three rows toward the top. Example: first row 10 with 2 steps
    // scrolls to 4. The sum is worked out in 64 bits and held to the int32 range.
    m_grid.scroll_to(std::int32_t(std::clamp<std::int64_t>(
        m_grid.get_first_visible_row() - wheel_rows * steps, INT32_MIN, INT32_MAX)));
    // The highlight follows the pen as its moves do, only while it is down: a
    // pointer merely over the list sends no move that would take it away again.
    if (m_pressed_part != Part::none)
        follow_highlight(point);
    else
        m_grid.set_highlight(-1, -1);
}

}
