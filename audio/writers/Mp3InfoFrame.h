#pragma once

#include "audio/readers/MpegHeader.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace os {
class File;
}

namespace audio {

// The frame an encoder puts before an MP3 stream to count it (Xing, LAME's
// Info, Fraunhofer's VBRI), kept true as the stream changes: its frame
// count, its byte count (from its own first byte), its table of where
// stretches of the time begin and, in a LAME tag, the end padding, the
// music length and the CRCs. Its fields are where audio::VbrHeader reads
// them (audio/readers/Mp3FrameLayout.h).
class Mp3InfoFrame {
public:
    // Reads the frame at the offset of the file; false when it is no such frame.
    bool read(os::File& file, std::int64_t offset, const MpegHeader& header);

    // What it counts; -1 for what it does not give.
    std::int64_t frames() const { return m_frames_at < 0 ? -1 : field(m_frames_at); }

    std::int64_t bytes() const { return m_bytes_at < 0 ? -1 : field(m_bytes_at); }

    bool has_lame_tag() const { return m_lame_at >= 0; }

    // LAME's end padding, in samples; -1 without a tag.
    std::int32_t end_padding() const;
    // The CRC-16 of the audio frames after it, as LAME's tag holds it.
    std::uint16_t music_crc() const;

    std::int64_t offset() const { return m_offset; }

    // The frame goes to another place (of another file), to count the stream after it there.
    void move_to(std::int64_t offset) { m_offset = offset; }

    const std::vector<std::uint8_t>& bytes_of_frame() const { return m_frame; }

    // Counts a stream of `frames` frames and `bytes` bytes: offset_at gives
    // the bytes before a time counted in frames; padding < 0 keeps the end
    // padding as it was.
    void count(std::int64_t frames, std::int64_t bytes, const std::function<double(double)>& offset_at,
        std::int32_t padding, std::uint16_t music_crc);
    // Writes the frame back where it was read.
    bool write(os::File& file) const;

    // LAME's CRC-16 (the reflected 0x8005 polynomial), going on from crc.
    static std::uint16_t crc(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc);
    // The CRC as it was before the bytes that ended it were counted.
    static std::uint16_t crc_before(const std::uint8_t* last_bytes, std::size_t size, std::uint16_t crc);

private:
    std::int64_t field(std::int32_t at) const;
    void set_field(std::int32_t at, std::uint32_t value);
    void count_xing_table(
        std::int64_t frames, std::int64_t bytes, const std::function<double(double)>& offset_at);
    void count_vbri_table(std::int64_t frames, const std::function<double(double)>& offset_at);
    void count_lame_tag(std::int64_t bytes, std::int32_t padding, std::uint16_t music_crc);

    std::int64_t m_offset = -1;
    std::vector<std::uint8_t> m_frame;
    bool m_vbri = false;
    std::int32_t m_frames_at = -1;
    std::int32_t m_bytes_at = -1;
    std::int32_t m_table_at = -1;
    std::int32_t m_lame_at = -1;
};

}
