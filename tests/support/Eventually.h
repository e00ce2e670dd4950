#pragma once

#include <chrono>
#include <thread>

namespace test {

// Polls the condition until it holds or the time is up; whether it held.
// The limit only keeps a broken test from hanging: it is far beyond what a
// loaded machine takes, so that no test depends on how fast it runs.
template<typename Condition>
bool eventually(Condition condition, std::chrono::milliseconds limit = std::chrono::seconds(60),
    std::chrono::milliseconds step = std::chrono::milliseconds(10))
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(step);
    }
    return true;
}

}
