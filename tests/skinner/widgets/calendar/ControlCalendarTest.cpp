/*
 * Tests that a skinned calendar control builds the native month-calendar or date-time-picker
 * window that its skin's "Appearance" string picks, and that it passes on the skin's colours,
 * sizes and places that window, and carries values both ways between itself and the window. The
 * fixture loads one form skin with five calendar controls, then creates and activates the form
 * before each test. Each test constructs only the ControlCalendar objects it needs against that
 * form. Input queued on the test screen is checked only after a call to run(). Tests guarded by an
 * edition macro run only on that edition.
 */
#include "skinner/widgets/calendar/ControlCalendar.h"

#include "platform/core/MessageQueue.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/Input.h"
#include "platform/ui/WindowManager.h"
#include "tests/skinner/ControlScreen.h"
#include "tests/support/Screenshot.h"
#include "tests/skinner/EditionOnly.h"

#include <gtest/gtest.h>

namespace {

using skinner::ControlCalendar;
using skinner::Form;

// Builds a DateTime from its parts, with midnight as the default time. A date or time that
// set_date or set_time rejects fails the current test without stopping it, because EXPECT_TRUE is
// non-fatal.
liba::DateTime moment(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    liba::DateTime t;
    EXPECT_TRUE(t.set_date(year, month, day));
    EXPECT_TRUE(t.set_time(hour, minute, second));
    return t;
}

// Renders a DateTime with its own to_string so that a test can compare a whole value as one
// string. The tests expect the form "YYYY MM DD hh mm ss", for example "2024 02 29 23 59 58".
std::string text(const liba::DateTime& t)
{
    std::string out;
    t.to_string(out);
    return out;
}

class CalendarTest : public test::ControlScreen {
protected:
    void SetUp() override
    {
        // calMonth is given a 10x10 size, which is smaller than the native calendar's minimum, so
        // the growth test can see it enlarged. calOdd names an appearance that has no native
        // control. calDefault has no Appearance at all and is hidden by Visible 0.
        load_skin(R"(
            <form name="Board">
              <point name="Size" x="240" y="260"/>
              <int name="StartPosition" value="4"/>
              <control name="calMonth">
                <point name="Position" x="5" y="5"/><point name="Size" x="10" y="10"/>
                <string name="Appearance" value="Calendar"/>
                <color name="Background" value="#102030"/>
                <color name="TitleBackground" value="#405060"/>
                <color name="Text" value="#708090"/>
                <color name="TitleText" value="#A0B0C0"/>
              </control>
              <control name="calDate">
                <point name="Position" x="10" y="190"/><point name="Size" x="100" y="20"/>
                <string name="Appearance" value="DatePicker"/>
                <color name="Text" value="#010203"/>
              </control>
              <control name="calTime">
                <point name="Position" x="120" y="190"/><point name="Size" x="100" y="20"/>
                <string name="Appearance" value="TimePicker"/>
              </control>
              <control name="calOdd">
                <point name="Position" x="10" y="230"/><point name="Size" x="100" y="20"/>
                <string name="Appearance" value="Clock"/>
              </control>
              <control name="calDefault">
                <point name="Position" x="120" y="230"/><point name="Size" x="100" y="20"/>
                <int name="Visible" value="0"/>
              </control>
            </form>)");
        // The form has no parent and reads the skin loaded just above. Each test builds its
        // controls on this form after it has been activated.
        form = std::make_unique<Form>(nullptr, *properties, u"Board");
        form->set_active(true);
    }

    // The form is released here, before the base fixture tears down. The controls are locals of
    // each test body, so they are already gone by this point.
    void TearDown() override { form.reset(); }

    std::unique_ptr<Form> form;
};

}

