#pragma once

#include <cstddef>
#include <functional>
#include <utility>

// The program was asked to end from outside its windows' messages (a
// termination signal). That comes while the GUI thread may be busy and read
// no message for long: work that takes long on that thread (a large folder,
// play list or bookmark file) looks here now and then and gives way, so that
// the close follows at once. Asking is safe in a signal handler; it holds for
// the rest of the process.
namespace platform {

void request_end();
bool end_requested();

// What long work asks, every few hundred or thousand steps, whether to stop;
// true stops it. The program passes end_requested; an empty one never stops.
using GiveWay = std::function<bool()>;

inline bool gives_way(const GiveWay& give_way)
{
    return give_way && give_way();
}

// Counts long work's steps and asks only at every interval-th: the question
// is a call through a std::function, and the steps are many. 256 steps of a
// listing (each entry looked up) take a few milliseconds even on a slow or
// busy disk. It keeps its own copy of the question, so one made for the call
// (a lambda, a function's name) lives as long as the counter.
class GiveWayEvery {
public:
    explicit GiveWayEvery(GiveWay give_way, std::size_t interval = 256)
        : m_give_way(std::move(give_way))
        , m_interval(interval)
    {
    }

    // One more step; true when it is time to ask and the answer is to stop.
    bool operator()() { return ++m_steps % m_interval == 0 && gives_way(m_give_way); }

private:
    GiveWay m_give_way;
    std::size_t m_interval;
    std::size_t m_steps = 0;
};

}
