/*
 * Tests the settings form's schedule page: periods are set through its four date and time pickers,
 * and its Add, Change, Delete and Delete All handlers are then called directly. Each test builds
 * the form from the fixture's settings, works on the page's own copy of the schedule, and compares
 * both schedules as text made by periods(). Refusals arrive as messages in errors; answer_error()
 * is called before each click that should raise one. The settings record only takes the page's
 * schedule when close() runs on the form.
 */
#include "app/settings/SettingsSchedule.h"
#include "tests/app/settings/SettingsScreen.h"
#include "tests/support/Screenshot.h"

#include <array>

namespace {

using test::SettingsScreen;

// Every test day falls in the same month; only the day, hour and minute vary, and seconds are
// always zero.
liba::DateTime at(int day, int hour, int minute = 0)
{
    liba::DateTime time;
    time.set_date(2026, 3, day);
    time.set_time(hour, minute, 0);
    return time;
}

class SchedulePage : public SettingsScreen {
protected:
    static SettingsSchedule::ControlGridSchdule& grid(SettingsForm& form)
    {
        return control<SettingsSchedule::ControlGridSchdule>(form, schedule, u"grdSchedule");
    }

    static skinner::Control& button(SettingsForm& form, std::u16string_view id)
    {
        return control<skinner::Control>(form, schedule, id);
    }

    // Sets the four pickers to a period, as the user would.
    static void pick(SettingsForm& form, const liba::DateTime& begin, const liba::DateTime& end)
    {
        control<skinner::ControlCalendar>(form, schedule, u"calDateBegin").set_time(begin);
        control<skinner::ControlCalendar>(form, schedule, u"calTimeBegin").set_time(begin);
        control<skinner::ControlCalendar>(form, schedule, u"calDateEnd").set_time(end);
        control<skinner::ControlCalendar>(form, schedule, u"calTimeEnd").set_time(end);
    }

    // Calls the page's click handler with the button itself rather than tapping the screen, so the
    // handler runs at once, with no message loop.
    static void click(SettingsForm& form, std::u16string_view id)
    {
        form.schedule_page().on_click(button(form, id));
    }

    // The periods as "day hour-day hour".
    static std::vector<std::string> periods(const Schedule& schedule)
    {
        // Minutes are dropped from the text, so 22:30 to 1:00 reads "3 22-4 1"; a test that cares
        // about minutes checks them on its own.
        std::vector<std::string> texts;
        for (int i = 0; i < schedule.size(); ++i)
            texts.push_back(std::to_string(schedule[i].begin.day()) + " " + std::to_string(schedule[i].begin.hour())
                + "-" + std::to_string(schedule[i].end.day()) + " " + std::to_string(schedule[i].end.hour()));
        return texts;
    }

    // Five one-hour periods, 8 to 9 on days 1 to 5, go into the settings record before any form is
    // built. A negative index from insert fails the test.
    void five_periods()
    {
        for (int day = 1; day <= 5; ++day)
            ASSERT_GE(settings.schedule.insert(ScheduleTask(at(day, 8), at(day, 9))), 0);
    }
};

TEST_F(SchedulePage, AddingKeepsTheScheduleSortedAndSelectsTheNewPeriod)
{
    five_periods();
    SettingsForm form(nullptr, settings_skin, settings);
    // With no row selected yet, none of the three buttons acts.
    EXPECT_FALSE(button(form, u"btnDelete").own_enabled());
    EXPECT_FALSE(button(form, u"btnChange").own_enabled());
    EXPECT_FALSE(button(form, u"btnDeleteAll").own_enabled()) << "until the selection first changes";

    // Across midnight: the date of one picker, the time of the other.
    liba::DateTime begin_date = at(3, 0), begin_time = at(1, 22, 30);
    // The begin date comes from one picker and its time from another: day 3 with 22:30 gives 3
    // 22:30, and day 4 with 1:00 gives 4 1:00. Sorted, that period lands at index 3, after "3 8-3
    // 9", and index 3 is then the selected row.
    control<skinner::ControlCalendar>(form, schedule, u"calDateBegin").set_time(begin_date);
    control<skinner::ControlCalendar>(form, schedule, u"calTimeBegin").set_time(begin_time);
    control<skinner::ControlCalendar>(form, schedule, u"calDateEnd").set_time(at(4, 0));
    control<skinner::ControlCalendar>(form, schedule, u"calTimeEnd").set_time(at(9, 1));
    click(form, u"btnAdd");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(periods(form.schedule_page().schedule()),
        (std::vector<std::string> { "1 8-1 9", "2 8-2 9", "3 8-3 9", "3 22-4 1", "4 8-4 9", "5 8-5 9" }));
    EXPECT_EQ(form.schedule_page().schedule()[3].begin.minute(), 30);
    EXPECT_EQ(grid(form).selected_rows(), (std::set<std::int32_t> { 3 }));
    EXPECT_TRUE(button(form, u"btnChange").own_enabled());
    EXPECT_TRUE(button(form, u"btnDeleteAll").own_enabled());
    EXPECT_EQ(settings.schedule.size(), 5) << "the record changes only when the form closes";

    // Only now does the settings record take the page's six periods.
    close(form);
    EXPECT_EQ(periods(settings.schedule), periods(form.schedule_page().schedule()));
}

TEST_F(SchedulePage, PeriodsThatStopTooEarlyOrOverlapAreRefusedAndChangeNothing)
{
    five_periods();
    SettingsForm form(nullptr, settings_skin, settings);
    const std::vector<std::string> before = periods(settings.schedule);
    struct Case {
        const char* name;
        liba::DateTime begin, end;
        std::u16string error;
    } cases[] = {
        { "stops where it starts", at(10, 8), at(10, 8), u"Orvanta: A recording period must stop after it starts." },
        { "stops before it starts", at(10, 8), at(9, 8), u"Orvanta: A recording period must stop after it starts." },
        { "overlaps the end of one", at(2, 8, 30), at(2, 10), u"Orvanta: This period overlaps another recording period." },
        { "holds one", at(1, 7), at(2, 10), u"Orvanta: This period overlaps another recording period." },
    };
    // Each case must leave exactly one message and the page's schedule as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        pick(form, c.begin, c.end);
        answer_error();
        click(form, u"btnAdd");
        EXPECT_EQ(errors, (std::vector<std::u16string> { c.error }));
        EXPECT_EQ(periods(form.schedule_page().schedule()), before);
    }
    // One may start where another stops.
    errors.clear();
    // This period begins at 9 on day 2, the moment day 2's period stops. It is taken, so a
    // period's end counts as outside it.
    pick(form, at(2, 9), at(2, 10));
    click(form, u"btnAdd");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(form.schedule_page().schedule().size(), 6);
}

