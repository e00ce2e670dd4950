/*
 * Keeps the planned recordings sorted by begin and apart, and finds tasks by a binary search over
 * their begins. Insert and load keep that order, with_edit merges a dialog's edit against what has
 * left the schedule since, and save and load write and read one XML child per task.
 */
#include "model/Schedule.h"

#include "os/XmlNode.h"

#include <algorithm>
#include <optional>

int Schedule::insertion_point(const liba::DateTime& time) const
{
    // upper_bound stops at the first task whose begin is after the time, so a task beginning
    // exactly at the time counts before it: with begins 10:00 and 11:00, the time 10:00 gives 1.
    auto at = std::upper_bound(m_tasks.begin(), m_tasks.end(), time,
        [](const liba::DateTime& t, const ScheduleTask& task) { return task.begin.is_after(t); });
    return static_cast<int>(at - m_tasks.begin());
}

int Schedule::insert(const ScheduleTask& task)
{
    const int i = insertion_point(task.begin);
    // is_after is strict, so a previous task that ends exactly at the new begin does not count as
    // an overlap.
    if (i > 0 && m_tasks[i - 1].end.is_after(task.begin))
        return -1;
    // The task at i begins after the new begin; it overlaps only when it begins before the new
    // end.
    if (i < size() && m_tasks[i].begin.is_before(task.end))
        return -1;
    m_tasks.insert(m_tasks.begin() + i, task);
    return i;
}

void Schedule::remove(int index)
{
    if (index >= 0 && index < size())
        m_tasks.erase(m_tasks.begin() + index);
}

int Schedule::find_containing(const liba::DateTime& time) const
{
    const int i = insertion_point(time);
    // As tasks are apart, only the last one begun by the time can hold it; it does unless it has
    // already ended, since a task never holds its end.
    return i > 0 && m_tasks[i - 1].end.is_after(time) ? i - 1 : -1;
}

int Schedule::find_next(const liba::DateTime& time) const
{
    const int i = insertion_point(time);
    // The insertion point is the first task whose begin is after the time, or size() when none is.
    return i == size() ? -1 : i;
}

Schedule Schedule::with_edit(const Schedule& opened, const Schedule& edited) const
{
    const auto holds = [](const Schedule& schedule, const ScheduleTask& task) {
        return std::find(schedule.m_tasks.begin(), schedule.m_tasks.end(), task) != schedule.m_tasks.end();
    };
    Schedule result = edited;
    std::erase_if(
        result.m_tasks, [&](const ScheduleTask& task) { return holds(opened, task) && !holds(*this, task); });
    return result;
}

void Schedule::remove_ended(const liba::DateTime& time)
{
    // A task whose end equals the time has ended and goes.
    std::erase_if(m_tasks, [&](const ScheduleTask& task) { return !task.end.is_after(time); });
}

void Schedule::save(const os::XmlNode& element) const
{
    for (const ScheduleTask& task : m_tasks)
        task.save(os::XmlNode::append_element(element, u"Task"));
}

void Schedule::load(const os::XmlNode& element)
{
    m_tasks.clear();
    for (os::XmlNode child = os::XmlNode::child_at(element, 0); child.is_valid();
         child = os::XmlNode::next_sibling(child)) {
        // Comments and text between the tasks are no tasks.
        if (!os::XmlNode::is_element(child))
            continue;
        ScheduleTask task;
        task.load(child);
        m_tasks.push_back(task);
    }
    order_by_begin();
}

// The searches take the tasks as sorted and apart. What is left of a task
// inside an earlier one is nothing, and it goes: one without an end there
// (the zero date-time) would hide the earlier task from find_containing.
void Schedule::order_by_begin()
{
    std::stable_sort(m_tasks.begin(), m_tasks.end(),
        [](const ScheduleTask& a, const ScheduleTask& b) { return a.begin.is_before(b.begin); });
    std::vector<ScheduleTask> kept;
    kept.reserve(m_tasks.size());
    std::optional<liba::DateTime> reach;
    for (ScheduleTask& task : m_tasks) {
        // A later task that begins inside the reach of earlier ones is cut to begin at that reach:
        // 10:00-12:00 then 11:00-13:00 leaves 12:00-13:00, while 10:30-11:30 becomes 12:00-11:30
        // and is dropped.
        if (reach && task.begin.is_before(*reach)) {
            task.begin = *reach;
            if (!task.end.is_after(task.begin))
                continue;
        }
        // The reach only grows, so a short task inside a long one does not pull it back.
        if (!reach || task.end.is_after(*reach))
            reach = task.end;
        kept.push_back(task);
    }
    m_tasks = std::move(kept);
}
