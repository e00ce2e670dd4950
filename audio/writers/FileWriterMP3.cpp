#include "audio/writers/FileWriterMP3.h"

#include "audio/Id3Tag.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/Mp3Frames.h"
#include "liba/MutexLock.h"
#include "os/File.h"
#include "os/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace audio {

FileWriterMP3::FileWriterMP3(const std::u16string& path, bool append, Opener opener)
    : m_buffer(buffer_size)
{
    // Read before the writer takes the file, which then refuses other opens.
    std::int64_t header_frame = -1, audio_start = -1;
    if (append) {
        FileReaderMP3 stream(path);
        if (stream.is_open()) {
            header_frame = stream.get_header_frame();
            audio_start = stream.get_audio_start();
            m_header = stream.get_first_header();
        }
    }
    if (!opener)
        opener = open_file;
    m_file = opener(path, append ? os::File::Mode::read_write : os::File::Mode::write);
    if (!m_file || !m_file->is_ok()) {
        m_ok = false;
        return;
    }
    if (!append)
        return;
    auto size = static_cast<std::int64_t>(m_file->size());
    // New frames go before the ID3v1 trailer, which must stay last.
    std::int64_t tag = id3_find_trailer(*m_file);
    if (tag >= 3) {
        size = tag - 3;
        m_ok = m_file->seek(static_cast<std::uint64_t>(size))
            && m_file->read(m_trailer.data(), m_trailer.size()) == m_trailer.size();
        if (m_ok)
            m_trailer_offset = size;
    }
    m_data_size = size;
    if (m_ok && header_frame != audio_start)
        read_info_frame(header_frame, audio_start);
    m_ok = m_ok && m_file->seek(static_cast<std::uint64_t>(size));
    m_opens = size > 0;
}

FileWriterMP3::~FileWriterMP3()
{
    liba::MutexLock lock(get_lock());
    // After a failed write the file already ends as it should.
    if (ok())
        flush_buffer(true);
    // The end padding is known only now.
    if (ok() && m_new_frames > 0)
        update_info_frame();
    m_file.reset();
}

void FileWriterMP3::read_info_frame(std::int64_t at, std::int64_t audio_start)
{
    if (!m_info.read(*m_file, at, m_header))
        return;
    m_kept_end = m_data_size;
    m_music_crc = m_info.music_crc();
    // A frame that counts the stream as the file holds it is taken at its
    // word; one that does not (an append that did not count, a killed one)
    // has its frames counted.
    if (m_info.frames() >= 0 && m_info.bytes() == m_kept_end - at) {
        m_kept_frames = m_info.frames();
        const auto& frame = m_info.bytes_of_frame();
        m_kept_table.read(frame.data(), frame.size(), m_header, m_kept_end - at);
        return;
    }
    const std::vector<Mp3Frame> frames = mp3_frames_from(
        *m_file, audio_start, m_kept_end, m_header, std::numeric_limits<std::size_t>::max());
    m_kept_frames = std::int64_t(frames.size());
    for (const Mp3Frame& frame : frames)
        m_kept_offsets.add(frame.offset - at);
    // Nor does its CRC of the audio hold.
    m_music_crc = 0;
    std::vector<std::uint8_t> block(65536);
    m_file->seek(std::uint64_t(audio_start));
    for (std::int64_t left = m_kept_end - audio_start; left > 0;) {
        const std::size_t read = m_file->read(
            block.data(), std::size_t(std::min<std::int64_t>(left, std::int64_t(block.size()))));
        if (read == 0)
            break;
        m_music_crc = Mp3InfoFrame::crc(block.data(), read, m_music_crc);
        left -= std::int64_t(read);
    }
}

void FileWriterMP3::cut_at(std::int64_t offset)
{
    liba::MutexLock lock(get_lock());
    if (!ok() || offset < 0 || offset > m_data_size || m_fill > 0 || m_frames_written > 0)
        return;
    if (m_info.offset() >= 0 && offset > m_info.offset()) {
        // The frames after the cut leave the count and the CRC of the audio.
        std::vector<std::uint8_t> dropped(std::size_t(m_kept_end - offset));
        if (!m_file->seek(std::uint64_t(offset))
            || m_file->read(dropped.data(), dropped.size()) != dropped.size()) {
            m_ok = false;
            return;
        }
        m_kept_frames -= std::int64_t(
            mp3_frames_from(*m_file, offset, m_kept_end, m_header, std::numeric_limits<std::size_t>::max())
                .size());
        m_kept_frames = std::max<std::int64_t>(m_kept_frames, 0);
        m_music_crc = Mp3InfoFrame::crc_before(dropped.data(), dropped.size(), m_music_crc);
        m_kept_end = offset;
    }
    m_ok = m_file->seek(std::uint64_t(offset));
    m_data_size = offset;
    m_cut_pending = true;
    // The trailer's earliest place is now the cut (see place_trailer).
    if (m_trailer_offset >= 0)
        m_trailer_offset = offset;
}

