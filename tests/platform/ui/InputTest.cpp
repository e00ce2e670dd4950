/*
 * Input delivery is tested on the headless screen and its fake clock. Pen messages arrive in
 * client coordinates, and a press activates its window. The tests also cover the timing and
 * distance of a double tap, the second pen button and tap-and-hold recognition, key translation to
 * characters, input-method text, and the stopping of loops that wait for input. Beside the base
 * log of watched messages, the fixture's procedure records gestures (while recognize is set), key
 * and character messages, and finished composition strings.
 */
#include "platform/ui/Input.h"

#include "tests/platform/ui/UiTest.h"

using namespace platform;
using test::green;

namespace {

class Input : public test::UiTest {
protected:
    // By default only the left button and mouse moves are logged; some tests replace watched.
    Input() { watched = { msg::left_button_down, msg::left_button_up, msg::left_button_double_click, msg::mouse_move }; }

    // Recognition runs from the press, as the form window does it.
    LResult procedure(Window w, MessageId id, WParam wp, LParam lp) override
    {
        // Recognition runs inside the press's handler and takes the pen's following messages while
        // it runs, which is why a held press delivers only the down.
        if (id == msg::left_button_down && recognize)
            gestures.push_back(recognize_tap_and_hold(w, point_of(lp)));
        // Each entry is "id:wparam"; the expectations show 256 for a key down and 258 for a
        // character.
        if (id == msg::key_down || id == msg::character)
            keys.push_back(std::to_string(id) + ":" + std::to_string(wp));
        // Only compositions carrying a finished result string are kept; other composition messages
        // are skipped.
        if (id == msg::ime_composition && (lp & gcs_result_string))
            texts.push_back(input_method_result(w));
        return UiTest::procedure(w, id, wp, lp);
    }

    std::vector<MessageId> ids() const
    {
        std::vector<MessageId> out;
        for (auto& l : log)
            out.push_back(l.id);
        return out;
    }

    bool recognize = false;
    std::vector<std::uint32_t> gestures;
    std::vector<std::string> keys;
    std::vector<std::u16string> texts;
};

TEST_F(Input, PenMessagesCarryClientCoordinates)
{
    Window w = make_window({ 20, 40, 120, 140 }, ws::visible, green);
    // The window's corner is at (20,40), so the screen point (25,50) arrives as client (5,10).
    // wparam is 1 while the pen is down and 0 on the up.
    screen->pen_down({ 25, 50 }).pen_move({ 30, 60 }).pen_up({ 35, 70 });
    screen->run_until_idle();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(point_of(log[0].lparam), (Point { 5, 10 }));
    EXPECT_EQ(log[0].wparam, 1u);
    EXPECT_EQ(point_of(log[1].lparam), (Point { 10, 20 }));
    EXPECT_EQ(point_of(log[2].lparam), (Point { 15, 30 }));
    EXPECT_EQ(log[2].wparam, 0u);

    // With the capture, the pen outside the window still reaches it, in its coordinates.
    log.clear();
    // With the capture set, a tap at (5,30) outside the window still reaches it, as (5-20, 30-40)
    // = (-15,-10).
    set_capture(w);
    screen->tap({ 5, 30 });
    screen->run_until_idle();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].window, w);
    EXPECT_EQ(point_of(log[0].lparam), (Point { -15, -10 }));
}

TEST_F(Input, APressActivatesItsTopLevelWindowAsAClick)
{
    watched = { msg::activate, msg::left_button_down };
    Window back = make_window({ 0, 30, 100, 130 }, ws::visible, green);
    Window front = make_window({ 120, 30, 220, 130 }, ws::visible, green);
    log.clear();
    // Tapping the back window first deactivates front, then activates back as a click, and only
    // then delivers the press.
    screen->tap({ 10, 40 });
    screen->run_until_idle();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].window, front);
    EXPECT_EQ(log[0].wparam, wa::inactive);
    EXPECT_EQ(log[1].window, back);
    EXPECT_EQ(log[1].wparam, wa::click_active);
    EXPECT_EQ(log[2].id, msg::left_button_down);
}

