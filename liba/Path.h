#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// Path strings. '/' and '\' both count as separators on input (files written
// on a handheld use '\'); paths this code builds use '/'.
namespace liba {

inline constexpr char16_t path_separator = u'/';
bool is_separator(char16_t c);

// Removes one trailing separator; the root "/" stays as it is.
std::u16string remove_trailing_separator(std::u16string_view path);
// Up to and including the last separator; empty when there is none.
std::u16string get_directory(std::u16string_view path);
// After the last separator; the whole path when there is none.
std::u16string get_file_name(std::u16string_view path);
// The last '.' after the last separator (a dot in a folder name is no extension dot).
std::optional<std::size_t> find_extension_dot(std::u16string_view path);
std::u16string get_extension(std::u16string_view path);
std::u16string remove_extension(std::u16string_view path);
// The folder that holds the path: /a/b/ and /a/b both give /a/.
std::u16string get_parent_directory(std::u16string_view path);
std::u16string get_file_title(std::u16string_view path);
std::u16string change_extension(std::u16string_view path, std::u16string_view extension);
// The folder without its trailing separator, '/', then the name; the name alone for an empty folder.
std::u16string join_path(std::u16string_view folder, std::u16string_view name);

// An address such as "http://...": a scheme (a letter, then letters, digits, '+', '-', '.')
// before "://"; no file path.
bool is_address(std::u16string_view path);

// The "file://" address of an absolute path: the name's bytes (platform::to_utf8), each but
// the unreserved letters and '/' percent-encoded. Text that any program reads and that still
// holds a name's byte that is not UTF-8 (a Latin-1 name), which plain text cannot.
std::u16string file_address(std::u16string_view absolute_path);
// The path a "file://" address on this machine (of no host or "localhost") names, its %XX
// escapes turned back into the name's bytes; nullopt for any other text.
std::optional<std::u16string> file_address_path(std::u16string_view address);

// The path with its "." names and each name followed by ".." taken out by name alone, no link
// read, as a shell's cd does; ".." at the root stays there. Separators become '/', a trailing
// one goes; an absolute path that folds to nothing is "/", a relative one ".".
std::u16string fold_dot_names(std::u16string_view path);

// The form in which file paths are compared: separators made '/', one
// trailing separator removed. Case stays: host file names are case-sensitive.
// Macros stay too: a caller comparing stored paths expands them first
// (os::expand_path_macros).
std::u16string normalize_path(std::u16string_view path);
// Whether two paths name one file: normalized forms equal, case included.
bool paths_equal(std::u16string_view a, std::u16string_view b);
// Whether the path is the folder or lies inside it, by whole components.
bool is_path_under(std::u16string_view folder, std::u16string_view path);
// Whether the path is short enough to name a file on this system: at most 4095 bytes of UTF-8
// (PATH_MAX less its ending zero) and at most 255 in each name (NAME_MAX). A longer one names
// none, however it is spelt. The answer reads no more than the path's first 4096 units, so a
// path of many megabytes is refused in the time of a short one.
bool fits_path_limits(std::u16string_view path);
// Names inside archives, skins and tables: like paths_equal, but regardless of case.
bool names_equal(std::u16string_view a, std::u16string_view b);

}
