/*
 * Keeps the end request in one lock-free atomic flag, set once and read with relaxed order from
 * any thread.
 */
#include "platform/core/EndRequest.h"

#include <atomic>

namespace platform {

namespace {

std::atomic<bool> g_end_requested { false };
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

}

void request_end()
{
    g_end_requested.store(true, std::memory_order_relaxed);
}

bool end_requested()
{
    return g_end_requested.load(std::memory_order_relaxed);
}

}
