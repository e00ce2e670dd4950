/*
 * Shows files and folders in a grid, one FileItem per row, with icon, name, date and size columns.
 * Only an item whose lower-case extension, or the folder type, has an icon in m_types gets in.
 * set_folder clears the rows, fills them through FilesFinder and sorts them, and it empties the
 * list if either step stops early. The current row, m_current, is kept apart from the selection
 * and painted in its own look; sort carries both the current row and the selection to the rows'
 * new places. A name can be edited in place with m_name_edit, and a press can be let through
 * without touching the selection.
 */
#include "app/explorer/ControlListFiles.h"

#include "app/explorer/FilesFinder.h"
#include "liba/CaseMapping.h"
#include "liba/Path.h"
#include "liba/SortGivingWay.h"
#include "model/FileHelpers.h"
#include "platform/ui/WindowManager.h"
#include "skinner/core/Form.h"
#include "skinner/graphics/Canvas.h"
#include "skinner/graphics/Font.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <vector>
#include <tuple>

namespace {

constexpr std::int32_t align_left = 0;
constexpr std::int32_t align_center = 1;

// Folders sort before playlists, and playlists before other files, in every mode.
int group_of(const FileItem& item)
{
    return item.is_folder ? 0 : item.is_playlist ? 1 : 2;
}

// Negative, zero or positive, as the lower-case names compare.
int compare_names(const FileItem& a, const FileItem& b)
{
    return a.sort_name.compare(b.sort_name);
}

}

ControlListFiles::ControlListFiles(
    skinner::Container& container, std::u16string_view id, skinner::ControlMode mode)
    : ControlGrid(container, id, mode)
    , m_name_edit(*get_container(), u"EditInListKind", skinner::ControlMode::kind)
{
    // The edit box lives in the container and is shown only while a name is edited.
    m_name_edit.set_visible(false);
    load_widths();
    refresh();
}

// An edit still open is its owner's to end, while the owner is whole.
ControlListFiles::~ControlListFiles() = default;

void ControlListFiles::load()
{
    ControlGrid::load();
    load_widths();
    // The icons come from the new skin.
    std::vector<std::u16string> types;
    // The extensions are gathered first because m_types is cleared before add_type fills it again.
    for (const auto& [type, picture] : m_types)
        types.push_back(type);
    m_types.clear();
    for (const auto& type : types)
        add_type(type);
    refresh();
}

void ControlListFiles::load_widths()
{
    const skinner::ButtonLook& normal = get_item_look(false, false);
    // Each part of the current row's look falls back to the normal item look when the skin gives
    // none.
    m_current_look = skinner::ButtonLook {
        get_property_picture(u"ItemCurrent", normal.picture),
        get_property_font(u"ItemCurrent", normal.font),
        get_property_color(u"ItemCurrent", normal.text_color),
    };
    m_icon_width = get_property_int_scaled(u"IconWidth", 0);
    m_name_width = get_property_int_scaled(u"NameWidth", 0);
    m_date_width = get_property_int_scaled(u"DateWidth", 0);
    // The size width defaults to -1, unlike the others, and fit_widths_to_texts leaves a negative
    // size width as it is.
    m_size_width = get_property_int_scaled(u"SizeWidth", -1);
    m_indent_width = get_property_int_scaled(u"IndentWidth", 0);
    fit_widths_to_texts();
}

// The skin's widths are for its own fonts at one scale: the date and the size
// get at least the room of their widest texts in every look a row can take,
// and the size, the last column, keeps a gap from the edge. A date the skin
// gives no width stays out, as on the smallest screen.
void ControlListFiles::fit_widths_to_texts()
{
    // Five fonts in all: the current row's, and the four from combining selected and highlighted.
    std::vector<const skinner::Font*> fonts { &m_current_look.font };
    for (bool selected : { false, true })
        for (bool highlighted : { false, true })
            fonts.push_back(&get_item_look(selected, highlighted).font);
    std::int32_t date = 0;
    std::int32_t size = 0;
    for (const skinner::Font* font : fonts) {
        date = std::max(date, skinner::widest_digits_width(*font, u"00.00.00"));
        // Bytes, kilobytes and megabytes as the size texts write them, up to 9999.9 MB.
        for (std::u16string_view pattern : { u"0000B", u"0000K", u"0000,0M" })
            size = std::max(size, skinner::widest_digits_width(*font, pattern));
    }
    if (m_date_width > 0)
        m_date_width = std::max(m_date_width, date);
    // Example: a skin size width of 40, a widest size text of 46 and an indent of 4 give 50.
    if (m_size_width >= 0)
        m_size_width = std::max(m_size_width, size + m_indent_width);
}

