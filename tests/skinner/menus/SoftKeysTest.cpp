/*
 * Tests how buttons on a skinned form become soft-key entries on the menu bar, for the Smartphone
 * and the Pocket PC soft-key editions, and how the Back key behaves. Dialog builds one form from
 * the "SoftKeys" skin record with one control of each kind, and its listener logs each click. The
 * SoftKeys fixture gets the bar from whichever menu manager the form holds and reads the bar's key
 * texts. Its bring_forward and press helpers end with run(), so queued messages are handled before
 * a test checks anything. BackKey adds a main form with a probe control, and edition macros skip
 * tests meant for the other edition.
 */
#include "os/Registry.h"
#include "platform/core/Resources.h"
#include "platform/ui/EditBox.h"
#include "platform/ui/Input.h"
#include "platform/ui/MenuBar.h"
#include "skinner/widgets/buttons/ControlButton.h"
#include "skinner/widgets/buttons/ControlButtonImpl.h"
#include "skinner/widgets/buttons/ControlCheckBox.h"
#include "skinner/widgets/pictures/ControlPicture.h"
#include "skinner/core/FormImpl.h"
#include "skinner/menus/ControlMenuMain.h"
#include "skinner/menus/MenuBarResources.h"
#include "skinner/menus/MenuManagerImplPocket.h"
#include "skinner/menus/MenuManagerImplSmartphone.h"
#include "tests/skinner/EditionOnly.h"
#include "tests/skinner/MenuFormScreen.h"
#include "tests/skinner/TraceCapture.h"
#include "tests/skinner/widgets/buttons/ButtonScreen.h"
#include "tests/support/Screenshot.h"
#include "tests/support/TempDir.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

using namespace skinner;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The skin's dialog: every kind of button, a check box and a main menu.
struct Dialog {
    // With no owner the dialog is a top-level form; BackKey passes its main form to get an owned
    // dialog, and every click lands in the given listener.
    Dialog(Properties& skin, Listener& listener, Form* owner = nullptr)
        : form(owner, skin, u"SoftKeys", &listener)
    {
    }

    // Declared before the controls, which take it by reference, because members are built in
    // declaration order.
    Form form;
    ControlMenuMain main { form, u"MainMenu" };
    ControlButton ok { form, u"btnOk" };
    ControlButton yes { form, u"btnYes" };
    ControlButton cancel { form, u"btnCancel" };
    ControlButton play { form, u"btnPlay" };
    ControlCheckBox loop { form, u"chkLoop" };
    ControlButton flat { form, u"btnFlat" };
    ControlButton close { form, u"btnClose" };
    ControlButton wide { form, u"btnWide" };
    ControlButton caption { form, u"Caption" };
    ControlButton edge { form, u"btnEdge" };
    ControlPicture picture { form, u"picLogo" };
};

class SoftKeys : public test::MenuFormScreen {
protected:
    // Runs once for the whole suite, so the menu bar resources exist before any form in it builds
    // a bar.
    static void SetUpTestSuite() { add_menu_bar_resources(platform::program_resources()); }

    // The texts the bar's keys show, left to right.
    static std::vector<std::u16string> keys(platform::Window bar)
    {
        // Reads the keys by index up to the bar's button count, giving an empty vector for a bar
        // with no buttons.
        std::vector<std::u16string> out;
        for (int i = 0; i < platform::toolbar_button_count(bar); ++i)
            out.push_back(platform::toolbar_button(bar, i)->text);
        return out;
    }

    static platform::Window bar_of(const Form& form)
    {
        // Each edition keeps its bar in its own manager type, so both casts are tried; any other
        // manager gives no_window, which tests assert against before using the bar.
        MenuManagerImpl* manager = form.window().menu_manager();
        if (auto* phone = dynamic_cast<MenuManagerImplSmartphone*>(manager))
            return phone->bar();
        if (auto* pocket = dynamic_cast<MenuManagerImplPocket*>(manager))
            return pocket->bar();
        return platform::no_window;
    }

    void bring_forward(Form& form)
    {
        // Pumping after the change lets activation, layout and bar creation finish before the
        // caller checks the form.
        platform::set_foreground_window(form.window().handle());
        run();
    }

