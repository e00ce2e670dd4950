/*
 * Tests a form's window from the platform's side: placement and layout, painting through the back
 * buffer with dirty areas merged, and taps and double taps in client coordinates. It also covers
 * text and held keys reaching the focused control, showing and hiding, setting-change messages,
 * and painting straight onto the window when the registry asks for it. The fixture builds a Board
 * form with a red control A and a blue control B, and SetUp runs the screen until idle, so each
 * test starts from a painted window.
 */
#include "tests/skinner/FormScreen.h"

#include "platform/core/MessageQueue.h"
#include "os/Registry.h"
#include "platform/ui/Input.h"
#include "platform/ui/Paint.h"
#include "skinner/core/MessageLoop.h"
#include "tests/support/TempDir.h"
#include "tests/skinner/EditionOnly.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using skinner::Color;
using skinner::Form;
using test::ProbeControl;

namespace {

constexpr Color red { 200, 0, 0, 0 };
constexpr Color blue { 0, 0, 200, 0 };

class FormWindowTest : public test::FormScreen {
protected:
    // Built after the base fixture's clock, display and skin, and destroyed before them, because
    // of declaration order.
    Form form { nullptr, properties, u"Board" };
    ProbeControl a { form, u"A", red };
    ProbeControl b { form, u"B", blue };

    void SetUp() override { run(); }
};

TEST_F(FormWindowTest, PlacesTheWindowAtTheWorkAreaAndLaysOutTheControls)
{
    ORVANTA_POCKET_PC_ONLY();
    // The Board form is 200 x 120 and placed at the work area's origin (0, 26), so its rectangle
    // ends at 200, 146.
    EXPECT_EQ(platform::window_rect(form.window().handle()), (platform::Rect { 0, 26, 200, 146 }));
    EXPECT_EQ(a.position(), (skinner::Point { 10, 10 }));
    EXPECT_EQ(a.size(), (skinner::Size { 40, 30 }));
}

TEST_F(FormWindowTest, PaintShowsEveryControlOverTheBackBuffer)
{
    EXPECT_EQ(pixel_at(form, { 10, 10 }), skinner::color_ref(red));
    // B covers client point 99, 39, so it reaches at least to 100, 40.
    EXPECT_EQ(pixel_at(form, { 99, 39 }), skinner::color_ref(blue));
    // Nothing paints the rest: the back buffer's own colour shows.
    EXPECT_EQ(pixel_at(form, { 5, 5 }), platform::rgb(0, 255, 255));
}

TEST_F(FormWindowTest, TapReachesOnlyTheControlUnderThePenInClientCoordinates)
{
    screen->tap(on_screen(form, { 20, 25 }));
    run();
    EXPECT_THAT(a.events, ElementsAre("enter", "down 20,25 0", "up 20,25 0"));
    EXPECT_TRUE(b.events.empty());
}

TEST_F(FormWindowTest, DoubleTapArgumentIsRepeatedOnRelease)
{
    // The second tap comes 100 after the first and one pixel to the right; it is reported with
    // argument 1 on both down and up.
    screen->tap(on_screen(form, { 20, 25 })).tap(on_screen(form, { 21, 25 }), 100);
    run();
    EXPECT_THAT(a.events, ElementsAre("enter", "down 20,25 0", "up 20,25 0", "down 21,25 1", "up 21,25 1"));
}

TEST_F(FormWindowTest, TwoInvalidationsArePaintedOnceAsTheirBoundingBox)
{
    a.paints = b.paints = 0;
    a.invalidate();
    b.invalidate();
    // A spans 10 to 50 across and B ends at 100, 40, so the merged area runs from 10, 10 to 100,
    // 40, which is 90 x 30.
    EXPECT_EQ(form.window().dirty_position(), (skinner::Point { 10, 10 }));
    EXPECT_EQ(form.window().dirty_size(), (skinner::Size { 90, 30 }));
    run();
    EXPECT_EQ(a.paints, 1);
    EXPECT_EQ(b.paints, 1);
    EXPECT_EQ(form.window().dirty_size(), skinner::Size {});
}

TEST_F(FormWindowTest, PaintWithoutDirtyAreaOnlyCopiesTheBackBuffer)
{
    a.paints = 0;
    // The platform asks for a paint the form never asked for.
    platform::invalidate_rect(form.window().handle());
    run();
    EXPECT_EQ(a.paints, 0);
    EXPECT_EQ(pixel_at(form, { 10, 10 }), skinner::color_ref(red));
}

TEST_F(FormWindowTest, ComposedTextReachesTheFocusedControl)
{
    a.takes_keys = true;
    screen->text(u"\u00e9t\u00e9");
    run();
    EXPECT_THAT(a.events, ElementsAre("text \u00e9t\u00e9"));
}

// A held key's repeats reach a form's controls only where they move
// something on (the arrows); an edit box, which hears its keys first, hears
// them all (a held Backspace deletes on). Through the program's message loop,
// which brings the keys in either edition's way.
TEST_F(FormWindowTest, AHeldKeyRepeatsOnlyWhereItMovesSomething)
{
    struct Case {
        const char* name;
        std::uint32_t key;
        bool edit_box;
        std::vector<std::string> heard;
    };
    const Case cases[] = {
        { "enter", platform::vk::enter, false, { "key 9", "keyup 9" } },
        { "escape", platform::vk::escape, false, { "key 8", "keyup 8" } },
        { "delete", platform::vk::del, false, { "key 12", "keyup 12" } },
        { "down", platform::vk::down, false, { "key 7", "key 7", "key 7", "keyup 7" } },
        { "page up", platform::vk::prior, false, { "key 17", "key 17", "key 17", "keyup 17" } },
        { "backspace in an edit box", platform::vk::back, true,
            { "key 11", "key 11", "key 11", "keyup 11" } },
    };
    // Hiding and then showing again sets up the focus, which the next line asserts is on A.
    form.show(false);
    form.show(true);
    run();
    ASSERT_TRUE(a.has_focus());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        a.clear();
        a.keys_first = c.edit_box;
        // It uses what it hears, as a list does, so that no key moves the focus away.
        a.takes_keys = true;
        // Press, first repeat 500 later, second repeat 40 after that, release 40 after that. That
        // makes three downs, of which keys that move nothing report only the first.
        screen->key_down(c.key).key_down(c.key, 500).key_down(c.key, 40).key_up(c.key, 40);
        const platform::Window window = form.window().handle();
        // Posts the form-close from inside the script, so run_message_loop returns once the keys
        // have gone through it.
        screen->call([window] { platform::post_message(window, platform::msg::form_close); });
        skinner::run_message_loop(window);
        run();
        EXPECT_EQ(a.events, c.heard);
    }
}

