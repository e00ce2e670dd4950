/*
 * Runs the schedule settings page: a grid of recording periods and four pickers, two for dates and
 * two for times, that give a period's begin and end. The grid owns a copy of the settings'
 * schedule. Add, change, delete and delete-all edit that copy, and save writes it back. Adding and
 * changing both go through put_picked_period, which checks the period and replaces the grid's
 * schedule only after the insertion succeeds; it then refreshes the grid, selects the new row and
 * updates the buttons.
 */
#include "app/settings/SettingsSchedule.h"

#include "dialogs/ErrorForm.h"
#include "liba/StringTranslator.h"
#include "model/FileHelpers.h"
#include "model/Settings.h"
#include "skinner/core/Form.h"
#include "skinner/graphics/Canvas.h"

#include <optional>
#include <vector>

using liba::literals::operator""_key;

namespace {

// Canvas text alignment: left, vertically centred.
constexpr std::int32_t text_left = 0;
constexpr std::int32_t text_vcenter = 1;

// The date of one picker with the time of day of the other; none when the
// pickers hold no possible date and time.
std::optional<liba::DateTime> combine(const liba::DateTime& date, const liba::DateTime& time)
{
    // The result is built afresh from the date parts of one value and the time parts of the other;
    // if either setter fails, the result is none.
    liba::DateTime result;
    if (!result.set_date(date.year(), date.month(), date.day())
        || !result.set_time(time.hour(), time.minute(), time.second()))
        return std::nullopt;
    return result;
}

}

// Grid

SettingsSchedule::ControlGridSchdule::ControlGridSchdule(
    skinner::Container& container, std::u16string_view id, const Schedule& copy, skinner::ControlMode mode)
    : ControlGrid(container, id, mode)
    , schedule(copy)
{
    m_end_width = get_property_int_scaled(u"BeginWidth", 0);
    refresh();
}

void SettingsSchedule::ControlGridSchdule::load()
{
    ControlGrid::load();
    m_end_width = get_property_int_scaled(u"BeginWidth", 0);
    refresh();
}

std::int32_t SettingsSchedule::ControlGridSchdule::get_column_width(std::int32_t column) const
{
    // Only the end column takes a skin width; the begin column gets -1.
    return column == 1 ? m_end_width : -1;
}

void SettingsSchedule::ControlGridSchdule::paint_item(std::int32_t column, std::int32_t row, skinner::Canvas& canvas,
    skinner::Point position, skinner::Size size, bool selected, bool highlighted)
{
    const skinner::ButtonLook& look = get_item_look(selected, highlighted);
    look.picture.draw(canvas, position, size);
    // The background comes first, so a row beyond the schedule stays blank.
    if (row < 0 || row >= schedule.size())
        return;
    const ScheduleTask& task = schedule[row];
    // The text keeps inside the cell's borders, so a column narrower than its date ends
    // it in an ellipsis with a gap before the next column's.
    const skinner::Point low = get_border_min();
    const skinner::Point high = get_border_max();
    // For example, a 100-pixel-wide cell with 3-pixel borders on each side draws its text in 94
    // pixels, starting 3 pixels in.
    const skinner::Point at { position.x + low.x, position.y + low.y };
    const skinner::Size box { size.width - low.x - high.x, size.height - low.y - high.y };
    // Column 0 shows the begin and any other column the end.
    canvas.draw_text_ellipsis(look.font, look.text_color,
        format_date_time(column == 0 ? task.begin : task.end), at, box, text_left, text_vcenter);
}

// Page

SettingsSchedule::SettingsSchedule(
    skinner::ControlTab& tab, std::u16string_view id, skinner::ControlMode mode, Settings& settings)
    : ControlTabElement(tab, id, mode)
    , m_add(*get_container(), u"btnAdd")
    , m_delete(*get_container(), u"btnDelete")
    , m_change(*get_container(), u"btnChange")
    , m_delete_all(*get_container(), u"btnDeleteAll")
    , m_grid(*get_container(), u"grdSchedule", settings.schedule)
    , m_date_begin(*get_container(), u"calDateBegin")
    , m_date_end(*get_container(), u"calDateEnd")
    , m_time_begin(*get_container(), u"calTimeBegin")
    , m_time_end(*get_container(), u"calTimeEnd")
{
    m_delete.set_enabled(false);
    m_change.set_enabled(false);
    m_delete_all.set_enabled(false);
}

SettingsSchedule::~SettingsSchedule() = default;

