/*
 * Tests how the special buttons of a skinned form tie into its platform window. Border, system
 * menu, OK and caption parts are neither painted nor hit, while cancel and close act as ordinary
 * buttons. OK is also reached through the title bar's OK command, the caption button sets the
 * window text, and close asks the window to close. Escape presses a dialog's cancel or close
 * button. Results are read from the back buffer colour, hit tests, focus, window state and the
 * fixture's click log.
 */
#include "tests/skinner/widgets/buttons/ButtonScreen.h"

#include "platform/core/MessageQueue.h"
#include "platform/ui/Input.h"
#include "platform/ui/Screen.h"
#include "platform/ui/WindowManager.h"
#include "skinner/widgets/buttons/ControlButton.h"
#include "tests/support/BuildPath.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"
#include "tests/skinner/EditionOnly.h"

#include <gmock/gmock.h>
#include <memory>

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using skinner::ControlButton;

namespace {

// The back buffer's colour, where no control paints.
constexpr platform::ColorRef nothing_painted = platform::rgb(0, 255, 255);

// Handle of the form's platform window, which receives the title bar's commands and holds the
// caption text.
class ButtonPlatformPartTest : public test::ButtonScreen {
protected:
    platform::Window window() const { return form.window().handle(); }
};

TEST_F(ButtonPlatformPartTest, PartsDecideWhatIsPaintedHitAndFocused)
{
    ORVANTA_POCKET_PC_ONLY();
    struct Case {
        const char16_t* id;
        bool shown; // painted and hit
        bool focusable;
    };
    const Case cases[] = {
        { u"btnBorder", false, false },
        { u"btnSysmenu", false, false },
        { u"btnCancel", true, true },
        { u"btnOk", false, false },
        { u"btnCaption", false, false },
        { u"btnClose", true, true }, // last: its tap closes the form
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::narrow(c.id));
        ControlButton button { form, c.id };
        ASSERT_NE(button.impl(), nullptr);
        // A part with no look of its own leaves the back buffer fill at its corner.
        EXPECT_EQ(corner_colour(button), c.shown ? test::look_red : nothing_painted);
        EXPECT_EQ(button.hit_test(centre(button)), c.shown);
        EXPECT_EQ(button.wants_focus(), c.focusable);
        // Focus is cleared and then moved forward once; only a focusable button can end up
        // focused.
        form.set_focus(nullptr);
        form.focus_next(true);
        EXPECT_EQ(form.focused() == &button, c.focusable);
        screen->tap(on_screen(form, centre(button)));
        run();
        EXPECT_EQ(log.clicks.size(), c.shown ? 1u : 0u);
        log.clicks.clear();
    }
}

TEST_F(ButtonPlatformPartTest, TitleBarOkClicksTheButtonWhileItLives)
{
    ORVANTA_POCKET_PC_ONLY();
    // The title bar's OK shows only while a btnOk button exists.
    EXPECT_FALSE(ok_shown());
    auto ok = std::make_unique<ControlButton>(form, u"btnOk");
    EXPECT_TRUE(ok_shown());
    screen->tap(ok_middle());
    run();
    EXPECT_THAT(log.clicks, ElementsAre(u"btnOk"));
    // A disabled button ignores the title bar's OK.
    ok->set_enabled(false);
    screen->tap(ok_middle());
    run();
    EXPECT_THAT(log.clicks, ElementsAre(u"btnOk"));
    ok.reset();
    EXPECT_FALSE(ok_shown());
    // Once the button is gone, an OK command sent to the window clicks nothing.
    platform::send_message(window(), platform::msg::command, platform::id_ok, 0);
    EXPECT_THAT(log.clicks, ElementsAre(u"btnOk"));
}

TEST_F(ButtonPlatformPartTest, CaptionButtonIsTheWindowsTitle)
{
    ControlButton caption { form, u"btnCaption" };
    EXPECT_EQ(platform::window_text(window()), u"caption_text");
    caption.set_text(u"Another");
    EXPECT_EQ(platform::window_text(window()), u"Another");
    // The same text again is not passed on.
    platform::set_window_text(window(), u"Elsewhere");
    caption.set_text(u"Another");
    EXPECT_EQ(platform::window_text(window()), u"Elsewhere");
}