// A period that has ended would never record, and would stay listed: it is refused with a
// message that says so, however little ago it ended. One that has begun and goes on is taken
// (it records once the form closes). A period never holds its own end, so one that ends now
// has ended.
TEST_F(SchedulePage, APeriodThatHasEndedIsRefused)
{
    // Now is 9:15 on day 11, and the page measures "ended" against it.
    const liba::DateTime now = at(11, 9, 15);
    platform::FileTime now_time {};
    ASSERT_TRUE(platform::system_time_to_file_time(now.system_time(), now_time));
    clock->set_local_time(now_time);
    // A file time counts 100-nanosecond units, so a second is 10,000,000 of them.
    const auto from_now = [&](std::int64_t seconds) {
        liba::DateTime time;
        time.set_file_time(now.file_time() + seconds * 10000000);
        return time;
    };
    SettingsForm form(nullptr, settings_skin, settings);
    struct Case {
        const char* name;
        liba::DateTime begin, end;
        bool taken;
    } cases[] = {
        { "ended a minute ago", from_now(-3600), from_now(-60), false },
        { "ended a second ago", from_now(-60), from_now(-1), false },
        { "ended yesterday", from_now(-25 * 3600), from_now(-24 * 3600), false },
        { "ends now", from_now(-60), now, false },
        { "began a minute ago", from_now(-60), from_now(120), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        errors.clear();
        pick(form, c.begin, c.end);
        // Only the refused cases expect a message, so only they arm its answer.
        if (!c.taken)
            answer_error();
        click(form, u"btnAdd");
        EXPECT_EQ(errors,
            c.taken ? std::vector<std::u16string> {}
                    : std::vector<std::u16string> { u"Orvanta: This period has already ended." });
        // The first four cases are refused, so the schedule holds nothing until the last case adds
        // one period.
        EXPECT_EQ(form.schedule_page().schedule().size(), c.taken ? 1 : 0);
    }
    ASSERT_EQ(form.schedule_page().schedule().size(), 1);
    // The end was set with seconds, 120 of them past now, and it survives to the second.
    EXPECT_TRUE(form.schedule_page().schedule()[0].end.is_equal(from_now(120))) << "to the second";
    close(form);
}

TEST_F(SchedulePage, ARefusedChangePutsThePeriodBack)
{
    five_periods();
    SettingsForm form(nullptr, settings_skin, settings);
    // Selecting row 1 loads day 2's period into the pickers.
    grid(form).select_only(1);
    // The pickers show the selected period.
    EXPECT_EQ(control<skinner::ControlCalendar>(form, schedule, u"calDateBegin").get_time().day(), 2);
    EXPECT_EQ(control<skinner::ControlCalendar>(form, schedule, u"calTimeEnd").get_time().hour(), 9);

    // From 8 on day 2 to 8:30 on day 3 runs into day 3's 8-to-9 period.
    pick(form, at(2, 8), at(3, 8, 30)); // runs into day 3's period
    answer_error();
    click(form, u"btnChange");
    EXPECT_EQ(errors, (std::vector<std::u16string> { u"Orvanta: This period overlaps another recording period." }));
    // The refused change leaves the page's schedule equal to the record, so day 2's period is
    // back.
    EXPECT_EQ(periods(form.schedule_page().schedule()), periods(settings.schedule));

    // Row 1 is selected again before a change that overlaps nothing, and it stays in place as 7 to
    // 10.
    grid(form).select_only(1);
    pick(form, at(2, 7), at(2, 10));
    click(form, u"btnChange");
    EXPECT_EQ(periods(form.schedule_page().schedule()),
        (std::vector<std::string> { "1 8-1 9", "2 7-2 10", "3 8-3 9", "4 8-4 9", "5 8-5 9" }));
}

TEST_F(SchedulePage, ARefusedChangeKeepsPeriodsOfAFileThatOverlap)
{
    // A settings file's periods come sorted, an overlapping one cut after the one before it.
    settings.load(platform::from_utf8(dir.write("Orvanta.xml",
        "<Settings><Schedule>"
        "<Task Begin=\"2026 03 05 12 00 00\" End=\"2026 03 05 13 00 00\"/>"
        "<Task Begin=\"2026 03 05 10 00 00\" End=\"2026 03 05 12 30 00\"/>"
        "</Schedule></Settings>")));
    ASSERT_EQ(periods(settings.schedule), (std::vector<std::string> { "5 10-5 12", "5 12-5 13" }));
    SettingsForm form(nullptr, settings_skin, settings);
    grid(form).select_only(0);
    // An end before its begin is refused. The page must then still hold the file's two touching
    // periods, not a copy rebuilt from them.
    pick(form, at(5, 14), at(5, 13));
    answer_error();
    click(form, u"btnChange");
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(periods(form.schedule_page().schedule()), periods(settings.schedule));
}

TEST_F(SchedulePage, DeletingRemovesExactlyTheSelectedRows)
{
    five_periods();
    SettingsForm form(nullptr, settings_skin, settings);
    // Rows 1 and 3 hold the periods of days 2 and 4.
    grid(form).select_only(1);
    grid(form).set_row_selected(3, true);
    EXPECT_FALSE(button(form, u"btnChange").own_enabled()) << "two rows are selected";
    EXPECT_TRUE(button(form, u"btnDelete").own_enabled());
    click(form, u"btnDelete");
    EXPECT_EQ(periods(form.schedule_page().schedule()), (std::vector<std::string> { "1 8-1 9", "3 8-3 9", "5 8-5 9" }));
    EXPECT_TRUE(grid(form).selected_rows().empty());
    EXPECT_FALSE(button(form, u"btnDelete").own_enabled());

    // Delete All then empties the schedule, and close() writes the empty schedule into the record.
    click(form, u"btnDeleteAll");
    EXPECT_TRUE(form.schedule_page().schedule().empty());
    EXPECT_FALSE(button(form, u"btnDeleteAll").own_enabled());
    close(form);
    EXPECT_TRUE(settings.schedule.empty());
}

TEST_F(SchedulePage, ThePickersStartAtNowAndAPeriodOfNowOnIsAdded)
{
    platform::FileTime today {};
    // Now is 9:15 on day 11, and every picker should open at it.
    ASSERT_TRUE(platform::system_time_to_file_time(at(11, 9, 15).system_time(), today));
    clock->set_local_time(today);
    SettingsForm form(nullptr, settings_skin, settings);
    for (std::u16string_view id : { u"calDateBegin", u"calDateEnd" }) {
        const liba::DateTime shown = control<skinner::ControlCalendar>(form, schedule, id).get_time();
        EXPECT_EQ((std::array { shown.year(), shown.month(), shown.day() }), (std::array { 2026, 3, 11 }))
            << platform::to_utf8(id);
    }
    for (std::u16string_view id : { u"calTimeBegin", u"calTimeEnd" }) {
        const liba::DateTime shown = control<skinner::ControlCalendar>(form, schedule, id).get_time();
        EXPECT_EQ((std::array { shown.hour(), shown.minute() }), (std::array { 9, 15 })) << platform::to_utf8(id);
    }
    // An hour on from now, typed into the end's time as a user would.
    form.tab().pages()[schedule]->set_visible(true);
    const platform::Window end_time = control<skinner::ControlCalendar>(form, schedule, u"calTimeEnd").native_window();
    platform::set_focus(end_time);
    // Typing 1 then 0 sets the end's hour to 10, so the added period runs from 9:15 to 10:15 and
    // reads "11 9-11 10".
    screen->key('1').key('0');
    // Running the loop lets the picker handle both keys before Add reads it.
    run();
    click(form, u"btnAdd");
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(periods(form.schedule_page().schedule()), (std::vector<std::string> { "11 9-11 10" }));
    close(form);
}

TEST_F(SchedulePage, Looks)
{
    five_periods();
    SettingsForm form(nullptr, settings_skin, settings);
    // The page is shown with row 2 selected and compared with the stored "settings-schedule"
    // screenshot.
    form.tab().pages()[schedule]->set_visible(true);
    grid(form).select_only(2);
    run();
    EXPECT_TRUE(test::matches_screenshot(screen->shown(), "settings-schedule"));
}

}
