#pragma once

#include "model/Schedule.h"
#include "platform/core/Clock.h"

#include <optional>

// The program's timed start for the recording schedule: at the begin of the
// first task still to come the program is started again. Registering ends
// the waiting start and makes a new one, so it is done again only when the
// schedule or the time of its next start changed.
class ScheduledStart {
public:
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
