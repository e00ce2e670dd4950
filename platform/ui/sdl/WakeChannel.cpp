/*
 * A pipe wakes the GUI thread's wait. wake() and the signal handler write one byte to its
 * non-blocking write end, wait() polls the read end, and drain() empties it and reports whether a
 * termination signal came. The handler reaches the channel only through process-wide atomics,
 * which take_termination_signals sets and the destructor clears as it puts the earlier handlers
 * back.
 */
#include "platform/ui/sdl/WakeChannel.h"

#include "platform/core/EndRequest.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <poll.h>
#include <unistd.h>

namespace platform::sdl {

namespace {

constexpr int signals[] = { SIGINT, SIGTERM };

// A signal handler reaches the channel only through these.
std::atomic<int> g_signal_fd { -1 };
std::atomic<bool> g_signalled { false };
struct sigaction g_previous[std::size(signals)] {};

void on_signal(int)
{
    // The interrupted code's errno is kept, since write may change it.
    const int saved = errno;
    g_signalled = true;
    request_end();
    if (const int fd = g_signal_fd.load(); fd >= 0) {
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

}

WakeChannel::WakeChannel()
{
    int ends[2];
    // On failure both ends stay -1: wake does nothing and wait only sleeps.
    if (pipe2(ends, O_NONBLOCK | O_CLOEXEC) != 0)
        return;
    m_read = ends[0];
    m_write = ends[1];
}

WakeChannel::~WakeChannel()
{
    if (m_signals_taken) {
        for (std::size_t i = 0; i < std::size(signals); ++i)
            sigaction(signals[i], &g_previous[i], nullptr);
        g_signal_fd = -1;
    }
    if (m_read >= 0) {
        close(m_read);
        close(m_write);
    }
}

void WakeChannel::take_termination_signals()
{
    if (m_read < 0 || m_signals_taken)
        return;
    // Cleared before the handlers go in, so a signal from an earlier channel does not count.
    g_signalled = false;
    g_signal_fd = m_write;
    struct sigaction action {};
    action.sa_handler = on_signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(signals); ++i)
        sigaction(signals[i], &action, &g_previous[i]);
    m_signals_taken = true;
}

void WakeChannel::wake()
{
    if (m_write < 0)
        return;
    const char byte = 1;
    // A full pipe is woken already.
    [[maybe_unused]] const auto written = ::write(m_write, &byte, 1);
}

bool WakeChannel::drain()
{
    char bytes[64];
    if (m_read >= 0)
        while (::read(m_read, bytes, sizeof bytes) > 0) { }
    // exchange reads and clears in one step, so a signal arriving between the two is not lost.
    return m_signals_taken && g_signalled.exchange(false);
}

void WakeChannel::wait(int timeout_ms)
{
    if (m_read < 0) {
        // Without a pipe it sleeps at most 100 ms: a timeout of 250 gives 100 ms, and so does -1.
        usleep(static_cast<useconds_t>(timeout_ms < 0 ? 100000 : std::min(timeout_ms, 100) * 1000));
        return;
    }
    pollfd channel { m_read, POLLIN, 0 };
    // An interrupted poll starts again with the whole timeout.
    while (poll(&channel, 1, timeout_ms) < 0 && errno == EINTR) { }
}

}