// Month calendars come from "Calendar" and from a missing Appearance, and date-time pickers from
// "DatePicker" and "TimePicker", the latter with the time-format style. Every native window is a
// child of the form's window and carries the text "DateTime".
TEST_F(CalendarTest, AppearanceChoosesTheNativeControl)
{
    ControlCalendar month(*form, u"calMonth");
    ControlCalendar date(*form, u"calDate");
    ControlCalendar time(*form, u"calTime");
    ControlCalendar odd(*form, u"calOdd");
    ControlCalendar plain(*form, u"calDefault");

    struct Case {
        const ControlCalendar& control;
        const char16_t* class_name;
        bool time_format;
    };

    // calOdd stays out of this table because it has no native window; its checks come after the
    // loop.
    for (const Case& c :
        { Case { month, u"SysMonthCal32", false }, Case { date, u"SysDateTimePick32", false },
            Case { time, u"SysDateTimePick32", true }, Case { plain, u"SysMonthCal32", false } }) {
        const platform::Window native = c.control.native_window();
        ASSERT_NE(native, platform::no_window) << platform::to_utf8(c.control.id());
        EXPECT_EQ(platform::window_class_name(native), c.class_name);
        EXPECT_EQ(platform::window_parent(native), form->window().handle());
        EXPECT_EQ(platform::window_text(native), u"DateTime");
        EXPECT_EQ((platform::window_style(native) & platform::dts::time_format) == platform::dts::time_format,
            c.time_format);
    }
    // With no Appearance in its skin the control reports "Calendar", and the skin's Visible value
    // of 0 keeps its native window hidden while calMonth's is shown.
    EXPECT_EQ(plain.appearance(), u"Calendar");
    EXPECT_FALSE(platform::is_window_visible(plain.native_window()));
    EXPECT_TRUE(platform::is_window_visible(month.native_window()));

    // An appearance without a control makes no window and keeps its own value.
    EXPECT_EQ(odd.native_window(), platform::no_window);
    // With no window to hold it, the value starts as a default DateTime and is then stored as
    // given: 29 February of a leap year, down to the second.
    EXPECT_EQ(text(odd.get_time()), text(liba::DateTime()));
    odd.set_time(moment(2024, 2, 29, 23, 59, 58));
    EXPECT_EQ(text(odd.get_time()), "2024 02 29 23 59 58");
}

// Each skin colour is read back from the month calendar with the get-colour message for its index.
// For example, Background #102030 must come back as rgb(0x10, 0x20, 0x30).
TEST_F(CalendarTest, ColoursGoToTheMonthCalendar)
{
    ControlCalendar month(*form, u"calMonth");
    ControlCalendar date(*form, u"calDate");
    const platform::Window calendar = month.native_window();
    const auto colour = [](platform::Window w, int index) {
        return platform::send_message(w, platform::mcm::get_color, platform::WParam(index), 0);
    };
    EXPECT_EQ(colour(calendar, platform::mcsc::month_background),
        platform::LResult(platform::rgb(0x10, 0x20, 0x30)));
    EXPECT_EQ(colour(calendar, platform::mcsc::title_background),
        platform::LResult(platform::rgb(0x40, 0x50, 0x60)));
    EXPECT_EQ(colour(calendar, platform::mcsc::text), platform::LResult(platform::rgb(0x70, 0x80, 0x90)));
    EXPECT_EQ(
        colour(calendar, platform::mcsc::title_text), platform::LResult(platform::rgb(0xA0, 0xB0, 0xC0)));
    // A date picker's drop-down calendar takes them.
    const auto dropped = platform::Window(
        std::uint32_t(platform::send_message(date.native_window(), platform::dtm::get_month_cal, 0, 0)));
    // The picker hands out its drop-down calendar through the get-month-cal message. calDate's
    // skin sets only Text (#010203), so only the text colour is checked there.
    ASSERT_NE(dropped, platform::no_window);
    EXPECT_EQ(colour(dropped, platform::mcsc::text), platform::LResult(platform::rgb(1, 2, 3)));
}

