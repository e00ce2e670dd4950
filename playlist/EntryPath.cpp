#include "playlist/EntryPath.h"

#include "liba/Path.h"
#include "os/PathMacros.h"

namespace playlist {

std::u16string resolve_entry_path(std::u16string_view list_path, std::u16string_view entry_path)
{
    if (entry_path.empty() || liba::is_address(entry_path))
        return std::u16string(entry_path);
    if (liba::is_separator(entry_path.front()) || entry_path.front() == u'%')
        return os::expand_path_macros(entry_path);
    return os::expand_path_macros(liba::get_directory(list_path) + std::u16string(entry_path));
}

}
