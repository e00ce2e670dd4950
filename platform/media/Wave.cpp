/*
 * Checks wave formats against the shapes and rates a device is asked for, and builds a WavePost
 * that forwards each report to one thread's queue.
 */
#include "platform/media/Wave.h"

#include "platform/core/MessageQueue.h"

namespace platform {

bool WaveFormat::is_valid() const
{
    return (channels == 1 || channels == 2) && (bits_per_sample == 8 || bits_per_sample == 16)
        && sample_rate >= min_sample_rate && sample_rate <= max_sample_rate;
}

WavePost post_to_thread(ThreadId thread)
{
    return [thread](MessageId message, WParam wparam, LParam lparam) {
        post_thread_message(thread, message, wparam, lparam);
    };
}

}