std::int32_t ControlListFiles::get_column_width(std::int32_t column) const
{
    switch (column) {
    case column_icon:
        return m_icon_width;
    case column_name:
        return m_name_width;
    case column_date:
        return m_date_width;
    case column_size:
        return m_size_width;
    default:
        // Every column other than the four named ones takes the indent width.
        return m_indent_width;
    }
}

void ControlListFiles::paint_item(std::int32_t column, std::int32_t row, skinner::Canvas& canvas,
    skinner::Point position, skinner::Size size, bool selected, bool highlighted)
{
    // Rows outside the items draw nothing, not even the background.
    if (row < 0 || std::size_t(row) >= m_items.size())
        return;
    const skinner::ButtonLook& look
        = row == m_current ? m_current_look : get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    const FileItem& item = m_items[std::size_t(row)];
    switch (column) {
    case column_icon: {
        const auto found = m_types.find(item.type);
        // An item whose type has no icon shows only the background in this cell.
        if (found == m_types.end())
            return;
        const skinner::Size own = found->second.get_size();
        // The icon keeps its own size and is centred: a 24-pixel icon in a 32-pixel cell starts 4
        // pixels in.
        found->second.draw(canvas,
            { position.x + (size.width - own.width) / 2, position.y + (size.height - own.height) / 2 }, own);
        return;
    }
    case column_name:
        // Only the name is cut with an ellipsis; the date and size columns were widened to their
        // texts in fit_widths_to_texts.
        canvas.draw_text_ellipsis(
            look.font, look.text_color, item.name, position, size, align_left, align_center);
        return;
    case column_date:
        canvas.draw_text(
            look.font, look.text_color, item.date_text, position, size, align_left, align_center);
        return;
    case column_size:
        canvas.draw_text(
            look.font, look.text_color, item.size_text, position, size, align_left, align_center);
        return;
    default:
        return;
    }
}

bool ControlListFiles::add_file(const std::u16string& path, const platform::FileStatus* status)
{
    const std::u16string type = get_lower_extension(path);
    // A file whose type has no icon is not added, and false tells the caller so.
    if (!m_types.contains(type))
        return false;
    playlist::Entry entry;
    entry.path = path;
    if (status)
        m_items.emplace_back(path, type, std::move(entry), *status);
    else
        m_items.emplace_back(path, type, std::move(entry));
    return true;
}

bool ControlListFiles::add_folder(const std::u16string& path, const platform::FileStatus* status)
{
    if (!m_types.contains(std::u16string(folder_type)))
        return false;
    playlist::Entry entry;
    // The item's path has no trailing separator, in whichever form the caller passed it.
    entry.path = liba::remove_trailing_separator(path);
    if (status)
        m_items.emplace_back(entry.path, std::u16string(folder_type), entry, *status);
    else
        m_items.emplace_back(entry.path, std::u16string(folder_type), entry);
    return true;
}

void ControlListFiles::add_item(FileItem item)
{
    m_items.push_back(std::move(item));
}

void ControlListFiles::set_folder(const std::u16string& path, const platform::GiveWay& give_way)
{
    // Any open name edit ends uncommitted before its row goes away.
    end_inplace_edit(false);
    unselect_all();
    m_current = -1;
    m_folder = path;
    m_items.clear();
    // A scan cut short or a sort given up leaves the list empty rather than showing part of the
    // folder.
    if (!scan_folder(path, give_way) || !sort(give_way))
        remove_rows();
}

