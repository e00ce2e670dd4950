/*
 * Keeps a copy of every frame presented and, as the GUI thread's wait hook, feeds that thread
 * scripted input. Each script method appends a step whose delay counts from the previous step;
 * advance_script spends that delay on the clock, moving a fake clock or sleeping on a real one,
 * then runs the step. wait chooses between feeding the script, letting a timer's time pass, and
 * ending a stalled loop with a quit message; poll and run_until_idle drive the same steps from
 * long work and from the test.
 */
#include "platform/ui/headless/HeadlessDisplay.h"

#include "platform/core/Clock.h"
#include "platform/core/Thread.h"
#include "platform/core/headless/FakeClock.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"

#include <stb/stb_image_write.h>

#include <cstdio>
#include <utility>

namespace platform::headless {

HeadlessDisplay::HeadlessDisplay(ScreenMode mode)
    : m_mode(mode)
    , m_shown(Bitmap::create(mode.size.width, mode.size.height))
{
    // m_thread is taken at construction as well, so the constructing thread must be the GUI thread
    // that waits here.
    set_wait_hook(this);
}

HeadlessDisplay::~HeadlessDisplay()
{
    set_wait_hook(nullptr);
}

void HeadlessDisplay::present(const Bitmap& screen, const Rect& changed)
{
    // Clipping to the shown bitmap keeps a changed rectangle beyond it from copying out of range;
    // m_last_changed records the clipped one.
    Rect r = changed.intersect(m_shown->bounds());
    for (std::int32_t y = r.top; y < r.bottom; ++y)
        std::copy(screen.row(y) + r.left, screen.row(y) + r.right, m_shown->row(y) + r.left);
    ++m_presents;
    m_last_changed = r;
}

void HeadlessDisplay::minimize()
{
    if (!m_can_minimize || m_minimized)
        return;
    m_minimized = true;
    display_minimized(true);
}

void HeadlessDisplay::restore()
{
    if (!m_minimized)
        return;
    m_minimized = false;
    display_minimized(false);
}

ColorRef HeadlessDisplay::pixel(Point p) const
{
    // Points outside the screen give invalid_color; the top byte of the pixel is dropped before
    // conversion.
    if (!m_shown->bounds().contains(p))
        return invalid_color;
    return color_of(m_shown->at(p.x, p.y) & 0xFFFFFF);
}

bool HeadlessDisplay::save_png(const std::string& path) const
{
    std::vector<std::uint8_t> rgb;
    rgb.reserve(m_shown->pixels().size() * 3);
    for (Pixel p : m_shown->pixels()) {
        rgb.push_back(std::uint8_t(p >> 16));
        rgb.push_back(std::uint8_t(p >> 8));
        rgb.push_back(std::uint8_t(p));
    }
    return stbi_write_png(path.c_str(), m_shown->width(), m_shown->height(), 3, rgb.data(), m_shown->width() * 3) != 0;
}

HeadlessDisplay& HeadlessDisplay::add(std::uint32_t delay, std::function<void()> action)
{
    m_script.push_back({ delay, std::move(action) });
    return *this;
}

HeadlessDisplay& HeadlessDisplay::pen_down(Point p, std::uint32_t after)
{
    return add(after, [p] { platform::pen_down(p); });
}

HeadlessDisplay& HeadlessDisplay::pen_move(Point p, std::uint32_t after)
{
    return add(after, [p] { platform::pen_move(p); });
}

HeadlessDisplay& HeadlessDisplay::pointer_move(Point p, std::uint32_t after)
{
    return add(after, [p] { platform::pointer_move(p); });
}

HeadlessDisplay& HeadlessDisplay::pen_up(Point p, std::uint32_t after)
{
    return add(after, [p] { platform::pen_up(p); });
}

HeadlessDisplay& HeadlessDisplay::tap(Point p, std::uint32_t after)
{
    // The release is its own step with no delay, so it runs at the next wait after the press, the
    // clock standing.
    return pen_down(p, after).pen_up(p);
}

HeadlessDisplay& HeadlessDisplay::hold_down(Point p, std::uint32_t after)
{
    return add(after, [p] { platform::hold_down(p); });
}

HeadlessDisplay& HeadlessDisplay::hold_up(Point p, std::uint32_t after)
{
    return add(after, [p] { platform::hold_up(p); });
}

HeadlessDisplay& HeadlessDisplay::key(std::uint32_t k, std::uint32_t after)
{
    return key_down(k, after).key_up(k);
}

HeadlessDisplay& HeadlessDisplay::key_down(std::uint32_t k, std::uint32_t after)
{
    // std::exchange hands back the earlier held state, so a second key_down before key_up arrives
    // as a repeat; only the key's low byte indexes the table.
    return add(after, [this, k] { platform::key_down(k, std::exchange(m_keys_held[k & 0xFF], true)); });
}

HeadlessDisplay& HeadlessDisplay::key_up(std::uint32_t k, std::uint32_t after)
{
    return add(after, [this, k] {
        m_keys_held[k & 0xFF] = false;
        platform::key_up(k);
    });
}

HeadlessDisplay& HeadlessDisplay::key_up_unheard(std::uint32_t k, std::uint32_t after)
{
    // Only the held state clears, so the next key_down counts as a fresh press.
    return add(after, [this, k] { m_keys_held[k & 0xFF] = false; });
}

HeadlessDisplay& HeadlessDisplay::text(std::u16string t, std::uint32_t after)
{
    return add(after, [t = std::move(t)] { text_input(t); });
}

HeadlessDisplay& HeadlessDisplay::wheel(Point p, std::int32_t notches, std::uint32_t after)
{
    return add(after, [p, notches] { platform::wheel(p, notches * wheel_delta); });
}

HeadlessDisplay& HeadlessDisplay::close_request(std::uint32_t after)
{
    return add(after, [] { request_close(); });
}

HeadlessDisplay& HeadlessDisplay::pause(std::uint32_t ms)
{
    return add(ms, [] { });
}

HeadlessDisplay& HeadlessDisplay::call(std::function<void()> f, std::uint32_t after)
{
    return add(after, std::move(f));
}

void HeadlessDisplay::let_time_pass(std::uint32_t ms)
{
    if (ms == 0)
        return;
    // A fake clock jumps at once; any other clock makes the test sleep in real time.
    if (auto* fake = dynamic_cast<FakeClock*>(&clock()))
        fake->advance(ms);
    else
        sleep_ms(ms);
}

void HeadlessDisplay::advance_script(std::optional<std::uint32_t> limit)
{
    // Callers call this only with a non-empty script, so m_next is in range.
    Step& step = m_script[m_next];
    // A step of delay 30 with limit 10 moves the clock 10 and keeps 20; limit 0 moves nothing and
    // runs only a step already due.
    std::uint32_t pass = limit ? std::min(*limit, step.delay) : step.delay;
    let_time_pass(pass);
    step.delay -= pass;
    if (step.delay > 0)
        return;
    // The action is moved out and the script advanced before it runs: an action that adds steps or
    // waits in a nested loop would leave the step reference dangling, and a cleared script lets
    // its new steps start afresh.
    auto action = std::move(step.action);
    if (++m_next == m_script.size()) {
        m_script.clear();
        m_next = 0;
    }
    action();
}

// Only another thread's post feeds a loop from outside; the loop's own posts do not.
void HeadlessDisplay::wake()
{
    if (std::this_thread::get_id() != m_thread)
        m_woken = true;
}

bool HeadlessDisplay::waits_on_timers_alone()
{
    const auto now = std::chrono::steady_clock::now();
    // The first call and any wake since the last restart the measure, so only an unbroken stretch
    // of m_stall_limit counts as a stall.
    if (m_woken.exchange(false) || !m_timers_alone_since)
        m_timers_alone_since = now;
    return now - *m_timers_alone_since >= m_stall_limit;
}

void HeadlessDisplay::wait(std::optional<std::uint32_t> timeout_ms)
{
    present_screen();
    if (!m_script.empty()) {
        // A running script means input still comes, so time spent waiting on timers alone starts
        // over.
        m_timers_alone_since.reset();
        advance_script(timeout_ms);
        return;
    }
    if (timeout_ms && !waits_on_timers_alone()) {
        // At least 1 ms, so even a zero timeout moves the clock and a due timer fires.
        let_time_pass(std::max<std::uint32_t>(*timeout_ms, 1));
        return;
    }
    if (timeout_ms)
        std::fprintf(stderr, "headless display: the script ran out while a loop waits on its timers alone "
                             "(a menu or form left open?)\n");
    else
        std::fprintf(stderr, "headless display: a loop waits for input that the script does not give\n");
    m_timers_alone_since.reset();
    m_stalled = true;
    // Exit code 1 ends the waiting loop, and stalled() now reports true.
    post_quit_message(1);
}

void HeadlessDisplay::poll()
{
    present_screen();
    if (m_steps_during_work && !m_script.empty() && m_script[m_next].delay == 0)
        advance_script(0);
}

void HeadlessDisplay::run_until_idle()
{
    m_timers_alone_since.reset();
    for (;;) {
        Message m;
        while (peek_message(m)) {
            // The quit is posted again so the loop that called the test sees it too.
            if (m.message == msg::quit) {
                post_quit_message(int(m.wparam));
                present_screen();
                return;
            }
            translate_message(m);
            dispatch_message(m);
        }
        present_screen();
        if (m_script.empty())
            return;
        // Timers due before the next step fire first: time passes a millisecond at a time.
        advance_script(1);
    }
}

}