void FileWriterMP3::set_end_padding(std::int32_t samples)
{
    liba::MutexLock lock(get_lock());
    m_end_padding = samples;
}

void FileWriterMP3::begin_with(const Mp3InfoFrame& info)
{
    liba::MutexLock lock(get_lock());
    const std::vector<std::uint8_t>& frame = info.bytes_of_frame();
    if (!ok() || info.offset() < 0 || m_data_size > 0 || m_fill > 0 || m_frames_written > 0
        || !parse_mpeg_header(frame.data(), m_header))
        return;
    m_info = info;
    m_info.move_to(0);
    m_ok = m_info.write(*m_file);
    m_data_size = m_kept_end = std::int64_t(frame.size());
    m_music_crc = 0;
}

void FileWriterMP3::count_written(
    const std::uint8_t* bytes, std::span<const std::size_t> frame_ends, std::size_t written)
{
    if (m_info.offset() < 0)
        return;
    std::size_t begin = 0;
    for (std::size_t end : frame_ends) {
        if (end > written)
            break;
        MpegHeader header;
        if (end - begin >= 4 && parse_mpeg_header(bytes + begin, header)) {
            ++m_new_frames;
            m_new_offsets.add(m_new_bytes + std::int64_t(begin));
        }
        begin = end;
    }
    m_new_bytes += std::int64_t(begin);
    m_music_crc = Mp3InfoFrame::crc(bytes, begin, m_music_crc);
}

double FileWriterMP3::kept_bytes_before(double frames) const
{
    const std::int64_t kept_bytes = m_kept_end - m_info.offset();
    if (m_kept_offsets.count() == 0)
        return double(m_kept_table.offset_at(frames * m_header.samples_per_frame / m_header.sample_rate));
    return m_kept_offsets.offset_at(frames, kept_bytes);
}

bool FileWriterMP3::update_info_frame()
{
    if (m_info.offset() < 0)
        return true;
    const std::int64_t kept_bytes = m_kept_end - m_info.offset();
    const std::int64_t frames = m_kept_frames + m_new_frames;
    const auto offset_at = [&](double frame) {
        if (frame < double(m_kept_frames))
            return kept_bytes_before(frame);
        return double(kept_bytes) + m_new_offsets.offset_at(frame - double(m_kept_frames), m_new_bytes);
    };
    m_info.count(frames, kept_bytes + m_new_bytes, offset_at, m_end_padding, m_music_crc);
    const std::uint64_t end = m_file->tell();
    if (m_info.write(*m_file) && m_file->seek(end))
        return true;
    os::log() << "FileWriterMP3: the info frame could not be written\n";
    return false;
}

bool FileWriterMP3::ok() const
{
    return m_ok && m_file && m_file->is_ok();
}

void FileWriterMP3::find_frames()
{
    while (m_fill - m_whole >= 4) {
        MpegHeader header;
        if (!parse_mpeg_header(m_buffer.data() + m_whole, header) || header.frame_length <= 0) {
            // No frame starts where one should: the bytes count as they came.
            m_whole = m_fill;
            m_frame_ends.push_back(m_whole);
            return;
        }
        if (m_whole + std::size_t(header.frame_length) > m_fill)
            return;
        m_whole += std::size_t(header.frame_length);
        m_frame_ends.push_back(m_whole);
        m_buffered_seconds += double(header.samples_per_frame) / header.sample_rate;
    }
}

