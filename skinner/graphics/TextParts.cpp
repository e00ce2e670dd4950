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

constexpr char16_t ellipsis = u'\u2026';

using PartWidth = std::function<std::int32_t(std::size_t)>;

// The first count of units, doubling from one, whose kept parts are not narrower than the
// limit; the length when none below it is. Nothing longer than twice what fits is measured.
std::size_t first_too_wide(std::size_t length, std::int32_t limit, const PartWidth& width)
{
    std::size_t n = 1;
    while (n < length && width(n) < limit)
        n *= 2;
    return std::min(n, length);
}

// The most units n below `bound`, searched by halving, for which width(n) plus the ellipsis
// stays below the limit; 0 when none does.
std::size_t longest_fitting(std::size_t bound, std::int32_t ellipsis_width, std::int32_t limit, const PartWidth& width)
{
    std::size_t lo = 0, hi = bound;
    for (;;) {
        const std::size_t mid = (hi + lo) / 2;
        if (std::int64_t { width(mid) } + ellipsis_width >= limit) {
            if (hi == mid)
                break;
            hi = mid;
        } else {
            if (lo == mid)
                break;
            lo = mid;
        }
    }
    return lo;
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

std::u16string cut_text(std::u16string_view text, std::size_t n, TextKeep keep)
{
    const TextParts part = kept_parts(text, n, keep);
    return std::u16string(part.head) + ellipsis + std::u16string(part.tail);
}

std::u16string shortened_text(std::u16string_view text, std::int32_t width, TextKeep keep, const TextWidth& measure)
{
    if (text.empty())
        return {};
    const PartWidth part_width = [&](std::size_t n) {
        const TextParts part = kept_parts(text, n, keep);
        return measure(part.head) + measure(part.tail);
    };
    // The whole text is measured only when it is at most twice as long as what fits.
    const std::size_t bound = first_too_wide(text.size(), width, part_width);
    if (bound == text.size() && measure(text) < width)
        return std::u16string(text);
    const std::int32_t ellipsis_width = measure(std::u16string_view(&ellipsis, 1));
    return cut_text(text, longest_fitting(bound, ellipsis_width, width, part_width), keep);
}

}
