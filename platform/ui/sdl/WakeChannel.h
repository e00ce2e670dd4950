#pragma once

namespace platform::sdl {

// What ends the GUI thread's wait besides its display's own events: a wake-up
// from any thread and, once taken, the termination signals (SIGINT, SIGTERM),
// which a handler only notes and writes into the channel, so that none comes
// between a look at the queue and the wait and is missed. One at a time.
class WakeChannel {
public:
    WakeChannel();
    ~WakeChannel();
    WakeChannel(const WakeChannel&) = delete;
    WakeChannel& operator=(const WakeChannel&) = delete;

    // Replaces the handlers there were (SDL's) until the channel goes.
    void take_termination_signals();

    // To wait on (readable once woken); -1 when none could be made.
    int fd() const { return m_read; }
    // From any thread, and from the signal handler.
    void wake();
    // Empties the channel; true when a termination signal came since the last call.
    bool drain();
    // Waits until woken or the time is up (none: for ever).
    void wait(int timeout_ms);

private:
    int m_read = -1;
    int m_write = -1;
    bool m_signals_taken = false;
};

}
