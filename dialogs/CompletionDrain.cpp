/*
 * Waits for a finished recording's buffer to empty, showing the completion form over the parent
 * when there is one and a wait cursor otherwise. Both paths end in poll_until_drained, which gives
 * up only after the queued chunk count has not fallen for the stall timeout. A failed drain is
 * reported in an error form over the parent, or with no parent.
 */
#include "dialogs/CompletionDrain.h"

#include "audio/devices/ActiveBuffer.h"
#include "dialogs/CompleteForm.h"
#include "dialogs/ErrorForm.h"
#include "liba/StringTranslator.h"
#include "liba/Thread.h"
#include "platform/core/Cursor.h"
#include "skinner/skin/Properties.h"

using liba::literals::operator""_key;

namespace {

constexpr std::uint32_t poll_step_ms = 10;

}

CompletionDrain::CompletionDrain(skinner::Properties& properties, skinner::Form* parent)
    : m_properties(properties)
    , m_parent(parent)
{
}

void CompletionDrain::run_completion_form(audio::ActiveBuffer& buffer)
{
    // Without a parent no completion form is shown.
    if (!m_parent) {
        wait(buffer);
        return;
    }
    bool drained = false;
    {
        // The block destroys the completion form before the extra poll and any error form.
        CompleteForm form(m_parent, m_properties, buffer);
        form.do_modal();
        drained = form.drained();
    }
    // Closed early (the program is asked to end): the rest is waited for all the same.
    if (drained && buffer.get_queued_chunks() != 0) {
        // The wait cursor lasts only for the extra poll and is restored when the block ends.
        platform::ScopedCursor waiting(platform::CursorShape::wait);
        drained = poll_until_drained(buffer, CompleteForm::stall_timeout_ms);
    }
    if (!drained)
        report_not_drained(m_parent);
}

void CompletionDrain::wait(audio::ActiveBuffer& buffer)
{
    bool drained = false;
    {
        // The cursor's scope ends before the error form shows.
        platform::ScopedCursor waiting(platform::CursorShape::wait);
        drained = poll_until_drained(buffer, CompleteForm::stall_timeout_ms);
    }
    if (!drained)
        report_not_drained(nullptr);
}

// Counts its own steps rather than reading the clock, so that a clock that
// stands still (a test's) cannot make it wait for ever.
bool CompletionDrain::poll_until_drained(audio::ActiveBuffer& buffer, std::uint32_t timeout_ms)
{
    int last = buffer.get_queued_chunks();
    std::uint32_t still_ms = 0;
    // The timeout measures time without progress, not total time. For timeout 30 with the queue
    // stuck at 5, still_ms goes 10, 20, 30, and the next check returns false. A drop to 4 resets
    // it to 0, and a rise counts as no progress.
    while (last != 0) {
        if (still_ms >= timeout_ms)
            return false;
        liba::sleep(poll_step_ms);
        const int queued = buffer.get_queued_chunks();
        still_ms = queued < last ? 0 : still_ms + poll_step_ms;
        last = queued;
    }
    return true;
}

void CompletionDrain::report_not_drained(skinner::Form* parent)
{
    // parent is null when called from wait.
    ErrorForm form(parent, m_properties);
    form.set_texts(m_properties.translate(u"on_recording_not_drained_caption"_key),
        m_properties.translate(u"on_recording_not_drained"_key));
    form.do_modal();
}
