/*
 * Tests Schedule, a list of periods kept in order of begin. insert returns the new index, or -1
 * for any overlap. find_containing counts a period as holding its begin but not its end, and
 * find_next finds the first period that begins after a time. with_edit merges a form's edits into
 * the current schedule, and load and save move the list to and from a Schedule XML element. at
 * puts every time on one fixed day, describe prints a schedule as bracketed begin-end pairs for
 * comparison, and load_schedule writes XML to a temporary file and loads from its
 * Settings/Schedule element.
 */
#include "model/Schedule.h"

#include "os/XmlNode.h"
#include "platform/core/Utf8.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>

using os::XmlNode;

namespace {

// 5 March 2007 at the hour and minute.
liba::DateTime at(int hour, int minute = 0)
{
    liba::DateTime time;
    time.set_date(2007, 3, 5);
    time.set_time(hour, minute, 0);
    return time;
}

ScheduleTask task(int begin_hour, int begin_minute, int end_hour, int end_minute)
{
    return { at(begin_hour, begin_minute), at(end_hour, end_minute) };
}

std::string text(const liba::DateTime& time)
{
    std::string result;
    time.to_string(result);
    return result;
}

std::string describe(const Schedule& schedule)
{
    std::string result;
    for (int i = 0; i < schedule.size(); ++i)
        result += "[" + text(schedule[i].begin) + " - " + text(schedule[i].end) + "]";
    return result;
}

// The tasks, inserted in turn.
Schedule schedule_of(const std::vector<ScheduleTask>& tasks)
{
    Schedule schedule;
    for (const ScheduleTask& t : tasks)
        EXPECT_GE(schedule.insert(t), 0);
    return schedule;
}

Schedule load_schedule(const std::string& xml)
{
    test::TempDir dir;
    XmlNode document = XmlNode::load_file(platform::from_utf8(dir.write("s.xml", xml)));
    Schedule schedule;
    schedule.insert(task(1, 0, 2, 0)); // replaced by what the file holds
    // Per the cases below, a document without a Schedule element loads as an empty schedule.
    schedule.load(XmlNode::find_child(XmlNode::find_child(document, u"Settings"), u"Schedule"));
    return schedule;
}

}

TEST(Schedule, InsertKeepsOrderAndRefusesOverlaps)
{
    struct Case {
        const char* name;
        std::vector<ScheduleTask> present;
        ScheduleTask added;
        // -1 when the insert is refused.
        int index;
    } cases[] = {
        { "into an empty schedule", {}, task(10, 0, 11, 0), 0 },
        { "touching the end", { task(10, 0, 11, 0) }, task(11, 0, 12, 0), 1 },
        { "overlapping the end", { task(10, 0, 11, 0) }, task(10, 30, 11, 30), -1 },
        { "touching the begin", { task(10, 0, 11, 0) }, task(9, 0, 10, 0), 0 },
        { "overlapping the next", { task(10, 0, 11, 0), task(12, 0, 13, 0) }, task(11, 30, 12, 30), -1 },
        { "filling the gap", { task(10, 0, 11, 0), task(12, 0, 13, 0) }, task(11, 0, 12, 0), 1 },
        { "same begin", { task(10, 0, 11, 0) }, task(10, 0, 10, 30), -1 },
        { "inside", { task(10, 0, 11, 0) }, task(10, 15, 10, 45), -1 },
        { "around", { task(10, 0, 11, 0) }, task(9, 0, 12, 0), -1 },
        { "after all", { task(10, 0, 11, 0), task(12, 0, 13, 0) }, task(14, 0, 15, 0), 2 },
    };

    for (const auto& c : cases) {
        Schedule schedule;
        for (const auto& t : c.present)
            ASSERT_GE(schedule.insert(t), 0) << c.name;
        const std::string before = describe(schedule);
        EXPECT_EQ(schedule.insert(c.added), c.index) << c.name;
        if (c.index < 0) {
            // A refused insert leaves the schedule exactly as it was.
            EXPECT_EQ(describe(schedule), before) << c.name;
            continue;
        }
        ASSERT_EQ(schedule.size(), static_cast<int>(c.present.size()) + 1) << c.name;
        EXPECT_TRUE(schedule[c.index].begin.is_equal(c.added.begin)) << c.name;
        // Each end is no later than the next begin, so touching periods are allowed and
        // overlapping ones are not.
        for (int i = 1; i < schedule.size(); ++i)
            EXPECT_FALSE(schedule[i - 1].end.is_after(schedule[i].begin)) << c.name;
    }
}

