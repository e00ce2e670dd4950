/*
 * Tests the screen size and work area that skinner derives for each screen mode, with a headless
 * display and a fake clock standing in for the device. check_work_areas installs a fresh display
 * for each case and sets the full-screen flag through ScopedFullScreenMode, which restores the
 * previous flag when the case ends. Each case expects the same work area whether or not the input
 * panel is asked for.
 */
#include "skinner/skin/ScreenMetrics.h"

#include "platform/core/headless/FakeClock.h"
#include "platform/ui/headless/HeadlessDisplay.h"
#include "platform/core/Service.h"
#include "tests/skinner/EditionOnly.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using skinner::Point;
using skinner::Size;
using skinner::WorkAreaRect;

namespace {

class ScopedFullScreenMode {
public:
    // Saves the current flag before storing the new one, so the destructor can put it back even
    // when an expectation fails.
    explicit ScopedFullScreenMode(bool on)
        : m_previous(skinner::is_full_screen_mode())
    {
        skinner::store_full_screen_mode(on);
    }
    ~ScopedFullScreenMode() { skinner::store_full_screen_mode(m_previous); }

private:
    bool m_previous;
};

struct WorkAreaCase {
    platform::ScreenMode mode;
    bool full_screen;
    WorkAreaRect expected;
};

// Each screen's size and work area; there is no input panel to raise, so
// asking for it changes nothing.
void check_work_areas(std::initializer_list<WorkAreaCase> cases)
{
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock(platform::clock_slot(), 1000);
    for (const WorkAreaCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode.size.width) + "x" + std::to_string(c.mode.size.height)
            + (c.full_screen ? " full screen" : ""));
        // A new display is installed for each case and removed at the end of each loop pass.
        platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen(
            platform::display_slot(), c.mode);
        ScopedFullScreenMode mode(c.full_screen);
        EXPECT_EQ(skinner::get_screen_size(), (Size { c.mode.size.width, c.mode.size.height }));
        EXPECT_EQ(skinner::get_work_area(false), c.expected);
        EXPECT_EQ(skinner::get_work_area(true), c.expected);
    }
}

TEST(ScreenMetrics, TheWorkAreaLeavesABarAtTheTopAndTheBottom)
{
    ORVANTA_POCKET_PC_ONLY();
    // At 240 x 320 the area starts at 26 and is 268 high, leaving 320-26-268 = 26 below; the 480 x
    // 640 case doubles both bars to 52, and full screen uses the whole screen.
    check_work_areas({
        { { { 240, 320 }, 96 }, false, { { 0, 26 }, { 240, 268 } } },
        { { { 240, 320 }, 96 }, true, { { 0, 0 }, { 240, 320 } } },
        { { { 480, 640 }, 192 }, false, { { 0, 52 }, { 480, 536 } } },
        { { { 640, 480 }, 192 }, false, { { 0, 52 }, { 640, 376 } } },
        { { { 320, 240 }, 96 }, false, { { 0, 26 }, { 320, 188 } } },
    });
}

// Upright or on its side, a screen keeps its device's bars.
TEST(ScreenMetrics, TheSmartphonesBarsFollowItsScreensShortSide)
{
    ORVANTA_SMARTPHONE_ONLY();
    // Bars follow the short side: 240 x 320 and 320 x 240 both get 27, giving 320-54 = 266 and
    // 240-54 = 186, while 200 x 200 gets no bars.
    check_work_areas({
        { { { 176, 220 }, 96 }, false, { { 0, 20 }, { 176, 180 } } },
        { { { 240, 320 }, 96 }, false, { { 0, 27 }, { 240, 266 } } },
        { { { 240, 320 }, 96 }, true, { { 0, 0 }, { 240, 320 } } },
        { { { 352, 416 }, 96 }, false, { { 0, 40 }, { 352, 336 } } },
        { { { 480, 640 }, 192 }, false, { { 0, 54 }, { 480, 532 } } },
        { { { 320, 240 }, 96 }, false, { { 0, 27 }, { 320, 186 } } },
        { { { 640, 480 }, 192 }, false, { { 0, 54 }, { 640, 372 } } },
        { { { 200, 200 }, 96 }, false, { { 0, 0 }, { 200, 200 } } },
    });
}

}
