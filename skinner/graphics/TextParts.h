#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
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

// Those parts with an ellipsis where the rest was: a text cut to n units and one more.
std::u16string cut_text(std::u16string_view text, std::size_t n, TextKeep keep);

// The width of a piece of text as its font lays it out.
using TextWidth = std::function<std::int32_t(std::u16string_view)>;

// The text, or when it is not narrower than the width, the most of it that fits beside an
// ellipsis, kept as `keep` says, with the ellipsis where the rest was. It measures pieces of
// the text that grow by doubling until one no longer fits, then halves between: what it
// measures grows with what shows, not with the text's length.
std::u16string shortened_text(std::u16string_view text, std::int32_t width, TextKeep keep, const TextWidth& measure);

}