bool FileWriterMP3::write_frames(const std::uint8_t* bytes, std::span<const std::size_t> frame_ends)
{
    std::size_t count = frame_ends.empty() ? 0 : frame_ends.back();
    std::uint64_t at = m_file->tell();
    std::size_t written = m_file->write(bytes, count);
    bool whole_write = written == count;
    std::size_t whole = count;
    if (!whole_write) {
        // Only whole frames that reached the file count, and the file ends after them.
        auto past = std::upper_bound(frame_ends.begin(), frame_ends.end(), written);
        whole = past == frame_ends.begin() ? 0 : *(past - 1);
        m_data_size -= static_cast<std::int64_t>(count - whole);
        if (whole < written)
            m_file->truncate(at + whole);
    }
    // The trailer follows the frames on disk, so that even a killed process leaves it.
    m_ok = place_trailer() && whole_write;
    // What was after a cut goes with the first frames written over it. (A
    // write that fell short went past the old end: nothing of it is left.)
    if (m_cut_pending && m_ok) {
        m_cut_pending = false;
        const std::uint64_t trailer = m_trailer_offset >= 0 ? m_trailer.size() : 0;
        const std::uint64_t end = m_file->tell();
        m_ok = m_file->truncate(end + trailer) && m_file->seek(end);
    }
    count_written(bytes, frame_ends, whole);
    if (m_ok)
        m_ok = update_info_frame();
    return m_ok;
}

bool FileWriterMP3::flush_buffer(bool all)
{
    m_buffered_seconds = 0;
    if (all && m_whole < m_fill) {
        m_whole = m_fill;
        m_frame_ends.push_back(m_whole);
    }
    if (m_whole == 0)
        return true;
    bool written = write_frames(m_buffer.data(), m_frame_ends);
    m_frames_written += m_frame_ends.size();
    m_opens = m_opens || (written && m_frames_written >= playable_frames);
    // A frame begun stays for the chunks that complete it; after a failed
    // write nothing more goes to the file.
    std::size_t rest = written ? m_fill - m_whole : 0;
    m_data_size -= static_cast<std::int64_t>(m_fill - m_whole - rest);
    std::memmove(m_buffer.data(), m_buffer.data() + m_whole, rest);
    m_fill = rest;
    m_whole = 0;
    m_frame_ends.clear();
    // Writes to a file without a name succeed, so only its link count tells.
    if (written && m_file->is_unlinked()) {
        m_unlinked = true;
        m_ok = false;
    }
    return written && !m_unlinked;
}

bool FileWriterMP3::place_trailer()
{
    if (m_trailer_offset < 0)
        return true;
    std::uint64_t end = m_file->tell();
    if (m_file->write(m_trailer.data(), m_trailer.size()) == m_trailer.size())
        return m_file->seek(end);
    // No room for it after the new frames: the disk is full, and the trailer
    // takes the place of their last bytes, so the file keeps its tag.
    auto at = static_cast<std::uint64_t>(
        std::max(std::int64_t(end) - std::int64_t(m_trailer.size()), m_trailer_offset));
    if (m_file->seek(at) && m_file->write(m_trailer.data(), m_trailer.size()) == m_trailer.size())
        m_file->truncate(at + m_trailer.size());
    m_data_size = static_cast<std::int64_t>(at);
    return false;
}

void FileWriterMP3::on_data(const MP3Data& chunk)
{
    liba::MutexLock lock(get_lock());
    if (!ok() || chunk.is_empty())
        return;
    // A reader's frame may carry the bytes that follow it; only the frame is stored.
    std::size_t size = chunk.size();
    if (chunk.frame_length > 0)
        size = std::min(size, static_cast<std::size_t>(chunk.frame_length));
    if (m_fill + size > buffer_size && !flush_buffer(true))
        return;
    m_data_size += static_cast<std::int64_t>(size);
    if (size > buffer_size) {
        const std::size_t end[] = { size };
        write_frames(chunk.bytes(), end);
        return;
    }
    // An encoder's chunks need not be whole frames: the frames are found in the bytes.
    std::memcpy(m_buffer.data() + m_fill, chunk.bytes(), size);
    m_fill += size;
    find_frames();
    // The first frames go to the file as soon as players open it with them,
    // then as they come, so that a recording killed soon after its first
    // audio was coded leaves a file that players open.
    const bool first = m_frames_written < first_frames && m_whole > 0
        && (m_opens || m_frame_ends.size() >= playable_frames);
    if (m_buffered_seconds >= buffer_seconds || first)
        flush_buffer(false);
}

bool FileWriterMP3::is_ok()
{
    liba::MutexLock lock(get_lock());
    return ok();
}

bool FileWriterMP3::is_unlinked()
{
    liba::MutexLock lock(get_lock());
    return m_unlinked;
}

std::int64_t FileWriterMP3::get_data_size()
{
    liba::MutexLock lock(get_lock());
    return m_data_size;
}

}
