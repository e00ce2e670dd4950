/*
 * Starts the recording of the schedule's due period and keeps the program's timed start registered
 * for the next one. start_due takes the due task off the schedule, asks the recorder callbacks to
 * record until its end and save, then calls update, which registers again only when the schedule
 * or its next start time differs from what was last registered.
 */
#include "model/ScheduledStart.h"

#include "liba/DateTime.h"
#include "os/PathMacros.h"
#include "platform/core/TimedStart.h"

#include <utility>

ScheduledStart::ScheduledStart(Recorder recorder)
    : m_recorder(std::move(recorder))
{
}

std::optional<platform::SystemTime> ScheduledStart::next_start(const Schedule& schedule)
{
    const int next = schedule.find_next(liba::DateTime::now());
    if (next < 0)
        return std::nullopt;
    return schedule[next].begin.system_time();
}

std::optional<ScheduleTask> ScheduledStart::take_due(Schedule& schedule)
{
    const int due = schedule.find_containing(liba::DateTime::now());
    if (due < 0)
        return std::nullopt;
    const ScheduleTask task = schedule[due];
    schedule.remove(due);
    return task;
}

ScheduledStart::DueStart ScheduledStart::start_due(Schedule& schedule)
{
    // While one records nothing is taken, so the due period stays on the schedule for a later
    // call.
    const std::optional<ScheduleTask> task = m_recorder.is_recording() ? std::nullopt : take_due(schedule);
    if (!task)
        return DueStart::none_due;
    const bool started = m_recorder.record_until(task->end);
    // Saved whether or not it started, as the task is already off the schedule.
    m_recorder.save();
    update(schedule);
    return started ? DueStart::started : DueStart::not_started;
}

ScheduledStart::DueStart ScheduledStart::on_timed_start(Schedule& schedule)
{
    const DueStart due = start_due(schedule);
    if (due == DueStart::none_due)
        register_next(schedule);
    return due;
}

void ScheduledStart::register_next(const Schedule& schedule)
{
    const std::u16string program = os::expand_path_macros(u"%app_full_name%");
    const std::optional<platform::SystemTime> time = next_start(schedule);
    // One that failed is tried again at the next change of the settings.
    if (platform::timed_start_slot().get().run_app_at_time(program, time))
        m_registered = Registered { schedule, time };
    else
        m_registered.reset();
}

void ScheduledStart::update(const Schedule& schedule)
{
    // Two empty optionals compare equal, so a schedule with no next start is not registered again
    // and again.
    if (m_registered && m_registered->schedule == schedule && m_registered->time == next_start(schedule))
        return;
    register_next(schedule);
}
