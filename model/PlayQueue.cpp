/*
 * Holds the play list and the order it is walked in. set stores the entries and builds the
 * PlayOrder; choose and after_end turn a request or an ended item into an index by mode; select
 * makes that index the current entry.
 */
#include "model/PlayQueue.h"

#include "playlist/EntryPath.h"

#include <utility>

void PlayQueue::set(
    std::u16string name, std::vector<playlist::Entry> entries, int current, bool segments_only, PlayMode mode)
{
    m_entries = std::move(entries);
    m_name = std::move(name);
    m_segments_only = segments_only;
    // Built after the move, because count() reads the entries just stored.
    m_order.build(count(), current, mode);
}

int PlayQueue::choose(int index, PlayMode mode)
{
    if (index >= 0 && index < count())
        return index;
    // Repeat takes the item at the order's current position, while shuffle moves one slot on.
    if (mode == PlayMode::PlaylistRepeat)
        return m_order.advance(0);
    if (mode == PlayMode::PlaylistShuffle)
        return m_order.advance(1);
    return 0;
}

std::optional<int> PlayQueue::after_end(PlayMode mode)
{
    const int number = static_cast<int>(mode);
    // A segments-only item plays alone, so every mode numbered from PlaylistOnce on finishes after
    // it.
    if (m_segments_only && number >= static_cast<int>(PlayMode::PlaylistOnce))
        return std::nullopt;
    switch (mode) {
    case PlayMode::SingleRepeat:
        return m_order.advance(0);
    case PlayMode::PlaylistOnce:
    case PlayMode::PlaylistRepeat:
    case PlayMode::PlaylistShuffle:
        if (m_order.has_next())
            return m_order.advance(1);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

const playlist::Entry& PlayQueue::select(int index)
{
    // Copied without its path, which is resolved from the one kept: a long path is copied once.
    playlist::Entry& chosen = m_entries[static_cast<std::size_t>(index)];
    std::u16string written = std::move(chosen.path);
    m_current = chosen;
    chosen.path = std::move(written);
    m_current.path = playlist::resolve_entry_path(m_name, chosen.path);
    return m_current;
}