bool ControlListFiles::scan_folder(const std::u16string& path, const platform::GiveWay& give_way)
{
    FilesFinder finder(*this);
    // whole is false when the finder stopped early; the rows found so far are still shown.
    const bool whole = finder.find(path, u"*", u"*", false, give_way);
    unselect_all();
    refresh();
    return whole;
}

void ControlListFiles::remove_rows()
{
    end_inplace_edit(false);
    unselect_all();
    m_current = -1;
    m_items.clear();
    refresh();
}

void ControlListFiles::add_type(std::u16string_view extension)
{
    const std::u16string key(extension);
    // Adding a type that is already present reloads its icon.
    m_types[key] = get_property_picture(u"Icon" + key, {});
}

void ControlListFiles::remove_type(std::u16string_view extension)
{
    m_types.erase(std::u16string(extension));
}

void ControlListFiles::set_sort_mode(std::int32_t mode)
{
    m_sort_mode = mode;
    // The new mode is stored even when the sort is given up, and the old order then stays.
    sort();
}

bool ControlListFiles::sorts_before(const FileItem& a, const FileItem& b, std::int32_t mode)
{
    const int ga = group_of(a);
    const int gb = group_of(b);
    if (ga != gb)
        return ga < gb;
    // Modes 1 to 3 sort by name, date and size upwards, and 4 to 6 the same downwards; ties of
    // date or size fall back to names upwards. Any other mode puts no pair out of order, so the
    // stable sort keeps each group as scanned.
    switch (mode) {
    case 1:
        return compare_names(a, b) < 0;
    case 4:
        return compare_names(a, b) > 0;
    case 2:
    case 5: {
        if (!a.date.is_equal(b.date))
            return mode == 2 ? a.date.is_before(b.date) : a.date.is_after(b.date);
        return compare_names(a, b) < 0;
    }
    case 3:
    case 6:
        if (a.size != b.size)
            return mode == 3 ? a.size < b.size : a.size > b.size;
        return compare_names(a, b) < 0;
    default:
        return false;
    }
}

bool ControlListFiles::sort(const platform::GiveWay& give_way)
{
    const std::u16string current = get_current_path();
    // The selection is stored in the items because the grid holds it by row number, which the sort
    // changes.
    for (std::size_t i = 0; i < m_items.size(); ++i)
        m_items[i].selected = is_row_selected(std::int32_t(i));
    // The rows' numbers are sorted, then each row moves once: a row is
    // large, and a folder may hold hundreds of thousands.
    std::vector<std::uint32_t> order(m_items.size());
    std::iota(order.begin(), order.end(), 0U);
    const std::int32_t mode = m_sort_mode;
    // When give_way stops the sort, no item has moved yet, the grid's selection is untouched, and
    // false is returned.
    if (!liba::stable_sort_giving_way(order.begin(), order.end(),
            [this, mode](std::uint32_t a, std::uint32_t b) { return sorts_before(m_items[a], m_items[b], mode); },
            give_way))
        return false;
    std::vector<FileItem> sorted;
    sorted.reserve(m_items.size());
    // Example: an order of {2, 0, 1} moves the third item first, then the first, then the second.
    for (const std::uint32_t row : order)
        sorted.push_back(std::move(m_items[row]));
    m_items = std::move(sorted);
    unselect_all();
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].selected)
            set_row_selected(std::int32_t(i), true);
    // The current row follows its file.
    if (!current.empty())
        find_file(current);
    refresh();
    return true;
}

std::u16string ControlListFiles::get_selected_path() const
{
    // With no row or several rows selected, the path is empty.
    if (selected_rows().size() != 1)
        return {};
    return item(*selected_rows().begin()).path;
}

std::vector<std::u16string> ControlListFiles::get_selected_paths() const
{
    std::vector<std::u16string> paths;
    for (std::int32_t row : selected_rows())
        if (row >= 0 && std::size_t(row) < m_items.size())
            paths.push_back(m_items[std::size_t(row)].path);
    return paths;
}

