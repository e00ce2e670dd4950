#pragma once

#include "model/Schedule.h"
#include "platform/core/Clock.h"

#include <optional>

// The recording schedule's starts: the period that records now, and the
// program's timed start at the begin of the first one still to come.
// Registering ends the waiting start and makes a new one, so it is done again
// only when the schedule or the time of its next start changed.
class ScheduledStart {
public:
    // Takes the period that covers the present off the schedule: it records
    // once, whether or not its recording starts. None when no period does.
    static std::optional<ScheduleTask> take_due(Schedule& schedule);
    // The schedule of a copy that was edited from `opened` into `edited`
    // while the schedule went on to read as `held`: what the user changed,
    // without the periods taken off meanwhile or that have ended by now.
    static Schedule after_edit(const Schedule& held, const Schedule& opened, const Schedule& edited);
    // Registers the start of the first task that begins after now, or
    // cancels the start when none does.
    void register_next(const Schedule& schedule);
    // The same, unless the schedule and the time of its next start are those
    // last registered.
    void update(const Schedule& schedule);

private:
    static std::optional<platform::SystemTime> next_start(const Schedule& schedule);

    struct Registered {
        Schedule schedule;
        std::optional<platform::SystemTime> time;
    };

    std::optional<Registered> m_registered;
};
