#pragma once

#include "audio/readers/MpegHeader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

// Byte-level helpers for making and damaging MPEG audio streams in tests.
namespace test {

constexpr std::uint32_t mpeg1_128k = 0xFFFB9064; // Layer III, 44100 Hz, joint stereo, 417 bytes
constexpr std::uint32_t mpeg1_128k_mono = 0xFFFB90C4;
constexpr std::uint32_t mpeg1_128k_48k = 0xFFFB9464; // 48000 Hz, 384 bytes
constexpr std::uint32_t mpeg25_16k_mono = 0xFFE328C0; // MPEG-2.5 Layer III, 8000 Hz, 16 kbit/s, 144 bytes

inline std::string header_bytes(std::uint32_t word)
{
    return { char(word >> 24), char(word >> 16), char(word >> 8), char(word) };
}

// One frame: the header, then body bytes of the given value (never 0xFF, so
// no false sync hides in them).
inline std::string mpeg_frame(std::uint32_t word, std::uint8_t body = 0x11)
{
    std::string head = header_bytes(word);
    audio::MpegHeader header;
    audio::parse_mpeg_header(reinterpret_cast<const std::uint8_t*>(head.data()), header);
    return head + std::string(std::size_t(header.frame_length) - 4, char(body));
}

// count frames whose bodies count up from first, so they can be told apart.
inline std::string mpeg_frames(std::uint32_t word, int count, std::uint8_t first = 1)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += mpeg_frame(word, std::uint8_t(1 + (first + i - 1) % 250));
    return out;
}

// Where each frame of a stream of whole frames begins, and its end last.
inline std::vector<std::size_t> frame_bounds(const std::string& stream)
{
    std::vector<std::size_t> bounds { 0 };
    audio::MpegHeader header;
    while (bounds.back() + 4 <= stream.size()
        && audio::parse_mpeg_header(reinterpret_cast<const std::uint8_t*>(&stream[bounds.back()]), header)
        && header.frame_length > 0)
        bounds.push_back(bounds.back() + std::size_t(header.frame_length));
    return bounds;
}

// Fraunhofer's VBRI frame put before a stream of MPEG-1 Layer III frames
// (no Debian encoder writes one): 417 bytes at 128 kbit/s in the stream's
// rate and mode, counting the frames and bytes from its own first byte,
// its table a stretch of `per_entry` frames an entry (2 bytes, unscaled).
inline std::string with_vbri_frame(const std::string& stream, std::uint32_t per_entry = 4)
{
    const auto be = [](std::uint32_t value, int bytes) {
        std::string out;
        for (int i = bytes - 1; i >= 0; --i)
            out += char(value >> (8 * i));
        return out;
    };
    const std::vector<std::size_t> bounds = frame_bounds(stream);
    const auto frames = std::uint32_t(bounds.size() - 1);
    // Bitrate index 9, no padding.
    const std::string head = { char(0xFF), char(0xFB), char((stream[2] & 0x0C) | 0x90), stream[3] };
    std::string frame = head + std::string(417 - 4, '\0');
    // The first stretch holds this frame too: the table counts from its first byte.
    std::string table;
    std::size_t from = 0;
    for (std::uint32_t i = 0; i * per_entry < frames; ++i) {
        const std::size_t to = 417 + bounds[std::min<std::size_t>((i + 1) * per_entry, frames)];
        table += be(std::uint32_t(to - from), 2);
        from = to;
    }
    std::string tag = "VBRI" + be(1, 2) + be(1105, 2) + be(75, 2) + be(std::uint32_t(417 + bounds.back()), 4)
        + be(frames, 4) + be(std::uint32_t(table.size() / 2), 2) + be(1, 2) + be(2, 2) + be(per_entry, 2)
        + table;
    frame.replace(36, tag.size(), tag);
    return frame + stream;
}

}
