/*
 * Tests window management through the `UiTest` fixture. The fixture creates coloured windows,
 * records each window's paint regions in `painted` and logs the messages named in `watched` to
 * `log`. `screen->run_until_idle` pumps until nothing is pending, and `shown` reads the composed
 * screen pixel. The tests check clipping between overlapping and child windows, exact repaint
 * regions, message ordering, and the order of activation, focus and capture notifications. The
 * last tests check the free functions that parse the screen mode and the zoom factor, and that
 * place and scale the screen inside a host window.
 */
#include "tests/platform/ui/UiTest.h"

#include "platform/ui/Zoom.h"

#include <utility>

using namespace platform;
using test::blue;
using test::green;
using test::red;
using test::yellow;

namespace {

class WindowManager : public test::UiTest { };

// Turns log entries into "name:id:wparam" strings, so an expected sequence can be written in one
// comparison. `at` throws for a window missing from `who`.
std::vector<std::string> names(const std::vector<test::Logged>& log, const std::map<Window, std::string>& who)
{
    std::vector<std::string> out;
    for (auto& l : log)
        out.push_back(who.at(l.window) + ":" + std::to_string(l.id) + ":" + std::to_string(l.wparam));
    return out;
}

TEST_F(WindowManager, OverlappingTopLevelWindowsClipEachOther)
{
    // Top-level rectangles are in screen coordinates. The upper window overlaps the lower one's
    // bottom-right quarter.
    Window below = make_window({ 0, 30, 100, 130 }, ws::visible, red);
    Window above = make_window({ 50, 80, 150, 180 }, ws::visible, blue);
    screen->run_until_idle();
    EXPECT_EQ(shown({ 10, 40 }), red);
    EXPECT_EQ(shown({ 75, 100 }), blue);
    EXPECT_EQ(shown({ 140, 170 }), blue);

    // Painting the lower window again never reaches into the upper one.
    invalidate_rect(below);
    colors[below] = green;
    screen->run_until_idle();
    EXPECT_EQ(shown({ 10, 40 }), green);
    EXPECT_EQ(shown({ 75, 100 }), blue);
    // Paint regions are in client coordinates. The lower window's client is 100 by 100, and the
    // upper window covers its part from (50,50), so that square is cut out of the repainted
    // region.
    EXPECT_EQ(painted[below].back(), ([] {
        Region r(Rect { 0, 0, 100, 100 });
        r.subtract(Rect { 50, 50, 100, 100 });
        return r;
    }()));
    EXPECT_EQ(window_from_point({ 75, 100 }), above);
    EXPECT_EQ(window_from_point({ 10, 40 }), below);
}

TEST_F(WindowManager, TitleBarCoversWindowsAndShowsTheForegroundTitle)
{
    Window w = make_window({ 0, 0, 240, 320 }, ws::visible, green);
    set_window_text(w, u"Title");
    screen->run_until_idle();
    // The window starts at y 0, but the row at y 5 shows the title bar, which is drawn over any
    // window.
    ColorRef bar = shown({ 200, 5 });
    EXPECT_NE(bar, green);
    EXPECT_EQ(shown({ 200, 40 }), green);
    // Some ink of the title, in the bar's left part.
    bool ink = false;
    // Row 13 lies inside the bar. Any pixel differing from the bar colour there is taken as title
    // text.
    for (int x = 0; x < 60; ++x)
        ink = ink || shown({ x, 13 }) != bar;
    EXPECT_TRUE(ink);

    // Hiding the task bar lets the window show through at the top and makes the work area the
    // whole 240 by 320 screen.
    set_full_screen(w, shfs::hide_task_bar);
    screen->run_until_idle();
    EXPECT_EQ(shown({ 200, 5 }), green);
    EXPECT_EQ(work_area(), (Rect { 0, 0, 240, 320 }));
    set_full_screen(w, shfs::show_task_bar);
    screen->run_until_idle();
    EXPECT_EQ(shown({ 200, 5 }), bar);
}

TEST_F(WindowManager, ClipChildrenKeepsTheParentOffItsChildren)
{
    struct Case {
        std::uint32_t parent_style;
        bool child_repainted;
        ColorRef child_pixel;
    };
    // With `clip_children` the parent's repaint leaves the child alone. Without it the child is
    // repainted after the parent, so in both cases the pixel ends up yellow.
    for (auto c : { Case { ws::visible | ws::clip_children, false, yellow }, Case { ws::visible, true, yellow } }) {
        SCOPED_TRACE(c.parent_style);
        Window parent = make_window({ 0, 30, 200, 230 }, c.parent_style, green);
        Window child = make_window({ 10, 10, 60, 60 }, ws::visible | ws::child, yellow, parent);
        screen->run_until_idle();
        EXPECT_EQ(shown({ 20, 50 }), yellow);
        // A child's rectangle is given relative to its parent. The parent's top at y 30 moves
        // (10,10) to (10,40) on screen.
        EXPECT_EQ(window_rect(child), (Rect { 10, 40, 60, 90 }));
        painted.clear();
        invalidate_rect(parent);
        screen->run_until_idle();
        EXPECT_EQ(painted.contains(child), c.child_repainted);
        EXPECT_EQ(shown({ 20, 50 }), c.child_pixel);
        EXPECT_EQ(shown({ 100, 150 }), green);
        destroy_window(parent);
        // Destroying a parent destroys its children too.
        EXPECT_FALSE(is_window(child));
    }
}

TEST_F(WindowManager, HidingRepaintsExactlyWhatWasUncovered)
{
    Window below = make_window({ 0, 30, 200, 230 }, ws::visible, green);
    Window above = make_window({ 40, 60, 90, 110 }, ws::visible, red);
    screen->run_until_idle();
    painted.clear();
    EXPECT_TRUE(show_window(above, sw::hide));
    // Hiding the upper window invalidates only what it covered, converted to the lower window's
    // client coordinates: 40,60-90,110 minus the 30 pixel top gives 40,30-90,80. Nothing is
    // painted until the loop runs.
    EXPECT_EQ(update_region(below), Region(Rect { 40, 30, 90, 80 }));
    screen->run_until_idle();
    ASSERT_EQ(painted[below].size(), 1u);
    EXPECT_EQ(painted[below][0], Region(Rect { 40, 30, 90, 80 }));
    EXPECT_FALSE(painted.contains(above));
    EXPECT_EQ(shown({ 50, 70 }), green);

    // Moving uncovers the old place and repaints the window at the new one.
    show_window(above, sw::show);
    screen->run_until_idle();
    painted.clear();
    move_window(above, { 100, 60, 150, 110 });
    EXPECT_EQ(update_region(below), Region(Rect { 40, 30, 90, 80 }));
    screen->run_until_idle();
    EXPECT_EQ(shown({ 50, 70 }), green);
    EXPECT_EQ(shown({ 110, 70 }), red);

    // What no window covers any more is the desktop's again.
    destroy_window(below);
    screen->run_until_idle();
    EXPECT_NE(shown({ 10, 40 }), green);
}

TEST_F(WindowManager, TwoInvalidationsGiveOnePaintOfTheirUnion)
{
    Window w = make_window({ 0, 30, 200, 230 }, ws::visible, green);
    screen->run_until_idle();
    painted.clear();
    // Two invalidations before the loop runs are merged into one region and one paint message.
    invalidate_rect(w, Rect { 0, 0, 10, 10 });
    invalidate_rect(w, Rect { 50, 50, 60, 60 });
    screen->run_until_idle();
    ASSERT_EQ(painted[w].size(), 1u);
    Region expected(Rect { 0, 0, 10, 10 });
    expected.add(Rect { 50, 50, 60, 60 });
    EXPECT_EQ(painted[w][0], expected);
}

TEST_F(WindowManager, PaintComesAfterPostedMessagesAndBeforeTimers)
{
    watched = { msg::paint, msg::timer, msg::user };
    Window w = make_window({ 0, 30, 100, 130 }, ws::visible, green);
    // A 10 ms timer, with the test clock advanced 20 ms so it is due. The posted message is still
    // handled first, then the paint, then the timer.
    set_timer(w, 7, 10);
    clock->advance(20);
    post_message(w, msg::user);
    screen->run_until_idle();
    ASSERT_GE(log.size(), 3u);
    EXPECT_EQ(log[0].id, msg::user);
    EXPECT_EQ(log[1].id, msg::paint);
    EXPECT_EQ(log[2].id, msg::timer);
    kill_timer(w, 7);
}

TEST_F(WindowManager, ActivationFocusAndCaptureNotifyInOrder)
{
    watched = { msg::activate, msg::set_focus, msg::kill_focus, msg::capture_changed, msg::destroy };
    Window a = make_window({ 0, 30, 100, 130 }, ws::visible, green);
    EXPECT_EQ(active_window(), a);
    EXPECT_EQ(focus_window(), a);
    log.clear();
    Window b = make_window({ 50, 80, 150, 180 }, ws::popup, blue, a);
    show_window(b, sw::show);
    std::map<Window, std::string> who { { a, "a" }, { b, "b" } };
    // The expected entries fix the exact order of the notifications sent to a and b when the popup
    // is shown. Some entries carry the other window's handle as wparam.
    EXPECT_EQ(names(log, who), (std::vector<std::string> { "a:6:0", "b:6:1", "a:8:" + std::to_string(WParam(b)), "b:7:" + std::to_string(WParam(a)) }));
    EXPECT_EQ(foreground_window(), b);

    log.clear();
    set_capture(a);
    // Moving capture from a to b notifies only the old holder, with the new holder in lparam.
    set_capture(b);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].window, a);
    EXPECT_EQ(log[0].id, msg::capture_changed);
    EXPECT_EQ(log[0].lparam, LParam(b));

    // Destroyed while holding capture, focus and activation: it gives them up first.
    log.clear();
    destroy_window(b);
    // Destroying b releases capture, focus and activation first, sending its own notifications,
    // and hands them back to a before b's last entry.
    EXPECT_EQ(names(log, who), (std::vector<std::string> { "b:533:0", "b:8:0", "b:6:0", "a:6:1", "a:7:0", "b:2:0" }));
    EXPECT_EQ(active_window(), a);
    EXPECT_EQ(focus_window(), a);
    EXPECT_EQ(capture_window(), no_window);
}

