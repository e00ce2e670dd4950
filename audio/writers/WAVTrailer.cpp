/*
 * Collects the bytes of a WAV file's chunks other than fmt, fact and data, and writes them back
 * after the audio. read_other_chunks walks the RIFF chunk list from offset 12 and keeps each such
 * chunk with its pad byte, and what_follows decides whether the bytes after the audio's declared
 * end are chunks or more audio. write_after puts the kept bytes behind the audio, and carry uses
 * it between two files and then sets the RIFF size to match. Sizes are read little-endian, as RIFF
 * stores them.
 */
#include "audio/writers/WAVTrailer.h"

#include "audio/readers/WAVInfo.h"
#include "os/File.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace audio {

namespace {

constexpr std::int64_t fmt_fields_start = 20; // after "RIFF", its size, "WAVE", "fmt " and its size

struct ChunkHead {
    char id[4];
    std::uint64_t size;
};

bool read_head(os::File& file, std::uint64_t at, ChunkHead& head)
{
    std::uint8_t b[8];
    if (!file.seek(at) || file.read(b, 8) != 8)
        return false;
    std::memcpy(head.id, b, 4);
    // The 32-bit size is held in 64 bits, so sums such as at + 8 + size cannot wrap.
    head.size = b[4] | std::uint64_t(b[5]) << 8 | std::uint64_t(b[6]) << 16 | std::uint64_t(b[7]) << 24;
    return true;
}

bool is_id(const ChunkHead& head, const char* id)
{
    return std::memcmp(head.id, id, 4) == 0;
}

}

WAVTrailer::Follows WAVTrailer::what_follows(
    os::File& file, std::uint64_t end, bool odd, std::uint64_t& start)
{
    const std::uint64_t file_size = file.size();
    // Nothing follows when the declared end is at or past the file's end, or when odd audio leaves
    // only its pad byte.
    if (end >= file_size || (odd && end + 1 == file_size))
        return Follows::nothing;
    // With odd audio a chunk may start right at `end` (no pad written) or one byte later (after
    // the pad); with even audio only `end` is tried.
    for (std::uint64_t at : { end, end + 1 }) {
        ChunkHead head;
        if (at + 8 > file_size || !read_head(file, at, head))
            continue;
        bool id = std::all_of(head.id, head.id + 4, [](char c) { return c >= 0x20 && c <= 0x7E; });
        // A chunk counts only when its id is four printable ASCII characters and its whole body
        // fits in the file.
        if (id && at + 8 + head.size <= file_size) {
            start = at;
            return Follows::chunks;
        }
        if (!odd)
            break;
    }
    // Bytes after the end that match no chunk are taken for audio beyond the header's count.
    return Follows::audio;
}

bool WAVTrailer::add(os::File& file, std::uint64_t start, std::uint64_t count)
{
    // The cap covers all the bytes taken so far, not a single chunk.
    if (m_bytes.size() + count > max_bytes)
        return false;
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + static_cast<std::size_t>(count));
    if (file.seek(start) && file.read(m_bytes.data() + at, static_cast<std::size_t>(count)) == count)
        return true;
    // A failed read drops the partial bytes, so m_bytes holds only whole reads.
    m_bytes.resize(at);
    return false;
}

bool WAVTrailer::read_rest(os::File& file, std::uint64_t start)
{
    const std::uint64_t file_size = file.size();
    // When nothing lies after start, the call succeeds and takes no bytes.
    return start >= file_size || add(file, start, file_size - start);
}

bool WAVTrailer::read_other_chunks(os::File& file)
{
    m_bytes.clear();
    const std::uint64_t file_size = file.size();
    ChunkHead riff;
    char wave[4];
    // A file that is not RIFF/WAVE yields true with no chunks.
    if (!read_head(file, 0, riff) || !is_id(riff, "RIFF") || file.read(wave, 4) != 4
        || std::memcmp(wave, "WAVE", 4) != 0)
        return true;
    for (std::uint64_t at = 12; at + 8 <= file_size;) {
        ChunkHead head;
        if (!read_head(file, at, head))
            return false;
        const std::uint64_t end = at + 8 + head.size;
        const bool odd = head.size % 2 == 1;
        if (is_id(head, "data")) {
            std::uint64_t start = 0;
            // Chunks seen before data stay taken; anything after the audio is added only when a
            // chunk starts there, and then everything from that point to the file's end is taken
            // as one block.
            if (head.size == 0 || end > file_size || what_follows(file, end, odd, start) != Follows::chunks)
                return true;
            return read_rest(file, start);
        }
        // A chunk before data that runs past the file ends the walk, and the file is then treated
        // as having no audio.
        if (end > file_size)
            break;
        if (!is_id(head, "fmt ") && !is_id(head, "fact")) {
            if (!add(file, at, 8 + head.size))
                return false;
            if (odd)
                m_bytes += '\0';
        }
        at = WAVInfo::next_chunk(file, end, odd);
    }
    // No audio: not a file that plays.
    m_bytes.clear();
    return true;
}

std::uint64_t WAVTrailer::size_after(bool odd) const
{
    // The pad byte counts only when there are chunks to put behind audio of odd size.
    return m_bytes.empty() ? 0 : (odd ? 1 : 0) + m_bytes.size();
}

bool WAVTrailer::write_after(os::File& file, std::uint64_t audio_end, bool odd) const
{
    if (m_bytes.empty())
        return true;
    if (!file.seek(audio_end))
        return false;
    const char pad = 0;
    if (odd && file.write(&pad, 1) != 1)
        return false;
    return file.write(m_bytes.data(), m_bytes.size()) == m_bytes.size();
}

bool WAVTrailer::carry(const std::u16string& from, const std::u16string& to)
{
    WAVTrailer trailer;
    {
        os::File source(from, os::File::Mode::read);
        if (!source.is_ok() || !trailer.read_other_chunks(source))
            return false;
    }
    if (trailer.empty())
        return true;
    os::File target(to, os::File::Mode::read_write);
    WAVInfo info;
    // The data chunk is searched for from the end of the fmt chunk, 20 + fmt_size bytes in.
    if (!target.is_ok() || !info.read_fmt(target) || !target.seek(fmt_fields_start + info.fmt_size)
        || !info.find_data(target))
        return false;
    const std::uint64_t audio_end = std::uint64_t(info.data_offset) + info.data_size;
    const bool odd = info.data_size % 2 == 1;
    const std::uint64_t end = audio_end + trailer.size_after(odd);
    // The RIFF size counts everything after its own 8 bytes and must fit in 32 bits; with data at
    // 44, 957 bytes of audio and 300 bytes of chunks, end = 1001 + 1 + 300 = 1302 and the RIFF
    // size is 1294.
    if (end - 8 > std::numeric_limits<std::uint32_t>::max())
        return false;
    // The steps run in order and stop at the first failure, so the RIFF size at offset 4 is
    // written only after the chunks and truncate succeed.
    return trailer.write_after(target, audio_end, odd) && target.truncate(end)
        && WAVInfo::write_u32_at(target, 4, static_cast<std::uint32_t>(end - 8));
}

}
