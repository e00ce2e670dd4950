#pragma once

#include <cstddef>
#include <string_view>

namespace skinner {

// Which part of a text too long for its room is kept.
enum class TextKeep { start, end, both_ends };

// The part of a text kept: its start and its end, either of them empty.
struct TextParts {
    std::u16string_view head;
    std::u16string_view tail;
};

// The text's first n UTF-16 units, its last n, or both ends (the odd one at the
// start); never half of a surrogate pair, so a pair at a cut goes with the rest.
TextParts kept_parts(std::u16string_view text, std::size_t n, TextKeep keep);

}