TEST_F(ButtonPlatformPartTest, CloseButtonAsksTheWindowToCloseBeforeTheFormHearsTheClick)
{
    ORVANTA_POCKET_PC_ONLY();
    ControlButton close { form, u"btnClose" };
    bool close_pending = false;
    // At the click the log checks whether a close message is already queued for the window, which
    // shows the close is asked for before the click is heard.
    log.on_each = [&](skinner::Control&) {
        platform::Message m;
        close_pending = platform::peek_message(m, window(), platform::msg::close, platform::msg::close,
            platform::Peek::keep);
    };
    screen->tap(on_screen(form, centre(close)));
    run();
    EXPECT_THAT(log.clicks, ElementsAre(u"btnClose"));
    EXPECT_TRUE(close_pending);
    EXPECT_FALSE(platform::is_window_visible(window()));
}

// Escape, the phones' Back key, holds down a dialog's cancel or close button
// while it lives, through the dialog's own loop; a form without an owner (the
// main form) keeps the key for itself.
TEST_F(ButtonPlatformPartTest, EscapePressesADialogsCancelOrCloseButton)
{
    struct Case {
        const char16_t* id;
        bool owned;
        bool alive; // the button still there when Escape comes
        std::vector<std::u16string> clicks;
        bool closes;
    };
    // btnLook0 is neither cancel nor close, so Escape presses nothing.
    const Case cases[] = {
        { u"btnCancel", true, true, { u"btnCancel" }, false },
        { u"btnClose", true, true, { u"btnClose" }, true },
        { u"btnCancel", false, true, {}, false },
        { u"btnLook0", true, true, {}, false },
        { u"btnCancel", true, false, {}, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(test::narrow(c.id) + (c.owned ? " owned" : " unowned") + (c.alive ? "" : " gone"));
        skinner::Form dialog { c.owned ? &form : nullptr, properties, u"Buttons", &log };
        auto button = std::make_unique<ControlButton>(dialog, c.id);
        if (!c.alive)
            button.reset();
        log.clicks.clear();
        bool open = true;
        // Escape is queued 10 after the start, then a call that records whether the dialog is
        // still visible and closes it if so, so do_modal ends in every case.
        screen->key(platform::vk::escape, 10).call(
            [&] {
                open = dialog.is_window_visible();
                if (open)
                    dialog.close();
            },
            10);
        dialog.do_modal();
        run(); // the check, where Escape ended the loop before it
        EXPECT_EQ(log.clicks, c.clicks);
        EXPECT_EQ(!open, c.closes);
        // No case may leave the screen driver waiting on input that never comes.
        EXPECT_FALSE(screen->stalled());
    }
}

TEST_F(ButtonPlatformPartTest, ReloadedSkinReplacesThePart)
{
    ORVANTA_POCKET_PC_ONLY();
    // The same forms, with the OK button's action taken away.
    test::TempDir dir;
    std::string source = test::read_file(std::string(ORVANTA_FIXTURES) + "/skin/framework.skin.xml");
    const std::string ok_action = "value=\"BUTTON_OK\"";
    // The first BUTTON_OK action in the source becomes NOTHING, so btnOk compiles as an ordinary
    // button.
    source.replace(source.find(ok_action), ok_action.size(), "value=\"NOTHING\"");
    const std::string folder = std::string(ORVANTA_FRAMEWORK_SKIN).substr(0, std::string(ORVANTA_FRAMEWORK_SKIN).rfind('/'));
    dir.write("looks.png", test::read_file(folder + "/looks.png"));
    dir.write("panel.png", test::read_file(folder + "/panel.png"));
    const std::string changed = dir.file("changed.skin");
    ASSERT_EQ(test::run_tool({ ORVANTA_SKIN_COMPILER, dir.write("changed.skin.xml", source), changed }).exit_code, 0);

    ControlButton ok { form, u"btnOk" };
    EXPECT_TRUE(ok_shown());
    // Reloading the skin updates live buttons: btnOk loses its action and leaves the title bar.
    ASSERT_TRUE(properties.load_skin(platform::from_utf8(changed), { 240, 320 }));
    EXPECT_EQ(ok.action(), skinner::ButtonAction::nothing);
    EXPECT_FALSE(ok_shown());
    platform::send_message(window(), platform::msg::command, platform::id_ok, 0);
    EXPECT_THAT(log.clicks, IsEmpty());
    // Now an ordinary button.
    EXPECT_EQ(corner_colour(ok), test::look_red);
    EXPECT_TRUE(ok.wants_focus());
    screen->tap(on_screen(form, centre(ok)));
    run();
    EXPECT_THAT(log.clicks, ElementsAre(u"btnOk"));
}

}