TEST_F(Input, SecondTapWithin500MsAnd4PixelsIsADoubleTap)
{
    struct Case {
        std::uint32_t after_ms;
        Point second;
        bool is_double;
        const char16_t* class_name;
    };
    // The limits are below 500 ms and within 4 pixels on each axis: 499 ms with (4,4) pairs up,
    // while 500 ms, 5 pixels in x or 5 pixels in y do not.
    const Case cases[] = {
        { 100, { 50, 80 }, true, u"UiTestWindow" },
        { 499, { 54, 84 }, true, u"UiTestWindow" },
        { 500, { 50, 80 }, false, u"UiTestWindow" },
        { 100, { 55, 80 }, false, u"UiTestWindow" },
        { 100, { 50, 75 }, false, u"UiTestWindow" },
        { 100, { 50, 80 }, false, u"UiPlainWindow" }, // the class takes no double clicks
    };
    for (auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.after_ms << " " << c.second.x << "," << c.second.y);
        Window w = make_window({ 0, 30, 200, 230 }, ws::visible, green, {}, c.class_name);
        log.clear();
        // The first tap waits 1000 ms so that it cannot pair with an earlier tap; the third
        // follows the second by 50 ms.
        screen->tap({ 50, 80 }, 1000).tap(c.second, c.after_ms).tap(c.second, 50);
        screen->run_until_idle();
        bool plain = std::u16string_view(c.class_name) == u"UiPlainWindow";
        auto second = c.is_double ? msg::left_button_double_click : msg::left_button_down;
        // A third quick tap starts a new pair.
        auto third = c.is_double || plain ? msg::left_button_down : msg::left_button_double_click;
        EXPECT_EQ(ids(), (std::vector<MessageId> { msg::left_button_down, msg::left_button_up, second,
                              msg::left_button_up, third, msg::left_button_up }));
        destroy_window(w);
    }
}

// The second button opens a menu however soon after a tap it comes: it is
// neither half of a double tap, and a tap after it starts a pair of its own.
TEST_F(Input, ADoubleTapIsTwoPressesOfThePen)
{
    make_window({ 0, 30, 200, 230 }, ws::visible, green);
    const Point at { 50, 80 };
    using Script = std::function<void(headless::HeadlessDisplay&)>;
    // A tap comes 300 ms after the previous step. The second button is a hold_down after 300 ms,
    // released 20 ms later.
    const Script tap = [at](auto& s) { s.tap(at, 300); };
    const Script right = [at](auto& s) { s.hold_down(at, 300).hold_up(at, 20); };
    struct Case {
        const char* name;
        std::vector<Script> presses;
        // Only the first message of each press is compared; ups and moves are filtered out below.
        std::vector<MessageId> presses_seen; // each press's first message
    };
    const Case cases[] = {
        { "tap, then the second button", { tap, right }, { msg::left_button_down, msg::left_button_down } },
        { "the second button, then a tap", { right, tap }, { msg::left_button_down, msg::left_button_down } },
        { "the second button twice", { right, right }, { msg::left_button_down, msg::left_button_down } },
        { "tap, second button, tap", { tap, right, tap },
            { msg::left_button_down, msg::left_button_down, msg::left_button_down } },
        { "tap, second button, two taps", { tap, right, tap, tap },
            { msg::left_button_down, msg::left_button_down, msg::left_button_down,
                msg::left_button_double_click } },
    };
    // Every case runs twice, with and without recognition, and must give the same presses both
    // ways.
    for (bool recognizing : { false, true }) {
        recognize = recognizing;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (recognizing ? ", recognized" : ""));
            screen->pause(1000); // no double tap with the case before
            screen->run_until_idle();
            log.clear();
            for (const Script& press : c.presses)
                press(*screen);
            screen->run_until_idle();
            std::vector<MessageId> seen;
            for (auto& l : log)
                if (l.id != msg::left_button_up && l.id != msg::mouse_move)
                    seen.push_back(l.id);
            EXPECT_EQ(seen, c.presses_seen);
            // Each script must end without the screen having had to stop a loop that waited for
            // input.
            EXPECT_FALSE(screen->stalled());
        }
    }
}

