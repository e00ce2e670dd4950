/*
 * Reads and writes big-endian fields and locates the Xing/Info or VBRI tag in a Layer III frame,
 * giving offsets rather than values so that the tag's reader and its writer work from one map.
 */
#include "audio/readers/Mp3FrameLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace audio {

// Most significant byte first, so {0x01, 0x02} gives 0x0102; a count above 4 keeps only the last 4
// bytes.
std::uint32_t read_big_endian(const std::uint8_t* bytes, int count)
{
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | bytes[i];
    return value;
}

void write_big_endian(std::uint8_t* bytes, std::uint32_t value, int count)
{
    // The lowest byte goes last; bits above count bytes are dropped.
    for (int i = count - 1; i >= 0; --i, value >>= 8)
        bytes[i] = std::uint8_t(value);
}

std::int32_t side_information_bytes(const MpegHeader& header)
{
    // MPEG-1 takes 32 bytes for two channels and 17 for one; other versions take 17 and 9.
    if (header.version == 1)
        return header.channels == 2 ? 32 : 17;
    return header.channels == 2 ? 17 : 9;
}

InfoTagLayout find_info_tag(const std::uint8_t* frame, std::size_t size, const MpegHeader& header)
{
    InfoTagLayout layout;
    if (header.layer != 3)
        return layout;
    // The end is capped at INT32_MAX so it compares with the int32 offsets.
    const auto end = std::int32_t(std::min<std::size_t>(size, INT32_MAX));
    // LAME and Xing put the tag after the side information, without regard to a CRC.
    std::int32_t at = 4 + side_information_bytes(header);
    // The id and the 4 flag bytes both have to fit.
    if (at + 8 <= end
        && (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0)) {
        layout.kind = InfoTagKind::xing;
        const std::uint32_t flags = read_big_endian(frame + at + 4, 4);
        at += 8;
        // Each field is there when its flag is set and the frame holds it.
        const auto take = [&](std::uint32_t flag, std::int32_t length) {
            // A field whose flag is clear or that would run past end gets -1 and does not move at;
            // with flags 5 the frame count is at +8, no byte count, and the table at +12.
            if (!(flags & flag) || at + length > end)
                return -1;
            at += length;
            return at - length;
        };
        layout.frames_at = take(1, 4);
        layout.bytes_at = take(2, 4);
        layout.table_at = take(4, 100);
        // Passed over only so that lame_at lands after it.
        take(8, 4); // the quality
        if (at + LameTagLayout::size <= end)
            layout.lame_at = at;
        return layout;
    }
    // Tried only when no Xing or Info id is there; requiring room through table_at also covers the
    // 4 id bytes.
    if (VbriLayout::table_at <= end && std::memcmp(frame + VbriLayout::tag_at, "VBRI", 4) == 0) {
        layout.kind = InfoTagKind::vbri;
        layout.frames_at = VbriLayout::frames_at;
        layout.bytes_at = VbriLayout::bytes_at;
        layout.table_at = VbriLayout::table_at;
    }
    return layout;
}

}
