/*
 * Loads a playlist file into the grid's rows and writes them back. load moves each entry either
 * into a row, when the grid has its type, or into m_hidden, together with the number of rows shown
 * before it. save merges both back into the original order. add_file, remove_rows_at and swap_rows
 * set m_changed, which save_if_changed checks. remove_rows_at also moves the hidden entries'
 * positions down, so that they stay between the same neighbours.
 */
#include "app/explorer/ControlListPlaylist.h"

#include "model/FileHelpers.h"
#include "playlist/EntryPath.h"

#include <algorithm>
#include <functional>

ControlListPlaylist::ControlListPlaylist(
    skinner::Container& container, std::u16string_view id, skinner::ControlMode mode)
    : ControlListFiles(container, id, mode)
{
}

ControlListPlaylist::~ControlListPlaylist() = default;

bool ControlListPlaylist::load(const std::u16string& path, const platform::GiveWay& give_way)
{
    std::unique_ptr<playlist::List> list = playlist::List::open(path, give_way);
    if (!list)
        return false;
    std::vector<FileItem> rows;
    std::vector<HiddenEntry> hidden;
    platform::GiveWayEvery stops(give_way);
    // The entries move into the rows (a save writes the rows back): an entry may be of many
    // megabytes.
    for (playlist::Entry& entry : list->get_entries()) {
        // Giving way returns before the view, its rows or its path have changed.
        if (stops())
            return false;
        // The type of the file named, also when the entry is a "file://" address.
        std::u16string file = playlist::resolve_entry_path(path, entry.path);
        const std::u16string type = get_lower_extension(file);
        if (has_type(type))
            rows.emplace_back(std::move(file), type, std::move(entry));
        else
            hidden.push_back({ rows.size(), std::move(entry) });
    }
    // The entries were moved out, so the list holds none until save refills it from the rows.
    list->get_entries().clear();
    m_playlist = std::move(list);
    remove_rows();
    items() = std::move(rows);
    m_hidden = std::move(hidden);
    unselect_all();
    refresh();
    m_path = path;
    m_changed = false;
    set_current_index(-1);
    return true;
}

bool ControlListPlaylist::save()
{
    if (!m_playlist)
        return false;
    std::vector<playlist::Entry>& entries = m_playlist->get_entries();
    entries.clear();
    auto hidden = m_hidden.begin();
    const auto flush_hidden = [&](std::size_t rows) {
        // Relies on m_hidden being in ascending after_rows order, as load builds it: after_rows 0
        // is written before row 0, and after_rows 2 before row 2.
        while (hidden != m_hidden.end() && hidden->after_rows <= rows)
            entries.push_back((hidden++)->entry);
    };
    for (std::size_t row = 0; row < items().size(); ++row) {
        flush_hidden(row);
        entries.push_back(items()[row].entry);
    }
    // SIZE_MAX writes the rest, including any hidden entries that came after the last row.
    flush_hidden(SIZE_MAX);
    const bool saved = m_playlist->save(m_path);
    if (saved)
        m_changed = false;
    return saved;
}

bool ControlListPlaylist::save_if_changed()
{
    // An unchanged list counts as saved.
    return !m_changed || save();
}

bool ControlListPlaylist::add_file(const std::u16string& path, const platform::FileStatus* status)
{
    if (!is_supported_sound_file(path))
        return false;
    if (!ControlListFiles::add_file(path, status))
        return false;
    m_changed = true;
    return true;
}

void ControlListPlaylist::remove_rows_at(std::vector<std::int32_t> rows)
{
    // Erasing highest first keeps the lower indices valid, and dropping duplicates keeps a row
    // from being erased twice.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // The current path is read before erasing, so find_file can make the first row with that path
    // current again, or none.
    const std::u16string current = get_current_path();
    for (std::int32_t row : rows) {
        if (row < 0 || std::size_t(row) >= items().size())
            continue;
        items().erase(items().begin() + row);
        // A hidden entry past the removed row moves down: after_rows 3 becomes 2 when row 1 goes.
        for (HiddenEntry& hidden : m_hidden)
            if (hidden.after_rows > std::size_t(row))
                --hidden.after_rows;
        m_changed = true;
    }
    unselect_all();
    find_file(current);
    refresh();
}

void ControlListPlaylist::swap_rows(std::int32_t a, std::int32_t b)
{
    const auto count = std::int32_t(items().size());
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        return;
    std::swap(items()[std::size_t(a)], items()[std::size_t(b)]);
    // The current mark follows its row to the new index.
    if (get_current_index() == a)
        set_current_index(b);
    else if (get_current_index() == b)
        set_current_index(a);
    m_changed = true;
    refresh();
}
