/*
 * Converts between seconds and frames by the sample rate, and skips by decoding. pass_frames
 * fetches chunks with get_data and pushes each one on, so skipped audio is decoded rather than
 * jumped over.
 */
#include "audio/readers/DecodingReader.h"

#include "liba/MutexLock.h"

#include <algorithm>

namespace audio {

DecodingReader::DecodingReader(const std::u16string& path)
    : m_file(path, os::File::Mode::read)
{
}

std::int64_t DecodingReader::time_to_bytes(double seconds)
{
    // Example: 1.5 s at 44100 Hz gives 66150 frames.
    return truncate(get_sample_rate() * seconds);
}

double DecodingReader::bytes_to_time(std::int64_t frames)
{
    int rate = get_sample_rate();
    // A rate of 0 gives 0 seconds instead of a division by zero.
    return rate ? double(frames) / rate : 0;
}

std::int64_t DecodingReader::get_length_bytes()
{
    liba::MutexLock lock(m_lock);
    return m_length;
}

bool DecodingReader::skip(double seconds)
{
    return skip_bytes(time_to_bytes(seconds));
}

bool DecodingReader::skip_bytes(std::int64_t frames)
{
    return pass_frames(frames);
}

bool DecodingReader::pass_frames(std::int64_t frames)
{
    if (!is_open())
        return false;
    while (frames > 0) {
        PCMData chunk
            = get_data(static_cast<std::int32_t>(std::min<std::int64_t>(frames, max_frames_per_call)));
        std::int32_t got = chunk.get_frames();
        // An empty or failed chunk ends the skip with false, so the frames pushed before it stay
        // skipped.
        if (got <= 0)
            return false;
        push(chunk);
        frames -= got;
    }
    return true;
}

}
