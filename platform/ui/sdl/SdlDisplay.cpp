#include "platform/ui/sdl/SdlDisplay.h"

#include "platform/core/EndRequest.h"
#include "platform/core/Utf8.h"
#include "platform/core/Window.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WindowManager.h"
#include "platform/ui/Zoom.h"

#include <SDL.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>

namespace platform::sdl {

namespace {

constexpr std::uint32_t frame_ms = 16;

struct KeyMap {
    SDL_Keycode sdl;
    std::uint32_t key;
};

constexpr KeyMap keys[] = {
    { SDLK_BACKSPACE, vk::back }, { SDLK_TAB, vk::tab }, { SDLK_RETURN, vk::enter }, { SDLK_KP_ENTER, vk::enter },
    { SDLK_LSHIFT, vk::shift }, { SDLK_RSHIFT, vk::shift }, { SDLK_LCTRL, vk::control }, { SDLK_RCTRL, vk::control },
    { SDLK_LALT, vk::menu }, { SDLK_RALT, vk::menu }, { SDLK_ESCAPE, vk::escape }, { SDLK_SPACE, vk::space },
    { SDLK_PAGEUP, vk::prior }, { SDLK_PAGEDOWN, vk::next }, { SDLK_END, vk::end }, { SDLK_HOME, vk::home },
    { SDLK_LEFT, vk::left }, { SDLK_UP, vk::up }, { SDLK_RIGHT, vk::right }, { SDLK_DOWN, vk::down },
    { SDLK_INSERT, vk::insert }, { SDLK_DELETE, vk::del }, { SDLK_APPLICATION, vk::apps },
    { SDLK_F1, vk::application_1 }, { SDLK_F2, vk::application_1 + 1 }, { SDLK_F3, vk::application_1 + 2 },
    { SDLK_F4, vk::application_1 + 3 }, { SDLK_F5, vk::application_1 + 4 }, { SDLK_F6, vk::application_1 + 5 },
    { SDLK_SEMICOLON, vk::oem_1 }, { SDLK_EQUALS, vk::oem_plus }, { SDLK_COMMA, vk::oem_comma },
    { SDLK_MINUS, vk::oem_minus }, { SDLK_PERIOD, vk::oem_period }, { SDLK_SLASH, vk::oem_2 },
    { SDLK_BACKQUOTE, vk::oem_3 }, { SDLK_LEFTBRACKET, vk::oem_4 }, { SDLK_BACKSLASH, vk::oem_5 },
    { SDLK_RIGHTBRACKET, vk::oem_6 }, { SDLK_QUOTE, vk::oem_7 },
};

std::uint32_t virtual_key(SDL_Keycode code)
{
    // A soft-key device has its two soft keys where the first two buttons were.
    if (has_soft_keys() && (code == SDLK_F1 || code == SDLK_F2))
        return code == SDLK_F1 ? vk::soft_1 : vk::soft_2;
    if (code >= SDLK_a && code <= SDLK_z)
        return std::uint32_t('A' + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return std::uint32_t(code);
    for (auto& k : keys) {
        if (k.sdl == code)
            return k.key;
    }
    return 0;
}

// Without a display SDL falls back on a driver that shows nothing: only one
// asked for by name (tests do) is taken.
bool shows_anything()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0))
        return true;
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    return asked && std::strstr(asked, driver);
}

// A busy X server turns connections away for a moment (its queue of them
// is full: EAGAIN), and SDL then falls back on a driver that shows nothing.
// Where a display is named, SDL is asked again for a while before the
// display counts as none.
bool init_video()
{
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool named = (x && *x) || (wayland && *wayland);
    constexpr int attempts = 20;
    for (int attempt = 1;; ++attempt) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0 && shows_anything())
            return true;
        if (!named || attempt == attempts)
            return false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        SDL_Delay(std::uint32_t(10 * attempt));
    }
}

int choose_zoom(Size size)
{
    if (const char* text = std::getenv("ORVANTA_ZOOM"))
        if (const auto zoom = parse_zoom(text))
            return *zoom;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0)
        return 1;
    int fit = std::min(usable.w / std::max(size.width, 1), usable.h / std::max(size.height, 1));
    return std::clamp(fit, 1, 3);
}

}

