#include "liba/Path.h"

#include "liba/CaseMapping.h"
#include "liba/Conversion.h"
#include "platform/core/Utf8.h"

#include <algorithm>
#include <vector>

namespace liba {

namespace {

// Either kind of separator counts; npos when the path has none.
std::size_t last_separator(std::u16string_view path)
{
    return path.find_last_of(u"/\\");
}

// The path less one trailing separator (a root's stays), as a view of it.
std::u16string_view without_trailing_separator(std::u16string_view path)
{
    // size > 1 keeps "/" whole, and "a//" loses only one separator, giving "a/".
    if (path.size() > 1 && is_separator(path.back()))
        path.remove_suffix(1);
    return path;
}

}

bool is_separator(char16_t c)
{
    return c == u'/' || c == u'\\';
}

std::u16string remove_trailing_separator(std::u16string_view path)
{
    return std::u16string(without_trailing_separator(path));
}

std::u16string get_directory(std::u16string_view path)
{
    std::size_t slash = last_separator(path);
    // For example, "/a/b.txt" gives "/a/", and "b.txt" gives an empty string.
    return slash == std::u16string_view::npos ? std::u16string() : std::u16string(path.substr(0, slash + 1));
}

std::u16string get_file_name(std::u16string_view path)
{
    std::size_t slash = last_separator(path);
    return std::u16string(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

std::optional<std::size_t> find_extension_dot(std::u16string_view path)
{
    std::size_t dot = path.find_last_of(u'.');
    std::size_t slash = last_separator(path);
    // A dot before the last separator belongs to a folder: "a.b/c" has no extension, while "a/.c"
    // has its dot at index 2.
    if (dot == std::u16string_view::npos || (slash != std::u16string_view::npos && dot < slash))
        return std::nullopt;
    return dot;
}

std::u16string get_extension(std::u16string_view path)
{
    auto dot = find_extension_dot(path);
    return dot ? std::u16string(path.substr(*dot + 1)) : std::u16string();
}

std::u16string remove_extension(std::u16string_view path)
{
    auto dot = find_extension_dot(path);
    return std::u16string(dot ? path.substr(0, *dot) : path);
}

std::u16string get_parent_directory(std::u16string_view path)
{
    // Unlike remove_trailing_separator, the root loses its separator too, so its parent is empty.
    if (!path.empty() && is_separator(path.back()))
        path.remove_suffix(1);
    // For example, "/a/b/" becomes "/a/b", whose directory is "/a/"; "/" becomes empty, so its
    // parent is empty.
    return get_directory(path);
}

std::u16string get_file_title(std::u16string_view path)
{
    return remove_extension(get_file_name(path));
}

std::u16string change_extension(std::u16string_view path, std::u16string_view extension)
{
    return remove_extension(path) + u"." + std::u16string(extension);
}

std::u16string join_path(std::u16string_view folder, std::u16string_view name)
{
    if (folder.empty())
        return std::u16string(name);
    // Only one separator is dropped, so "a//" and "n" give "a//n".
    if (is_separator(folder.back()))
        folder.remove_suffix(1);
    return std::u16string(folder) + path_separator + std::u16string(name);
}

bool is_address(std::u16string_view path)
{
    const std::size_t scheme_end = path.find(u"://");
    if (scheme_end == std::u16string_view::npos || scheme_end == 0)
        return false;
    const std::u16string_view scheme = path.substr(0, scheme_end);
    const auto letter = [](char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    return letter(scheme.front()) && std::all_of(scheme.begin(), scheme.end(), [&](char16_t c) {
        return letter(c) || (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
    });
}

namespace {

constexpr std::u16string_view file_scheme = u"file://";

bool is_unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
        || c == '_' || c == '~';
}

}

std::u16string file_address(std::u16string_view absolute_path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::u16string address(file_scheme);
    // Bytes come from the UTF-8 form, so one non-ASCII character can yield several escapes; a
    // space becomes "%20" and '\' becomes "%5C".
    for (const char c : platform::to_utf8(absolute_path)) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_unreserved(byte) || byte == '/') {
            address += static_cast<char16_t>(byte);
        } else {
            address += u'%';
            address += static_cast<char16_t>(hex[byte >> 4]);
            address += static_cast<char16_t>(hex[byte & 15]);
        }
    }
    return address;
}

std::optional<std::u16string> file_address_path(std::u16string_view address)
{
    if (address.size() < file_scheme.size() || to_lower(address.substr(0, file_scheme.size())) != file_scheme)
        return std::nullopt;
    std::u16string_view rest = address.substr(file_scheme.size());
    const std::size_t slash = rest.find(u'/');
    if (slash == std::u16string_view::npos)
        return std::nullopt;
    // The host between "//" and the next '/' must be empty or equal "localhost" after to_lower;
    // otherwise the result is nullopt.
    if (slash > 0 && to_lower(rest.substr(0, slash)) != u"localhost")
        return std::nullopt;
    // The path keeps its leading '/'.
    rest.remove_prefix(slash);
    // The escapes spell bytes of the name; the text between them is its UTF-8.
    std::string bytes;
    std::size_t text = 0;
    // i + 2 < size means an escape needs both hex digits inside the text, so a trailing "%4", or a
    // '%' before non-hex characters, stays literal.
    for (std::size_t i = 0; i + 2 < rest.size(); ++i) {
        const int high = rest[i] == u'%' ? hex_digit_value(rest[i + 1]) : -1;
        const int low = high >= 0 ? hex_digit_value(rest[i + 2]) : -1;
        if (low < 0)
            continue;
        // Text since the last escape is converted to UTF-8 first, so bytes holds one encoding
        // throughout. For example, "/a%20b" gives "/a", byte 0x20 and "b", read back as "/a b".
        bytes += platform::to_utf8(rest.substr(text, i - text));
        bytes += static_cast<char>(high << 4 | low);
        text = i + 3;
        i += 2;
    }
    return platform::from_utf8(bytes + platform::to_utf8(rest.substr(text)));
}

std::u16string fold_dot_names(std::u16string_view path)
{
    const bool absolute = !path.empty() && is_separator(path.front());
    std::vector<std::u16string_view> names;
    while (!path.empty()) {
        const std::size_t end = std::min(path.find_first_of(u"/\\"), path.size());
        const std::u16string_view name = path.substr(0, end);
        path.remove_prefix(std::min(end + 1, path.size()));
        // Empty names from repeated or trailing separators are dropped, as are "." names.
        if (name.empty() || name == u".")
            continue;
        // ".." removes the previous real name. With none to remove, a relative path keeps it and
        // an absolute one drops it: "/a/../../b" folds to "/b", and "../a/.." folds to "..".
        if (name != u"..")
            names.push_back(name);
        else if (!names.empty() && names.back() != u"..")
            names.pop_back();
        else if (!absolute)
            names.push_back(name);
    }
    // The root's "/" is written before the first name, which gets no separator of its own.
    std::u16string folded = absolute ? u"/" : u"";
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            folded += path_separator;
        folded += names[i];
    }
    return folded.empty() ? u"." : folded;
}

std::u16string normalize_path(std::u16string_view path)
{
    std::u16string native(path);
    std::replace(native.begin(), native.end(), u'\\', path_separator);
    return remove_trailing_separator(native);
}

bool paths_equal(std::u16string_view a, std::u16string_view b)
{
    // Compared in place: a path of many megabytes is not copied to be compared.
    a = without_trailing_separator(a);
    b = without_trailing_separator(b);
    if (a.size() != b.size())
        return false;
    // Units must match exactly, except that any separator matches any separator: "a\b" equals
    // "a/b/".
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && !(is_separator(a[i]) && is_separator(b[i])))
            return false;
    return true;
}

