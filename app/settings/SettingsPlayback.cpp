/*
 * Builds the play-mode combo from mode_keys, whose positions are the PlayMode values, and the
 * turn-off combo from the stored seconds; save writes both back.
 */
#include "app/settings/SettingsPlayback.h"

#include "liba/StringTranslator.h"
#include "model/Settings.h"

using liba::literals::operator""_key;

namespace {

// The item index is the stored play mode: the order is the document's numbering.
constexpr std::u16string_view mode_keys[] = {
    u"PlaybackModeSingleFile"_key,
    u"PlaybackModeSingleFileRepeat"_key,
    u"PlaybackModeAllFilesByOrder"_key,
    u"PlaybackModeAllFilesRepeating"_key,
    u"PlaybackModeShuffle"_key,
};

}

SettingsPlayback::SettingsPlayback(
    skinner::ControlTab& tab, std::u16string_view id, skinner::ControlMode mode, Settings& settings)
    : ControlTabElement(tab, id, mode)
    , m_mode(*get_container(), u"cbMode")
    , m_turn_off(*get_container(), u"cbTurnOff")
{
    for (std::u16string_view key : mode_keys)
        m_mode.items.push_back(m_mode.translate(key));
    // The stored mode is used directly as the row index.
    m_mode.set_current(static_cast<std::int32_t>(settings.play_mode));
    m_turn_off.select_seconds(settings.play_turn_off);
}

SettingsPlayback::~SettingsPlayback() = default;

std::u16string_view SettingsPlayback::mode_key(PlayMode mode)
{
    const auto index = static_cast<std::size_t>(mode);
    // With five keys, a mode of value 5 returns an empty key.
    return index < std::size(mode_keys) ? mode_keys[index] : std::u16string_view();
}

std::optional<PlayMode> SettingsPlayback::mode_of_key(std::u16string_view key)
{
    // A linear search whose match position is cast back to a PlayMode.
    for (std::size_t index = 0; index < std::size(mode_keys); ++index)
        if (mode_keys[index] == key)
            return static_cast<PlayMode>(index);
    return std::nullopt;
}

void SettingsPlayback::save(Settings& settings)
{
    const std::int32_t current = m_mode.get_current();
    // No selection (-1) or an out-of-range row leaves the stored mode as it was.
    if (current >= 0 && std::size_t(current) < std::size(mode_keys))
        settings.play_mode = static_cast<PlayMode>(current);
    settings.play_turn_off = m_turn_off.selected_seconds();
}