bool SettingsSchedule::on_selection_changed(skinner::Control& sender)
{
    if (&sender != &m_grid)
        return ControlTabElement::on_selection_changed(sender);
    const auto& rows = m_grid.selected_rows();
    // The pickers follow the selection only when exactly one row inside the schedule is selected;
    // with several rows selected, they keep their values.
    if (rows.size() == 1 && *rows.begin() < m_grid.schedule.size()) {
        const ScheduleTask& task = m_grid.schedule[*rows.begin()];
        m_date_begin.set_time(task.begin);
        m_time_begin.set_time(task.begin);
        m_date_end.set_time(task.end);
        m_time_end.set_time(task.end);
    }
    update_buttons();
    return true;
}

void SettingsSchedule::update_buttons()
{
    const std::size_t selected = m_grid.selected_rows().size();
    // Delete needs any selection, Change needs exactly one row, and Delete All needs a non-empty
    // schedule.
    m_delete.set_enabled(selected >= 1);
    m_change.set_enabled(selected == 1);
    m_delete_all.set_enabled(!m_grid.schedule.empty());
}

bool SettingsSchedule::on_click(skinner::Control& sender)
{
    if (&sender == &m_add)
        add();
    else if (&sender == &m_delete)
        delete_selected();
    else if (&sender == &m_delete_all)
        delete_all();
    else if (&sender == &m_change)
        change();
    else
        return ControlTabElement::on_click(sender);
    return true;
}

void SettingsSchedule::add()
{
    // Passing the grid's schedule to a by-value parameter hands over a copy, so a refused period
    // leaves the grid untouched.
    put_picked_period(m_grid.schedule);
}

bool SettingsSchedule::put_picked_period(Schedule schedule)
{
    const auto begin = combine(m_date_begin.get_time(), m_time_begin.get_time());
    const auto end = combine(m_date_end.get_time(), m_time_end.get_time());
    // Begin must be strictly before end, so equal times are refused too.
    if (!begin || !end || !begin->is_before(*end)) {
        show_error(u"SettingsScheduleBadStopStart"_key);
        return false;
    }
    // It would never record, and stay listed.
    if (!liba::DateTime::now().is_before(*end)) {
        show_error(u"SettingsSchedulePast"_key);
        return false;
    }
    // insert gives the new period's row, or a negative value, which is reported as an overlap.
    const int index = schedule.insert(ScheduleTask(*begin, *end));
    if (index < 0) {
        show_error(u"SettingsScheduleOverlaped"_key);
        return false;
    }
    // The copy replaces the grid's schedule only after every check has passed; the new row then
    // becomes the only selection and is scrolled into view.
    m_grid.schedule = std::move(schedule);
    m_grid.unselect_all();
    m_grid.refresh();
    m_grid.set_row_selected(index, true);
    m_grid.ensure_visible(index);
    update_buttons();
    return true;
}

void SettingsSchedule::delete_selected()
{
    // From the highest row down, so the indices still to remove stay put.
    const std::vector<std::int32_t> rows(m_grid.selected_rows().rbegin(), m_grid.selected_rows().rend());
    for (std::int32_t row : rows)
        m_grid.schedule.remove(row);
    // The selection is cleared because the old indices no longer name the same periods.
    m_grid.unselect_all();
    m_grid.refresh();
    update_buttons();
}

void SettingsSchedule::delete_all()
{
    m_grid.schedule.clear();
    m_grid.unselect_all();
    m_grid.refresh();
    update_buttons();
}

void SettingsSchedule::change()
{
    // Change needs exactly one selected row that still lies inside the schedule.
    if (m_grid.selected_rows().size() != 1)
        return;
    const std::int32_t row = *m_grid.selected_rows().begin();
    if (row >= m_grid.schedule.size())
        return;
    // Worked on a copy, so the list stays as it was while a box says why the
    // change is refused; one read from a file may also hold periods that
    // overlap, and the changed one would then not go back in.
    Schedule changed = m_grid.schedule;
    // The old period is taken out first, so the new one is not refused for overlapping the old
    // one's place.
    changed.remove(row);
    put_picked_period(std::move(changed));
}

void SettingsSchedule::show_error(std::u16string_view key)
{
    skinner::Form& form = get_form();
    // The box is shown modally over the page's form, with the main form's caption as its title.
    ErrorForm error(&form, get_properties());
    error.set_texts(translate(u"form.Main.Caption.Text"_key), translate(key));
    error.do_modal();
}

void SettingsSchedule::save(Settings& settings)
{
    // The grid's edited copy reaches the settings only here.
    settings.schedule = m_grid.schedule;
}