TEST(Schedule, FindsTheTaskAtATimeAndTheNextOne)
{
    Schedule schedule;
    schedule.insert(task(10, 0, 11, 0));
    schedule.insert(task(12, 0, 13, 0));

    struct Case {
        liba::DateTime time;
        int containing;
        int next;
    } cases[] = {
        { at(9, 0), -1, 0 },
        { at(10, 0), 0, 1 }, // a task that begins at the time is not the next one
        { at(10, 59), 0, 1 },
        { at(11, 0), -1, 1 }, // a task never contains its own end
        { at(12, 30), 1, -1 },
        { at(13, 0), -1, -1 },
    };

    for (const auto& c : cases) {
        EXPECT_EQ(schedule.find_containing(c.time), c.containing) << text(c.time);
        EXPECT_EQ(schedule.find_next(c.time), c.next) << text(c.time);
    }

    // Milliseconds count.
    liba::DateTime just_before_end;
    // 10000 file-time units before 11:00 is still inside the 10:00 period.
    just_before_end.set_file_time(at(11, 0).file_time() - 10000);
    EXPECT_EQ(schedule.find_containing(just_before_end), 0);

    schedule.insert(task(11, 0, 12, 0));
    // Once 11:00-12:00 fills the gap, 11:00 belongs to index 1, and index 0 no longer holds it
    // because that period ends there.
    EXPECT_EQ(schedule.find_containing(at(11, 0)), 1);

    schedule.remove(1);
    schedule.remove(7); // out of range: nothing happens
    EXPECT_EQ(schedule.size(), 2);
    // With index 1 removed again, nothing holds 11:00.
    EXPECT_EQ(schedule.find_containing(at(11, 0)), -1);
    schedule.clear();
    // An empty schedule finds nothing either way.
    EXPECT_EQ(schedule.find_next(at(0, 0)), -1);
    EXPECT_EQ(schedule.find_containing(at(10, 30)), -1);
}

// A copy edited while the schedule went on (the settings form), with the 10:00 period
// taken off the schedule meanwhile as its recording started: what the user changed goes onto
// the schedule as it is now.
TEST(Schedule, AnEditedCopyKeepsOffWhatLeftTheScheduleMeanwhile)
{
    // The schedule as the form opened it.
    const Schedule opened = schedule_of({ task(10, 0, 11, 0), task(12, 0, 13, 0) });
    // The schedule now, after the 10:00 period started and left it.
    const Schedule now = schedule_of({ task(12, 0, 13, 0) });

    struct Case {
        const char* name;
        std::function<void(Schedule&)> edit;
        std::vector<ScheduleTask> result;
    } cases[] = {
        { "nothing changed", [](Schedule&) {}, { task(12, 0, 13, 0) } },
        { "a period added", [](Schedule& s) { s.insert(task(14, 0, 15, 0)); },
            { task(12, 0, 13, 0), task(14, 0, 15, 0) } },
        { "the other period deleted", [](Schedule& s) { s.remove(1); }, {} },
        { "the started period changed",
            [](Schedule& s) {
                s.remove(0);
                s.insert(task(10, 0, 11, 30));
            },
            { task(10, 0, 11, 30), task(12, 0, 13, 0) } },
        { "all deleted", [](Schedule& s) { s.clear(); }, {} },
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Schedule edited = opened;
        c.edit(edited);
        // The changes from opened to edited are applied to now. A period the user left alone stays
        // off, but the 10:00 period the user replaced with 10:00-11:30 comes back as the new
        // period.
        EXPECT_EQ(describe(now.with_edit(opened, edited)), describe(schedule_of(c.result)));
    }
}

TEST(Schedule, RemovingWhatHasEndedKeepsWhatGoesOnAndWhatIsToCome)
{
    const Schedule schedule
        = load_schedule("<Settings><Schedule>"
                        "<Task Begin=\"2007 03 05 12 00 00\" End=\"2007 03 05 13 00 00\"/>"
                        "<Task Begin=\"2007 03 05 08 00 00\" End=\"2007 03 05 09 00 00\"/>"
                        "<Task Begin=\"2007 03 05 09 00 00\" End=\"2007 03 05 10 00 00\"/>"
                        "<Task Begin=\"2007 03 05 11 30 00\"/>"
                        "<Task Begin=\"2007 03 05 10 00 00\" End=\"2007 03 05 11 00 00\"/>"
                        "</Schedule></Settings>");
    // All five elements load, including the one without an End.
    ASSERT_EQ(schedule.size(), 5);
    Schedule kept = schedule;
    // Ended: one before the time, one at it (a task never holds its end), one without an end.
    kept.remove_ended(at(10, 0));
    // Only the 10:00 period, which holds the time, and the 12:00 one, which is still to come,
    // remain.
    EXPECT_EQ(describe(kept), describe(schedule_of({ task(10, 0, 11, 0), task(12, 0, 13, 0) })));
}

