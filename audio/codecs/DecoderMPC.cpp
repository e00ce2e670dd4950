#include "audio/codecs/DecoderMPC.h"

#include "liba/MutexLock.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

namespace audio {

namespace {

// A pass that yields no samples (silence trimmed at the start) is followed
// by another; this bounds how many in a row one call takes.
constexpr int max_empty_passes = 16;

os::File& file_of(mpc_reader* reader)
{
    return *static_cast<os::File*>(reader->data);
}

mpc_int32_t read_file(mpc_reader* reader, void* buffer, mpc_int32_t size)
{
    if (size <= 0)
        return 0;
    return static_cast<mpc_int32_t>(file_of(reader).read(buffer, static_cast<std::size_t>(size)));
}

mpc_bool_t seek_file(mpc_reader* reader, mpc_int32_t offset)
{
    if (offset < 0)
        return MPC_FALSE;
    return file_of(reader).seek(static_cast<std::uint64_t>(offset)) ? MPC_TRUE : MPC_FALSE;
}

mpc_int32_t clamp_to_int32(std::uint64_t value)
{
    return static_cast<mpc_int32_t>(std::min<std::uint64_t>(value, std::numeric_limits<mpc_int32_t>::max()));
}

mpc_int32_t tell_file(mpc_reader* reader)
{
    return clamp_to_int32(file_of(reader).tell());
}

mpc_int32_t size_of_file(mpc_reader* reader)
{
    return clamp_to_int32(file_of(reader).size());
}

mpc_bool_t can_seek(mpc_reader*)
{
    return MPC_TRUE;
}

// A version 8 packet's size: seven bits a byte, high bits first; 0 when it does not read.
std::int64_t read_packet_size(os::File& file, std::int64_t& header)
{
    std::int64_t size = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint8_t byte = 0;
        if (file.read(&byte, 1) != 1)
            return 0;
        ++header;
        size = size << 7 | (byte & 0x7F);
        if (!(byte & 0x80))
            return size;
    }
    return 0;
}

// The audio packets ("AP") of a version 8 stream from its first packet on, as their
// headers chain them, up to the stream's end packet ("SE") or the first that does not read.
std::int64_t count_audio_packets(os::File& file, std::uint64_t at)
{
    std::int64_t packets = 0;
    char key[2];
    while (file.seek(at) && file.read(key, 2) == 2) {
        std::int64_t header = 2;
        const std::int64_t size = read_packet_size(file, header);
        if (size < header || (key[0] == 'S' && key[1] == 'E'))
            break;
        if (key[0] == 'A' && key[1] == 'P')
            ++packets;
        at += std::uint64_t(size);
    }
    return packets;
}

// Version 8 keeps at most 2^block_pwr frames in each audio packet: the file's packets bound
// the samples it can hold.
std::int64_t most_samples_sv8(os::File& file, const mpc_streaminfo& info)
{
    const std::uint64_t resume = file.tell();
    char magic[4] {};
    std::uint64_t first = std::uint64_t(std::max<mpc_streaminfo_off_t>(info.header_position, 0));
    if (file.seek(first) && file.read(magic, 4) == 4 && std::string_view(magic, 4) == "MPCK")
        first += 4;
    const std::int64_t packets = count_audio_packets(file, first);
    file.seek(resume);
    const std::int64_t per_packet = (std::int64_t { 1 } << std::min<std::uint32_t>(info.block_pwr, 20)) * MPC_FRAME_LENGTH;
    if (packets > std::numeric_limits<std::int64_t>::max() / per_packet)
        return std::numeric_limits<std::int64_t>::max();
    return packets * per_packet;
}

std::int16_t to_sample(MPC_SAMPLE_FORMAT value)
{
    float scaled = std::nearbyint(value * 32768.0f);
    if (!(scaled > -32768.0f)) // NaN too
        return scaled > 0 ? 32767 : -32768;
    return static_cast<std::int16_t>(std::min(scaled, 32767.0f));
}

}