SdlDisplay::SdlDisplay(ScreenMode mode, const char* title)
    : m_mode(mode)
{
    set_wait_hook(this);
    // SDL drops a press that comes within a few milliseconds of the window
    // gaining focus; a pen tap that lands as the pointer enters (focus follows
    // the pointer without a window manager) would be lost.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The window's surface in shared memory with the X server, not a texture
    // of an OpenGL renderer; the user's own setting of the hint still counts.
    SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
    if (!init_video()) {
        const char* driver = SDL_GetCurrentVideoDriver();
        m_error = driver ? std::string("SDL found none, only its \"") + driver + "\" driver" : SDL_GetError();
        return;
    }
    m_wake_event = SDL_RegisterEvents(1);
    m_placement.zoom = choose_zoom(mode.size);
    const int zoom = m_placement.zoom;
    m_window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, mode.size.width * zoom,
        mode.size.height * zoom, SDL_WINDOW_HIDDEN);
    if (!m_window) {
        m_error = SDL_GetError();
        return;
    }
    m_surface = SDL_GetWindowSurface(m_window);
    if (!m_surface) {
        m_error = SDL_GetError();
        SDL_DestroyWindow(m_window);
        m_window = nullptr;
        return;
    }
    m_guard.watch(m_window);
    // SDL's own signal handlers only make their quit event as its wait ends.
    if (m_guard.watching()) {
        m_wake.take_termination_signals();
        // One that SDL's handler took while SDL started asks for the end all
        // the same: the long work of the start (a large folder) gives way.
        if (SDL_QuitRequested())
            request_end();
    }
    SDL_StartTextInput();
}

