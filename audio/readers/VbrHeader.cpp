/*
 * Parses the Xing/Info or VBRI tag of a Layer III header frame into a duration, a stream size and
 * a table of points pairing seconds with byte offsets, then maps time to offset and back by linear
 * interpolation. read resets the object, finds the tag with find_info_tag and lets read_xing or
 * read_vbri fill the points; finish_table then makes the table begin at (0, 0), end at (duration,
 * bytes) and never go back in time or offset. offset_at and time_at rely on that order for their
 * binary searches.
 */
#include "audio/readers/VbrHeader.h"

#include "audio/readers/Mp3FrameLayout.h"

#include <algorithm>
#include <cmath>

namespace audio {

bool VbrHeader::read(
    const std::uint8_t* frame, std::size_t size, const MpegHeader& header, std::int64_t available)
{
    *this = {};
    if (header.layer != 3 || header.sample_rate <= 0)
        return false;
    // No tag field is looked for past the frame's own length.
    size = std::min(size, std::size_t(std::max(header.frame_length, 0)));
    // 1152 samples at 44100 Hz give about 0.0261 s a frame.
    m_frame_seconds = double(header.samples_per_frame) / header.sample_rate;
    const InfoTagLayout tag = find_info_tag(frame, size, header);
    if (tag.kind == InfoTagKind::xing)
        read_xing(frame, tag, available);
    else if (tag.kind == InfoTagKind::vbri)
        read_vbri(frame, size, available);
    else
        return false;
    finish_table();
    return true;
}

void VbrHeader::read_xing(const std::uint8_t* frame, const InfoTagLayout& tag, std::int64_t available)
{
    const std::uint32_t frames = tag.frames_at >= 0 ? read_big_endian(frame + tag.frames_at, 4) : 0;
    // The stream's room serves when no byte count is given or it is zero; a stated count is capped
    // by it.
    m_bytes = available;
    if (tag.bytes_at >= 0) {
        const std::uint32_t bytes = read_big_endian(frame + tag.bytes_at, 4);
        if (bytes > 0)
            m_bytes = std::min<std::int64_t>(bytes, available);
    }
    // A missing frame count gives duration 0 and no table.
    m_duration = frames * m_frame_seconds;
    if (m_duration > 0 && tag.table_at >= 0) {
        // A hundred entries: at each percent of the time, the offset in 256ths of the stream.
        const std::uint8_t* table = frame + tag.table_at;
        for (int i = 0; i < 100; ++i)
            m_points.push_back({ m_duration * i / 100, double(table[i]) * double(m_bytes) / 256 });
    }
}

void VbrHeader::read_vbri(const std::uint8_t* frame, std::size_t size, std::int64_t available)
{
    using L = VbriLayout;
    const std::uint32_t bytes = read_big_endian(frame + L::bytes_at, 4);
    const std::uint32_t frames = read_big_endian(frame + L::frames_at, 4);
    const std::uint32_t entries = read_big_endian(frame + L::entries_at, 2);
    const std::uint32_t scale = read_big_endian(frame + L::scale_at, 2);
    const int entry_bytes = int(read_big_endian(frame + L::entry_bytes_at, 2));
    const std::uint32_t frames_per_entry = read_big_endian(frame + L::frames_per_entry_at, 2);
    m_bytes = bytes > 0 ? std::min<std::int64_t>(bytes, available) : available;
    m_duration = frames * m_frame_seconds;
    // Widths of 1 to 4 bytes fit read_big_endian's 32 bits; other shapes keep the counts but no
    // table.
    if (m_duration <= 0 || entry_bytes < 1 || entry_bytes > 4 || frames_per_entry == 0)
        return;
    // Each entry is the size of the next stretch of frames.
    const std::uint8_t* end = frame + size;
    const std::uint8_t* p = frame + L::table_at;
    double offset = 0;
    // The loop stops at the stated entry count or where the frame's bytes end.
    for (std::uint32_t i = 0; i < entries && end - p >= entry_bytes; ++i, p += entry_bytes) {
        const double seconds = double(i) * frames_per_entry * m_frame_seconds;
        // Entries at or past the duration are dropped, so the closing point stays the latest.
        if (seconds >= m_duration)
            break;
        m_points.push_back({ seconds, offset });
        // Point i is where stretch i begins: entries 100 and 120 with scale 2 give offsets 0, 200
        // and 440.
        offset += double(read_big_endian(p, entry_bytes)) * scale;
    }
}

// Starts at the beginning and ends at the stream's end; offsets never go
// back nor beyond the stream, whatever a damaged table says.
void VbrHeader::finish_table()
{
    // A negative room count becomes 0, so the clamp below keeps its low bound under its high one.
    m_bytes = std::max<std::int64_t>(m_bytes, 0);
    if (m_points.empty() || m_points.front().seconds > 0)
        m_points.insert(m_points.begin(), { 0, 0 });
    // Time 0 is the stream's first byte, whatever a damaged first entry says.
    m_points.front().offset = 0;
    // The closing point ties the duration to the stream's last byte.
    m_points.push_back({ m_duration, double(m_bytes) });
    double last = 0;
    for (Point& point : m_points) {
        // Each offset is held between the previous one and the stream size, so the table never
        // goes back.
        point.offset = std::clamp(point.offset, last, double(m_bytes));
        last = point.offset;
    }
}

std::int64_t VbrHeader::offset_at(double seconds) const
{
    // Without two points or a duration, 0.
    if (m_points.size() < 2 || m_duration <= 0)
        return 0;
    seconds = std::clamp(seconds, 0.0, m_duration);
    // The first point later than seconds; since the first point is at 0, the one before it always
    // exists.
    auto next = std::upper_bound(
        m_points.begin(), m_points.end(), seconds, [](double s, const Point& p) { return s < p.seconds; });
    // Only at or past the last point's time.
    if (next == m_points.end())
        return std::llround(m_points.back().offset);
    const Point& a = *(next - 1);
    const Point& b = *next;
    double span = b.seconds - a.seconds;
    // Points sharing a time give f 0 rather than a division by zero.
    double f = span > 0 ? (seconds - a.seconds) / span : 0;
    return std::llround(a.offset + f * (b.offset - a.offset));
}

double VbrHeader::time_at(std::int64_t offset) const
{
    if (m_points.size() < 2 || m_duration <= 0)
        return 0;
    double at = std::clamp(double(offset), 0.0, double(m_bytes));
    auto next = std::upper_bound(
        m_points.begin(), m_points.end(), at, [](double o, const Point& p) { return o < p.offset; });
    // At the last offset, which is the stream size, the answer is the full duration.
    if (next == m_points.end())
        return m_duration;
    if (next == m_points.begin())
        return 0;
    const Point& a = *(next - 1);
    const Point& b = *next;
    double span = b.offset - a.offset;
    // A flat stretch (equal offsets) gives its starting time.
    double f = span > 0 ? (at - a.offset) / span : 0;
    return a.seconds + f * (b.seconds - a.seconds);
}

}