platform::Rect ControlListFiles::selected_rows_on_screen() const
{
    platform::Rect around {};
    const std::int32_t first = get_first_visible_row();
    for (std::int32_t row : selected_rows()) {
        // A row out of view would come back squeezed to the list's edge.
        if (row < first || row > first + get_page_rows())
            continue;
        skinner::Size size;
        const skinner::Point corner = get_cell_rect(0, row, size);
        if (size.height <= 0)
            continue;
        // Each strip spans the control's full width, so the result is a band of rows rather than
        // of cells.
        around = around.unite({ position().x, corner.y, position().x + this->size().width, corner.y + size.height });
    }
    // With no visible row selected, the answer is an empty rectangle.
    if (around.empty())
        return {};
    // The strips are in form client coordinates; the offset moves their union to screen
    // coordinates.
    return around.offset(platform::client_to_screen(get_form().window().handle(), { 0, 0 }));
}

std::u16string ControlListFiles::get_current_path() const
{
    if (m_current < 0 || std::size_t(m_current) >= m_items.size())
        return {};
    return m_items[std::size_t(m_current)].path;
}

void ControlListFiles::set_current_index(std::int32_t index)
{
    m_current = index;
    invalidate();
}

std::int32_t ControlListFiles::find_file(const std::u16string& path)
{
    // The current row is cleared first, so a path that is not found, or an empty one, leaves no
    // current row and answers -1.
    m_current = -1;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (!path.empty() && liba::paths_equal(m_items[i].path, path)) {
            m_current = std::int32_t(i);
            break;
        }
    }
    return m_current;
}

void ControlListFiles::scroll_into_view(std::int32_t row)
{
    if (row < 0 || row >= get_item_count())
        return;
    // The next row is brought into view before the row itself, so the row ends up visible with the
    // following one below it where there is room.
    if (row + 1 < get_item_count())
        ensure_visible(row + 1);
    ensure_visible(row);
}

void ControlListFiles::set_current_file(const std::u16string& path)
{
    // A -1 from find_file scrolls nothing.
    scroll_into_view(find_file(path));
    invalidate();
}

void ControlListFiles::select_file(const std::u16string& path)
{
    unselect_all();
    // Only the first matching row is selected and scrolled to.
    if (!path.empty()) {
        for (std::size_t i = 0; i < m_items.size(); ++i) {
            if (liba::paths_equal(m_items[i].path, path)) {
                set_row_selected(std::int32_t(i), true);
                scroll_into_view(std::int32_t(i));
                break;
            }
        }
    }
    invalidate();
}

void ControlListFiles::on_pen_down(skinner::Point point, std::int32_t argument)
{
    // m_second_tap_passes lasts for a single pen-down; only a press with argument 1 then passes,
    // leaving the selection as it is.
    m_passing = m_second_tap_passes && argument == 1;
    m_second_tap_passes = false;
    ControlGrid::on_pen_down(point, argument);
}

void ControlListFiles::on_pen_up(skinner::Point point, std::int32_t argument)
{
    ControlGrid::on_pen_up(point, argument);
    // The flag is cleared after the base handler, so the cell handlers it calls still see it.
    m_passing = false;
}

void ControlListFiles::on_cell_pen_down(std::int32_t column, std::int32_t row, skinner::Point cell_point,
    skinner::Point point, skinner::Control& painter)
{
    // A passing press neither selects nor drags a selection.
    if (!m_passing)
        GridSelectionStrategyMultiRowCE::on_cell_pen_down(column, row, cell_point, point, painter);
}

void ControlListFiles::on_cell_pen_move(std::int32_t column, std::int32_t row, skinner::Point cell_point,
    skinner::Point point, skinner::Control& painter)
{
    if (!m_passing)
        GridSelectionStrategyMultiRowCE::on_cell_pen_move(column, row, cell_point, point, painter);
}

void ControlListFiles::start_naming(std::int32_t row, std::u16string_view text)
{
    m_name_edit.set_text(text);
    // The name being changed, or the one proposed, is selected, so typing replaces it.
    m_name_edit.set_selection(0, std::int32_t(m_name_edit.get_text().size()));
    m_name_edit.set_visible(true);
    start_inplace_edit(m_name_edit, column_name, row);
}
