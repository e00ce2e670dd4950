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
// Info, Fraunhofer's VBRI), kept true as frames are added: its frame count,
// its byte count (from its own first byte), its table of where each
// hundredth of the time begins and, in a LAME tag, the end padding, the
// music length and the CRCs. A VBRI table, which cannot be rewritten in
// place, is emptied.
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

    const std::vector<std::uint8_t>& bytes_of_frame() const { return m_frame; }

    // Counts a stream of `frames` frames and `bytes` bytes: offset_at gives
    // the bytes before a time counted in frames; padding < 0 keeps the end
    // padding as it was.
    void count(std::int64_t frames, std::int64_t bytes, const std::function<double(double)>& offset_at,
        std::int32_t padding, std::uint16_t music_crc);
    // Writes the frame back where it was read.
    bool write(os::File& file) const;

    // LAME's CRC-16 (the reflected 0x8005 polynomial), going on from crc;
    // unwound takes the bytes that ended a CRC off it again.
    static std::uint16_t crc(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc);
    static std::uint16_t unwound(const std::uint8_t* bytes, std::size_t size, std::uint16_t crc);

private:
    std::int64_t field(std::int32_t at) const;
    void set_field(std::int32_t at, std::uint32_t value);

    std::int64_t m_offset = -1;
    std::vector<std::uint8_t> m_frame;
    bool m_vbri = false;
    std::int32_t m_frames_at = -1;
    std::int32_t m_bytes_at = -1;
    std::int32_t m_toc_at = -1;
    std::int32_t m_lame_at = -1;
};

}
