/*
 * Fills in the PCM parts of the shared WAV writer: the fixed fmt fields of a new file, a format
 * taken from the first chunk with the frame size and byte rate derived from it, a match test for
 * later chunks, and two queries made under the writer's lock.
 */
#include "audio/writers/FileWriterWAVPCM.h"

#include "liba/MutexLock.h"

namespace audio {

namespace {

WAVInfoPCM new_pcm_format()
{
    WAVInfoPCM format;
    format.format_tag = 1;
    format.fmt_size = 16;
    // 44 is the 20 bytes before the fmt fields, the 16 of those fields, and the data chunk's
    // 8-byte head.
    format.data_offset = 44;
    return format;
}

}

FileWriterWAVPCM::FileWriterWAVPCM(const std::u16string& path, bool append, Opener opener)
    : FileWriterWAV(path, append, new_pcm_format(), std::move(opener))
{
}

int FileWriterWAVPCM::get_bitrate()
{
    liba::MutexLock lock(get_lock());
    return static_cast<int>(m_format.avg_bytes_per_sec * 8);
}

bool FileWriterWAVPCM::takes(const PCMData& format)
{
    liba::MutexLock lock(get_lock());
    // block_align stays 0 until a format is set, so until then a chunk of any format is taken.
    return m_format.block_align == 0 || accepts(format);
}

bool FileWriterWAVPCM::set_format(const PCMData& chunk)
{
    // A chunk without a format would make a file that no later chunk matches.
    if (chunk.channels <= 0 || chunk.bits_per_sample <= 0 || chunk.sample_rate <= 0
        || chunk.channels > 0xFFFF || chunk.bits_per_sample > 0xFFFF)
        return false;
    m_format.channels = chunk.channels;
    m_format.bits_per_sample = chunk.bits_per_sample;
    m_format.sample_rate = chunk.sample_rate;
    // Samples round up to whole bytes: 24-bit stereo gives (24 + 7) / 8 * 2 = 6 bytes a frame, and
    // 12-bit mono gives 2.
    m_format.block_align = static_cast<std::uint16_t>((chunk.bits_per_sample + 7) / 8 * chunk.channels);
    m_format.avg_bytes_per_sec = std::uint32_t(m_format.block_align) * std::uint32_t(chunk.sample_rate);
    return m_format.block_align > 0;
}

bool FileWriterWAVPCM::accepts(const PCMData& chunk) const
{
    return chunk.channels == m_format.channels && chunk.bits_per_sample == m_format.bits_per_sample
        && chunk.sample_rate == m_format.sample_rate;
}

}
