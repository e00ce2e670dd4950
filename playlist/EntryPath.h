#pragma once

#include <string>
#include <string_view>

namespace playlist {

// The file an entry names. A relative path lies in the playlist's folder;
// '\' separators, as lists written on a handheld have them, become '/', and
// a path macro at the start is expanded. A "file://" address (of no host or
// "localhost") is the file whose bytes it spells, %XX escapes decoded. Any
// other address, such as "http://...", stays as it is, and so does an empty
// path, or one far too long to name a file (over 65,536 units).
std::u16string resolve_entry_path(std::u16string_view list_path, std::u16string_view entry_path);

// What a list at list_path writes for an entry: its path as it stands while
// every kind of list can hold it; one holding a byte that is not UTF-8 (a
// Latin-1 name, kept as a lone surrogate), a line break, another control
// character or U+FFFE, U+FFFF as the file's "file://" address, each byte
// outside the unreserved letters percent-encoded, so the list stays text that
// any program reads and still names the file.
std::u16string written_entry_path(std::u16string_view list_path, std::u16string_view entry_path);

}
