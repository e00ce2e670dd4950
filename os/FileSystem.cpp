/*
 * Free functions that expand path macros and pass the path to one host call each. Each turns the
 * host's error code into a bool, 0 or an empty result, and some also drop a trailing separator
 * first.
 */
#include "os/FileSystem.h"

#include "liba/Path.h"
#include "os/PathMacros.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Win32Error.h"

#include <vector>

namespace os {

double get_free_space(std::u16string_view path)
{
    // Any failure from the host becomes 0, the same value a full disk gives.
    uint64_t bytes = 0;
    if (platform::free_space(expand_path_macros(path), bytes) != platform::error_success)
        return 0;
    return static_cast<double>(bytes);
}

void create_directories(std::u16string_view path)
{
    std::vector<std::u16string> chain;
    std::u16string folder = liba::remove_trailing_separator(expand_path_macros(path));
    // Up to the root or the start of a relative path, each folder once.
    while (!folder.empty() && (chain.empty() || folder != chain.back())) {
        chain.push_back(folder);
        // The chain is built innermost first and created in reverse, outermost first. The host's
        // result for each folder is ignored, so a folder that already exists does not stop the
        // rest.
        folder = liba::remove_trailing_separator(liba::get_parent_directory(folder));
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        platform::create_directory(*it);
}

bool file_status(std::u16string_view path, platform::FileStatus& status)
{
    return platform::file_status(liba::remove_trailing_separator(expand_path_macros(path)), status)
        == platform::error_success;
}

bool write_file_atomically(std::u16string_view path, std::string_view bytes)
{
    return platform::write_file_atomically(expand_path_macros(path), bytes) == platform::error_success;
}

std::u16string resolve_path(std::u16string_view path)
{
    std::u16string resolved;
    if (platform::resolve_path(expand_path_macros(path), resolved) != platform::error_success)
        return {};
    return resolved;
}

bool same_file(std::u16string_view a, std::u16string_view b)
{
    return platform::same_file(liba::remove_trailing_separator(expand_path_macros(a)),
        liba::remove_trailing_separator(expand_path_macros(b)));
}

std::u16string absolute_path(std::u16string_view path)
{
    const std::u16string expanded = expand_path_macros(path);
    std::u16string folder;
    // Whether the path is absolute is judged on the expanded form, so a path starting with a macro
    // that expands to an absolute path stays as written. The join uses the path as written, and
    // the current folder is read only when every earlier test is false.
    if (path.empty() || liba::is_address(path) || (!expanded.empty() && expanded.front() == liba::path_separator)
        || platform::current_directory(folder) != platform::error_success)
        return std::u16string(path);
    return liba::fold_dot_names(liba::join_path(folder, path));
}

bool copy_link(std::u16string_view from, std::u16string_view to, bool replace)
{
    return platform::copy_symbolic_link(expand_path_macros(from), expand_path_macros(to), replace)
        == platform::error_success;
}

}
