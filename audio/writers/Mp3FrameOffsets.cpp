/*
 * add keeps every m_step-th frame's offset, and when the list reaches twice most_kept it halves
 * the list and doubles m_step; offset_at finds a kept index by dividing the frame by m_step.
 */
#include "audio/writers/Mp3FrameOffsets.h"

#include <algorithm>
#include <cmath>

namespace audio {

void Mp3FrameOffsets::add(std::int64_t offset)
{
    if (m_count++ % m_step != 0)
        return;
    m_kept.push_back(offset);
    if (m_kept.size() < 2 * most_kept)
        return;
    // Every second one goes: those of frames 0, 2 * m_step, 4 * m_step... stay.
    for (std::size_t i = 0; 2 * i < m_kept.size(); ++i)
        m_kept[i] = m_kept[2 * i];
    m_kept.resize((m_kept.size() + 1) / 2);
    m_step *= 2;
}

double Mp3FrameOffsets::offset_at(double frame, std::int64_t end) const
{
    if (m_kept.empty() || frame >= double(m_count))
        return double(end);
    frame = std::max(frame, 0.0);
    const auto index = std::min(std::size_t(frame / double(m_step)), m_kept.size() - 1);
    const double from = double(std::int64_t(index) * m_step);
    const bool last = index + 1 == m_kept.size();
    const double to = last ? double(m_count) : from + double(m_step);
    const double next = last ? double(end) : double(m_kept[index + 1]);
    // The offset is linear between kept offsets, and from the last kept one it runs to `end` at
    // m_count; with step 2, kept {0, 400}, count 4 and end 1000, frame 3 gives 400 + 1 / 2 * 600 =
    // 700.
    return double(m_kept[index]) + (frame - from) / (to - from) * (next - double(m_kept[index]));
}

}
