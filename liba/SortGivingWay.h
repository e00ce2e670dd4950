#pragma once

#include "platform/core/EndRequest.h"

#include <algorithm>
#include <iterator>

namespace liba {

// A stable sort that asks give_way between short steps: runs of a few
// thousand elements are sorted, then merged in pairs, so that a sort of a
// million holds no close up. False, the range in no useful order, when it
// gave way. Without a question it is std::stable_sort.
template<typename Iterator, typename Less>
bool stable_sort_giving_way(Iterator first, Iterator last, Less less, const platform::GiveWay& give_way)
{
    if (!give_way) {
        std::stable_sort(first, last, less);
        return true;
    }
    using Distance = typename std::iterator_traits<Iterator>::difference_type;
    constexpr Distance run = 4096;
    const Distance count = last - first;
    for (Distance begin = 0; begin < count; begin += run) {
        if (give_way())
            return false;
        std::stable_sort(first + begin, first + std::min(begin + run, count), less);
    }
    for (Distance width = run; width < count; width *= 2) {
        for (Distance left = 0; left + width < count; left += 2 * width) {
            if (give_way())
                return false;
            std::inplace_merge(first + left, first + left + width, first + std::min(left + 2 * width, count), less);
        }
    }
    return true;
}

}
