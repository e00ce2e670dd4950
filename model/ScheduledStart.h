#pragma once

#include "liba/DateTime.h"
#include "model/Schedule.h"
#include "platform/core/Clock.h"

#include <functional>
#include <optional>

// The recording schedule's starts: the period that records now, and the
// program's timed start at the begin of the first one still to come.
// Registering ends the waiting start and makes a new one, so it is done again
// only when the schedule or the time of its next start changed.
class ScheduledStart {
public:
    // What a start of the due period did.
    enum class DueStart { none_due, started, not_started };

    // What the due period's start asks of the document, which holds the
    // schedule in its settings.
    struct Recorder {
        // A period that comes due while one records waits on the schedule.
        std::function<bool()> is_recording;
        // Starts a new recording that stops at the end; whether it started.
        std::function<bool(const liba::DateTime& end)> record_until;
        // Writes the settings, the schedule with them.
        std::function<void()> save;
    };

    explicit ScheduledStart(Recorder recorder);

    // Unless one records, takes the period that covers the present off the
    // schedule (it records once, whether or not its recording starts),
    // records it to its end, saves the schedule without it and registers
    // the timed start of the next.
    DueStart start_due(Schedule& schedule);
    // The timed start: the due period's recording, and when none is due the
    // start of the next registered again.
    DueStart on_timed_start(Schedule& schedule);
    // Registers the start of the first task that begins after now, or
    // cancels the start when none does.
    void register_next(const Schedule& schedule);
    // The same, unless the schedule and the time of its next start are those
    // last registered.
    void update(const Schedule& schedule);

private:
    static std::optional<platform::SystemTime> next_start(const Schedule& schedule);
    // The period that covers the present, off the schedule; none when no period does.
    static std::optional<ScheduleTask> take_due(Schedule& schedule);

    struct Registered {
        Schedule schedule;
        std::optional<platform::SystemTime> time;
    };

    Recorder m_recorder;
    std::optional<Registered> m_registered;
};