// The native calendar's minimum rectangle, which the control itself reports, is the reference for
// the size checks below.
TEST_F(CalendarTest, ACalendarGrowsToItsMinimumAndPickersFillTheControl)
{
    ControlCalendar month(*form, u"calMonth");
    ControlCalendar date(*form, u"calDate");
    platform::Rect minimum;
    platform::send_message(
        month.native_window(), platform::mcm::get_min_req_rect, 0, platform::rect_param(minimum));
    ASSERT_GT(minimum.width(), 10);
    // The skinned control ends up 4 pixels larger than the native minimum in each direction. The
    // native window sits at the skin position (5,5) plus 2, that is (7,7) from the form's client
    // origin, so a 2-pixel margin surrounds it.
    EXPECT_EQ(month.size().width, minimum.width() + 4);
    EXPECT_EQ(month.size().height, minimum.height() + 4);
    const platform::Point origin = platform::client_to_screen(form->window().handle(), { 0, 0 });
    const platform::Rect placed = platform::window_rect(month.native_window());
    EXPECT_EQ(placed.left - origin.x, 7);
    EXPECT_EQ(placed.top - origin.y, 7);
    EXPECT_EQ(placed.width(), minimum.width());

    // A picker is not grown: it keeps the skin's position (10,190) and size 100x20 exactly.
    const platform::Rect picker = platform::window_rect(date.native_window());
    EXPECT_EQ(picker.left - origin.x, 10);
    EXPECT_EQ(picker.top - origin.y, 190);
    EXPECT_EQ(picker.width(), 100);
    EXPECT_EQ(picker.height(), 20);
}

TEST_F(CalendarTest, ValuesRoundTripThroughTheNativeControls)
{
    ControlCalendar month(*form, u"calMonth");
    ControlCalendar date(*form, u"calDate");
    ControlCalendar time(*form, u"calTime");
    const liba::DateTime value = moment(2031, 12, 31, 7, 8, 9);
    // The date must survive in all three controls. The full time of day is checked only on the two
    // pickers, after the loop.
    for (ControlCalendar* c : { &month, &date, &time }) {
        c->set_time(value);
        const liba::DateTime back = c->get_time();
        EXPECT_EQ(back.year(), 2031);
        EXPECT_EQ(back.month(), 12);
        EXPECT_EQ(back.day(), 31);
    }
    EXPECT_EQ(text(time.get_time()), "2031 12 31 07 08 09");
    EXPECT_EQ(text(date.get_time()), "2031 12 31 07 08 09");

    // What the user changes in the native control is the control's value:
    // Up steps the picker's first part (the editions with soft keys, whose Up
    // and Down walk the fields, type it), a key in the calendar moves a day.
    date.take_focus();
    // run() lets the focus change settle before the keys are sent.
    run();
    if (test::uses_soft_keys)
        screen->key('2').key('0').key('3').key('2');
    else
        screen->key(platform::vk::up);
    run();
    // Either way of editing must leave the year at 2032 and every other part of the value
    // untouched.
    EXPECT_EQ(text(date.get_time()), "2032 12 31 07 08 09");
    time.take_focus();
    run();
    // Right moves from the picker's first field to the minutes of 07:08:09. Down there, or typing
    // "07", takes the minute from 8 to 7.
    screen->key(platform::vk::right);
    if (test::uses_soft_keys)
        screen->key('0').key('7');
    else
        screen->key(platform::vk::down);
    run();
    EXPECT_EQ(time.get_time().minute(), 7);
    month.take_focus();
    run();
    // Right moves the calendar one day forward from 31 December 2031, so year, month and day all
    // roll over to 1 January 2032.
    screen->key(platform::vk::right);
    run();
    EXPECT_EQ(month.get_time().year(), 2032);
    EXPECT_EQ(month.get_time().month(), 1);
    EXPECT_EQ(month.get_time().day(), 1);
}