TEST_F(Input, TapAndHoldOnTheFakeClock)
{
    recognize = true;
    make_window({ 0, 30, 200, 230 }, ws::visible, green);
    struct Case {
        const char* name;
        std::function<void(headless::HeadlessDisplay&)> script;
        std::uint32_t gesture;
        std::vector<MessageId> delivered;
    };
    // A drift of (3,4) still counts as still, and a release 800 ms after the press gives the
    // context menu. Release after 300 ms, or a move of 6 pixels, gives gesture 0 with every
    // message delivered.
    const Case cases[] = {
        { "held still", [](auto& s) { s.pen_down({ 50, 80 }).pen_move({ 53, 84 }, 200).pen_up({ 53, 84 }, 600); },
            gesture_context_menu, { msg::left_button_down } },
        { "released early", [](auto& s) { s.pen_down({ 50, 80 }).pen_up({ 50, 80 }, 300); }, 0,
            { msg::left_button_down, msg::left_button_up } },
        { "moved away", [](auto& s) { s.pen_down({ 50, 80 }).pen_move({ 56, 80 }, 100).pen_up({ 56, 80 }, 700); }, 0,
            { msg::left_button_down, msg::mouse_move, msg::left_button_up } },
        { "second button", [](auto& s) { s.hold_down({ 50, 80 }).hold_up({ 50, 80 }, 20); }, gesture_context_menu,
            { msg::left_button_down } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        gestures.clear();
        screen->pause(1000); // no double tap with the case before
        screen->run_until_idle();
        std::uint32_t start = clock->tick_count();
        c.script(*screen);
        screen->run_until_idle();
        ASSERT_EQ(gestures.size(), 1u);
        EXPECT_EQ(gestures[0], c.gesture);
        EXPECT_EQ(ids(), c.delivered);
        // A still hold must have let the fake clock run for at least hold_ms before recognition
        // answered.
        if (c.gesture == gesture_context_menu && std::string(c.name) == "held still") {
            EXPECT_GE(clock->tick_count() - start, hold_ms);
        }
        EXPECT_FALSE(screen->stalled());
    }
    // Without recognition the second button is a plain tap.
    recognize = false;
    log.clear();
    // Without recognition, the second button's press and release are delivered like a tap, and a
    // tap 1000 ms later is delivered as a separate press.
    screen->hold_down({ 50, 80 }).hold_up({ 50, 80 }, 20).tap({ 50, 80 }, 1000);
    screen->run_until_idle();
    EXPECT_EQ(ids(),
        (std::vector<MessageId> {
            msg::left_button_down, msg::left_button_up, msg::left_button_down, msg::left_button_up }));
    // Its messages say which button made them.
    std::vector<WParam> second;
    for (auto& l : log)
        second.push_back(l.wparam & pen_second_button);
    // The second button's down and up both carry pen_second_button; the pen tap's messages carry
    // none.
    EXPECT_EQ(second, (std::vector<WParam> { pen_second_button, pen_second_button, 0, 0 }));
}

TEST_F(Input, ASecondButtonPressIsAHoldHoweverShort)
{
    // A quick click (a fast mouse, a tool) brings its release in the same
    // batch as its press, before recognition asks.
    recognize = true;
    make_window({ 0, 30, 200, 230 }, ws::visible, green);

    struct Case {
        const char* name;
        std::function<void()> batch;
        std::vector<std::uint32_t> gestures;
        std::vector<MessageId> delivered;
    };

    const Point at { 50, 80 }, other { 120, 150 };
    // Each batch is queued in one call, with no pause between steps, so a release already waits
    // when recognition starts. The second button still gives the context menu and swallows its own
    // release and any move in between.
    const Case cases[] = {
        { "press and release",
            [&] {
                hold_down(at);
                hold_up(at);
            },
            { gesture_context_menu }, { msg::left_button_down } },
        { "moved on the way",
            [&] {
                hold_down(at);
                pen_move({ 60, 90 });
                hold_up({ 60, 90 });
            },
            { gesture_context_menu }, { msg::left_button_down } },
        { "then a tap",
            [&] {
                hold_down(at);
                hold_up(at);
                pen_down(other);
                pen_up(other);
            },
            { gesture_context_menu, 0 },
            { msg::left_button_down, msg::left_button_down, msg::left_button_up } },
        { "after a tap",
            [&] {
                pen_down(other);
                pen_up(other);
                hold_down(at);
                hold_up(at);
            },
            { 0, gesture_context_menu },
            { msg::left_button_down, msg::left_button_up, msg::left_button_down } },
        { "twice",
            [&] {
                hold_down(at);
                hold_up(at);
                hold_down(other);
                hold_up(other);
            },
            { gesture_context_menu, gesture_context_menu },
            { msg::left_button_down, msg::left_button_down } },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        gestures.clear();
        // The pause keeps each batch from pairing with the previous one as a double tap.
        screen->pause(1000).call(c.batch);
        screen->run_until_idle();
        EXPECT_EQ(gestures, c.gestures);
        EXPECT_EQ(ids(), c.delivered);
        EXPECT_FALSE(screen->stalled());
    }
    // The next press is an ordinary one again.
    log.clear();
    gestures.clear();
    // An ordinary pen press 100 ms long, recognized, gives gesture 0 and both messages.
    screen->pause(1000).pen_down(at).pen_up(at, 100);
    screen->run_until_idle();
    EXPECT_EQ(gestures, (std::vector<std::uint32_t> { 0 }));
    EXPECT_EQ(ids(), (std::vector<MessageId> { msg::left_button_down, msg::left_button_up }));
}

TEST_F(Input, KeysTranslateToCharacters)
{
    make_window({ 0, 30, 200, 230 }, ws::visible, green);
    struct Case {
        std::vector<std::uint32_t> held;
        std::uint32_t key;
        int character; // 0: none
    };
    // A held Shift changes the character ('1' becomes '!'), and Control with C gives 3. Arrow keys
    // and application buttons give no character.
    const Case cases[] = {
        { {}, 'A', 'a' },
        { { vk::shift }, 'A', 'A' },
        { {}, '1', '1' },
        { { vk::shift }, '1', '!' },
        { { vk::control }, 'C', 3 },
        { {}, vk::enter, 13 },
        { {}, vk::space, ' ' },
        { { vk::shift }, vk::oem_2, '?' },
        { {}, vk::left, 0 },
        { {}, vk::application_1, 0 },
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.key);
        keys.clear();
        for (auto k : c.held)
            screen->key_down(k);
        screen->key(c.key);
        for (auto k : c.held)
            screen->key_up(k);
        screen->run_until_idle();
        std::vector<std::string> expected;
        // Key ups are not recorded, so the expected list is the downs of held keys, then the key's
        // down, then its character if it has one.
        for (auto k : c.held)
            expected.push_back("256:" + std::to_string(k));
        expected.push_back("256:" + std::to_string(c.key));
        if (c.character)
            expected.push_back("258:" + std::to_string(c.character));
        EXPECT_EQ(keys, expected);
    }
    // Each held key was released, so Shift is left up for the next test.
    EXPECT_FALSE(is_key_down(vk::shift));
}

