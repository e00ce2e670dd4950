#include "platform/ui/sdl/XConnectionGuard.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <atomic>
#include <cstdio>

namespace platform::sdl {

namespace {

// Xlib's handlers are the process's, so the guard's state is too.
std::atomic<::Window> g_window { 0 };
std::atomic<bool> g_window_lost { false };
std::atomic<bool> g_connection_lost { false };
XErrorHandler g_previous_error = nullptr;
XIOErrorHandler g_previous_io_error = nullptr;

int on_error(Display* display, XErrorEvent* error)
{
    const ::Window window = g_window.load();
    // Once the window is gone, what SDL still does with it fails as well.
    if (window != 0 && (error->resourceid == window || g_window_lost.load())) {
        g_window_lost = true;
        return 0;
    }
    return g_previous_error ? g_previous_error(display, error) : 0;
}

// Xlib's own one exits. A connection with the guard's exit handler then goes
// on, dead; any other one still ends the process.
int on_io_error(Display* display)
{
    std::fprintf(stderr, "The connection to the X server %s is lost.\n", DisplayString(display));
    return 0;
}

// Returning leaves the connection dead: every later call on it does nothing.
void on_connection_lost(Display*, void*)
{
    g_connection_lost = true;
    g_window_lost = true;
}

}

XConnectionGuard::XConnectionGuard()
{
    g_window = 0;
    g_window_lost = false;
    g_connection_lost = false;
    g_previous_error = XSetErrorHandler(on_error);
    g_previous_io_error = XSetIOErrorHandler(on_io_error);
}

XConnectionGuard::~XConnectionGuard()
{
    g_window = 0;
    if (XErrorHandler current = XSetErrorHandler(g_previous_error); current != on_error)
        XSetErrorHandler(current);
    if (XIOErrorHandler current = XSetIOErrorHandler(g_previous_io_error); current != on_io_error)
        XSetIOErrorHandler(current);
}

void XConnectionGuard::watch(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    m_display = info.info.x11.display;
    g_window = info.info.x11.window;
    XSetIOErrorExitHandler(m_display, on_connection_lost, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void XConnectionGuard::note(const SDL_Event& event)
{
    if (event.type != SDL_SYSWMEVENT || !event.syswm.msg || event.syswm.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x = event.syswm.msg->msg.x11.event;
    if (x.type == DestroyNotify && x.xdestroywindow.window == g_window.load())
        g_window_lost = true;
}

int XConnectionGuard::connection_fd() const
{
    return m_display ? ConnectionNumber(m_display) : -1;
}

bool XConnectionGuard::events_read() const
{
    return m_display && !g_connection_lost.load() && XEventsQueued(m_display, QueuedAfterReading) > 0;
}

bool XConnectionGuard::window_lost() const
{
    return g_window_lost.load();
}

bool XConnectionGuard::connection_lost() const
{
    return g_connection_lost.load();
}

}
