/*
 * Writes and reads a play mode as an XML attribute by its name in one table, so the stored text is
 * the name listed beside each mode; a mode without a row is not written, and an unknown name is
 * not read.
 */
#include "model/PlayMode.h"

#include "model/NamedValue.h"

namespace {

constexpr liba::NameTableRow<PlayMode> play_mode_names[] = {
    { PlayMode::SingleOnce, u"SingleOnce" },
    { PlayMode::SingleRepeat, u"SingleRepeat" },
    { PlayMode::PlaylistOnce, u"PlaylistOnce" },
    { PlayMode::PlaylistRepeat, u"PlaylistRepeat" },
    { PlayMode::PlaylistShuffle, u"PlaylistShuffle" },
};

}

bool set_attribute_play_mode(const os::XmlNode& node, std::u16string_view name, PlayMode mode)
{
    return set_attribute_named<PlayMode>(node, name, play_mode_names, mode);
}

bool get_attribute_play_mode(const os::XmlNode& node, std::u16string_view name, PlayMode& mode)
{
    return get_attribute_named<PlayMode>(node, name, play_mode_names, mode);
}
