#pragma once

#include "platform/core/Service.h"

namespace audio {
class ActiveBuffer;
}

// Whether a stop shows the progress of a long drain (a stop the user asked
// for in the main window) or only waits.
enum class DrainProgress {
    hidden,
    shown,
};

// How the document waits while a finished recording's buffer drains into its
// file. The user interface installs its own: the completion form over its
// main window, and the wait cursor. Without one the waits only poll.
class RecordingDrain {
public:
    virtual ~RecordingDrain() = default;

    // Returns once nothing is queued; the interface shows its completion
    // form meanwhile.
    virtual void run_completion_form(audio::ActiveBuffer& buffer);
    // Returns once nothing is queued; the interface shows the wait cursor meanwhile.
    virtual void wait(audio::ActiveBuffer& buffer);

    // Sleeps in steps of 10 ms while chunks are queued.
    static void poll(audio::ActiveBuffer& buffer);
};

platform::ServiceSlot<RecordingDrain>& recording_drain_slot();
