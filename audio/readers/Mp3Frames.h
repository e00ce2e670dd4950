#pragma once

#include "audio/readers/MpegHeader.h"

#include <cstdint>
#include <vector>

namespace os {
class File;
}

namespace audio {

// One frame of an MPEG audio stream in a file: where it is, its header, and
// for Layer III where its main data begins (bytes of main data before its
// header: its bit reservoir) and how many bytes its header, CRC and side
// information take.
struct Mp3Frame {
    std::int64_t offset = 0;
    MpegHeader header;
    std::int32_t main_data_begin = 0;
    std::int32_t side_bytes = 4;

    std::int64_t end() const { return offset + header.frame_length; }
};

// Reads the frame whose header is at the bytes; false when none is, or it
// does not agree with `like`.
bool read_mp3_frame(const std::uint8_t* bytes, std::size_t size, const MpegHeader& like, Mp3Frame& frame);

// The frames between two offsets of the file, one after another without a
// gap up to `to`: ending exactly there when it is the end of the stream,
// else the last one running past it. Where they begin is searched from
// `from` on: a run of headers that agree with `like` and reach `to`. Unless
// `from` is known to be a frame's first byte, the first two frames of the
// run are left out, as a header that stood there by chance could have led
// into it. Empty when no run reaches `to`.
std::vector<Mp3Frame> mp3_frames_between(os::File& file, std::int64_t from, std::int64_t to,
    const MpegHeader& like, bool from_is_frame, bool to_is_end);

// Up to `count` frames from `from` (a frame's first byte) on, no further
// than `end`; fewer when the run stops.
std::vector<Mp3Frame> mp3_frames_from(
    os::File& file, std::int64_t from, std::int64_t end, const MpegHeader& like, std::size_t count);

}
