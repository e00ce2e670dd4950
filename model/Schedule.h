#pragma once

#include "model/ScheduleTask.h"

#include <vector>

namespace os {
class XmlNode;
}

// The planned recordings, in order of their begin. No two overlap, though one
// may end exactly where the next begins: insert refuses an overlap, and a load
// (a file written by hand) moves the begin of a task that overlaps an earlier
// one to where that one ends, so it records what is left of it.
class Schedule {
public:
    // The index the task now has, or -1 (and nothing changes) when it would
    // overlap a neighbour.
    int insert(const ScheduleTask& task);
    // Does nothing for an index out of range.
    void remove(int index);

    void clear() { m_tasks.clear(); }

    int size() const { return static_cast<int>(m_tasks.size()); }

    bool empty() const { return m_tasks.empty(); }

    bool operator==(const Schedule&) const = default;

    // The index must be valid.
    const ScheduleTask& operator[](int index) const { return m_tasks[static_cast<std::size_t>(index)]; }

    // The task that has begun by the time and not yet ended, or -1.
    int find_containing(const liba::DateTime& time) const;
    // The first task that begins after the time, or -1.
    int find_next(const liba::DateTime& time) const;

    // What a copy of the schedule made when it read as `opened`, and edited
    // into `edited`, comes to now that it reads as this one: the edit, less
    // the periods that have left this one since (their recordings started).
    Schedule with_edit(const Schedule& opened, const Schedule& edited) const;
    // Takes off every task that has ended by the time (a task never holds its end).
    void remove_ended(const liba::DateTime& time);

    // One "Task" child per task, in order.
    void save(const os::XmlNode& element) const;
    // Replaces the tasks with those of the element; none for an invalid one.
    // They are sorted by begin; one wholly inside an earlier one is dropped.
    void load(const os::XmlNode& element);

private:
    // Sorts the tasks by begin and cuts overlaps off the later task.
    void order_by_begin();
    // The number of leading tasks that begin no later than the time.
    int insertion_point(const liba::DateTime& time) const;

    std::vector<ScheduleTask> m_tasks;
};