TEST_F(WindowManager, RaisingAnOwnerKeepsItsOwnedWindowsAbove)
{
    Window owner = make_window({ 0, 30, 100, 130 }, ws::visible, green);
    Window other = make_window({ 0, 30, 100, 130 }, ws::visible, red);
    Window owned = make_window({ 10, 40, 50, 80 }, ws::visible | ws::popup, blue, owner);
    set_foreground_window(other);
    EXPECT_EQ(top_level_windows_by_z_order().front(), other);
    // Bringing the owner forward also lifts its owned popup, which stays directly above it in z
    // order.
    set_foreground_window(owner);
    auto order = top_level_windows_by_z_order();
    ASSERT_GE(order.size(), 3u);
    EXPECT_EQ(order[0], owned);
    EXPECT_EQ(order[1], owner);
    screen->run_until_idle();
    EXPECT_EQ(shown({ 20, 50 }), blue);
    EXPECT_EQ(shown({ 90, 120 }), green);
}

TEST_F(WindowManager, ResizeSendsSizeAndMessagesOfDestroyedWindowsAreDropped)
{
    watched = { msg::size, msg::user };
    Window w = make_window({ 0, 30, 100, 130 }, ws::visible, green);
    move_window(w, { 0, 30, 120, 100 });
    // The size message carries width in the low 16 bits and height in the high: 120 and 70 here. A
    // move that keeps the size sends none.
    move_window(w, { 10, 40, 130, 110 }); // same size: no message
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].lparam, LParam(120 | 70 << 16));
    EXPECT_EQ(client_rect(w), (Rect { 0, 0, 120, 70 }));
    // The client origin coincides with the window's top-left (10,40), so client point (1,2) maps
    // to (11,42).
    EXPECT_EQ(client_to_screen(w, { 1, 2 }), (Point { 11, 42 }));

    log.clear();
    post_message(w, msg::user);
    // The user message is still queued when the window dies, and the loop drops it rather than
    // delivering it.
    destroy_window(w);
    screen->run_until_idle();
    EXPECT_TRUE(log.empty());
}

