#include "audio/writers/Mp3InfoFrame.h"

#include "os/File.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audio {

namespace {

// Where a Xing tag follows the side information, which Layer III sizes by
// version and channels.
std::int32_t xing_offset(const MpegHeader& header)
{
    if (header.version == 1)
        return 4 + (header.channels == 2 ? 32 : 17);
    return 4 + (header.channels == 2 ? 17 : 9);
}

constexpr std::int32_t vbri_offset = 4 + 32;
// LAME's tag: 36 bytes, its CRC last; the padding, music length and music CRC within it.
constexpr std::int32_t lame_tag_bytes = 36;
constexpr std::int32_t lame_padding = 21;
constexpr std::int32_t lame_music_length = 28;
constexpr std::int32_t lame_music_crc = 32;
constexpr std::int32_t lame_tag_crc = 34;

std::uint32_t big_endian(const std::uint8_t* p, int bytes)
{
    std::uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

void put_big_endian(std::uint8_t* p, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        p[i] = std::uint8_t(value);
}

}

bool Mp3InfoFrame::read(os::File& file, std::int64_t offset, const MpegHeader& header)
{
    *this = {};
    if (header.layer != 3 || header.frame_length <= 0 || !file.seek(std::uint64_t(offset)))
        return false;
    std::vector<std::uint8_t> frame(std::size_t(header.frame_length));
    if (file.read(frame.data(), frame.size()) != frame.size())
        return false;
    const auto size = std::int32_t(frame.size());
    std::int32_t at = xing_offset(header);
    if (at + 8 <= size
        && (std::memcmp(&frame[at], "Xing", 4) == 0 || std::memcmp(&frame[at], "Info", 4) == 0)) {
        const std::uint32_t flags = big_endian(&frame[at + 4], 4);
        at += 8;
        auto take = [&](std::uint32_t flag, std::int32_t length) {
            if (!(flags & flag) || at + length > size)
                return -1;
            at += length;
            return at - length;
        };
        m_frames_at = take(1, 4);
        m_bytes_at = take(2, 4);
        m_toc_at = take(4, 100);
        take(8, 4);
        // A LAME tag is taken for one only when its CRC holds.
        if (at + lame_tag_bytes <= size
            && crc(frame.data(), std::size_t(at + lame_tag_crc), 0)
                == big_endian(&frame[at + lame_tag_crc], 2))
            m_lame_at = at;
    } else if (vbri_offset + 26 <= size && std::memcmp(&frame[vbri_offset], "VBRI", 4) == 0) {
        m_vbri = true;
        m_bytes_at = vbri_offset + 10;
        m_frames_at = vbri_offset + 14;
    } else {
        return false;
    }
    m_offset = offset;
    m_frame = std::move(frame);
    return true;
}

std::int64_t Mp3InfoFrame::field(std::int32_t at) const
{
    return std::int64_t(big_endian(&m_frame[std::size_t(at)], 4));
}

void Mp3InfoFrame::set_field(std::int32_t at, std::uint32_t value)
{
    put_big_endian(&m_frame[std::size_t(at)], value, 4);
}

std::int32_t Mp3InfoFrame::end_padding() const
{
    if (m_lame_at < 0)
        return -1;
    return std::int32_t(big_endian(&m_frame[std::size_t(m_lame_at + lame_padding)], 3) & 0xFFF);
}

std::uint16_t Mp3InfoFrame::music_crc() const
{
    if (m_lame_at < 0)
        return 0;
    return std::uint16_t(big_endian(&m_frame[std::size_t(m_lame_at + lame_music_crc)], 2));
}

void Mp3InfoFrame::count(std::int64_t frames, std::int64_t bytes,
    const std::function<double(double)>& offset_at, std::int32_t padding, std::uint16_t music_crc)
{
    if (m_offset < 0)
        return;
    const auto clamp32
        = [](std::int64_t value) { return std::uint32_t(std::clamp<std::int64_t>(value, 0, UINT32_MAX)); };
    if (m_frames_at >= 0)
        set_field(m_frames_at, clamp32(frames));
    if (m_bytes_at >= 0)
        set_field(m_bytes_at, clamp32(bytes));
    if (m_vbri) {
        // The table's entries cannot be counted again in place: there are none now.
        put_big_endian(&m_frame[std::size_t(vbri_offset + 18)], 0, 2);
        return;
    }
    if (m_toc_at >= 0 && frames > 0 && bytes > 0) {
        for (int i = 0; i < 100; ++i) {
            const double offset = offset_at(double(frames) * i / 100);
            m_frame[std::size_t(m_toc_at + i)]
                = std::uint8_t(std::clamp(std::floor(offset * 256 / double(bytes)), 0.0, 255.0));
        }
    }
    if (m_lame_at < 0)
        return;
    std::uint8_t* tag = &m_frame[std::size_t(m_lame_at)];
    if (padding >= 0) {
        const std::uint32_t delays = big_endian(tag + lame_padding, 3);
        put_big_endian(tag + lame_padding, (delays & 0xFFF000) | std::uint32_t(std::min(padding, 0xFFF)), 3);
    }
    put_big_endian(tag + lame_music_length, clamp32(bytes), 4);
    put_big_endian(tag + lame_music_crc, music_crc, 2);
    put_big_endian(tag + lame_tag_crc, crc(m_frame.data(), std::size_t(m_lame_at + lame_tag_crc), 0), 2);
}

bool Mp3InfoFrame::write(os::File& file) const
{
    return m_offset >= 0 && file.seek(std::uint64_t(m_offset))
        && file.write(m_frame.data(), m_frame.size()) == m_frame.size();
}

std::uint16_t Mp3InfoFrame::crc(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc)
{
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint16_t(crc & 1 ? (crc >> 1) ^ 0xA001 : crc >> 1);
    }
    return crc;
}

std::uint16_t Mp3InfoFrame::unwound(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc)
{
    // Each step shifts a bit out at the bottom; the polynomial's top bit tells which bit it was.
    for (std::size_t i = size; i-- > 0;) {
        for (int bit = 0; bit < 8; ++bit)
            crc = std::uint16_t(crc & 0x8000 ? ((crc ^ 0xA001) << 1) | 1 : crc << 1);
        crc ^= bytes[i];
    }
    return crc;
}

}
