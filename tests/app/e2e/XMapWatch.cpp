/*
 * Opens a connection of its own to an X server and counts the MapNotify events that have queued up
 * for the root window's children each time it is asked.
 */
#include "tests/app/e2e/XMapWatch.h"

#include <X11/Xlib.h>

namespace test {

XMapWatch::XMapWatch(const std::string& display)
    : m_display(XOpenDisplay(display.c_str()))
{
    if (!m_display)
        return;
    XSelectInput(m_display, DefaultRootWindow(m_display), SubstructureNotifyMask);
    // The sync puts the event selection into effect before the constructor returns.
    XSync(m_display, False);
}

XMapWatch::~XMapWatch()
{
    if (m_display)
        XCloseDisplay(m_display);
}

int XMapWatch::mapped()
{
    if (!m_display)
        return 0;
    // The reply comes after every event the server made before it.
    XSync(m_display, False);
    int count = 0;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        count += event.type == MapNotify;
    }
    return count;
}

}
