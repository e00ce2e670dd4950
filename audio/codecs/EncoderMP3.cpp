/*
 * Turns PCM chunks into MP3 through a core made by a factory. on_data collects interleaved bytes
 * into whole frames, encode_collected splits each frame into left and right 16-bit samples, and
 * code hands those to the core and pushes what comes out as MP3Data. A change of channels or rate
 * finishes the stream and starts a new core. A join continues an existing stream: start_core first
 * codes the stream's samples from before the recording, without pushing its primed frames, and
 * finish_stream may code the stream's samples after the recording up to the frame where the
 * stream's own frames resume.
 */
#include "audio/codecs/EncoderMP3.h"

#include "mp3enc/Encoder.h"
#include "os/Log.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>

namespace audio {

static_assert(std::endian::native == std::endian::little, "16-bit PCM is handed to the core in place");

EncoderMP3::EncoderMP3(std::int32_t bitrate, EncoderMP3Core::Factory core_factory)
    : m_core_factory(
        core_factory ? std::move(core_factory) : EncoderMP3Core::Factory(&EncoderMP3Core::create))
    , m_bitrate(bitrate)
{
}

EncoderMP3::~EncoderMP3()
{
    liba::MutexLock lock(get_lock());
    // If the stream is still open, this codes the last partial frame, the flush or the join's
    // tail, and makes the end report.
    finish_stream();
}

void EncoderMP3::continue_stream(Mp3Join join)
{
    liba::MutexLock lock(get_lock());
    // The kept-rate flag reaches the factory at the next core start. A join with nothing before
    // the recording and nothing to go back to is not kept.
    m_keep_rate = true;
    if (!join.before.empty() || join.goes_back())
        m_join = std::make_unique<Mp3Join>(std::move(join));
}

void EncoderMP3::on_stream_end(std::function<void(std::int32_t)> told)
{
    liba::MutexLock lock(get_lock());
    m_on_stream_end = std::move(told);
}

bool EncoderMP3::takes(const PCMData& format)
{
    return format.sample_rate > 0 && format.bits_per_sample > 0 && format.bits_per_sample <= 16
        && (format.channels == 1 || format.channels == 2);
}

void EncoderMP3::on_data(const PCMData& chunk)
{
    liba::MutexLock lock(get_lock());
    if (chunk.is_empty() || !takes(chunk))
        return;
    // 1 for widths up to 8 bits and 2 above, so 12-bit samples take 2 bytes.
    const std::int32_t sample_bytes = (chunk.bits_per_sample + 7) / 8;

    // finish_stream resets the core, so start_core below begins a new stream in the new format.
    if (chunk.channels != m_channels || chunk.sample_rate != m_sample_rate) {
        finish_stream();
        m_channels = chunk.channels;
        m_sample_rate = chunk.sample_rate;
    } else if (sample_bytes != m_sample_bytes && m_fill > 0) {
        // The collected samples are of the old width: hand them over first.
        // The recording then ends off the frame grid a join needs to go back.
        encode_collected(m_fill / (m_channels * m_sample_bytes));
        m_fill = 0;
        if (m_join)
            m_join->tail_frames = 0;
    }
    m_sample_bytes = sample_bytes;
    if (!m_core && !start_core())
        return;

    const std::int32_t frame = frame_bytes();
    auto* collected = reinterpret_cast<std::uint8_t*>(m_collected.data());
    const std::uint8_t* bytes = chunk.bytes();
    std::size_t left = chunk.size();
    // Strictly greater, so a chunk that exactly fills the frame leaves it collected until more
    // data comes or the stream finishes. With 4608-byte frames, m_fill 4000 and a chunk of 608,
    // nothing is coded and m_fill becomes 4608. A next chunk of 100 copies 0 bytes, codes the
    // frame, then collects its 100 bytes.
    while (left > std::size_t(frame - m_fill)) {
        const std::size_t room = frame - m_fill;
        std::memcpy(collected + m_fill, bytes, room);
        bytes += room;
        left -= room;
        m_fill = 0;
        encode_collected(m_frame_samples);
        // Counts only whole frames of the recording; code_stream_after_recording uses this count
        // to find where the stream resumes.
        ++m_recorded_frames;
    }
    std::memcpy(collected + m_fill, bytes, left);
    m_fill += std::int32_t(left);
}

bool EncoderMP3::start_core()
{
    m_fill = 0;
    m_core = m_core_factory(m_sample_rate, m_channels, m_bitrate / 1000, m_keep_rate);
    if (!m_core)
        return false;
    m_frame_samples = m_core->frame_size();
    // code_interleaved fills the channel buffers at most max_frame_samples at a time, so a core
    // with larger frames is refused.
    if (m_frame_samples <= 0 || m_frame_samples > max_frame_samples) {
        m_core.reset();
        return false;
    }
    // One buffer serves both encode and flush, so it is sized to the larger of their bounds.
    m_output.assign(std::max(m_core->max_encode_bytes(), m_core->max_flush_bytes()), 0);
    m_recorded_frames = m_samples_coded = m_dropped_until = 0;
    // A join is the first stream's, and only in the format it was decoded in.
    if (m_join && (m_join->channels != m_channels || m_join->sample_rate != m_sample_rate)) {
        os::log() << "EncoderMP3: the recording's format is not the stream's; it joins it as it comes\n";
        m_join.reset();
    }
    // The primed frames are coded but not pushed, and the stream's samples from before the
    // recording go in first, so the recording is coded as their continuation.
    if (m_join) {
        m_dropped_until = m_join->primed_frames;
        if (m_join->on_head)
            m_join->on_head();
        code_interleaved(m_join->before);
        m_join->outcome->head = true;
    }
    return true;
}

void EncoderMP3::finish_stream()
{
    if (!m_core)
        return;
    if (m_join && m_join->goes_back()) {
        code_stream_after_recording();
    } else {
        if (m_fill > 0)
            encode_collected(m_fill / (m_channels * m_sample_bytes));
        m_fill = 0;
        const std::int32_t count = m_core->flush(m_output.data(), std::int32_t(m_output.size()));
        if (count < 0)
            os::log() << "EncoderMP3: flushing the encoder failed (" << count
                      << "), the last frames are lost\n";
        else
            push_output(count);
    }
    if (m_keep_rate && m_on_stream_end) {
        // The decoder's delay is the stream's start, as LAME counts it.
        const std::int64_t padding = m_core->frames_coded() * m_frame_samples - m_samples_coded
            - (mp3enc::stream_delay - mp3_decoder_delay);
        m_on_stream_end(std::int32_t(std::clamp<std::int64_t>(padding, 0, INT32_MAX)));
    }
    // The next chunk starts a new core, so a join serves one stream only.
    m_core.reset();
    m_join.reset();
}

void EncoderMP3::code_stream_after_recording()
{
    // The recording ends at a whole frame, so the stream's frames after it
    // keep their grid; the partial frame collected is left out.
    m_fill = 0;
    // The frame at which the stream's own frames resume; with 2 primed, 10 head, 50 recorded and 3
    // tail frames it is 65.
    const std::int64_t stop
        = m_join->primed_frames + m_join->head_frames + m_recorded_frames + m_join->tail_frames;
    const auto carried = std::int32_t(m_join->carried.size());
    // The frames still to come leave room for what the stream's next frame takes from before it.
    const std::int64_t left = stop - m_core->frames_coded();
    if (left > 0)
        m_core->reserve_end(carried, std::int32_t(left));
    code_interleaved(m_join->after, [&] { return m_core->frames_coded() >= stop; });
    auto* out = m_output.data();
    const auto room = std::int32_t(m_output.size());
    std::int32_t count = -1;
    // Only a stream that reached stop exactly takes the carried bytes. Otherwise the coder is
    // ended without them and the tail is not marked whole.
    if (m_core->frames_coded() == stop)
        count = m_core->end_frames(out, room, m_join->carried.data(), carried);
    if (count >= 0) {
        m_join->outcome->tail = true;
    } else {
        os::log() << "EncoderMP3: the frames after the recording could not be made whole\n";
        count = m_core->end_frames(out, room, nullptr, 0);
    }
    if (count > 0)
        push_output(count);
}

void EncoderMP3::encode_collected(std::int32_t samples)
{
    if (samples <= 0)
        return;
    const std::int16_t* left = m_left.data();
    if (m_sample_bytes == 1) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(m_collected.data());
        for (std::int32_t i = 0; i < samples; ++i) {
            // 8-bit samples are unsigned, so 200 becomes 72*256 = 18432 and 0 becomes -32768.
            m_left[i] = std::int16_t((bytes[i * m_channels] - 128) * 256);
            if (m_channels == 2)
                m_right[i] = std::int16_t((bytes[i * 2 + 1] - 128) * 256);
        }
    } else if (m_channels == 2) {
        for (std::int32_t i = 0; i < samples; ++i) {
            m_left[i] = m_collected[i * 2];
            m_right[i] = m_collected[i * 2 + 1];
        }
    } else {
        // Mono 16-bit samples are already the left channel and need no copy.
        left = m_collected.data();
    }
    if (m_channels == 1)
        std::fill_n(m_right.begin(), samples, std::int16_t(0));
    code(left, m_right.data(), samples);
}