TEST_F(WindowManager, DisabledWindowsLoseTheFocusAndTakeNoInput)
{
    watched = { msg::left_button_down };
    Window w = make_window({ 0, 30, 100, 130 }, ws::visible, green);
    EXPECT_EQ(focus_window(), w);
    // `enable_window` returns false here because the window was enabled before, and true below
    // because it was disabled. Disabling takes the focus away.
    EXPECT_FALSE(enable_window(w, false));
    EXPECT_EQ(focus_window(), no_window);
    screen->tap({ 10, 40 });
    screen->run_until_idle();
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(enable_window(w, true));
    screen->tap({ 10, 40 });
    screen->run_until_idle();
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(WindowManager, SetParentToNoneFloatsAChildAtTheSameNumbers)
{
    Window owner = make_window({ 0, 30, 200, 230 }, ws::visible, green);
    // Created hidden as a child. Its rectangle is relative to the owner, which puts it at y 130 on
    // screen.
    Window drop = make_window({ 20, 100, 80, 140 }, ws::child, red, owner, u"STATIC");
    EXPECT_EQ(window_rect(drop), (Rect { 20, 130, 80, 170 }));
    // Detaching returns the old parent and reuses the same numbers as screen coordinates.
    EXPECT_EQ(set_parent(drop, no_window), owner);
    EXPECT_EQ(window_rect(drop), (Rect { 20, 100, 80, 140 }));
    show_window(drop, sw::show_normal);
    screen->run_until_idle();
    EXPECT_EQ(shown({ 30, 110 }), red);
    EXPECT_EQ(top_level_windows_by_z_order().front(), drop);
    // It floats above the forms without taking the activation from its owner.
    EXPECT_EQ(active_window(), owner);
}

TEST_F(WindowManager, OkButtonInTheTitleBarSendsIdOk)
{
    watched = { msg::command };
    Window w = make_window({ 0, 26, 240, 294 }, ws::visible, green);
    show_ok_button(w, true);
    screen->run_until_idle();
    // The first tap hits the OK button at the right end of the title bar. The second, elsewhere in
    // the bar, must send no command, so exactly one is logged.
    screen->tap({ 230, 13 }).tap({ 100, 13 });
    screen->run_until_idle();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].wparam, id_ok);
}

