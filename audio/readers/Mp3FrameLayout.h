#pragma once

#include "audio/readers/MpegHeader.h"

#include <cstddef>
#include <cstdint>

namespace audio {

// Where things stand in a Layer III frame: the side information after the
// header (and its CRC), and the tag an encoder puts into the frame before
// the stream to count it (Xing or LAME's Info after the side information,
// Fraunhofer's VBRI at a fixed place). Its reader (VbrHeader) and its writer
// (Mp3InfoFrame) find the fields here, so what one writes the other reads.

std::uint32_t read_big_endian(const std::uint8_t* bytes, int count);
void write_big_endian(std::uint8_t* bytes, std::uint32_t value, int count);

// Bytes of Layer III side information, by version and channels.
std::int32_t side_information_bytes(const MpegHeader& header);

enum class InfoTagKind { none, xing, vbri };

// The fields of the tag in a frame, as offsets from the frame's first byte;
// -1 for one it lacks or that the frame has no room for. Each count takes 4
// bytes; a Xing table 100 (the offset of each hundredth of the time, in
// 256ths of the stream's bytes).
struct InfoTagLayout {
    InfoTagKind kind = InfoTagKind::none;
    std::int32_t frames_at = -1;
    std::int32_t bytes_at = -1;
    std::int32_t table_at = -1;
    // Where a LAME tag would begin after a Xing tag's fields, when the frame
    // has room for it (its CRC says whether it is one).
    std::int32_t lame_at = -1;
};

// A VBRI tag: a version, a delay and a quality of 2 bytes each, the byte and
// frame counts, then the table's shape (2 bytes each: the entries, their
// scale, the bytes of an entry and the frames an entry spans) and the table,
// each entry the size of the next stretch of frames over the scale. Offsets
// from the frame's first byte.
struct VbriLayout {
    static constexpr std::int32_t tag_at = 4 + 32;
    static constexpr std::int32_t bytes_at = tag_at + 10;
    static constexpr std::int32_t frames_at = tag_at + 14;
    static constexpr std::int32_t entries_at = tag_at + 18;
    static constexpr std::int32_t scale_at = tag_at + 20;
    static constexpr std::int32_t entry_bytes_at = tag_at + 22;
    static constexpr std::int32_t frames_per_entry_at = tag_at + 24;
    static constexpr std::int32_t table_at = tag_at + 26;
};

// The 36 bytes of LAME's tag: the end padding (the low 12 of the 3 bytes
// at padding_at), the music length, the CRC of the audio frames after the
// tag's frame, and the CRC of the frame up to the tag's last 2 bytes.
struct LameTagLayout {
    static constexpr std::int32_t size = 36;
    static constexpr std::int32_t padding_at = 21;
    static constexpr std::int32_t music_length_at = 28;
    static constexpr std::int32_t music_crc_at = 32;
    static constexpr std::int32_t tag_crc_at = 34;
};

// Finds the tag in the first `size` bytes of a Layer III frame.
InfoTagLayout find_info_tag(const std::uint8_t* frame, std::size_t size, const MpegHeader& header);

}
