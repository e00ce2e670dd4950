/*
 * Tests ShellMessageBox::show. It opens a full-work-area box whose caption stands in the title
 * bar; it closes by its OK button, Enter or Escape. Other windows are disabled while it runs, and
 * a quit message ends it while staying queued. show blocks until the box is gone, so each test
 * registers a screen->call callback that inspects the box and then closes it.
 */
#include "platform/ui/Input.h"
#include "platform/ui/ShellMessageBox.h"
#include "tests/platform/ui/UiTest.h"
#include "tests/support/Screenshot.h"

#include <functional>

using namespace platform;

namespace {

class ShellBox : public test::UiTest {
protected:
    // The default ScreenMode is used unless a subclass passes a scale.
    explicit ShellBox(ScreenMode mode = {})
        : UiTest(mode)
    {
    }

    // Finds the box by its window class among the top-level windows; it returns a null Window when
    // there is none.
    static Window box_window()
    {
        for (Window w : top_level_windows()) {
            if (window_class_name(w) == ShellMessageBox::window_class)
                return w;
        }
        return {};
    }

    // The OK button in the title bar's right end.
    static Point ok_button() { return { title_bar_rect().right - bar_height() / 2, title_bar_rect().top + bar_height() / 2 }; }
};

}

TEST_F(ShellBox, ShowsOverTheWorkAreaAndClosesByItsButtonOrKeys)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "OK button", [this] { screen->tap(ok_button()); } },
        { "Enter", [this] { screen->key(vk::enter); } },
        { "Escape", [this] { screen->key(vk::escape); } },
    };
    // Each way of closing opens a fresh box.
    for (const auto& [how, close] : ways) {
        SCOPED_TRACE(how);
        Window seen {};
        Rect rect;
        std::u16string title;
        screen->call([&] {
            seen = box_window();
            rect = window_rect(seen);
            title = window_text(seen);
            close();
        });
        // This returns only after the callback has closed the box, so the values it recorded
        // describe the box while it was shown.
        ShellMessageBox().show(u"The settings skin is damaged.", u"Warning");
        EXPECT_NE(seen, Window {}) << "shown";
        EXPECT_FALSE(is_window(seen)) << "and gone";
        EXPECT_EQ(rect, work_area());
        EXPECT_EQ(title, u"Warning") << "the caption stands in the title bar";
    }
}

TEST_F(ShellBox, OtherWindowsWaitAndAQuitEndsItAndStaysQueued)
{
    watched = { msg::left_button_down };
    const Window form = make_window({ 0, 26, 240, 294 }, ws::visible, rgb(0, 200, 0));
    screen->run_until_idle();
    bool enabled_meanwhile = true;
    screen->call([&] {
        enabled_meanwhile = is_window_enabled(form);
        post_quit_message(4);
    });
    ShellMessageBox().show(u"text", u"caption");
    EXPECT_FALSE(enabled_meanwhile);
    EXPECT_TRUE(is_window_enabled(form)) << "given back";
    EXPECT_EQ(box_window(), Window {});
    Message quit;
    // get_message returns false for a quit message.
    EXPECT_FALSE(get_message(quit)) << "the quit is left for the outer loop";
    EXPECT_EQ(quit.wparam, 4u);
}

// A long path breaks after its separators, a long word anywhere, and a line feed starts a line.
class ShellBoxLooks : public ShellBox, public ::testing::WithParamInterface<int> {
protected:
    // Parameter 1 gives 240x320 at 96 dpi and parameter 2 gives 480x640 at 192 dpi.
    ShellBoxLooks()
        : ShellBox(ScreenMode { { 240 * GetParam(), 320 * GetParam() }, 96 * GetParam() })
    {
    }
};

TEST_P(ShellBoxLooks, BreaksLongLinesWithinTheScreen)
{
    bool matched = false;
    screen->call([&] {
        // The reference image is named by scale, "shell_message_box_1x" or "_2x"; the chained
        // Enter closes the box so show returns.
        matched = test::matches_screenshot(screen->shown(), "shell_message_box_" + std::to_string(GetParam()) + "x");
    }).key(vk::enter);
    ShellMessageBox().show(u"The dialogs' skin is damaged or missing: "
                           u"/home/someone/programs/orvanta/skins/settings/settings.skin\n"
                           u"Reinstall the program. Averyveryverylongwordwithoutanyplacetobreakitatall.",
        u"Warning");
    EXPECT_TRUE(matched);
}

INSTANTIATE_TEST_SUITE_P(Scales, ShellBoxLooks, ::testing::Values(1, 2));
