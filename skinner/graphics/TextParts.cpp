#include "skinner/graphics/TextParts.h"

#include <algorithm>

namespace skinner {

namespace {

bool is_high_surrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool is_low_surrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

}

TextParts kept_parts(std::u16string_view text, std::size_t n, TextKeep keep)
{
    n = std::min(n, text.size());
    std::size_t head = keep == TextKeep::start ? n : keep == TextKeep::end ? 0 : (n + 1) / 2;
    std::size_t tail = n - head;
    // Only a pair is kept together: a lone surrogate (a name's byte that is not UTF-8) is a character.
    const auto pair_at = [&](std::size_t i) {
        return i > 0 && i < text.size() && is_high_surrogate(text[i - 1]) && is_low_surrogate(text[i]);
    };
    if (head > 0 && pair_at(head))
        --head;
    if (tail > 0 && pair_at(text.size() - tail))
        --tail;
    return { text.substr(0, head), text.substr(text.size() - tail) };
}

}
