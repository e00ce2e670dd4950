#include "audio/writers/FileWriterWAV.h"

#include "audio/ADPCMData.h"
#include "audio/GSMData.h"
#include "audio/PCMData.h"
#include "audio/codecs/ADPCMFormat.h"
#include "audio/readers/WAVInfoADPCM.h"
#include "audio/readers/WAVInfoGSM.h"
#include "audio/readers/WAVInfoPCM.h"
#include "audio/writers/WAVTrailer.h"
#include "liba/MutexLock.h"
#include "os/File.h"
#include "os/FileInfo.h"
#include "os/Log.h"

#include <algorithm>
#include <limits>

namespace audio {

namespace {

// RIFF sizes are 32-bit: "RIFF" and its size field stand outside the count.
constexpr std::uint64_t max_riff_size = std::numeric_limits<std::uint32_t>::max();

template<typename Info>
constexpr bool has_fact = requires(Info info) { info.fact_samples; };

// Whether the units the writer adds read back as it writes them: a PCM frame
// is its samples' bytes, and an ADPCM block plays the samples that the coder
// puts into a block of its size. GSM's readable header is fixed.
bool units_read_as_written(const WAVInfoPCM& format)
{
    return format.block_align == format.channels * ((format.bits_per_sample + 7) / 8);
}

bool units_read_as_written(const WAVInfoADPCM& format)
{
    return format.samples_per_block
        == ADPCMFormat::samples_per_block(format.block_align, format.channels, format.bits_per_sample);
}

bool units_read_as_written(const WAVInfoGSM&)
{
    return true;
}
}

template<typename Info, typename Data>
FileWriterWAV<Info, Data>::FileWriterWAV(
    const std::u16string& path, bool append, const Info& new_format, Opener opener)
    : m_format(new_format)
    , m_path(path)
    , m_opener(opener ? std::move(opener) : Opener(open_file))
{
    if (append)
        m_ok = open_for_append();
}

template<typename Info, typename Data>
FileWriterWAV<Info, Data>::~FileWriterWAV()
{
    liba::MutexLock lock(this->get_lock());
    close();
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::open_for_append()
{
    m_file = m_opener(m_path, os::File::Mode::read_write);
    if (!m_file || !m_format.read(*m_file) || !m_file->is_ok()) {
        // Not a file of this coding: leave it exactly as it is.
        m_file.reset();
        return false;
    }
    // The sizes are patched where the reader found them, and the new units
    // must read back as they are written; any other header is left alone.
    if (!m_format.fields_in_chunks || !units_read_as_written(m_format)) {
        os::log() << u"FileWriterWAV: the header of " << m_path << u" cannot be continued exactly; "
                  << u"the file is left as it is\n";
        m_file.reset();
        return false;
    }
    // Continue after the audio the file really holds: a header that
    // promises more would leave a gap counted as audio, and one that a
    // killed recording left behind promises less. Chunks of other writers
    // after the audio are kept and follow it again.
    std::int64_t unit = m_format.block_align;
    std::uint64_t file_size = m_file->size();
    std::int64_t present = m_format.data_bytes_in(file_size);
    const std::uint32_t declared = m_format.data_size;
    if (m_format.data_size_holds(file_size)) {
        std::uint64_t start = 0;
        switch (WAVTrailer::what_follows(
            *m_file, std::uint64_t(m_format.data_offset) + declared, declared % 2 == 1, start)) {
        case WAVTrailer::Follows::audio:
            present = static_cast<std::int64_t>(file_size) - m_format.data_offset;
            break;
        case WAVTrailer::Follows::chunks:
            if (!m_trailer.read_rest(*m_file, start)) {
                os::log() << u"FileWriterWAV: the chunks after the audio of " << m_path
                          << u" cannot be kept; the file is left as it is\n";
                m_file.reset();
                return false;
            }
            break;
        case WAVTrailer::Follows::nothing:
            break;
        }
    }
    present = std::min<std::int64_t>(present,
        std::int64_t(max_riff_size) + 8 - m_format.data_offset - std::int64_t(m_trailer.size_after(true)));
    present -= present % unit;
    m_format.data_size = static_cast<std::uint32_t>(present);
    m_units = present / unit;
    m_declared_units = present == declared ? m_units : stale_header;
    if constexpr (has_fact<Info>) {
        m_fact_offset = m_format.fact_count_offset;
        // New blocks follow the old ones whole, so a last block that was
        // only partly used now plays whole too.
        auto samples = std::uint64_t(m_units) * m_format.samples_per_block;
        m_format.fact_samples = static_cast<std::uint32_t>(std::min<std::uint64_t>(samples, UINT32_MAX));
    }
    return m_file->seek(static_cast<std::uint64_t>(m_format.data_offset + present)) && m_file->is_ok();
}

template<typename Info, typename Data>
void FileWriterWAV<Info, Data>::begin(const Data& expected)
{
    liba::MutexLock lock(this->get_lock());
    const os::FileInfo existing(m_path);
    if (!m_ok || m_file || (existing.exists() && existing.size() > 0) || !set_format(expected))
        return;
    // A header that cannot be written (a full disk) is tried again with the
    // first audio, which then stops the recording as before.
    m_begun = write_new_header();
    if (!m_begun)
        m_file.reset();
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::write_new_header()
{
    if (!m_file)
        m_file = m_opener(m_path, os::File::Mode::write);
    // A new header ends with "fact" (when its coding has one) and "data".
    if constexpr (has_fact<Info>)
        m_fact_offset = m_format.data_offset - 12;
    // Sizes that hold as they stand: the header and no audio yet.
    m_format.riff_size = static_cast<std::uint32_t>(m_format.data_offset - 8);
    return m_file && m_file->seek(0) && m_format.write(*m_file);
}

template<typename Info, typename Data>
Data FileWriterWAV<Info, Data>::process(const Data& chunk)
{
    liba::MutexLock lock(this->get_lock());
    if (!m_ok || chunk.is_empty())
        return chunk;
    if (!m_file || m_begun) {
        if (!set_format(chunk))
            return chunk;
        m_begun = false;
        m_ok = write_new_header();
    }
    if (m_ok) {
        m_ok = write_chunk(chunk);
        // After a failed write at once, so that the header counts whole units only.
        if (!update_header(!m_ok))
            m_ok = false;
    }
    return chunk;
}

template<typename Info, typename Data>
std::int64_t FileWriterWAV<Info, Data>::units_per_update() const
{
    std::int64_t samples_per_unit = 1;
    if constexpr (has_fact<Info>)
        samples_per_unit = std::max<std::int64_t>(1, m_format.samples_per_block);
    return std::max<std::int64_t>(1, m_format.sample_rate / samples_per_unit / 2);
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::update_header(bool now)
{
    // A header that declares nothing yet plays as nothing in some readers
    // (sox): the first units are declared as soon as they are written.
    // The audio just written went over the chunks that followed it: they
    // are written again after it, and the header counts them, at once.
    if (m_declared_units == 0 || !m_trailer.empty())
        now = true;
    if (m_declared_units != stale_header
        && (m_units == m_declared_units || (!now && m_units - m_declared_units < units_per_update())))
        return true;
    bool ok = write_trailer();
    std::uint64_t data_end = std::uint64_t(m_format.data_offset) + m_format.data_size;
    ok = patch_sizes() && ok;
    if (ok)
        m_declared_units = m_units;
    // Writes to a file without a name succeed, so only its link count tells.
    if (m_file->is_unlinked())
        m_unlinked = true;
    return m_file->seek(data_end) && ok && !m_unlinked;
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::write_chunk(const Data& chunk)
{
    if (!accepts(chunk))
        return true;
    std::uint64_t unit = m_format.block_align;
    std::uint64_t end = std::uint64_t(m_format.data_offset) + m_format.data_size + chunk.size()
        + m_trailer.size_after(true) - 8;
    if (end > max_riff_size)
        return false;
    std::size_t written = m_file->write(chunk.bytes(), chunk.size());
    std::uint64_t whole = written / unit;
    m_units += static_cast<std::int64_t>(whole);
    m_format.data_size += static_cast<std::uint32_t>(whole * unit);
    if constexpr (has_fact<Info>)
        m_format.fact_samples += static_cast<std::uint32_t>(whole * m_format.samples_per_block);
    if (written % unit == 0)
        return written == chunk.size();
    // A unit cut off by a full disk: the next write goes over it, and the
    // file ends after the last whole unit when it is closed.
    m_cut_short = true;
    m_file->seek(static_cast<std::uint64_t>(m_format.data_offset) + m_format.data_size);
    return false;
}

template<typename Info, typename Data>
void FileWriterWAV<Info, Data>::close()
{
    if (!m_file || !m_file->is_ok())
        return;
    std::int64_t data_end = m_format.data_offset + m_format.data_size;
    if (m_cut_short) {
        m_file->truncate(static_cast<std::uint64_t>(data_end));
        write_trailer();
    }
    patch_sizes();
    m_file.reset();
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::write_trailer()
{
    std::uint64_t data_end = std::uint64_t(m_format.data_offset) + m_format.data_size;
    if (m_trailer.write_after(*m_file, data_end, m_format.data_size % 2 == 1))
        return true;
    // A full disk: the audio gives up the whole units the chunks need of the
    // bytes the file has. The units the file had before fit, as the chunks
    // followed them.
    const std::int64_t unit = m_format.block_align;
    const std::uint64_t need = m_trailer.size_after(true);
    const std::uint64_t room = m_file->size();
    std::int64_t fit = room > std::uint64_t(m_format.data_offset) + need
        ? static_cast<std::int64_t>(room - need - std::uint64_t(m_format.data_offset)) / unit
        : 0;
    const std::int64_t drop = std::max<std::int64_t>(0, m_units - fit);
    m_units -= drop;
    m_format.data_size -= static_cast<std::uint32_t>(drop * unit);
    if constexpr (has_fact<Info>)
        m_format.fact_samples -= static_cast<std::uint32_t>(drop * m_format.samples_per_block);
    m_cut_short = true;
    data_end = std::uint64_t(m_format.data_offset) + m_format.data_size;
    m_trailer.write_after(*m_file, data_end, m_format.data_size % 2 == 1);
    return false;
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::patch_sizes()
{
    const std::uint64_t data_end = std::uint64_t(m_format.data_offset) + m_format.data_size;
    m_format.riff_size
        = static_cast<std::uint32_t>(data_end + m_trailer.size_after(m_format.data_size % 2 == 1) - 8);
    bool ok = WAVInfo::write_u32_at(*m_file, 4, m_format.riff_size)
        && WAVInfo::write_u32_at(*m_file, m_format.data_offset - 4, m_format.data_size);
    if constexpr (has_fact<Info>) {
        if (m_fact_offset >= 0)
            ok = ok && WAVInfo::write_u32_at(*m_file, m_fact_offset, m_format.fact_samples);
    }
    return ok;
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::is_ok()
{
    liba::MutexLock lock(this->get_lock());
    return m_ok;
}

template<typename Info, typename Data>
bool FileWriterWAV<Info, Data>::is_unlinked()
{
    liba::MutexLock lock(this->get_lock());
    return m_unlinked;
}

template<typename Info, typename Data>
std::int64_t FileWriterWAV<Info, Data>::get_data_size()
{
    liba::MutexLock lock(this->get_lock());
    return units_to_size(m_units);
}

template class FileWriterWAV<WAVInfoPCM, PCMData>;
template class FileWriterWAV<WAVInfoADPCM, ADPCMData>;
template class FileWriterWAV<WAVInfoGSM, GSMData>;

}
