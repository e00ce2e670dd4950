#pragma once

#include "liba/ResourceReader.h"
#include "platform/core/EndRequest.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace liba {

// The rest of an open file, or of any stream read like one, as text, at
// most max_bytes of it: UTF-16LE when it begins with the mark FF FE (dropped)
// and its length is even, else 8-bit text decided line by line (a line ends
// at CR or LF): UTF-8 where the line is well formed as that (a leading mark
// EF BB BF dropped; a sequence that max_bytes cuts short allowed), else the
// ANSI code page. Empty when the file yields fewer bytes than it claims.
std::u16string read_text_file(
    ResourceReader& file, std::uint64_t max_bytes = std::numeric_limits<std::uint64_t>::max());

// The same, asking give_way between pieces of the 8-bit text (every few hundred lines, and
// every 64 KB of a longer line): nothing when it said to stop.
std::optional<std::u16string> read_text_file(
    ResourceReader& file, std::uint64_t max_bytes, const platform::GiveWay& give_way);

}