bool is_path_under(std::u16string_view folder, std::u16string_view path)
{
    std::u16string f = normalize_path(folder);
    std::u16string p = normalize_path(path);
    // An empty folder contains every path.
    if (f.empty())
        return true;
    if (p.size() < f.size() || p.compare(0, f.size(), f) != 0)
        return false;
    // Matching must end at a component boundary: "/a" holds "/a/b" but not "/ab". The root "/"
    // keeps its '/' through normalize_path, which the f.back() test covers.
    return p.size() == f.size() || f.back() == u'/' || p[f.size()] == u'/';
}

namespace {

constexpr std::size_t max_path_bytes = 4095;
constexpr std::size_t max_name_bytes = 255;

// The bytes of the unit at i (and of its pair, read with it) in the path's UTF-8; a lone
// surrogate stands for one byte of a name.
std::size_t utf8_bytes_at(std::u16string_view path, std::size_t& i)
{
    // Sizes each unit by code-point range. A matched surrogate pair moves i past its low half, so
    // the caller's loop does not count it again.
    const char16_t c = path[i];
    if (c < 0x80)
        return 1;
    if (c < 0x800)
        return 2;
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < path.size() && path[i + 1] >= 0xDC00 && path[i + 1] <= 0xDFFF) {
        ++i;
        return 4;
    }
    return c >= 0xD800 && c <= 0xDFFF ? 1 : 3;
}

}

bool fits_path_limits(std::u16string_view path)
{
    // Each unit is at least one byte: a longer path is refused unread.
    if (path.size() > max_path_bytes)
        return false;
    // bytes counts the whole path, separators included; name restarts at each separator.
    std::size_t bytes = 0, name = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const bool separator = is_separator(path[i]);
        const std::size_t n = separator ? 1 : utf8_bytes_at(path, i);
        name = separator ? 0 : name + n;
        bytes += n;
        // For example, a 256-byte name in a short path fails at its 256th byte.
        if (bytes > max_path_bytes || name > max_name_bytes)
            return false;
    }
    return true;
}

bool names_equal(std::u16string_view a, std::u16string_view b)
{
    // Both paths are normalized before to_lower, so separators and one trailing separator never
    // make them differ.
    return to_lower(normalize_path(a)) == to_lower(normalize_path(b));
}

}
