#pragma once

#include "audio/Consumer.h"
#include "audio/MP3Data.h"
#include "audio/readers/MpegHeader.h"
#include "audio/readers/VbrHeader.h"
#include "audio/writers/FileWriter.h"
#include "audio/writers/Mp3FrameOffsets.h"
#include "audio/writers/Mp3InfoFrame.h"

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace audio {

// Stores MPEG audio frames as they come, through a write-behind buffer (few
// large writes suit slow flash storage) that goes to the file once it holds
// enough frames for players to open it, then with each of the next few and
// then at least every half second of audio: a killed process loses no more,
// and a full disk is seen as soon. The file ends at its last whole frame.
// Appending keeps a file's ID3v1 trailer at the end, after the new frames,
// and the info frame before the stream (Xing, LAME's Info, VBRI) counting
// what the stream holds; so does a new file begun with another's info frame.
class FileWriterMP3 : public Consumer<MP3Data>, public FileWriter {
public:
    static constexpr std::size_t buffer_size = 120000;
    // The most audio the buffer holds before it is written.
    static constexpr double buffer_seconds = 0.5;
    // Players need a few frames before they take a file for MP3 (our reader
    // and sox two, ffmpeg up to four): a new file gets its first ones in one
    // write, so that a killed recording leaves none or a file that opens.
    static constexpr std::size_t playable_frames = 4;
    // Frames written one by one as they come, those first ones included.
    static constexpr std::size_t first_frames = 8;

    explicit FileWriterMP3(const std::u16string& path, bool append = false, Opener opener = {});
    // Writes what is buffered (and the kept trailer after it) and closes the file.
    ~FileWriterMP3() override;

    void on_data(const MP3Data& chunk) override;
    bool is_ok() override;
    bool is_unlinked() override;
    // Bytes of the file before the trailer, as the MP3 reader counts positions.
    std::int64_t get_data_size() override;

    // Appending goes on at the offset (a frame's first byte) rather than at
    // the end: the frames after it are written over, and the file is cut
    // after the new frames with their first write. Before the first chunk.
    void cut_at(std::int64_t offset);
    // The samples after the audio in the last frames, which an info frame's
    // LAME tag counts once the file is complete.
    void set_end_padding(std::int32_t samples);
    // A new file that takes over another file's stream starts with that
    // stream's info frame, which then counts the frames written after it as
    // an append's does (its end padding kept unless told). Before the first chunk.
    void begin_with(const Mp3InfoFrame& info);

private:
    bool ok() const;
    // Writes frames that end at the given offsets; a short write leaves the
    // file at the end of the last whole one, and ok false.
    bool write_frames(const std::uint8_t* bytes, std::span<const std::size_t> frame_ends);
    // Walks the frame headers of the buffered bytes after the last whole frame.
    void find_frames();
    // Writes the whole frames buffered, or all of the buffer; false once the
    // file has lost its name.
    bool flush_buffer(bool all);
    // Writes the kept trailer after the frames, the file standing before it;
    // false when the disk has no room for it there.
    bool place_trailer();
    // The info frame at `at` before the stream appended to, and what the stream held.
    void read_info_frame(std::int64_t at, std::int64_t audio_start);
    // Counts the frames written (the bytes from the start of the buffer).
    void count_written(
        const std::uint8_t* bytes, std::span<const std::size_t> frame_ends, std::size_t written);
    // Writes the info frame's counts of what the stream holds now.
    bool update_info_frame();
    // The bytes from the info frame to where a time counted in frames
    // begins, in the stream kept before the new frames.
    double kept_bytes_before(double frames) const;

    std::unique_ptr<os::File> m_file;
    bool m_ok = true;
    bool m_unlinked = false;
    std::int64_t m_data_size = 0;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_fill = 0;
    // The buffered bytes up to the end of the last whole frame, the ends of
    // those frames, and the audio they hold.
    std::size_t m_whole = 0;
    std::vector<std::size_t> m_frame_ends;
    double m_buffered_seconds = 0;
    std::size_t m_frames_written = 0;
    // The file holds frames that players open: this writer's first ones, or
    // those of the file appended to.
    bool m_opens = false;
    // Where the file's trailer stood when appending began, and its bytes.
    std::int64_t m_trailer_offset = -1;
    std::array<std::uint8_t, 128> m_trailer {};
    // The file is to be cut after the first frames written (cut_at).
    bool m_cut_pending = false;

    // The info frame of the stream appended to; the frames of the stream
    // kept before the new ones, where they end, and where they begin (the
    // table the info frame gave when it counted the stream, or the offsets
    // found by walking the frames, from the info frame); the frames and
    // bytes written since and where each begins (from the first), the CRC of
    // the audio, and the end padding told.
    Mp3InfoFrame m_info;
    MpegHeader m_header;
    std::int64_t m_kept_frames = 0;
    std::int64_t m_kept_end = 0;
    VbrHeader m_kept_table;
    Mp3FrameOffsets m_kept_offsets;
    std::int64_t m_new_frames = 0;
    std::int64_t m_new_bytes = 0;
    Mp3FrameOffsets m_new_offsets;
    std::uint16_t m_music_crc = 0;
    std::int32_t m_end_padding = -1;
};

}