TEST_F(WindowManager, DisplayOffShowsBlackAndInputStillArrives)
{
    watched = { msg::left_button_down };
    make_window({ 0, 30, 100, 130 }, ws::visible, green);
    screen->run_until_idle();
    set_display_on(false);
    screen->tap({ 10, 40 });
    screen->run_until_idle();
    // With the display off the screen reads black, but the tap is still delivered as a
    // button-down.
    EXPECT_EQ(shown({ 10, 40 }), rgb(0, 0, 0));
    EXPECT_EQ(log.size(), 1u);
    set_display_on(true);
    screen->run_until_idle();
    EXPECT_EQ(shown({ 10, 40 }), green);
}

TEST(ScreenMode, ParsesSizesAndDefaultsTheDpi)
{
    struct Case {
        const char* text;
        std::optional<ScreenMode> mode;
    };
    // DPI defaults to 96 for 240 by 320 and to 192 for the larger sizes shown. Sizes that are too
    // small, too large or negative, and a DPI that is empty or too large, are all rejected.
    const Case cases[] = {
        { "240x320", ScreenMode { { 240, 320 }, 96 } },
        { "480x640", ScreenMode { { 480, 640 }, 192 } },
        { "640x480", ScreenMode { { 640, 480 }, 192 } },
        { "320x240@131", ScreenMode { { 320, 240 }, 131 } },
        { "", std::nullopt },
        { "240", std::nullopt },
        { "240x", std::nullopt },
        { "10x10", std::nullopt },
        { "99999x320", std::nullopt },
        { "240x320@", std::nullopt },
        { "240x320@5000", std::nullopt },
        { "-240x320", std::nullopt },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_screen_mode(c.text), c.mode);
    }
}

TEST(Zoom, IsAWholeFactorFromOneToEightAndNothingElse)
{
    // Leading zeros are accepted. Signs, spaces, trailing characters and zero or values above
    // eight are rejected.
    const std::pair<const char*, std::optional<int>> cases[] = {
        { "1", 1 }, { "3", 3 }, { "8", 8 }, { "008", 8 }, { "0", std::nullopt }, { "9", std::nullopt },
        { "", std::nullopt }, { "2x", std::nullopt }, { " 2", std::nullopt }, { "-2", std::nullopt },
        { "99999999999999999999", std::nullopt }, // too large for an int: no wrap to a "valid" factor
    };
    for (const auto& [text, zoom] : cases)
        EXPECT_EQ(parse_zoom(text), zoom) << text;
}

