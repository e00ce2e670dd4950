#pragma once

#include "app/settings/ControlComboBoxTurnOff.h"
#include "skinner/widgets/combos/ControlComboBoxStringReadonly.h"
#include "model/PlayMode.h"
#include "skinner/widgets/tabs/ControlTabElement.h"

#include <optional>
#include <string_view>

class Settings;

// The second settings page: what plays after a file ends, and when the
// display goes off during playback.
class SettingsPlayback : public skinner::ControlTabElement {
public:
    SettingsPlayback(skinner::ControlTab& tab, std::u16string_view id, skinner::ControlMode mode, Settings& settings);
    ~SettingsPlayback() override;

    void save(Settings& settings);

    // The language file's key of the mode's name; empty for a value out of range.
    static std::u16string_view mode_key(PlayMode mode);
    // The mode whose name has the key; none for another text.
    static std::optional<PlayMode> mode_of_key(std::u16string_view key);

private:
    skinner::ControlComboBoxStringReadonly m_mode;
    ControlComboBoxTurnOff m_turn_off;
};