TEST_F(CalendarTest, TabInsideAPickerMovesTheSkinnedFocus)
{
    ControlCalendar date(*form, u"calDate");
    ControlCalendar time(*form, u"calTime");
    // A tap on the native control gives the skinned control the focus.
    screen->tap(platform::client_to_screen(form->window().handle(), { 20, 200 }));
    run();
    // The tap at client (20,200) lies inside calDate, which covers x 10..110 and y 190..210. The
    // skinned focus and the native keyboard focus must both land there.
    EXPECT_TRUE(date.has_focus());
    EXPECT_EQ(platform::focus_window(), date.native_window());

    // Tab moves the skinned focus and the native focus together from the date picker to the time
    // picker.
    screen->key(platform::vk::tab);
    run();
    EXPECT_TRUE(time.has_focus());
    EXPECT_EQ(platform::focus_window(), time.native_window());

    // Ctrl+Tab stays; Shift+Tab goes back.
    screen->key_down(platform::vk::control).key(platform::vk::tab).key_up(platform::vk::control);
    run();
    EXPECT_TRUE(time.has_focus());
    screen->key_down(platform::vk::shift).key(platform::vk::tab).key_up(platform::vk::shift);
    run();
    EXPECT_TRUE(date.has_focus());
    EXPECT_EQ(platform::focus_window(), date.native_window());
}

// A phone's keys have no Tab: with soft keys Up and Down in a picker walk the
// form's fields and leave the value; the month calendar moves its day by a
// week with them.
TEST_F(CalendarTest, WithSoftKeysUpAndDownLeaveAPickerAndMoveTheCalendarsDay)
{
    // Only editions with soft keys run this; on the others Up and Down step the picker's value
    // instead.
    ORVANTA_SOFT_KEYS_ONLY();
    ControlCalendar month(*form, u"calMonth");
    ControlCalendar date(*form, u"calDate");
    ControlCalendar time(*form, u"calTime");
    const liba::DateTime value = moment(2031, 12, 15, 7, 8, 9);
    for (ControlCalendar* c : { &month, &date, &time })
        c->set_time(value);
    date.take_focus();
    run();
    // The tab order is the order of the children: the newest first.
    screen->key(platform::vk::up);
    run();
    EXPECT_TRUE(time.has_focus());
    EXPECT_EQ(platform::focus_window(), time.native_window());
    // The order is time, date, month. So after Up reached the time picker, two Downs walk through
    // the date picker to the calendar, and neither picker's value changes on the way.
    screen->key(platform::vk::down).key(platform::vk::down);
    run();
    EXPECT_TRUE(month.has_focus());
    EXPECT_EQ(text(date.get_time()), "2031 12 15 07 08 09");
    EXPECT_EQ(text(time.get_time()), "2031 12 15 07 08 09");
    // Inside the month calendar Down moves the day by one week, from 15 to 22.
    screen->key(platform::vk::down);
    run();
    EXPECT_TRUE(month.has_focus());
    EXPECT_EQ(month.get_time().day(), 22);
}

TEST_F(CalendarTest, AReloadMakesANewWindowAndKeepsTheValue)
{
    ControlCalendar date(*form, u"calDate");
    date.set_time(moment(2010, 6, 15, 12, 30, 0));
    const platform::Window before = date.native_window();
    // load() makes a new native window and destroys the old one, and the value set before the
    // reload carries over to the new window.
    date.load();
    EXPECT_NE(date.native_window(), before);
    EXPECT_FALSE(platform::is_window(before));
    EXPECT_EQ(text(date.get_time()), "2010 06 15 12 30 00");

    // set_visible on the skinned control shows or hides whichever native window it currently has,
    // here the one made by the reload.
    date.set_visible(false);
    EXPECT_FALSE(platform::is_window_visible(date.native_window()));
    date.set_visible(true);
    EXPECT_TRUE(platform::is_window_visible(date.native_window()));
}

TEST_F(CalendarTest, NativeControlsShowOverTheForm)
{
    // Pocket PC only: the whole form is compared with a stored screenshot. All three controls
    // share one value and the time picker has the focus, so both are part of the picture.
    ORVANTA_POCKET_PC_ONLY();
    ControlCalendar month(*form, u"calMonth");
    ControlCalendar date(*form, u"calDate");
    ControlCalendar time(*form, u"calTime");
    for (ControlCalendar* c : { &month, &date, &time })
        c->set_time(moment(2006, 5, 17, 8, 30, 0));
    time.take_focus();
    run();
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "skinner-calendar"));
}
