/*
 * Computes the median, lowest and highest of a set of figures, the round-by-round ratios of two
 * such sets, their text form, and a steady-clock timing of a callable.
 */
#include "bench/support/Spread.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace bench {

Spread spread_of(std::vector<double> values)
{
    Spread s;
    // count is set before the empty check, so an empty set gives count 0 and all zeros.
    s.count = values.size();
    if (values.empty())
        return s;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    // Odd sizes take the middle value, {1,2,3} gives 2; even sizes average the two middle values,
    // {1,2,3,4} gives 2.5.
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.low = values.front();
    s.high = values.back();
    return s;
}

Spread ratio_spread(const std::vector<double>& ours, const std::vector<double>& theirs)
{
    std::vector<double> ratios;
    // Rounds past the shorter vector are ignored.
    for (std::size_t i = 0; i < std::min(ours.size(), theirs.size()); ++i)
        if (theirs[i] != 0)
            ratios.push_back(ours[i] / theirs[i]);
    return spread_of(std::move(ratios));
}

std::string format_spread(const Spread& spread, int decimals)
{
    if (spread.count == 0)
        return "-";
    char text[96];
    // Each %.*f takes its precision from the int before it.
    std::snprintf(text, sizeof text, "%.*f (%.*f-%.*f)", decimals, spread.median, decimals, spread.low, decimals,
        spread.high);
    return text;
}

double seconds_of(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}