SdlDisplay::~SdlDisplay()
{
    set_wait_hook(nullptr);
    // SDL would close its second connection to a server that is gone, which ends the process.
    if (m_guard.connection_lost())
        return;
    free_cursors();
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_StopTextInput();
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

namespace {

// SDL has no help pointer: the arrow stands in.
constexpr SDL_SystemCursor system_cursors[] = {
    SDL_SYSTEM_CURSOR_ARROW,
    SDL_SYSTEM_CURSOR_IBEAM,
    SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_SIZENWSE,
    SDL_SYSTEM_CURSOR_SIZENESW,
    SDL_SYSTEM_CURSOR_SIZEWE,
    SDL_SYSTEM_CURSOR_SIZENS,
    SDL_SYSTEM_CURSOR_SIZEALL,
    SDL_SYSTEM_CURSOR_NO,
    SDL_SYSTEM_CURSOR_HAND,
    SDL_SYSTEM_CURSOR_WAITARROW,
    SDL_SYSTEM_CURSOR_ARROW,
};

}

void SdlDisplay::show_cursor(CursorShape shape)
{
    const auto index = static_cast<std::size_t>(shape);
    if (!m_window || window_lost() || index >= m_cursors.size())
        return;
    static_assert(std::size(system_cursors) == std::tuple_size_v<decltype(m_cursors)>);
    if (!m_cursors[index])
        m_cursors[index] = SDL_CreateSystemCursor(system_cursors[index]);
    if (m_cursors[index])
        SDL_SetCursor(m_cursors[index]);
}

// Before SDL's video goes, which frees every cursor left.
void SdlDisplay::free_cursors()
{
    for (SDL_Cursor*& cursor : m_cursors) {
        if (cursor)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
}

std::uint32_t SdlDisplay::window_id() const
{
    return m_window ? SDL_GetWindowID(m_window) : 0;
}

Size SdlDisplay::surface_size() const
{
    return m_surface ? Size { m_surface->w, m_surface->h } : Size {};
}

void SdlDisplay::present(const Bitmap& screen, const Rect& changed)
{
    if (!m_surface || window_lost())
        return;
    Rect r = changed.intersect(screen.bounds()).intersect(m_placement.visible(screen.size(), surface_size()));
    if (r.empty())
        return;
    copy_zoomed(screen, r);
    m_dirty = m_dirty.unite(m_placement.to_window(r));
    m_pending = true;
    if (!m_shown)
        show_with_first_window();
    if (SDL_GetTicks() - m_last_present >= frame_ms)
        flush();
}

void SdlDisplay::show_with_first_window()
{
    for (Window w : top_level_windows()) {
        if (!is_window_visible(w))
            continue;
        m_shown = true;
        SDL_ShowWindow(m_window);
        // The surface kept everything drawn while the window was hidden.
        m_dirty = { 0, 0, m_surface->w, m_surface->h };
        return;
    }
}

// A window manager that resizes the window anyway (a tiling one, a maximise,
// a drag) leaves SDL's old surface invalid: nothing drawn on it shows again.
void SdlDisplay::refit()
{
    m_surface = SDL_GetWindowSurface(m_window);
    if (!m_surface)
        return;
    m_placement = place_screen(m_mode.size, surface_size());
    SDL_FillRect(m_surface, nullptr, SDL_MapRGB(m_surface->format, 0, 0, 0));
    // What the windows drew; black while the display is off.
    if (&display() == this && is_display_on()) {
        const Bitmap& screen = screen_bitmap();
        copy_zoomed(screen, screen.bounds().intersect(m_placement.visible(screen.size(), surface_size())));
    }
    m_dirty = { 0, 0, m_surface->w, m_surface->h };
    m_pending = true;
    flush();
}

void SdlDisplay::copy_zoomed(const Bitmap& screen, const Rect& r)
{
    if (r.empty())
        return;
    const int z = m_placement.zoom;
    const Rect to_rect = m_placement.to_window(r);
    const SDL_PixelFormat* format = m_surface->format;
    // A 32-bit surface with red, green and blue where our pixels have them
    // (X11 at depth 24, the usual case) takes the pixels as they are.
    const bool same = format->BytesPerPixel == 4 && format->Rmask == 0xFF0000 && format->Gmask == 0xFF00
        && format->Bmask == 0xFF;
    if (!same) {
        SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(screen.row(r.top) + r.left),
            r.width(), r.height(), 32, screen.width() * int(sizeof(Pixel)), SDL_PIXELFORMAT_RGB888);
        if (!source)
            return;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect to { to_rect.left, to_rect.top, to_rect.width(), to_rect.height() };
        SDL_BlitScaled(source, nullptr, m_surface, &to);
        SDL_FreeSurface(source);
        return;
    }
    if (SDL_MUSTLOCK(m_surface) && SDL_LockSurface(m_surface) != 0)
        return;
    auto* base = static_cast<std::uint8_t*>(m_surface->pixels);
    for (std::int32_t y = r.top; y < r.bottom; ++y) {
        const Pixel* from = screen.row(y) + r.left;
        const std::size_t row = std::size_t(to_rect.top + (y - r.top) * z);
        auto* first = reinterpret_cast<std::uint32_t*>(base + row * std::size_t(m_surface->pitch)) + to_rect.left;
        std::uint32_t* to = first;
        for (std::int32_t x = r.left; x < r.right; ++x, ++from) {
            for (int i = 0; i < z; ++i)
                *to++ = *from;
        }
        // The other rows of a zoomed pixel are copies of the first.
        for (int i = 1; i < z; ++i)
            std::memcpy(reinterpret_cast<std::uint8_t*>(first) + std::size_t(i) * m_surface->pitch, first,
                std::size_t(r.width()) * z * sizeof(std::uint32_t));
    }
    if (SDL_MUSTLOCK(m_surface))
        SDL_UnlockSurface(m_surface);
}

void SdlDisplay::flush()
{
    if (!m_pending || !m_surface || window_lost())
        return;
    m_pending = false;
    m_last_present = SDL_GetTicks();
    if (m_dirty.empty())
        return;
    SDL_Rect area { m_dirty.left, m_dirty.top, m_dirty.width(), m_dirty.height() };
    m_dirty = {};
    SDL_UpdateWindowSurfaceRects(m_window, &area, 1);
}

// Between the steps of long work: the input that came is handled, and what
// was drawn shows, at most once per frame, as in a wait.
void SdlDisplay::poll()
{
    present_screen();
    notice_loss();
    if (m_window && !window_lost())
        handle_events();
    if (m_wake.drain())
        request_close();
    notice_loss();
    if (m_pending && SDL_GetTicks() - m_last_present >= frame_ms)
        flush();
}

void SdlDisplay::wait(std::optional<std::uint32_t> timeout_ms)
{
    present_screen();
    notice_loss();
    // A lost window or X connection gives no more input.
    if (!m_window || window_lost()) {
        wait_for_wake(timeout_ms);
        return;
    }
    std::optional<std::uint32_t> limit = timeout_ms;
    if (m_pending) {
        std::uint32_t since = SDL_GetTicks() - m_last_present;
        std::uint32_t left = since >= frame_ms ? 0 : frame_ms - since;
        limit = limit ? std::min(*limit, left) : left;
    }
    if (m_guard.watching())
        wait_on_connection(limit);
    else
        wait_in_sdl(limit);
    if (m_wake.drain())
        request_close();
    notice_loss();
    if (m_pending && SDL_GetTicks() - m_last_present >= frame_ms)
        flush();
}

// Everything SDL has, handled; false when it had nothing.
bool SdlDisplay::handle_events()
{
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handle(event);
        any = true;
    }
    return any;
}