DecoderMPC::DecoderMPC(const std::u16string& path)
    : DecodingReader(path)
{
    if (!m_file.is_ok())
        return;
    m_reader = { read_file, seek_file, tell_file, size_of_file, can_seek, &m_file };
    m_demux = mpc_demux_init(&m_reader);
    if (!m_demux)
        return;
    mpc_demux_get_info(m_demux, &m_info);
    mpc_int64_t length = mpc_streaminfo_get_length_samples(&m_info);
    if (m_info.channels == 0 || m_info.channels > 2 || m_info.sample_freq == 0 || length < 0) {
        mpc_demux_exit(m_demux);
        m_demux = nullptr;
        m_info.channels = 0;
        return;
    }
    // Version 7 heads every frame with a 20-bit length, so the file's size
    // bounds its frame count; version 8 counts its audio packets. A forged
    // count would otherwise have the library walk frame by frame far past
    // the end on a seek.
    const auto file_bits = static_cast<std::int64_t>(m_file.size()) * 8;
    if (m_info.stream_version < 8)
        length = std::min<std::int64_t>(length, (file_bits / 20 + 1) * MPC_FRAME_LENGTH);
    else
        length = std::min<std::int64_t>(length, most_samples_sv8(m_file, m_info));
    m_length = length;
    m_work.resize(MPC_DECODER_BUFFER_LENGTH);
    // A file without a whole frame (its header alone) holds no audio: it ends as it opens, so
    // the player refuses it rather than play nothing. A file that has one starts over.
    if (decode_pass() && mpc_demux_seek_sample(m_demux, 0) == MPC_STATUS_OK) {
        m_position = 0;
        m_pending = {};
    }
}

DecoderMPC::~DecoderMPC()
{
    liba::MutexLock lock(m_lock);
    if (m_demux)
        mpc_demux_exit(m_demux);
}

bool DecoderMPC::is_open()
{
    liba::MutexLock lock(m_lock);
    return m_demux != nullptr;
}

bool DecoderMPC::is_end()
{
    liba::MutexLock lock(m_lock);
    if (!m_demux)
        return true;
    // Done only once the last pass has been handed out too.
    return m_pending.is_empty() && (m_ended || m_position >= m_length);
}

int DecoderMPC::get_channels()
{
    return static_cast<int>(m_info.channels);
}

int DecoderMPC::get_sample_rate()
{
    return static_cast<int>(m_info.sample_freq);
}

int DecoderMPC::get_bitrate()
{
    return static_cast<int>(m_info.average_bitrate);
}

std::int64_t DecoderMPC::get_position_bytes()
{
    liba::MutexLock lock(m_lock);
    return m_position;
}

void DecoderMPC::seek_bytes(std::int64_t frames)
{
    liba::MutexLock lock(m_lock);
    if (!m_demux)
        return;
    frames = std::clamp<std::int64_t>(frames, 0, m_length);
    if (mpc_demux_seek_sample(m_demux, static_cast<mpc_uint64_t>(frames)) != MPC_STATUS_OK)
        return;
    m_position = frames;
    m_ended = false;
    // What was decoded before the seek belongs to the old place.
    m_pending = {};
}

bool DecoderMPC::decode_pass()
{
    // Past the end of the file the library would decode whatever its buffer
    // still holds, and can run off it. The end is where the file ends now: it
    // may have shrunk, or been replaced, under the reader.
    const auto file_bits = static_cast<std::int64_t>(m_file.size()) * 8;
    if (m_position >= m_length || static_cast<std::int64_t>(mpc_demux_pos(m_demux)) >= file_bits) {
        m_ended = true;
        return false;
    }
    // A pass that hands out nothing ends the stream: the player takes an empty
    // pull for the end of the data and pulls no more, so a reader that did not
    // say it ended would keep its file playing silence for ever.
    m_ended = true;
    for (int attempt = 0; attempt < max_empty_passes; ++attempt) {
        mpc_frame_info frame {};
        frame.buffer = m_work.data();
        if (mpc_demux_decode(m_demux, &frame) != MPC_STATUS_OK || frame.bits == -1)
            return false;
        // Decoded from what the library's buffer held past the file's end: not the file's.
        if (static_cast<std::int64_t>(mpc_demux_pos(m_demux)) > file_bits)
            return false;
        std::size_t count = std::size_t(frame.samples) * m_info.channels;
        if (count == 0)
            continue;
        if (count > m_work.size())
            return false;
        m_ended = false;
        liba::SharedBuffer bytes = m_output.take(count * 2);
        auto* out = reinterpret_cast<std::int16_t*>(OutputBuffer::bytes(bytes));
        for (std::size_t i = 0; i < count; ++i)
            out[i] = to_sample(m_work[i]);
        m_pending = PCMData(std::move(bytes), static_cast<std::int32_t>(m_info.channels), 16,
            static_cast<std::int32_t>(m_info.sample_freq));
        m_position += frame.samples;
        return true;
    }
    return false;
}

PCMData DecoderMPC::get_data(std::int32_t frames)
{
    liba::MutexLock lock(m_lock);
    if (!m_demux || frames <= 0)
        return {};
    if (m_pending.is_empty() && !decode_pass())
        return {};
    std::size_t take = std::min(std::size_t(frames) * m_info.channels * 2, m_pending.size());
    PCMData result = m_pending;
    result.buffer = liba::SharedBuffer(m_pending.buffer, 0, take);
    if (take == m_pending.size())
        m_pending = {};
    else
        m_pending.buffer = liba::SharedBuffer(m_pending.buffer, take, m_pending.size() - take);
    return result;
}

}