    void press(std::uint32_t key)
    {
        screen->key(key);
        run();
    }

    // Built before the registry file it holds and destroyed after it, since members are destroyed
    // in reverse order.
    test::TempDir dir;
    os::ScopedRegistryFile registry { dir.file("registry") };
    // Records the ids of clicked controls in click order, which the tests compare with
    // ElementsAre.
    test::ClickLog clicks;
};

// Checks each control's painted and focusable state, and whether the form's menu lists it and
// under which label.
TEST_F(SoftKeys, SmartphoneButtonsBecomeSoftKeyEntriesByTheirAction)
{
    ORVANTA_SMARTPHONE_ONLY();
    Dialog d(menus_skin, clicks);
    struct Case {
        ControlButtonBase* button;
        bool painted;
        bool focusable;
        // nullopt means the control has no entry at all; an empty string means it is listed with
        // empty text.
        std::optional<std::u16string> label; // listed on the soft keys under it
    };
    const Case cases[] = {
        { &d.ok, false, false, u"#smartphone_ok#" },
        { &d.yes, false, false, u"#smartphone_ok#" },
        { &d.cancel, false, false, u"#smartphone_menu#" },
        { &d.play, false, false, u"" },
        { &d.loop, false, false, u"" },
        { &d.flat, true, true, std::nullopt },
        { &d.close, false, false, u"" },
        { &d.wide, false, false, std::nullopt },
        { &d.caption, false, false, std::nullopt },
        { &d.edge, false, false, std::nullopt },
        // A picture takes no focus, so it is no entry either.
        { &d.picture, true, false, std::nullopt },
    };
    const auto& listed = d.form.menu_items().items();
    for (const Case& c : cases) {
        SCOPED_TRACE(test::narrow(c.button->id()));
        EXPECT_EQ(c.button->impl()->visible(), c.painted);
        EXPECT_EQ(c.button->wants_focus(), c.focusable);
        // Only an impl that is a MenuManager::Item can be listed; for any other the cast gives
        // null and is_listed is false.
        auto* item = dynamic_cast<MenuManager::Item*>(c.button->impl());
        const bool is_listed = item && std::ranges::find(listed, item) != listed.end();
        // ASSERT ends the test here, so item is never dereferenced when the listing and the case
        // disagree.
        ASSERT_EQ(is_listed, c.label.has_value());
        if (c.label) {
            EXPECT_EQ(item->get_text(), *c.label);
        }
    }
    EXPECT_EQ(platform::window_text(d.form.window().handle()), u"Title");

    // A hidden button leaves the menus, a shown one comes back.
    d.play.set_visible(false);
    // Counting 0 after hiding and 1 after showing checks that the entry is removed and then added
    // back exactly once, not twice.
    EXPECT_EQ(std::ranges::count(listed, dynamic_cast<MenuManager::Item*>(d.play.impl())), 0);
    d.play.set_visible(true);
    EXPECT_EQ(std::ranges::count(listed, dynamic_cast<MenuManager::Item*>(d.play.impl())), 1);
}

// A window of class "tray" records the wparam of every user message it gets, so the test can see
// what renaming the caption sends.
TEST_F(SoftKeys, TheSmartphoneCaptionAlsoTellsTheTray)
{
    ORVANTA_SMARTPHONE_ONLY();
    std::vector<platform::WParam> heard;
    platform::register_window_class({ u"tray", {}, false, 0 });
    platform::WindowParams params;
    params.class_name = u"tray";
    params.title = u"tray";
    const platform::Window tray = platform::create_window(params);
    platform::set_window_procedure(tray, [&](platform::Window w, platform::MessageId id, platform::WParam wp, platform::LParam lp) {
        if (id == platform::msg::user)
            heard.push_back(wp);
        return platform::default_window_procedure(w, id, wp, lp);
    });
    {
        test::TraceCapture trace(dir);
        Dialog d(menus_skin, clicks);
        d.caption.set_text(u"Renamed");
        run();
        EXPECT_EQ(platform::window_text(d.form.window().handle()), u"Renamed");
        EXPECT_EQ(heard, std::vector<platform::WParam> { 4 });
        EXPECT_THAT(trace.text(), HasSubstr(" to {Renamed\n"));
    }
    platform::destroy_window(tray);
}