// SDL's queue is empty, and so is Xlib's once SDL has read it: what comes
// next makes the connection readable. Handling an event may read more from
// the connection (an update waits for the server): those are taken first.
void SdlDisplay::wait_on_connection(std::optional<std::uint32_t> limit)
{
    if (handle_events() || window_lost() || m_guard.events_read())
        return;
    pollfd sources[] = { { m_guard.connection_fd(), POLLIN, 0 }, { m_wake.fd(), POLLIN, 0 } };
    const int timeout = limit ? int(std::min<std::uint32_t>(*limit, INT32_MAX)) : -1;
    while (::poll(sources, m_wake.fd() < 0 ? 1 : 2, timeout) < 0 && errno == EINTR) { }
    handle_events();
}

void SdlDisplay::wait_in_sdl(std::optional<std::uint32_t> limit)
{
    SDL_Event event;
    int got = limit ? SDL_WaitEventTimeout(&event, int(std::min<std::uint32_t>(*limit, INT32_MAX))) : SDL_WaitEvent(&event);
    if (got) {
        handle(event);
        handle_events();
    }
}

void SdlDisplay::wait_for_wake(std::optional<std::uint32_t> timeout_ms)
{
    m_wake.wait(timeout_ms ? int(std::min<std::uint32_t>(*timeout_ms, INT32_MAX)) : -1);
    if (m_wake.drain())
        request_close();
}

void SdlDisplay::wake()
{
    if (m_guard.watching() || !m_wake_event || m_wake_event == std::uint32_t(-1)) {
        m_wake.wake();
        return;
    }
    SDL_Event event {};
    event.type = m_wake_event;
    SDL_PushEvent(&event);
    m_wake.wake();
}

void SdlDisplay::notice_loss()
{
    if (m_loss_noticed || !window_lost())
        return;
    m_loss_noticed = true;
    std::fputs(m_guard.connection_lost() ? "The display went away: the program ends.\n"
                                          : "The window was destroyed: the program ends.\n",
        stderr);
    request_close();
}

void SdlDisplay::minimize()
{
    if (m_window && m_shown && !window_lost())
        SDL_MinimizeWindow(m_window);
}

void SdlDisplay::restore()
{
    if (!m_window || window_lost())
        return;
    SDL_RestoreWindow(m_window);
    SDL_RaiseWindow(m_window);
}

void SdlDisplay::handle(const SDL_Event& e)
{
    auto point = [this](int x, int y) { return m_placement.to_screen({ x, y }); };
    switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT)
            pen_down(point(e.button.x, e.button.y));
        else if (e.button.button == SDL_BUTTON_RIGHT)
            hold_down(point(e.button.x, e.button.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT)
            pen_up(point(e.button.x, e.button.y));
        else if (e.button.button == SDL_BUTTON_RIGHT)
            hold_up(point(e.button.x, e.button.y));
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.state & (SDL_BUTTON_LMASK | SDL_BUTTON_RMASK))
            pen_move(point(e.motion.x, e.motion.y));
        else
            pointer_move(point(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEWHEEL: {
        // A touchpad turns by parts of a notch.
        const float notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        wheel(point(x, y), std::int32_t(std::lround(notches * float(wheel_delta))));
        break;
    }
    case SDL_KEYDOWN:
        if (std::uint32_t key = virtual_key(e.key.keysym.sym)) {
            key_down(key, e.key.repeat != 0);
            // The character the key makes reaches the program through translation.
            m_last_char = (key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9') || key == vk::space
                    || (key >= vk::oem_1 && key <= vk::oem_3) || (key >= vk::oem_4 && key <= vk::oem_7)
                ? 1
                : 0;
        }
        break;
    case SDL_KEYUP:
        if (std::uint32_t key = virtual_key(e.key.keysym.sym))
            key_up(key);
        break;
    case SDL_TEXTINPUT: {
        std::u16string text = from_utf8(e.text.text);
        // One plain character right after its key was made by translation already.
        bool from_key = m_last_char && text.size() == 1 && text[0] < 0x80;
        m_last_char = 0;
        if (!from_key)
            text_input(text);
        break;
    }
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            refit();
        } else if (e.window.event == SDL_WINDOWEVENT_EXPOSED && m_surface) {
            // The surface keeps what was drawn: show all of it again.
            m_dirty = { 0, 0, m_surface->w, m_surface->h };
            m_pending = true;
            flush();
        } else if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
            display_minimized(true);
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED) {
            display_minimized(false);
        }
        break;
    case SDL_SYSWMEVENT:
        m_guard.note(e);
        break;
    case SDL_QUIT:
        // The desktop's close and a termination signal end the whole program.
        request_close();
        break;
    default:
        break;
    }
}

}
