#pragma once

union SDL_Event;
struct SDL_Window;
struct _XDisplay;

namespace platform::sdl {

// Xlib's default handlers end the process at once on an X error and on the
// loss of the X server, which would lose the end of a recording and the
// settings. While a guard lives, an error about the watched window (destroyed
// from outside) and the loss of the connection only mark what happened; the
// display then asks the program to end the orderly way. Other errors still go
// to the handler before (Xlib's, behind SDL's own).
//
// SDL's own wait must not be used with a watched window: it wakes over a
// second X connection of SDL's, whose loss no one could excuse, and spins for
// ever once the server is gone. Wait on connection_fd() instead. One guard at
// a time; a window that is no X11 window is not watched.
class XConnectionGuard {
public:
    // Before SDL's video starts, so that SDL hands errors on to the guard and
    // puts its handler back when its video ends.
    XConnectionGuard();
    // After SDL's video ended.
    ~XConnectionGuard();
    XConnectionGuard(const XConnectionGuard&) = delete;
    XConnectionGuard& operator=(const XConnectionGuard&) = delete;

    void watch(SDL_Window*);
    bool watching() const { return m_display != nullptr; }

    // An X event SDL handed on (SDL_SYSWMEVENT, which watching switches on):
    // the destruction of the window is noted.
    void note(const SDL_Event&);
    // The watched connection's socket, readable when the server sent something.
    int connection_fd() const;
    // Whether events were read from the socket already (replies waited for read them
    // too): the socket then stays quiet though they wait to be handled.
    bool events_read() const;

    // The window is gone: destroyed from outside, or its X server went away.
    bool window_lost() const;
    // The X server went away: every later call on its connections does nothing.
    bool connection_lost() const;

private:
    _XDisplay* m_display = nullptr; // SDL's
};

}
