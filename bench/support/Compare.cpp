/*
 * Times our work against each rival in interleaved rounds inside one benchmark iteration and turns
 * the collected seconds into counters. compare fills one vector of round times for ours and one
 * per rival, then hands each pair to report_ratio, which pairs them round by round through
 * ratio_spread.
 */
#include "bench/support/Compare.h"
#include "bench/support/Spread.h"

#include <algorithm>
#include <string>

namespace bench {

void compare(benchmark::State& state, double audio_seconds, const std::function<void()>& ours,
    const std::vector<Rival>& rivals, int rounds)
{
    // Fewer than five rounds are raised to five, so 3 becomes 5 while the default 7 stays.
    rounds = std::max(rounds, 5);
    std::vector<double> our_times;
    std::vector<std::vector<double>> their_times(rivals.size());
    for (auto _ : state) {
        // These untimed calls come before any timed round and are not recorded.
        ours();
        for (const Rival& rival : rivals)
            rival.run();
        for (int round = 0; round < rounds; ++round) {
            our_times.push_back(seconds_of(ours));
            for (std::size_t i = 0; i < rivals.size(); ++i)
                their_times[i].push_back(seconds_of(rivals[i].run));
        }
        // Under manual timing the iteration's time is the median of one round of ours, not the
        // round's sum.
        state.SetIterationTime(spread_of(our_times).median);
    }
    const double mine = spread_of(our_times).median;
    state.counters["ours_ms"] = 1000 * mine;
    // Skipped when the median is 0 so there is no division by zero.
    if (mine > 0 && audio_seconds > 0)
        state.counters["x_realtime"] = audio_seconds / mine;
    for (std::size_t i = 0; i < rivals.size(); ++i) {
        state.counters[rivals[i].name + "_ms"] = 1000 * spread_of(their_times[i]).median;
        report_ratio(state, "ours/" + rivals[i].name, our_times, their_times[i]);
    }
}

void report_ratio(benchmark::State& state, const std::string& name, const std::vector<double>& ours,
    const std::vector<double>& theirs)
{
    const Spread ratio = ratio_spread(ours, theirs);
    // No pair with a nonzero reference time means no counters at all.
    if (ratio.count == 0)
        return;
    state.counters[name] = ratio.median;
    state.counters[name + "_min"] = ratio.low;
    state.counters[name + "_max"] = ratio.high;
}

}
