/*
 * Waits for a finished recording's queued chunks to drain. Both the completion form and the plain
 * wait fall back to polling, and the slot's factory makes this default the first time it is asked.
 */
#include "model/RecordingDrain.h"

#include "audio/devices/ActiveBuffer.h"
#include "liba/Thread.h"

void RecordingDrain::run_completion_form(audio::ActiveBuffer& buffer)
{
    poll(buffer);
}

void RecordingDrain::wait(audio::ActiveBuffer& buffer)
{
    poll(buffer);
}

void RecordingDrain::poll(audio::ActiveBuffer& buffer)
{
    // Checks every 10 ms and returns only once the queued chunk count is zero.
    while (buffer.get_queued_chunks() != 0)
        liba::sleep(10);
}

platform::ServiceSlot<RecordingDrain>& recording_drain_slot()
{
    static platform::ServiceSlot<RecordingDrain> slot(
        []() -> std::unique_ptr<RecordingDrain> { return std::make_unique<RecordingDrain>(); });
    return slot;
}
