/*
 * Shows a recording's marks as grid rows and lets the user reorder, rename, toggle, delete and
 * choose them; the rows become marks again when the form closes. Row starts are byte positions in
 * the reader's data, and lengths run up to m_total, the data's length in bytes. The start and end
 * texts are the reader's times for those bytes. show_rows lays the list out, the click and edit
 * handlers change only the rows, and edit rebuilds the list from them.
 */
#include "app/explorer/BookmarksForm.h"

#include "audio/readers/FileReader.h"
#include "model/RangeMarkList.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

// m_total is declared before m_range, so it already holds the length when m_range is built with
// it.
BookmarksForm::BookmarksForm(skinner::Form* owner, skinner::Properties& properties, std::u16string_view form_name,
    audio::FileReader& reader, std::u16string_view title)
    : Form(owner, properties, form_name)
    , m_grid(*this, u"grdBookmarks")
    , m_ok(*this, u"btnOk")
    , m_up(*this, u"btnUp")
    , m_down(*this, u"btnDown")
    , m_delete(*this, u"btnDelete")
    , m_edit(*this, u"btnEdit")
    , m_go(*this, u"btnGo")
    , m_name(*this, u"frmName")
    , m_reader(reader)
    , m_total(reader.get_length_bytes())
    , m_range(*this, u"Range", skinner::ControlMode::named, m_grid, m_total)
{
    m_menu = skinner::ControlMenuMain::for_soft_keys(*this, u"MenuMain");
    m_name.set_text(title);
}

BookmarksForm::~BookmarksForm() = default;

std::int64_t BookmarksForm::edit(RangeMarkList& list)
{
    // The copy is taken after the add, which is how the added mark drops out of the comparison at
    // the end.
    list.add(0, u"Start");
    const RangeMarkList shown = list;
    show_rows(list);
    m_grid.refresh();
    m_grid.unselect_all();
    update_buttons();

    do_modal();

    std::vector<RangeMark> marks;
    marks.reserve(m_grid.items.size());
    // Rows go back in grid order: played ones with 0, the rest with RangeMark::not_played.
    for (const RangeGridRow& row : m_grid.items)
        marks.push_back({ row.name, row.start, row.played ? 0 : RangeMark::not_played });
    list = RangeMarkList::from_marks(std::move(marks));
    m_changed = !list.holds_same(shown);
    // m_chosen stays -1 unless btnGo closed the form.
    return m_chosen;
}

// By start, as the marks are; the rows of played marks then take the places of played rows
// in play order, so the grid order of the played rows is the order the list plays them in.
void BookmarksForm::show_rows(const RangeMarkList& list)
{
    auto& rows = m_grid.items;
    rows.clear();
    rows.reserve(std::size_t(list.mark_count()));
    std::vector<bool> played(std::size_t(list.mark_count()), false);
    for (const int index : list.play_order())
        played[std::size_t(index)] = true;
    std::vector<std::size_t> played_rows;
    for (int index = 0; index < list.mark_count(); ++index) {
        const RangeMark& mark = list.mark(index);
        if (played[std::size_t(index)])
            played_rows.push_back(rows.size());
        // Unplayed rows keep mark_length; played rows are rebuilt below with play_length.
        rows.push_back(make_row(mark.position, list.mark_length(index, m_total), mark.name, played[std::size_t(index)]));
    }
    // Example: marks A, B, C and D at 0, 10, 20 and 30 with play order C, A give played_rows {0,
    // 2}; slot 0 puts C in row 0 and slot 1 puts A in row 2, so the rows read C, B, A, D.
    for (int slot = 0; slot < list.play_count(); ++slot) {
        const RangeMark& mark = list.play_mark(slot);
        rows[played_rows[std::size_t(slot)]] = make_row(mark.position, list.play_length(slot, m_total), mark.name, true);
    }
}

RangeGridRow BookmarksForm::make_row(
    std::int64_t start, std::int64_t length, const std::u16string& name, bool played) const
{
    RangeGridRow row;
    row.start = start;
    row.name = name;
    row.played = played;
    set_length(row, length);
    return row;
}

void BookmarksForm::set_length(RangeGridRow& row, std::int64_t length) const
{
    row.length = length;
    // The end text is the time at start plus length, so every change of length goes through here
    // to keep it in step.
    row.start_text = RangeGrid::time_text(m_reader.bytes_to_time(row.start));
    row.end_text = RangeGrid::time_text(m_reader.bytes_to_time(row.start + length));
}

std::optional<std::int32_t> BookmarksForm::single_selection() const
{
    const auto& selected = m_grid.selected_rows();
    // With no row or several rows selected there is no answer; the set holds one row otherwise, so
    // begin is that row.
    if (selected.size() != 1)
        return std::nullopt;
    return *selected.begin();
}

