/*
 * Holds an MP3 stream's leading info frame in memory, lets its counts be read, rewrites its
 * counts, seek table and LAME tag fields in that copy, and writes the frame back in one piece.
 * read has to succeed first; until it does, m_offset is -1, so count does nothing and write fails.
 * Field positions come from find_info_tag and the layout constants, and every field is big-endian.
 * The CRC helpers let a caller carry LAME's music CRC on over more bytes, or take trailing bytes
 * back out of it.
 */
#include "audio/writers/Mp3InfoFrame.h"

#include "audio/readers/Mp3FrameLayout.h"
#include "os/File.h"

#include <algorithm>
#include <cmath>

namespace audio {

namespace {

// Counts go into 32-bit fields, so negative values become 0 and larger ones stay at UINT32_MAX.
std::uint32_t clamp32(std::int64_t value)
{
    return std::uint32_t(std::clamp<std::int64_t>(value, 0, UINT32_MAX));
}

}

bool Mp3InfoFrame::read(os::File& file, std::int64_t offset, const MpegHeader& header)
{
    *this = {};
    if (header.layer != 3 || header.frame_length <= 0 || !file.seek(std::uint64_t(offset)))
        return false;
    // The frame is held whole, so every field position is an offset into this buffer.
    std::vector<std::uint8_t> frame(std::size_t(header.frame_length));
    if (file.read(frame.data(), frame.size()) != frame.size())
        return false;
    const InfoTagLayout tag = find_info_tag(frame.data(), frame.size(), header);
    if (tag.kind == InfoTagKind::none)
        return false;
    m_vbri = tag.kind == InfoTagKind::vbri;
    m_frames_at = tag.frames_at;
    m_bytes_at = tag.bytes_at;
    m_table_at = tag.table_at;
    // A LAME tag is taken for one only when its CRC holds.
    const std::int32_t tag_crc = tag.lame_at + LameTagLayout::tag_crc_at;
    if (tag.lame_at >= 0
        && crc(frame.data(), std::size_t(tag_crc), 0) == read_big_endian(&frame[std::size_t(tag_crc)], 2))
        m_lame_at = tag.lame_at;
    m_offset = offset;
    m_frame = std::move(frame);
    return true;
}

std::int64_t Mp3InfoFrame::field(std::int32_t at) const
{
    return std::int64_t(read_big_endian(&m_frame[std::size_t(at)], 4));
}

void Mp3InfoFrame::set_field(std::int32_t at, std::uint32_t value)
{
    write_big_endian(&m_frame[std::size_t(at)], value, 4);
}

std::int32_t Mp3InfoFrame::end_padding() const
{
    if (m_lame_at < 0)
        return -1;
    // Of the three bytes, the low 12 bits are the end padding; count_lame_tag keeps the upper 12
    // unchanged.
    return std::int32_t(
        read_big_endian(&m_frame[std::size_t(m_lame_at + LameTagLayout::padding_at)], 3) & 0xFFF);
}

std::uint16_t Mp3InfoFrame::music_crc() const
{
    if (m_lame_at < 0)
        return 0;
    return std::uint16_t(read_big_endian(&m_frame[std::size_t(m_lame_at + LameTagLayout::music_crc_at)], 2));
}

void Mp3InfoFrame::count(std::int64_t frames, std::int64_t bytes,
    const std::function<double(double)>& offset_at, std::int32_t padding, std::uint16_t music_crc)
{
    if (m_offset < 0)
        return;
    // Each count is written only when the tag has a field for it.
    if (m_frames_at >= 0)
        set_field(m_frames_at, clamp32(frames));
    if (m_bytes_at >= 0)
        set_field(m_bytes_at, clamp32(bytes));
    // A VBRI table is rebuilt even for 0 frames, and then it has no entries; a Xing table needs
    // frames and bytes above 0, because it divides by bytes.
    if (m_vbri)
        count_vbri_table(frames, offset_at);
    else if (m_table_at >= 0 && frames > 0 && bytes > 0)
        count_xing_table(frames, bytes, offset_at);
    // The LAME tag comes last because its CRC covers every byte before its CRC field, including
    // the counts and the table written above.
    if (m_lame_at >= 0)
        count_lame_tag(bytes, padding, music_crc);
}

void Mp3InfoFrame::count_xing_table(
    std::int64_t frames, std::int64_t bytes, const std::function<double(double)>& offset_at)
{
    for (int i = 0; i < 100; ++i) {
        // Entry i is the offset at i percent of the frames, as a share of 256 of the bytes; with
        // 1000 frames and 500000 bytes, entry 50 asks offset_at(500), and 250000 gives
        // floor(250000 * 256 / 500000) = 128.
        const double offset = offset_at(double(frames) * i / 100);
        m_frame[std::size_t(m_table_at + i)]
            = std::uint8_t(std::clamp(std::floor(offset * 256 / double(bytes)), 0.0, 255.0));
    }
}

// The table is laid out afresh in the room the frame has after the tag: as
// many stretches as fit, of whole frames each, in entries of the size the
// encoder chose, scaled so that the largest stretch fits. A stream too long
// for any table gets none.
void Mp3InfoFrame::count_vbri_table(std::int64_t frames, const std::function<double(double)>& offset_at)
{
    using L = VbriLayout;
    std::uint8_t* frame = m_frame.data();
    // An entry size outside 1 to 4 is replaced by 2, so each write below stays within 4 bytes.
    int entry_bytes = int(read_big_endian(frame + L::entry_bytes_at, 2));
    if (entry_bytes < 1 || entry_bytes > 4)
        entry_bytes = 2;
    const auto room = std::int64_t(m_frame.size()) - L::table_at;
    std::fill(m_frame.begin() + L::table_at, m_frame.end(), std::uint8_t(0));
    // Entries that fit the room, capped by the 2-byte count field; frames per entry round up so
    // that the entries cover every frame. With room 400, 2-byte entries and 1000 frames: most 200,
    // per_entry 5, entries 200.
    const std::int64_t most = std::min<std::int64_t>(room / entry_bytes, 0xFFFF);
    const std::int64_t per_entry = most > 0 ? std::max<std::int64_t>(1, (frames + most - 1) / most) : 0;
    std::int64_t entries = per_entry > 0 ? (frames + per_entry - 1) / per_entry : 0;
    // Where each stretch ends, from the frame's first byte, as the reader adds the entries up.
    std::vector<double> ends(std::size_t(std::max<std::int64_t>(entries, 0)));
    double largest = 0;
    for (std::size_t i = 0; i < ends.size(); ++i) {
        // The last stretch may be shorter, because its end is taken at `frames`, not at a full
        // per_entry.
        ends[i] = offset_at(double(std::min(std::int64_t(i + 1) * per_entry, frames)));
        largest = std::max(largest, ends[i] - (i > 0 ? ends[i - 1] : 0.0));
    }
    // entry_most is the largest value an entry holds, 65535 for 2 bytes; scale is the smallest
    // whole divisor that fits the largest stretch, so a stretch of 200000 bytes gives ceil(200000
    // / 65535) = 4.
    const double entry_most = std::ldexp(1.0, 8 * entry_bytes) - 1;
    const double scale = std::max(1.0, std::ceil(largest / entry_most));
    // per_entry and scale go into 2-byte fields, so when either exceeds 0xFFFF the table is
    // written with no entries.
    if (per_entry > 0xFFFF || scale > 0xFFFF)
        entries = 0;
    for (std::int64_t i = 0; i < entries; ++i) {
        const std::size_t at = std::size_t(i);
        // From the rounded ends, so the rounding does not add up along the table.
        const double begin = at > 0 ? std::round(ends[at - 1] / scale) : 0.0;
        // Because each size is a difference of rounded ends, the sizes add up to the last rounded
        // end, so the total stays within one scale step of the true offset.
        const double size = std::clamp(std::round(ends[at] / scale) - begin, 0.0, entry_most);
        write_big_endian(frame + L::table_at + i * entry_bytes, std::uint32_t(size), entry_bytes);
    }
    write_big_endian(frame + L::entries_at, std::uint32_t(entries), 2);
    // With no entries, the scale is written as 1 and the frames per entry as 0.
    write_big_endian(frame + L::scale_at, std::uint32_t(entries > 0 ? scale : 1), 2);
    write_big_endian(frame + L::entry_bytes_at, std::uint32_t(entry_bytes), 2);
    write_big_endian(frame + L::frames_per_entry_at, std::uint32_t(entries > 0 ? per_entry : 0), 2);
}

void Mp3InfoFrame::count_lame_tag(std::int64_t bytes, std::int32_t padding, std::uint16_t music_crc)
{
    using L = LameTagLayout;
    std::uint8_t* tag = &m_frame[std::size_t(m_lame_at)];
    if (padding >= 0) {
        // The upper 12 bits of the three bytes are kept, and the padding, capped at 0xFFF, goes
        // into the lower 12.
        const std::uint32_t delays = read_big_endian(tag + L::padding_at, 3);
        write_big_endian(
            tag + L::padding_at, (delays & 0xFFF000) | std::uint32_t(std::min(padding, 0xFFF)), 3);
    }
    write_big_endian(tag + L::music_length_at, clamp32(bytes), 4);
    write_big_endian(tag + L::music_crc_at, music_crc, 2);
    // The tag CRC is computed after the music length and music CRC are written, so it covers the
    // values just stored.
    write_big_endian(tag + L::tag_crc_at, crc(m_frame.data(), std::size_t(m_lame_at + L::tag_crc_at), 0), 2);
}

bool Mp3InfoFrame::write(os::File& file) const
{
    // Only a frame that read found is written, at the offset it came from or at the one move_to
    // set.
    return m_offset >= 0 && file.seek(std::uint64_t(m_offset))
        && file.write(m_frame.data(), m_frame.size()) == m_frame.size();
}

std::uint16_t Mp3InfoFrame::crc(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc)
{
    for (std::size_t i = 0; i < size; ++i) {
        // This is a byte-wise CRC-16 shifted right with 0xA001 and no final inversion; passing an
        // earlier result continues it over more bytes.
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

std::uint16_t Mp3InfoFrame::crc_before(const std::uint8_t* last_bytes, std::size_t size, std::uint16_t crc)
{
    // Each step shifts a bit out at the bottom; the polynomial's top bit tells which bit it was.
    for (std::size_t i = size; i-- > 0;) {
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint16_t(crc & 0x8000 ? ((crc ^ 0xA001) << 1) | 1 : crc << 1);
        crc ^= last_bytes[i];
    }
    return crc;
}

}
