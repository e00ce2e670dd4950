#pragma once

#include "platform/core/FileSystem.h"

#include <string>
#include <string_view>

namespace os {

// Bytes available to the user on the file system holding the path (path
// macros expanded); 0 when it cannot be told.
double get_free_space(std::u16string_view path);

// Creates the folder and every missing folder above it, outermost first.
// Folders that exist already are fine; failures are not reported.
void create_directories(std::u16string_view path);

// The calls below expand path macros in every path they take, so callers hand
// them stored paths as they are; each is true when it worked.

// The host's description of the file or folder; a trailing separator is ignored.
bool file_status(std::u16string_view path, platform::FileStatus& status);

// Writes the bytes as the whole file through a temporary file beside it, so a
// crash or a full disk leaves the old file whole; a read-only file is refused.
bool write_file_atomically(std::u16string_view path, std::string_view bytes);

// The absolute path of an existing file or folder with every symbolic link,
// "." and ".." resolved, so two spellings of one place compare equal; empty
// when it cannot be resolved.
std::u16string resolve_path(std::u16string_view path);

// Whether the two paths name one file or folder, not merely the same way: so do
// two spellings of a name where the file system ignores case. False when either is missing.
bool same_file(std::u16string_view a, std::u16string_view b);

// The path made absolute against the process's current folder, its "." and ".." names folded
// by name (liba::fold_dot_names). One that is absolute already or begins with a path macro
// stays as it is, and so do an address ("http://...") and every path while the current folder
// cannot be told.
std::u16string absolute_path(std::u16string_view path);

// Makes a symbolic link at `to` that points where the link `from` points
// (platform::copy_symbolic_link): with replace, a file or a link there is
// replaced in one step, and kept when that fails; without, never replaced.
bool copy_link(std::u16string_view from, std::u16string_view to, bool replace = false);

}
