#include "playlist/EntryPath.h"

#include "liba/Path.h"
#include "os/FileSystem.h"
#include "os/PathMacros.h"
#include "platform/core/Utf8.h"

namespace playlist {

std::u16string resolve_entry_path(std::u16string_view list_path, std::u16string_view entry_path)
{
    if (auto file = liba::file_address_path(entry_path))
        return *file;
    if (entry_path.empty() || liba::is_address(entry_path))
        return std::u16string(entry_path);
    if (liba::is_separator(entry_path.front()) || entry_path.front() == u'%')
        return os::expand_path_macros(entry_path);
    return os::expand_path_macros(liba::get_directory(list_path) + std::u16string(entry_path));
}

std::u16string written_entry_path(std::u16string_view list_path, std::u16string_view entry_path)
{
    if (platform::is_valid_utf16(entry_path))
        return std::u16string(entry_path);
    const std::u16string file = os::absolute_path(resolve_entry_path(list_path, entry_path));
    return file.starts_with(liba::path_separator) ? liba::file_address(file)
                                                  : platform::to_valid_utf16(entry_path);
}

}