// Runs on every edition: the reference size differs between them, and bringing the form forward
// must keep that size.
TEST_F(SoftKeys, TheSmartphoneLaysOutFormsForTheirSizeWithoutButtons)
{
    Dialog d(menus_skin, clicks);
    EXPECT_EQ(d.form.reference_size(), test::is_smartphone ? (Size { 200, 95 }) : (Size { 200, 120 }));
    bring_forward(d.form);
    EXPECT_EQ(d.form.get_size(), test::is_smartphone ? (Size { 200, 95 }) : (Size { 200, 120 }));
}

TEST_F(SoftKeys, SmartphoneKeysShowTheMenusAndActOnThem)
{
    ORVANTA_SMARTPHONE_ONLY();
    Dialog d(menus_skin, clicks);
    bring_forward(d.form);
    const platform::Window bar = bar_of(d.form);
    ASSERT_NE(bar, platform::no_window);
    // OK and Yes share the left key, which therefore shows the generic "Action" text rather than
    // either button's own.
    EXPECT_THAT(keys(bar), ElementsAre(u"Action", u"Menu"));
    // The right key's menu opens above the bar at its right end.
    screen->key(platform::vk::soft_2)
        .call([&] { EXPECT_TRUE(test::matches_screenshot(screen->shown(), "soft-keys-smartphone")); }, 50)
        .key(platform::vk::escape, 50);
    run();
    EXPECT_TRUE(clicks.clicks.empty());

    // One entry on a key: the key is that button.
    d.yes.set_visible(false);
    run();
    EXPECT_THAT(keys(bar), ElementsAre(u"Done", u"Menu"));
    press(platform::vk::soft_1);
    EXPECT_THAT(clicks.clicks, ElementsAre(u"btnOk"));
    // Disabled, it does nothing.
    d.ok.set_enabled(false);
    press(platform::vk::soft_1);
    // The click count stays at 1 because the disabled button ignores the key.
    EXPECT_EQ(clicks.clicks.size(), 1u);

    // The right key's menu: the plain button, the check box, the close
    // button, then the cancel button merged in. The menu opens on its first
    // row; choosing the check box ticks it.
    screen->key(platform::vk::soft_2).key(platform::vk::down, 50);
    screen->key(platform::vk::enter, 50);
    run();
    EXPECT_THAT(clicks.clicks, ElementsAre(u"btnOk", u"chkLoop"));
    EXPECT_TRUE(d.loop.is_checked());
    // Up from the first row wraps to the last row, the merged cancel button, which is the third
    // click.
    screen->key(platform::vk::soft_2).key(platform::vk::up, 50).key(platform::vk::enter, 50);
    run();
    EXPECT_THAT(clicks.clicks, ElementsAre(u"btnOk", u"chkLoop", u"btnCancel"));
}

TEST_F(SoftKeys, PocketPcSoftKeysTakeTheOkCancelAndYesButtons)
{
    // The soft keys take OK and Yes, so OK is no longer painted on the form, while Play and Cancel
    // still are.
    ORVANTA_POCKET_PC_SOFT_KEYS_ONLY();
    Dialog d(menus_skin, clicks);
    bring_forward(d.form);
    const platform::Window bar = bar_of(d.form);
    ASSERT_NE(bar, platform::no_window);
    // OK and Yes share the left key; Cancel alone is the right one. The
    // other buttons stay on the form.
    EXPECT_THAT(keys(bar), ElementsAre(u"Action", u"Back"));
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "soft-keys-pocketpc"));
    EXPECT_TRUE(d.play.impl()->visible());
    EXPECT_FALSE(d.ok.impl()->visible());
    EXPECT_TRUE(d.cancel.impl()->visible());

    press(platform::vk::soft_2);
    EXPECT_THAT(clicks.clicks, ElementsAre(u"btnCancel"));
    // The menu opens on its first row.
    screen->key(platform::vk::soft_1).key(platform::vk::down, 50);
    screen->key(platform::vk::enter, 50);
    run();
    EXPECT_THAT(clicks.clicks, ElementsAre(u"btnCancel", u"btnYes"));
}

