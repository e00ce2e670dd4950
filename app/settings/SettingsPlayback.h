#pragma once

#include "app/settings/ControlComboBoxTurnOff.h"
#include "skinner/widgets/combos/ControlComboBoxStringReadonly.h"
#include "model/PlayMode.h"
#include "skinner/widgets/tabs/ControlTabElement.h"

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

private:
    skinner::ControlComboBoxStringReadonly m_mode;
    ControlComboBoxTurnOff m_turn_off;
};