bool BookmarksForm::on_click(skinner::Control& sender)
{
    if (&sender == &m_ok) {
        close();
        return true;
    }
    if (&sender == &m_delete) {
        delete_selected();
        return true;
    }
    // Up, down, edit and go act only on a single selected row; with none or several, the click is
    // not handled.
    const std::optional<std::int32_t> row = single_selection();
    const auto count = static_cast<std::int32_t>(m_grid.items.size());
    if (!row)
        return false;
    // Example: with four rows, row 0 cannot go up and row 3 cannot go down; any other row swaps
    // with its neighbour.
    if (&sender == &m_up && *row >= 1 && *row < count) {
        move_row(*row, *row - 1);
        return true;
    }
    if (&sender == &m_down && *row >= 0 && *row < count - 1) {
        move_row(*row, *row + 1);
        return true;
    }
    if (&sender == &m_edit && *row < count) {
        skinner::ControlEdit& box = m_grid.edit_box();
        box.set_text(m_grid.items[std::size_t(*row)].name);
        // The whole name is selected, so typing replaces it.
        box.set_selection(0, std::int32_t(box.get_text().size()));
        m_grid.start_inplace_edit(box, RangeGrid::column_name, *row);
        return true;
    }
    if (&sender == &m_go && *row < count) {
        m_chosen = m_grid.items[std::size_t(*row)].start;
        close();
        return true;
    }
    return false;
}

void BookmarksForm::move_row(std::int32_t from, std::int32_t to)
{
    std::swap(m_grid.items[std::size_t(from)], m_grid.items[std::size_t(to)]);
    // The moved row stays the only selection, so further presses keep moving it.
    m_grid.select_only(to);
    m_grid.refresh();
}

// The segment before a deleted bookmark (by position), or at its position,
// runs on to the next bookmark that is left; of rows at one position, the
// last in row order has it, as the mark that owns the segment once the rows
// are marks again.
void BookmarksForm::delete_selected()
{
    auto& rows = m_grid.items;
    const std::set<std::int32_t> selected = m_grid.selected_rows();
    std::vector<std::int64_t> deleted;
    std::vector<RangeGridRow> kept;
    kept.reserve(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index) {
        // The starts of deleted rows are kept for the length pass below; the remaining rows keep
        // their grid order.
        if (selected.contains(std::int32_t(index)))
            deleted.push_back(rows[index].start);
        else
            kept.push_back(std::move(rows[index]));
    }
    rows = std::move(kept);

    // The rows left by position, equal ones in row order.
    std::vector<std::size_t> by_start(rows.size());
    for (std::size_t index = 0; index < rows.size(); ++index)
        by_start[index] = index;
    std::stable_sort(by_start.begin(), by_start.end(),
        [&rows](std::size_t a, std::size_t b) { return rows[a].start < rows[b].start; });
    const auto start_of = [&rows](std::size_t index) { return rows[index].start; };
    // Example: rows at 0, 10 and 20, each 10 long, with a total of 30. Deleting the row at 10
    // leaves starts 0 and 20; upper_bound finds 20, its predecessor is the row at 0, and that row
    // gets 20 - 0 = 20. Deleting the row at 20 instead gives the row at 10 a length of 30 - 10 =
    // 20.
    for (const std::int64_t start : deleted) {
        // The last row left up to the deleted start (the last of its
        // position, which may be the deleted one's) runs on to the first after it.
        const auto next = std::upper_bound(by_start.begin(), by_start.end(), start,
            [&](std::int64_t value, std::size_t index) { return value < start_of(index); });
        // A deleted row that lay before every remaining row has no segment before it to extend.
        if (next == by_start.begin())
            continue;
        const std::size_t owner = *std::prev(next);
        // Each deleted start is measured against the remaining rows only, so deleting both 10 and
        // 20 in the example gives the row at 0 the whole 30.
        set_length(rows[owner], (next == by_start.end() ? m_total : start_of(*next)) - start_of(owner));
    }
    m_grid.unselect_all();
    m_grid.refresh();
}

bool BookmarksForm::on_item_click(skinner::Control& sender, const skinner::GridCellEvent& cell)
{
    if (&sender != &m_grid || cell.column != RangeGrid::column_check || cell.row < 0
        || std::size_t(cell.row) >= m_grid.items.size())
        return false;
    // Only the check column toggles whether a row plays; clicks in other cells are not handled
    // here.
    m_grid.items[std::size_t(cell.row)].played = !m_grid.items[std::size_t(cell.row)].played;
    m_grid.invalidate();
    return true;
}

bool BookmarksForm::on_inplace_edit_end(skinner::Control& sender, const skinner::GridInplaceEditEnd& cell)
{
    if (&sender != &m_grid)
        return false;
    if (cell.commit && cell.row >= 0 && std::size_t(cell.row) < m_grid.items.size()) {
        m_grid.items[std::size_t(cell.row)].name = m_grid.edit_box().get_text();
        m_grid.invalidate();
    }
    return true;
}

bool BookmarksForm::on_selection_changed(skinner::Control& sender)
{
    if (&sender != &m_grid)
        return false;
    update_buttons();
    return true;
}

void BookmarksForm::update_buttons()
{
    const std::optional<std::int32_t> row = single_selection();
    const auto count = static_cast<std::int32_t>(m_grid.items.size());
    // The up and down bounds match those on_click checks before it moves a row.
    m_up.set_enabled(row && *row >= 1 && *row < count);
    m_down.set_enabled(row && *row >= 0 && *row < count - 1);
    m_delete.set_enabled(!m_grid.selected_rows().empty());
    m_edit.set_enabled(row.has_value());
    m_go.set_enabled(row.has_value());
    // m_range was built over the grid and is repainted on each selection change.
    m_range.invalidate();
}