// Whatever size a window manager gives the window, the screen shows whole in
// it where it fits, and the pen lands on the pixel shown under it.
TEST(Zoom, TheScreenShowsCentredInAWindowOfAnySizeAndThePenFindsItsPixels)
{
    struct Case {
        const char* name;
        Size window;
        ScreenPlacement placement;
        Rect visible;
    };
    const Size screen { 240, 320 };
    // Zoom is the largest whole factor that fits. For 1024 by 740 that is min(1024/240, 740/320) =
    // 2, so the screen is 480 by 640 and is offset by (1024-480)/2 = 272 and (740-640)/2 = 50. The
    // huge case's offsets, 1040 and 720, correspond to a factor of 8.
    const Case cases[] = {
        { "the size asked for", { 480, 640 }, { 2, { 0, 0 } }, { 0, 0, 240, 320 } },
        { "wider and lower", { 700, 500 }, { 1, { 230, 90 } }, { 0, 0, 240, 320 } },
        { "maximised", { 1024, 740 }, { 2, { 272, 50 } }, { 0, 0, 240, 320 } },
        { "odd room left", { 241, 321 }, { 1, { 0, 0 } }, { 0, 0, 240, 320 } },
        { "too small: the corner stays", { 200, 100 }, { 1, { 0, 0 } }, { 0, 0, 200, 100 } },
        { "huge: at most the largest factor", { 4000, 4000 }, { max_zoom, { 1040, 720 } }, { 0, 0, 240, 320 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenPlacement placement = place_screen(screen, c.window);
        EXPECT_EQ(placement, c.placement);
        EXPECT_EQ(placement.visible(screen, c.window), c.visible);
        const int z = placement.zoom;
        const Point corner = placement.offset;
        EXPECT_EQ(placement.to_screen(corner), (Point { 0, 0 }));
        // Every window pixel within one zoomed block maps to the same screen pixel, because
        // division rounds down.
        EXPECT_EQ(placement.to_screen(corner + Point { z - 1, z - 1 }), (Point { 0, 0 })) << "a zoomed pixel is one";
        EXPECT_EQ(placement.to_screen(corner + Point { z * 20 + z - 1, z * 30 }), (Point { 20, 30 }));
        EXPECT_EQ(placement.to_window({ 20, 30, 21, 31 }),
            (Rect { corner.x + z * 20, corner.y + z * 30, corner.x + z * 21, corner.y + z * 31 }));
        if (corner.x > 0) {
            // A window pixel just left of the screen's corner maps to -1 rather than 0, so a pen
            // there lands off the screen.
            EXPECT_EQ(placement.to_screen(corner - Point { 1, 0 }).x, -1) << "beside the screen, not on it";
        }
    }
}

class LargeScreen : public test::UiTest {
protected:
    // Constructs the fixture with a 480 by 640 screen at 192 DPI instead of the default mode.
    LargeScreen()
        : UiTest({ { 480, 640 }, 192 })
    {
    }
};

TEST_F(LargeScreen, BarsScaleWithTheDpiAndTheWorkAreaLiesBetween)
{
    EXPECT_EQ(bar_height(), 52);
    // The top and bottom bars are both 52 pixels at this DPI, so the work area runs from y 52 to
    // 640 - 52 = 588.
    EXPECT_EQ(work_area(), (Rect { 0, 52, 480, 588 }));
    DeviceContext dc = DeviceContext::for_screen();
    EXPECT_EQ(dc.device_caps(caps::horizontal_resolution), 480);
    EXPECT_EQ(dc.device_caps(caps::vertical_resolution), 640);
    EXPECT_EQ(dc.device_caps(caps::logical_pixels_y), 192);
    // A top-level window made with the default placement fills the work area.
    WindowParams params;
    params.class_name = u"UiPlainWindow";
    // A top-level window created with default placement parameters fills the work area exactly.
    Window w = create_window(params);
    EXPECT_EQ(window_rect(w), work_area());
    destroy_window(w);
}

}
