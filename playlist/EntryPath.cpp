#include "playlist/EntryPath.h"

#include "liba/Path.h"
#include "os/FileSystem.h"
#include "os/PathMacros.h"
#include "platform/core/Utf8.h"

#include <algorithm>

namespace playlist {

namespace {

// Whether every kind of list holds the path as it stands. An unpaired
// surrogate (a name's byte that is not UTF-8) is no text; CR and LF end an
// M3U line, and XML reads a CR in an element's text as LF; the other
// controls and U+FFFE, U+FFFF are no characters of XML, so other programs
// refuse the whole file.
bool is_plain_text(std::u16string_view path)
{
    return platform::is_valid_utf16(path)
        && std::none_of(path.begin(), path.end(), [](char16_t c) { return c < 0x20 || c == 0xFFFE || c == 0xFFFF; });
}

// Far longer than a path of a file can be, whatever a macro at its start
// stands for.
constexpr std::size_t longest_resolved_path = 65536;

}

std::u16string resolve_entry_path(std::u16string_view list_path, std::u16string_view entry_path)
{
    if (auto file = liba::file_address_path(entry_path))
        return *file;
    // It names no file: not copied again to be expanded (a hostile list's entry may be of many megabytes).
    if (entry_path.empty() || liba::is_address(entry_path) || entry_path.size() > longest_resolved_path)
        return std::u16string(entry_path);
    if (liba::is_separator(entry_path.front()) || entry_path.front() == u'%')
        return os::expand_path_macros(entry_path);
    return os::expand_path_macros(liba::get_directory(list_path) + std::u16string(entry_path));
}

std::u16string written_entry_path(std::u16string_view list_path, std::u16string_view entry_path)
{
    if (is_plain_text(entry_path))
        return std::u16string(entry_path);
    const std::u16string file = os::absolute_path(resolve_entry_path(list_path, entry_path));
    return file.starts_with(liba::path_separator) ? liba::file_address(file)
                                                  : platform::to_valid_utf16(entry_path);
}

}