TEST_F(FormWindowTest, ShowAndHideTheWindow)
{
    ORVANTA_POCKET_PC_ONLY();
    form.show(false);
    EXPECT_FALSE(form.is_window_visible());
    form.show(true);
    EXPECT_TRUE(form.is_window_visible());
    run();
    EXPECT_EQ(pixel_at(form, { 60, 10 }), skinner::color_ref(blue));
    // Shown, the window is active, and the focused control wears its focus look.
    EXPECT_TRUE(form.is_active());
    EXPECT_TRUE(a.has_focus());
    EXPECT_NE(pixel_at(form, { 10, 10 }), skinner::color_ref(red));
}

class CommandLog : public skinner::Listener {
public:
    bool on_command(std::u16string_view command) override
    {
        commands.push_back(test::narrow(command));
        return true;
    }
    std::vector<std::string> commands;
};

TEST_F(FormWindowTest, ScreenResolutionChangeIsTheFormsCommandOthersOnlyPlaceTheWindow)
{
    CommandLog log;
    form.set_listener(&log);
    // Four setting-change codes are sent; two of them must come out as the form's
    // screen-resolution command, and the others give no command.
    for (platform::WParam code : { 0x3002, 0x2F, 0xE0, 0x1 })
        platform::send_message(form.window().handle(), platform::msg::setting_change, code);
    EXPECT_THAT(log.commands, ElementsAre("#ScreenResolution#", "#ScreenResolution#"));
}

TEST(FormWindowDirectPaintTest, FlickerSwitchPaintsStraightOntoTheWindow)
{
    test::TempDir dir;
    os::ScopedRegistryFile registry(dir.file("registry"));
    // Sets the Flicker value to 1 before the form is made, so its window paints straight onto the
    // screen.
    os::registry_write_dword(u"HKEY_CURRENT_USER\\Software\\Qiro", u"Flicker", 1);
    platform::ScopedService<platform::Clock, platform::headless::FakeClock> clock { platform::clock_slot(), 10000 };
    platform::ScopedService<platform::Display, platform::headless::HeadlessDisplay> screen { platform::display_slot(),
        platform::ScreenMode {} };
    skinner::Properties properties { test::framework_skin_path, { 240, 320 } };
    Form form { nullptr, properties, u"Board" };
    ProbeControl a { form, u"A", red };
    screen->run_until_idle();
    EXPECT_TRUE(form.window().direct_paint());
    EXPECT_EQ(screen->pixel(test::FormScreen::on_screen(form, { 10, 10 })), skinner::color_ref(red));
    // A point no control covers shows this colour here, not the cyan of the back buffer seen in
    // the fixture's tests.
    EXPECT_EQ(screen->pixel(test::FormScreen::on_screen(form, { 5, 5 })), platform::rgb(255, 0, 255));
}

}
