/*
 * Parses MPEG audio frames from bytes and walks runs of them in a file. read_mp3_frame checks one
 * header against a reference and, for Layer III, takes the side information size and
 * main_data_begin. mp3_frames_between reads a whole span into memory, marks from the end back
 * which bytes begin a chain of agreeing frames that reaches the span's end, and follows the first
 * such chain; mp3_frames_from instead steps frame by frame from a known start, reading at most 64
 * bytes each time.
 */
#include "audio/readers/Mp3Frames.h"

#include "audio/readers/Mp3FrameLayout.h"
#include "os/File.h"

#include <algorithm>

namespace audio {

namespace {

std::vector<std::uint8_t> read_span(os::File& file, std::int64_t from, std::int64_t to)
{
    // A negative or empty span gives nothing; a short read shrinks the vector, which the caller
    // detects by its size.
    std::vector<std::uint8_t> bytes(std::size_t(std::max<std::int64_t>(to - from, 0)));
    if (bytes.empty() || !file.seek(std::uint64_t(from)))
        return {};
    bytes.resize(file.read(bytes.data(), bytes.size()));
    return bytes;
}

}

bool read_mp3_frame(const std::uint8_t* bytes, std::size_t size, const MpegHeader& like, Mp3Frame& frame)
{
    MpegHeader header;
    // The 0xFF byte check rejects most positions before the full parse.
    if (size < 4 || bytes[0] != 0xFF || !parse_mpeg_header(bytes, header) || !header.agrees_with(like))
        return false;
    frame.header = header;
    frame.main_data_begin = 0;
    frame.side_bytes = 4;
    if (header.layer != 3)
        return true;
    // A CRC follows the header when the protection bit is clear.
    const std::int32_t crc = (bytes[1] & 1) == 0 ? 2 : 0;
    frame.side_bytes = 4 + crc + side_information_bytes(header);
    const std::size_t at = std::size_t(4 + crc);
    // Two side information bytes must be at hand for main_data_begin, and the side information
    // must fit in the frame.
    if (size < at + 2 || frame.side_bytes > header.frame_length)
        return false;
    const std::uint32_t first = std::uint32_t(bytes[at]) << 8 | bytes[at + 1];
    // MPEG-1 keeps 9 bits, other versions 8: bytes 0x12 0x80 give 0x1280 >> 7 = 37 for MPEG-1.
    frame.main_data_begin = std::int32_t(header.version == 1 ? first >> 7 : first >> 8);
    return true;
}

std::vector<Mp3Frame> mp3_frames_between(os::File& file, std::int64_t from, std::int64_t to,
    const MpegHeader& like, bool from_is_frame, bool to_is_end)
{
    const std::vector<std::uint8_t> bytes = read_span(file, from, to);
    const std::size_t n = bytes.size();
    // A span the file cannot fill gives nothing.
    if (n == 0 || std::int64_t(n) != to - from)
        return {};
    // From the end back: whether a run of frames that starts at a byte reaches
    // the end. Short of the end of the stream, a run reaches it from the last
    // bytes, where no frame fits whole (the shortest is 72 bytes).
    constexpr std::size_t margin = 64;
    std::vector<std::int32_t> length(n, 0);
    std::vector<bool> reaches(n + 1, false);
    reaches[n] = true;
    // Short of the stream's end, the last 64 bytes are not parsed and count as reaching the end.
    const std::size_t parsed = to_is_end ? n : n - std::min(n, margin);
    for (std::size_t at = parsed; at < n; ++at)
        reaches[at] = true;
    for (std::size_t at = parsed; at-- > 0;) {
        Mp3Frame frame;
        if (!read_mp3_frame(&bytes[at], n - at, like, frame))
            continue;
        const std::size_t next = at + std::size_t(frame.header.frame_length);
        length[at] = frame.header.frame_length;
        // A frame past the span's end reaches it only when the span is not the stream's end; one
        // ending exactly at n takes reaches[n], which is true.
        reaches[at] = next <= n ? reaches[next] : !to_is_end;
    }
    // A span known to start at a frame tries only byte 0.
    const std::size_t search = from_is_frame ? 1 : n;
    std::size_t start = 0;
    while (start < search && !reaches[start])
        ++start;
    if (start >= search || start == n)
        return {};
    std::vector<Mp3Frame> frames;
    // The chain follows recorded lengths and stops at a byte with none, such as those in the
    // unparsed margin.
    for (std::size_t at = start; at < n && length[at] > 0; at += std::size_t(length[at])) {
        Mp3Frame frame;
        read_mp3_frame(&bytes[at], n - at, like, frame);
        frame.offset = from + std::int64_t(at);
        // A frame running past the span is not read whole here.
        if (frame.end() > to)
            break;
        frames.push_back(frame);
    }
    // Fewer than two frames leave nothing.
    if (!from_is_frame)
        frames.erase(
            frames.begin(), frames.begin() + std::min<std::ptrdiff_t>(2, std::ptrdiff_t(frames.size())));
    return frames;
}

std::vector<Mp3Frame> mp3_frames_from(
    os::File& file, std::int64_t from, std::int64_t end, const MpegHeader& like, std::size_t count)
{
    std::vector<Mp3Frame> frames;
    std::uint8_t head[64];
    for (std::int64_t at = from; frames.size() < count && at < end;) {
        // At most 64 bytes, fewer near end, which covers the header and the first side information
        // bytes.
        const auto want = std::size_t(std::min<std::int64_t>(sizeof head, end - at));
        Mp3Frame frame;
        if (!file.seek(std::uint64_t(at)) || file.read(head, want) != want
            || !read_mp3_frame(head, want, like, frame) || frame.end() > end)
            break;
        frame.offset = at;
        frames.push_back(frame);
        at = frame.end();
    }
    return frames;
}

}
