/*
 * Lays out a tabbed control: a one-row header grid of page titles, two arrow buttons at the
 * header's right end, and the pages stacked below or above it, one of them shown at a time. Pages
 * register through add_page and report through on_page_shown, which hides the others and moves the
 * header's selection; choosing a header cell shows its page through show_page_at. The header
 * scrolls by whole tabs using the grid's column boundaries. With the header hidden, as on a
 * smartphone, the pages are offered as a submenu on the form's menu bar instead.
 */
#include "skinner/widgets/tabs/ControlTab.h"

#include "skinner/core/Form.h"
#include "skinner/core/MenuEntry.h"
#include "skinner/skin/Edition.h"
#include "skinner/widgets/tabs/ControlTabElement.h"
#include "skinner/graphics/Canvas.h"

#include <algorithm>
#include <numeric>

namespace skinner {

namespace {
// Canvas text alignment: centred both ways.
constexpr std::int32_t text_center = 1;
constexpr std::int32_t text_vcenter = 1;
}

// Header grid

ControlTab::Grid::Grid(ControlTab& tab, std::u16string_view kind)
    : ControlGrid(*tab.get_container(), kind, ControlMode::kind)
    , m_tab(tab)
{
}

std::int32_t ControlTab::Grid::get_column_count() const
{
    return std::int32_t(m_tab.pages().size());
}

std::int32_t ControlTab::Grid::get_column_width(std::int32_t column) const
{
    // Widths are filled by ControlTab::set_rect; a column beyond them, such as a page added since
    // the last layout, gets width 0.
    return column >= 0 && std::size_t(column) < widths.size() ? widths[std::size_t(column)] : 0;
}

void ControlTab::Grid::paint_item(std::int32_t column, std::int32_t, Canvas& canvas, Point position, Size size,
    bool selected, bool highlighted)
{
    // A tab cut by the strip's ends (by the arrows) is left out: only whole labels show.
    const Point strip = painter().position();
    if (position.x < strip.x || position.x + size.width > strip.x + painter().size().width)
        return;
    const ButtonLook& look = get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    if (column < 0 || std::size_t(column) >= m_tab.pages().size())
        return;
    canvas.draw_text(look.font, look.text_color, m_tab.pages()[std::size_t(column)]->title(), position, size,
        text_center, text_vcenter);
}

void ControlTab::Grid::notify_selection_changed()
{
    ControlGrid::notify_selection_changed();
    const std::int32_t column = get_selected_column();
    // Only a column other than the visible page shows a page, so selecting the current page's cell
    // does nothing more.
    if (column >= 0 && column != m_tab.visible_page())
        m_tab.show_page_at(column);
}

// The strip shows whole tabs only (a cut one is left out), so it scrolls to the start
// of a tab and never to a point between two: the pen's arrows and the keys alike.
void ControlTab::Grid::scroll_column_into_view(std::int32_t column)
{
    const std::vector<std::int32_t>& edges = column_boundaries();
    // The boundaries hold each column's start, with the last column's end after them; an unknown
    // column leaves the offset as it is.
    if (column < 0 || std::size_t(column) + 1 >= edges.size())
        return;
    const std::int32_t width = painter().size().width;
    const std::int32_t start = edges[std::size_t(column)];
    const std::int32_t end = edges[std::size_t(column) + 1];
    std::int32_t offset = get_horizontal_offset();
    if (start < offset) {
        offset = start;
    } else if (end - offset > width) {
        offset = start;
        // This takes the earliest tab start from which this tab's end still fits, so as many
        // earlier tabs show as possible. Example: edges 0,40,80,120 and width 100 with column 2
        // (80 to 120) give offset 40.
        for (std::int32_t edge : edges)
            if (edge < start && end - edge <= width) {
                offset = edge;
                break;
            }
    }
    set_horizontal_offset(offset);
}

std::int32_t ControlTab::Grid::last_offset() const
{
    const std::vector<std::int32_t>& edges = column_boundaries();
    if (edges.size() < 2)
        return 0;
    const std::int32_t width = painter().size().width;
    // The tabs' starts; a last tab wider than the strip starts it.
    for (std::size_t tab = 0; tab + 2 < edges.size(); ++tab)
        if (edges.back() - edges[tab] <= width)
            return edges[tab];
    return edges[edges.size() - 2];
}

std::int32_t ControlTab::Grid::get_scroll_width() const
{
    const std::int32_t columns = ControlGrid::get_scroll_width();
    // The range is widened so offsets up to last_offset stay reachable, even when the strip then
    // shows space past the last tab.
    return std::max(columns, last_offset() + painter().size().width);
}

// Tab

ControlTab::ControlTab(Container& container, std::u16string_view id, ControlMode mode)
    : ControlTabBase(container, id, mode)
    , m_grid(*this, get_property_string(u"KindGrid", u""))
    , m_left(*get_container(), get_property_string(u"KindMin", u""), ControlMode::kind)
    , m_right(*get_container(), get_property_string(u"KindMax", u""), ControlMode::kind)
{
    m_grid.set_z_order(0);
    for (ControlButton* arrow : { &m_left, &m_right }) {
        arrow->set_z_order(1);
        arrow->set_want_focus(false);
    }
    // Starting true lets set_header_visible(false) pass its equality check on a smartphone and
    // really hide the header; elsewhere the call does nothing.
    m_header_visible = true;
    set_header_visible(!is_smartphone);
    load_properties();
}

ControlTab::~ControlTab()
{
    // Takes the tab off its form's menu list.
    set_header_visible(true);
}

void ControlTab::load()
{
    ControlTabBase::load();
    load_properties();
}

void ControlTab::load_properties()
{
    m_header_height = get_property_int_scaled(u"HeaderHeight", 0);
    m_arrow_width = get_property_int_scaled(u"ButtonWidth", 0);
    m_text_border = get_property_int_scaled(u"TextBorder", 0);
    // Any Orientation other than BOTTOM puts the header on top.
    m_bottom = get_property_string(u"Orientation", u"") == u"BOTTOM";
}

void ControlTab::set_rect(Point position, Size size)
{
    ControlTabBase::set_rect(position, size);
    // The widths are reset on every layout, one per page, and filled only when the header shows.
    m_grid.widths.assign(m_pages.size(), 0);
    if (!m_header_visible) {
        for (ControlTabElement* page : m_pages)
            page->set_rect(position, size);
        m_grid.refresh();
        return;
    }
    const std::int32_t header = m_header_height;
    const Point page_at { position.x, m_bottom ? position.y : position.y + header };
    // The pages lose the header's height whether it sits above or below them.
    for (ControlTabElement* page : m_pages)
        page->set_rect(page_at, { size.width, size.height - header });
    const std::int32_t row = m_bottom ? position.y + size.height - header : position.y;
    for (std::size_t i = 0; i < m_pages.size(); ++i) {
        std::int32_t widest = 0;
        for (bool selected : { false, true })
            for (bool highlighted : { false, true })
                widest = std::max(widest,
                    measure_text(m_grid.get_item_look(selected, highlighted).font, m_pages[i]->title()).width);
        // A title's cell is as wide as its widest rendering over all four looks, so it keeps its
        // size as its state changes, plus TextBorder on each side: 60 and a border of 4 give 68.
        m_grid.widths[i] = widest + 2 * m_text_border;
    }
    const std::int64_t total = std::accumulate(m_grid.widths.begin(), m_grid.widths.end(), std::int64_t(0));
    // The arrows take space only when the titles overflow; example: width 300 and arrow 20 give a
    // 260-wide grid, with the arrows at 260 and 280.
    const std::int32_t arrow = total > size.width ? m_arrow_width : 0;
    m_grid.set_rect({ position.x, row }, { std::max(size.width - 2 * arrow, 0), header });
    m_left.set_rect({ position.x + size.width - 2 * arrow, row }, { arrow, header });
    m_right.set_rect({ position.x + size.width - arrow, row }, { arrow, header });
}

void ControlTab::set_header_visible(bool visible)
{
    if (visible == m_header_visible)
        return;
    m_header_visible = visible;
    m_grid.set_visible(visible);
    m_left.set_visible(visible);
    m_right.set_visible(visible);
    // A hidden header puts the tab on the form's menu list and a shown one takes it off, which the
    // destructor relies on.
    on_menu_bar_item(*this, *this, !visible);
    update_layout();
}

void ControlTab::add_page(ControlTabElement& page)
{
    m_pages.push_back(&page);
    update_layout();
    // Only the first page ever added is shown and focused; later pages start hidden, even after
    // all pages were removed, because m_had_pages stays true.
    if (!m_had_pages) {
        m_had_pages = true;
        page.set_visible(true);
        page.take_focus();
    } else {
        page.set_visible(false);
    }
    refresh_header_selection();
}

void ControlTab::remove_page(ControlTabElement& page)
{
    std::erase(m_pages, &page);
    // When the removed page was the visible one, the last remaining page is shown.
    if (!m_pages.empty() && visible_page() < 0)
        m_pages.back()->set_visible(true);
    invalidate();
}

void ControlTab::on_page_shown(ControlTabElement& page)
{
    for (ControlTabElement* other : m_pages)
        if (other != &page)
            other->set_visible(false);
    refresh_header_selection();
}

void ControlTab::refresh_header_selection()
{
    const std::int32_t index = visible_page();
    // With no visible page, the header's selection is left as it was.
    if (index < 0)
        return;
    m_grid.set_selected_column(index);
    m_grid.scroll_column_into_view(index);
    m_grid.refresh();
}

std::int32_t ControlTab::visible_page() const
{
    for (std::size_t i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->own_visible())
            return std::int32_t(i);
    return -1;
}

bool ControlTab::show_page_at(std::int32_t index)
{
    if (index < 0 || std::size_t(index) >= m_pages.size())
        return false;
    m_pages[std::size_t(index)]->set_visible(true);
    return true;
}

bool ControlTab::next_page()
{
    const std::int32_t index = visible_page();
    return index >= 0 && enter_page_at(index + 1);
}

bool ControlTab::previous_page()
{
    const std::int32_t index = visible_page();
    return index > 0 && enter_page_at(index - 1);
}

// A page turned by the keys starts at its first field, whichever had the focus when it was left.
bool ControlTab::enter_page_at(std::int32_t index)
{
    if (!show_page_at(index))
        return false;
    ControlTabElement& page = *m_pages[std::size_t(index)];
    page.get_container()->focus_end_field(true);
    page.take_focus();
    return true;
}

// The arrows turn the strip by whole tabs: the right one brings the first tab
// not wholly shown to the start (no further than the last tabs need), the left
// one shows the whole tabs before the first one shown that fit.
bool ControlTab::on_click(Control& sender)
{
    if (&sender != &m_left && &sender != &m_right)
        return ControlTabBase::on_click(sender);
    const std::vector<std::int32_t>& edges = m_grid.column_boundaries();
    const std::int32_t offset = m_grid.get_horizontal_offset();
    const std::int32_t width = m_grid.painter().size().width;
    std::int32_t target = offset;
    if (&sender == &m_right) {
        for (std::size_t i = 0; i + 1 < edges.size(); ++i)
            if (edges[i] > offset && edges[i + 1] > offset + width) {
                // Example: edges 0,40,80,150, width 100 and offset 0: the tab at 80 ends past 100,
                // so the target is 80, capped by last_offset.
                target = std::min(edges[i], m_grid.last_offset());
                break;
            }
    } else {
        for (std::int32_t edge : edges)
            if (edge < offset && edge >= offset - width) {
                // The first such edge is the earliest start within one strip width back: edges
                // 0,40,80 and offset 80 with width 100 give 0.
                target = edge;
                break;
            }
        if (target == offset && offset > 0)
            target = std::max(offset - width, 0);
    }
    m_grid.set_horizontal_offset(target);
    return true;
}

bool ControlTab::on_item_click(Control& sender, const GridCellEvent& cell)
{
    if (&sender == &m_grid) {
        const std::int32_t column = m_grid.get_selected_column();
        // A click on a header cell also gives the focus to the page whose cell is selected.
        if (column >= 0 && std::size_t(column) < m_pages.size())
            m_pages[std::size_t(column)]->take_focus();
    }
    return ControlTabBase::on_item_click(sender, cell);
}

bool ControlTab::on_command(std::u16string_view command)
{
    for (ControlTabElement* page : m_pages)
        if (page->id() == command) {
            page->set_visible(true);
            return true;
        }
    return ControlTabBase::on_command(command);
}

void ControlTab::build_menu_entry(MenuEntry& entry)
{
    entry = MenuEntry(u"#smartphone_tab#", u"");
    entry.owner = this;
}

bool ControlTab::on_build_menu(Control&, MenuEntry& menu)
{
    for (ControlTabElement* page : m_pages) {
        MenuEntry item(page->id(), page->title());
        // Only the visible page is checked.
        item.checked = page->own_visible();
        menu.children.push_back(std::move(item));
    }
    return true;
}

}