TEST(Schedule, TextFormRoundTrips)
{
    test::TempDir dir;
    Schedule schedule;
    schedule.insert(task(10, 0, 11, 0));
    // Inserted out of order; the schedule keeps them sorted, so 08:05 is written first.
    schedule.insert(task(8, 5, 9, 30));
    XmlNode document = XmlNode::create_document();
    schedule.save(XmlNode::append_element(XmlNode::append_element(document, u"Settings"), u"Schedule"));
    const std::string path = dir.file("s.xml");
    ASSERT_TRUE(XmlNode::save_file(document, platform::from_utf8(path)));
    const std::string saved = test::read_file(path);
    // Each time is written as six space-separated fields, with two-digit parts after the year.
    EXPECT_NE(
        saved.find("<Task Begin=\"2007 03 05 08 05 00\" End=\"2007 03 05 09 30 00\""), std::string::npos)
        << saved;

    // Loading the saved text gives back the same tasks.
    EXPECT_EQ(describe(load_schedule(saved)), describe(schedule));
}

// A schedule written by hand: the load sorts its tasks by begin, and a task that overlaps an
// earlier one keeps what is left of it after that one ends, so the searches find every task.
TEST(Schedule, LoadSortsTheTasksAndCutsOverlapsOffTheLaterOne)
{
    const auto period = [](const char* begin, const char* end) {
        return std::string("<Task Begin=\"2007 03 05 ") + begin + "\" End=\"2007 03 05 " + end + "\"/>";
    };
    struct Case {
        const char* name;
        std::vector<std::string> file;
        std::vector<ScheduleTask> loaded;
    } cases[] = {
        { "out of order", { period("12 00 00", "13 00 00"), period("10 00 00", "11 00 00") },
            { task(10, 0, 11, 0), task(12, 0, 13, 0) } },
        { "overlapping", { period("10 00 00", "11 00 00"), period("10 30 00", "11 30 00") },
            { task(10, 0, 11, 0), task(11, 0, 11, 30) } },
        { "overlapping, out of order", { period("10 30 00", "11 30 00"), period("10 00 00", "11 00 00") },
            { task(10, 0, 11, 0), task(11, 0, 11, 30) } },
        { "inside another", { period("10 00 00", "12 00 00"), period("10 30 00", "11 00 00"),
                                period("11 30 00", "12 30 00") },
            { task(10, 0, 12, 0), task(12, 0, 12, 30) } },
        { "the same begin", { period("10 00 00", "10 30 00"), period("10 00 00", "11 00 00") },
            { task(10, 0, 10, 30), task(10, 30, 11, 0) } },
        { "touching", { period("11 00 00", "12 00 00"), period("10 00 00", "11 00 00") },
            { task(10, 0, 11, 0), task(11, 0, 12, 0) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = "<Settings><Schedule>";
        for (const std::string& line : c.file)
            xml += line;
        const Schedule loaded = load_schedule(xml + "</Schedule></Settings>");
        // In "inside another", 10:30-11:00 lies wholly inside 10:00-12:00 and drops out, and
        // 11:30-12:30 is cut to 12:00-12:30. In "the same begin", the longer period becomes
        // 10:30-11:00.
        EXPECT_EQ(describe(loaded), describe(schedule_of(c.loaded)));
        // Each period is found while it records, and as the next one before it begins.
        for (int i = 0; i < loaded.size(); ++i) {
            EXPECT_EQ(loaded.find_containing(loaded[i].begin), i);
            liba::DateTime before;
            // Just before a period begins, find_next picks it, so a trimmed period is not hidden
            // behind the one it overlapped.
            before.set_file_time(loaded[i].begin.file_time() - 10000);
            EXPECT_EQ(loaded.find_next(before), i);
        }
    }
}

TEST(Schedule, LoadReadsWhatTheFileHolds)
{
    // A missing or broken time is the zero date-time; any element is a task,
    // but comments, instructions and text are not.
    EXPECT_EQ(describe(load_schedule("<Settings><Schedule>\n"
                                     "  <!-- planned by hand -->\n"
                                     "  <Task Begin=\"2007 03 05 10 00 00\"/>\n"
                                     "  <?note x?>stray text\n"
                                     "  <Other Begin=\"2007 3 5 9 0 0\" End=\"2007 02 30 10 00 00\"/>\n"
                                     "</Schedule></Settings>")),
        "[2007 03 05 09 00 00 - 1601 01 01 00 00 00][2007 03 05 10 00 00 - 1601 01 01 00 00 00]");

    // A document without a Schedule element, and text that is not XML, both load an empty
    // schedule.
    EXPECT_EQ(load_schedule("<Settings/>").size(), 0);
    EXPECT_EQ(load_schedule("not xml").size(), 0);
}
