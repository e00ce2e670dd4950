#pragma once

#include <string>
#include <string_view>

// The one crossing between the program's UTF-16 text and the UTF-8 that
// POSIX, SDL, FreeType and pugixml take.
//
// Names on disk are bytes, and not all of them are UTF-8: folders copied from
// older systems hold Latin-1. A byte that is no part of well-formed UTF-8
// becomes the lone surrogate U+DC80 + byte in the text and that byte again on
// the way back, so a name read from the system reaches it again unchanged.
namespace platform {

inline constexpr char16_t replacement_character = 0xFFFD;

// For the system's calls (paths, arguments): the lone surrogates U+DC80 to
// U+DCFF become their bytes again, any other unpaired surrogate U+FFFD.
std::string to_utf8(std::u16string_view text);
// Each byte that is no part of a well-formed sequence becomes U+DC80 + byte.
std::u16string from_utf8(std::string_view text);
// For text that other programs read (files, the clipboard, the system bus):
// always well formed, every unpaired surrogate U+FFFD.
std::string to_valid_utf8(std::u16string_view text);
// The text with every unpaired surrogate U+FFFD: what UTF-16 written for
// others holds, and what is drawn for an escaped byte.
std::u16string to_valid_utf16(std::u16string_view text);
// Whether the text has no unpaired surrogate.
bool is_valid_utf16(std::u16string_view text);
// Whether the text is well-formed UTF-8. With `cut` (a text read up to a
// byte limit) a sequence cut short by its end counts as well formed.
bool is_utf8(std::string_view text, bool cut = false);
}
