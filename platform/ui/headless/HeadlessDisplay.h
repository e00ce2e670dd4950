#pragma once

#include "platform/core/MessageQueue.h"
#include "platform/ui/Display.h"
#include "platform/core/Geometry.h"

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform::headless {

// A device screen in memory, for tests. Install it on the GUI thread (the
// test's) with ScopedService<Display, HeadlessDisplay>(display_slot(), mode);
// it becomes that thread's wait hook for its life.
//
// Input is scripted: each step runs after the time given (milliseconds on
// the program's clock, which should be a fake one: the display moves it), in
// order. run_until_idle() dispatches messages, runs the due steps and presents,
// until nothing is left to do. A loop that waits inside a handler (a modal
// loop, tap-and-hold recognition) is fed from the same script; one that waits
// when the script is empty and no timer is due is stalled: it gets the quit
// message and stalled() turns true. So is one that, the script empty, only
// waits for timers (a caret's blink behind a menu left open) for the stall
// limit of real time with no other thread waking it; a worker's form that polls
// on a timer wakes nothing either, hence a limit in real time. Long work that
// polls between its steps (platform::poll_wait_hook) is shown at each poll.
class HeadlessDisplay final : public Display, public WaitHook {
public:
    explicit HeadlessDisplay(ScreenMode = {});
    ~HeadlessDisplay() override;

    ScreenMode mode() const override { return m_mode; }
    void present(const Bitmap& screen, const Rect& changed) override;
    void show_cursor(CursorShape shape) override
    {
        m_cursors.push_back(shape);
        m_cursor_now = shape;
    }
    void wait(std::optional<std::uint32_t> timeout_ms) override;
    void wake() override;
    // Presents; runs the next step when it is due already and steps run during work.
    void poll() override;
    // As a desktop with a window manager: minimised at once, unless told it cannot minimise.
    void minimize() override;
    void restore() override;
    void set_can_minimize(bool can) { m_can_minimize = can; }
    bool minimized() const { return m_minimized; }

    // Script steps (screen coordinates), each after_ms after the previous one.
    HeadlessDisplay& pen_down(Point, std::uint32_t after_ms = 0);
    HeadlessDisplay& pen_move(Point, std::uint32_t after_ms = 0);
    HeadlessDisplay& pointer_move(Point, std::uint32_t after_ms = 0); // a mouse with no button down
    HeadlessDisplay& pen_up(Point, std::uint32_t after_ms = 0);
    HeadlessDisplay& tap(Point, std::uint32_t after_ms = 0); // down and up
    HeadlessDisplay& hold_down(Point, std::uint32_t after_ms = 0); // second button
    HeadlessDisplay& hold_up(Point, std::uint32_t after_ms = 0);
    HeadlessDisplay& key(std::uint32_t virtual_key, std::uint32_t after_ms = 0); // down and up
    // A key pressed again before its release is the keyboard's repeat of the held key.
    HeadlessDisplay& key_down(std::uint32_t virtual_key, std::uint32_t after_ms = 0);
    HeadlessDisplay& key_up(std::uint32_t virtual_key, std::uint32_t after_ms = 0);
    // The key comes up but the program never hears of it (the desktop kept the
    // release): the next key_down is a press again, though the program still
    // has the key down.
    HeadlessDisplay& key_up_unheard(std::uint32_t virtual_key, std::uint32_t after_ms = 0);
    HeadlessDisplay& text(std::u16string, std::uint32_t after_ms = 0);
    HeadlessDisplay& wheel(Point, std::int32_t notches, std::uint32_t after_ms = 0); // + away from the user
    HeadlessDisplay& close_request(std::uint32_t after_ms = 0); // the desktop closes the program
    HeadlessDisplay& pause(std::uint32_t ms);
    HeadlessDisplay& call(std::function<void()>, std::uint32_t after_ms = 0);

    // Steps run when a loop waits, as input that waits for the program; with
    // this, also when long work polls (one step a poll, the clock standing), as
    // the input of a user who does not wait for the work to end.
    void set_steps_during_work(bool on) { m_steps_during_work = on; }

    void run_until_idle();
    bool script_done() const { return m_script.empty(); }
    bool stalled() const { return m_stalled; }
    void set_stall_limit(std::chrono::milliseconds limit) { m_stall_limit = limit; }

    // What the display shows (black while it is off), and how often it was given a frame.
    const Bitmap& shown() const { return *m_shown; }
    ColorRef pixel(Point) const;
    int presents() const { return m_presents; }
    Rect last_changed() const { return m_last_changed; }
    // Every pointer shape shown, in order; the last one shows now.
    const std::vector<CursorShape>& cursors() const { return m_cursors; }
    // The shape shown now, for a thread that waits for it to show.
    CursorShape cursor_now() const { return m_cursor_now; }
    // Writes what is shown as a PNG file; false when it cannot be written.
    bool save_png(const std::string& path) const;

private:
    struct Step {
        std::uint32_t delay;
        std::function<void()> action;
    };
    HeadlessDisplay& add(std::uint32_t delay, std::function<void()>);
    void let_time_pass(std::uint32_t ms);
    // Moves the clock toward the next step by at most the limit; runs it when due.
    void advance_script(std::optional<std::uint32_t> limit);
    // True once a loop has waited only for timers, the script empty, for the stall limit.
    bool waits_on_timers_alone();

    ScreenMode m_mode;
    std::unique_ptr<Bitmap> m_shown;
    std::vector<Step> m_script;
    std::size_t m_next = 0;
    bool m_stalled = false;
    std::chrono::milliseconds m_stall_limit { 120000 }; // well under a test's time-out
    std::optional<std::chrono::steady_clock::time_point> m_timers_alone_since;
    std::atomic<bool> m_woken { false };
    std::thread::id m_thread = std::this_thread::get_id();
    int m_presents = 0;
    Rect m_last_changed;
    std::vector<CursorShape> m_cursors;
    std::atomic<CursorShape> m_cursor_now { CursorShape::arrow };
    std::array<bool, 256> m_keys_held {}; // by the screen's keyboard
    bool m_can_minimize = true;
    bool m_minimized = false;
    bool m_steps_during_work = false;
};

}