TEST_F(Input, TextArrivesAsInputMethodResults)
{
    make_window({ 0, 30, 200, 230 }, ws::visible, green);
    // Each text call arrives as one composition result, whatever its characters.
    screen->text(u"\u00e9t\u00e9").text(u"\u65e5\u672c");
    screen->run_until_idle();
    EXPECT_EQ(texts, (std::vector<std::u16string> { u"\u00e9t\u00e9", u"\u65e5\u672c" }));
}

TEST_F(Input, ALoopWaitingForInputThatNeverComesIsStopped)
{
    make_window({ 0, 30, 200, 230 }, ws::visible, green);
    // get_message finds nothing more to return, so the loop would wait forever; the screen stops
    // it and marks itself stalled.
    screen->call([] {
        Message m;
        while (get_message(m))
            dispatch_message(m);
    });
    screen->run_until_idle();
    EXPECT_TRUE(screen->stalled());
}

TEST_F(Input, ALoopWaitingOnItsTimersAloneOnceTheScriptRanOutIsStopped)
{
    watched = { msg::timer };
    Window w = make_window({ 0, 30, 200, 230 }, ws::visible, green);
    ASSERT_TRUE(set_timer(w, 1, 500));
    // With no grace left after the script, a loop that still waits only on its timer is stopped.
    screen->set_stall_limit(std::chrono::milliseconds(0));
    screen->pause(1200).call([] {
        Message m;
        while (get_message(m))
            dispatch_message(m);
    });
    screen->run_until_idle();
    EXPECT_TRUE(screen->stalled());
    // The 500 ms timer fits twice into the 1200 ms pause, at 500 and 1000 ms.
    EXPECT_GE(log.size(), 2u) << "the timer ran while the script lasted";
}

}
