/*
 * Moves a settings file aside as damaged only when it exists, is not a folder, and its XML has no
 * Settings child; otherwise empty.
 */
#include "model/DamagedSettings.h"

#include "model/DamagedFile.h"
#include "os/FileInfo.h"
#include "os/PathMacros.h"
#include "os/XmlNode.h"

namespace {

// True only when the file loads as XML with a Settings child. A file that does not parse should
// give an invalid node, so it counts as unreadable.
bool reads_as_settings(const std::u16string& path)
{
    return os::XmlNode::find_child(os::XmlNode::load_file(path), u"Settings").is_valid();
}

}

std::u16string keep_damaged_settings(const std::u16string& path)
{
    // Macros are expanded first, so the checks and the move work on the real path.
    const std::u16string file = os::expand_path_macros(path);
    os::FileInfo info(file);
    if (!info.exists() || info.is_directory() || reads_as_settings(file))
        return {};
    return keep_damaged_file(file);
}