// The main form's Back key.
class BackKey : public SoftKeys {
protected:
    void SetUp() override
    {
        // Skipping in SetUp also skips the test body, so BackKey tests run only on the Smartphone
        // edition.
        if (!test::is_smartphone)
            GTEST_SKIP() << "the Smartphone edition's behaviour";
        bring_forward(form);
        // Focus on the probe control lets it record the key events that reach the form.
        form.set_focus(&pad);
        ASSERT_NE(bar_of(form), platform::no_window);
    }

    void back()
    {
        screen->key(platform::vk::escape);
        run();
    }

    // The form is in front when the platform's active window is its own handle.
    bool in_front() const { return platform::active_window() == form.window().handle(); }

    // Declared before the form, which keeps a pointer to it, and the form before the controls
    // built on it.
    test::CommandLog log;
    Form form { nullptr, menus_skin, u"Bar", &log };
    ControlMenuMain main { form, u"MainMenu" };
    test::ProbeControl pad { form, u"Pad" };
};

// Escape going down keeps the form active, and only its release sends the form back; the trace
// must show want_to_go_back and the send-back call.
TEST_F(BackKey, UnusedOnTheMainFormItLeavesForThePreviousScreenOnRelease)
{
    test::TraceCapture trace(dir);
    screen->key_down(platform::vk::escape);
    run();
    EXPECT_TRUE(in_front());
    screen->key_up(platform::vk::escape);
    run();
    EXPECT_FALSE(in_front());
    // The form heard Escape and Backspace, pressed and released.
    EXPECT_THAT(pad.events, ElementsAre("key 8", "key 11", "keyup 8", "keyup 11"));
    const std::string traced = trace.text();
    EXPECT_THAT(traced, HasSubstr("want_to_go_back = true\n"));
    EXPECT_THAT(traced, HasSubstr("SHSendBackToFocusWindow\n"));
}

TEST_F(BackKey, UsedByTheFormItStays)
{
    // With the probe control taking the keys, the form uses Back itself, so it stays in front
    // while getting the same events.
    pad.takes_keys = true;
    back();
    EXPECT_TRUE(in_front());
    EXPECT_THAT(pad.events, ElementsAre("key 8", "key 11", "keyup 8", "keyup 11"));
}

// The bar takes Back for the dialog, which holds its cancel button down
// while the key is and never leaves.
TEST_F(BackKey, OnADialogItPressesTheCancelButtonAndNeverLeaves)
{
    // Passing the main form as owner makes the dialog an owned one, whose Back goes to its cancel
    // button.
    Dialog d(menus_skin, clicks, &form);
    bring_forward(d.form);
    ASSERT_NE(bar_of(d.form), platform::no_window);
    screen->key_down(platform::vk::escape);
    run();
    // Cancel shows pressed while the key is held and clicks only on release, and the dialog stays
    // active afterwards.
    EXPECT_TRUE(d.cancel.is_pressed());
    EXPECT_THAT(clicks.clicks, ElementsAre());
    screen->key_up(platform::vk::escape);
    run();
    EXPECT_THAT(clicks.clicks, ElementsAre(u"btnCancel"));
    EXPECT_EQ(platform::active_window(), d.form.window().handle());
}

TEST_F(BackKey, InAnEditBoxItDeletesACharacterAndNothingElse)
{
    // An edit child at x 130, 100 wide and 20 high, is placed in the main form and given the
    // focus.
    platform::WindowParams params;
    params.class_name = u"edit";
    params.style = platform::ws::child | platform::ws::visible;
    params.parent = form.window().handle();
    params.x = 130;
    params.width = 100;
    params.height = 20;
    const platform::Window edit = platform::create_window(params);
    platform::set_edit_text(edit, u"abc");
    platform::set_focus(edit);
    back();
    back();
    // Each Back deletes one character, so two of them turn "abc" into "a"; the form stays in front
    // and the probe never sees "key 8".
    EXPECT_EQ(platform::window_text(edit), u"a");
    EXPECT_TRUE(in_front());
    EXPECT_THAT(pad.events, Not(::testing::Contains("key 8")));
    platform::destroy_window(edit);
}

}