void EncoderMP3::code(const std::int16_t* left, const std::int16_t* right, std::int32_t samples)
{
    auto* out = m_output.data();
    const auto room = std::int32_t(m_output.size());
    while (samples > 0) {
        // Primed frames are coded one call each, so that the stream is ended right after them.
        const bool dropping = m_core->frames_coded() < m_dropped_until;
        // While frames are being dropped, each call stops at the end of the next frame, so
        // dropping ends exactly at m_dropped_until.
        const std::int32_t n = dropping ? std::min(samples, m_core->input_until_frame()) : samples;
        const std::int32_t count = m_core->encode(left, right, n, out, room);
        left += n;
        right += n;
        samples -= n;
        // Dropped samples and samples whose encode failed are counted too, since the padding is
        // reckoned against every sample given.
        m_samples_coded += n;
        if (count < 0)
            os::log() << "EncoderMP3: encoding a frame failed (" << count << ")\n";
        else if (!dropping)
            push_output(count);
        // What the primed frames left in the coder goes; the next frame starts afresh.
        if (dropping && m_core->frames_coded() >= m_dropped_until)
            m_core->end_frames(out, room, nullptr, 0);
    }
}

void EncoderMP3::code_interleaved(
    const std::vector<std::int16_t>& samples, const std::function<bool()>& until)
{
    const auto channels = std::size_t(m_channels);
    const std::size_t frames = samples.size() / channels;
    for (std::size_t at = 0; at < frames && !(until && until());) {
        // The channel buffers take at most max_frame_samples samples per call.
        auto n = std::int32_t(std::min<std::size_t>(frames - at, max_frame_samples));
        // One frame a call, so that `until` is asked before each.
        if (until)
            n = std::min(n, m_core->input_until_frame());
        for (std::int32_t i = 0; i < n; ++i) {
            m_left[i] = samples[(at + i) * channels];
            m_right[i] = channels == 2 ? samples[(at + i) * channels + 1] : 0;
        }
        code(m_left.data(), m_right.data(), n);
        at += std::size_t(n);
    }
}

void EncoderMP3::push_output(std::int32_t count)
{
    MP3Data data;
    data.buffer = liba::SharedBuffer(std::size_t(count), m_output.data());
    data.frame_length = count;
    push(data);
}

}
