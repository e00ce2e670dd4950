#pragma once

#include "platform/core/MessageQueue.h"
#include "platform/ui/Display.h"
#include "platform/ui/Zoom.h"
#include "platform/ui/sdl/WakeChannel.h"
#include "platform/ui/sdl/XConnectionGuard.h"

#include <array>
#include <cstdint>
#include <string>

union SDL_Event;
struct SDL_Cursor;
struct SDL_Window;
struct SDL_Surface;

namespace platform::sdl {

// The device screen in one SDL window (X11 or Wayland), zoomed by a whole
// factor with nearest-neighbour scaling: ORVANTA_ZOOM, else the largest that
// fits the desktop, at most 3. Mouse coordinates are divided back; the left
// button is the pen, the right one a tap-and-hold; keys map to virtual keys
// (F1 to F6 are the hardware buttons 0xC1 to 0xC6); typed text that no key
// explains arrives as input-method text. Closing the window, a termination
// signal, the window destroyed from outside and the loss of the X server are
// each a close request (platform::request_close); minimising and restoring
// the window are reported through platform::display_minimized. The window
// asks for a fixed size, but a window manager may give it another: the screen
// then shows zoomed and centred in whatever size it has (platform::place_screen),
// the pen mapped to it.
//
// The window is made hidden and shows once a top-level window of the program
// is visible, so a copy that only hands its command line over maps none.
//
// Make it on the GUI thread and install it (display_slot().install()); it is
// that thread's wait hook for its life and presents at most once per frame.
// The screen goes to the window's own surface, zoomed by us: SDL's renderer
// would load OpenGL, and without a GPU a software one, for a small picture
// that only ever moves whole pixels.
class SdlDisplay final : public Display, public WaitHook {
public:
    explicit SdlDisplay(ScreenMode = screen_mode_from_environment(), const char* title = "Orvanta");
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // False when SDL's video could not be started or its window not made;
    // error() says why.
    bool is_available() const { return m_window != nullptr; }
    const std::string& error() const { return m_error; }
    int zoom() const { return m_placement.zoom; }
    // Where the screen shows in the window now.
    ScreenPlacement placement() const { return m_placement; }
    // The SDL window's id, for tools that look for it.
    std::uint32_t window_id() const;

    // Shows what was presented at once, whatever the frame rate.
    void flush() override;

    ScreenMode mode() const override { return m_mode; }
    void present(const Bitmap& screen, const Rect& changed) override;
    void wait(std::optional<std::uint32_t> timeout_ms) override;
    void wake() override;
    void poll() override;
    void show_cursor(CursorShape) override;
    void minimize() override;
    void restore() override;

private:
    void handle(const SDL_Event&);
    void free_cursors();
    void copy_zoomed(const Bitmap& screen, const Rect& area);
    // The window's size changed: its new surface shows the whole screen again.
    void refit();
    Size surface_size() const;
    void show_with_first_window();
    // The window or the X server lost: a close request, once.
    void notice_loss();
    bool window_lost() const { return m_guard.window_lost(); }
    bool handle_events();
    void wait_on_connection(std::optional<std::uint32_t> limit);
    void wait_in_sdl(std::optional<std::uint32_t> limit);
    // For wake() alone, where SDL has no events to give.
    void wait_for_wake(std::optional<std::uint32_t> timeout_ms);

    // First made, last gone: it outlives SDL's video.
    XConnectionGuard m_guard;
    WakeChannel m_wake;
    ScreenMode m_mode;
    ScreenPlacement m_placement;
    SDL_Window* m_window = nullptr;
    SDL_Surface* m_surface = nullptr; // the window's, owned by SDL
    Rect m_dirty; // of the window, in its pixels
    std::uint32_t m_wake_event = 0;
    bool m_pending = false;
    std::uint32_t m_last_present = 0;
    std::uint16_t m_last_char = 0;
    // SDL's system cursors, made when first shown, by shape.
    std::array<SDL_Cursor*, 12> m_cursors {};
    std::string m_error;
    bool m_shown = false;
    bool m_loss_noticed = false;
};

}
