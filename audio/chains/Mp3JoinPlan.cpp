#include "audio/chains/Mp3JoinPlan.h"

#include "audio/codecs/MadState.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/readers/Mp3Frames.h"
#include "audio/writers/Mp3InfoFrame.h"
#include "mp3enc/Encoder.h"
#include "os/File.h"
#include "os/Log.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace audio {

namespace {

// Samples coded again on either side of a join: the coder's analysis window
// and the transform's overlap reach about a frame and a half, so the frames
// kept beside the join overlap only frames that carry the same audio.
constexpr std::int64_t recoded_samples = 2 * 1152;
// Frames decoded before those whose audio is taken: a frame's main data
// begins up to 511 bytes back, and its output overlaps the frame before it.
constexpr std::int64_t warm_up_frames = 8;
// How far from a join its frames are looked for.
constexpr std::int64_t search_bytes = 65536;
// Audio the coder is given after the last frame it codes, so it can code it.
constexpr std::int64_t look_ahead = 3 * 1152;
// The most end padding LAME's tag can count (12 bits).
constexpr std::int64_t max_end_padding = 4095;

// The stream in a file, as its reader found it.
struct Stream {
    MpegHeader first;
    std::int64_t audio_start = 0;
    std::int64_t header_frame = 0;
    std::int64_t end = 0;
    std::int64_t frame_samples = 0;
    std::int32_t channels = 0;
};

std::optional<Stream> open_stream(const std::u16string& path)
{
    FileReaderMP3 reader(path);
    if (!reader.is_open() || reader.get_first_header().layer != 3)
        return std::nullopt;
    Stream stream;
    stream.first = reader.get_first_header();
    stream.audio_start = reader.get_audio_start();
    stream.header_frame = reader.get_header_frame();
    stream.end = reader.get_length_bytes();
    stream.frame_samples = stream.first.samples_per_frame;
    stream.channels = stream.first.channels;
    return stream;
}

// Frames coded only to fill the coder before the first it keeps.
std::int64_t primed_frames(std::int64_t frame_samples)
{
    return (mp3enc::stream_delay + recoded_samples + frame_samples - 1) / frame_samples;
}

std::int64_t frames_for(std::int64_t samples, std::int64_t frame_samples)
{
    return (samples + frame_samples - 1) / frame_samples;
}

// The decoded audio of a run of frames: sample n of the run (frame i gives
// samples i * frame_samples to (i + 1) * frame_samples) is taken from the
// frames decoded, from `from` on; before the first frame of the stream there
// is silence. A frame that does not decode, or whose output depends on
// frames not decoded, gives none.
class RunAudio {
public:
    RunAudio(os::File& file, const std::vector<Mp3Frame>& frames, std::size_t from, std::size_t to,
        const Stream& stream, bool run_starts_stream)
        : m_frame_samples(stream.frame_samples)
        , m_channels(stream.channels)
        , m_from(std::int64_t(from))
        , m_to(std::int64_t(to))
        , m_valid_from(run_starts_stream && from == 0 ? 0 : std::int64_t(from) + warm_up_frames)
        , m_starts_stream(run_starts_stream && from == 0)
    {
        decode(file, frames);
    }

    // Interleaved samples of [begin, end) of the run's time; empty when a
    // frame they need did not decode or was not decoded.
    std::optional<std::vector<std::int16_t>> samples(
        std::int64_t begin, std::int64_t end, bool zeros_after = false) const
    {
        std::vector<std::int16_t> out;
        out.reserve(std::size_t(std::max<std::int64_t>(end - begin, 0) * m_channels));
        for (std::int64_t n = begin; n < end; ++n) {
            const std::int64_t frame = n >= 0 ? n / m_frame_samples : -1;
            const bool before_stream = n < 0 && m_starts_stream;
            const bool after_run = frame >= m_to && zeros_after;
            if (before_stream || after_run) {
                out.insert(out.end(), std::size_t(m_channels), 0);
                continue;
            }
            if (n < 0 || frame < m_valid_from || frame >= m_to || m_failed[std::size_t(frame - m_from)])
                return std::nullopt;
            const std::int64_t at = (n - m_from * m_frame_samples) * m_channels;
            out.insert(out.end(), m_pcm.begin() + at, m_pcm.begin() + at + m_channels);
        }
        return out;
    }

private:
    void decode(os::File& file, const std::vector<Mp3Frame>& frames)
    {
        std::unique_ptr<MadState, void (*)(MadState*)> mad(mad_state_create(), &mad_state_destroy);
        const std::size_t frame_bytes = std::size_t(m_frame_samples * m_channels) * 2;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint8_t> pcm(frame_bytes);
        for (std::int64_t i = m_from; i < m_to; ++i) {
            const Mp3Frame& frame = frames[std::size_t(i)];
            // libmad looks at the next frame's header to tell where this one's main data ends.
            const std::int64_t next
                = std::size_t(i + 1) < frames.size() ? frames[std::size_t(i + 1)].end() : frame.end();
            bytes.resize(std::size_t(next - frame.offset));
            std::size_t consumed = 0, written = 0;
            const bool read = file.seek(std::uint64_t(frame.offset))
                && file.read(bytes.data(), bytes.size()) == bytes.size();
            const bool decoded = read && mad
                && mad_decode_frame(mad.get(), bytes.data(), bytes.size(), pcm.data(), pcm.size(), consumed,
                       written, 16, false)
                    == mad_ok
                && written == frame_bytes;
            m_failed.push_back(!decoded);
            for (std::size_t s = 0; s < frame_bytes / 2; ++s)
                m_pcm.push_back(decoded ? std::int16_t(pcm[2 * s] | pcm[2 * s + 1] << 8) : 0);
        }
    }

    std::int64_t m_frame_samples;
    std::int64_t m_channels;
    std::int64_t m_from;
    std::int64_t m_to;
    std::int64_t m_valid_from;
    bool m_starts_stream;
    std::vector<std::int16_t> m_pcm;
    std::vector<bool> m_failed;
};

// Where the audio of a stream without an info frame that says so ends, in
// the run's time up to `end`, judged against the level just before the last
// frames: the last sample above a quarter of it, unless audio above a
// sixteenth goes on for longer than what the transform spreads past an
// abrupt end (then the quiet end is audio too, and stays).
std::int64_t estimated_end(const RunAudio& audio, std::int64_t begin, std::int64_t end,
    std::int64_t frame_samples, std::int32_t channels)
{
    constexpr std::int64_t spread = 160;
    const std::int64_t search = std::max(begin, end - 2 * frame_samples - 1152);
    const std::int64_t reference = std::max(begin, search - 2 * frame_samples);
    const auto peak = [](const std::vector<std::int16_t>& samples) {
        int top = 0;
        for (std::int16_t s : samples)
            top = std::max(top, std::abs(int(s)));
        return top;
    };
    const auto before = audio.samples(reference, search);
    const auto tail = audio.samples(search, end);
    if (!before || !tail)
        return end;
    const int level = peak(*before);
    const auto last_above = [&](int threshold) {
        for (std::size_t i = tail->size(); i-- > 0;) {
            if (std::abs(int((*tail)[i])) >= threshold)
                return search + std::int64_t(i / std::size_t(channels)) + 1;
        }
        return search;
    };
    const std::int64_t loud = last_above(std::max(8, level / 4));
    const std::int64_t quiet = last_above(std::max(8, level / 16));
    return quiet - loud <= spread ? loud : quiet;
}

// The main data the frame at `index` takes from the frames before it: the
// last bytes of their main data, in stream order.
std::optional<std::vector<std::uint8_t>> carried_bytes(
    os::File& file, const std::vector<Mp3Frame>& frames, std::size_t index)
{
    auto left = std::size_t(frames[index].main_data_begin);
    std::vector<std::uint8_t> carried(left);
    for (std::size_t i = index; i-- > 0 && left > 0;) {
        const Mp3Frame& frame = frames[i];
        const auto area = std::size_t(frame.header.frame_length - frame.side_bytes);
        const std::size_t take = std::min(area, left);
        left -= take;
        if (!file.seek(std::uint64_t(frame.end() - std::int64_t(take)))
            || file.read(carried.data() + left, take) != take)
            return std::nullopt;
    }
    if (left > 0)
        return std::nullopt;
    return carried;
}

}

std::optional<Mp3AppendJoin> plan_mp3_append(const std::u16string& path)
{
    const std::optional<Stream> stream = open_stream(path);
    if (!stream)
        return std::nullopt;
    os::File file(path, os::File::Mode::read);
    const std::int64_t from = std::max(stream->audio_start, stream->end - search_bytes);
    const bool from_start = from == stream->audio_start;
    const std::vector<Mp3Frame> frames
        = mp3_frames_between(file, from, stream->end, stream->first, from_start, true);
    const auto count = std::int64_t(frames.size());
    const std::int64_t frame_samples = stream->frame_samples;
    if (count == 0)
        return std::nullopt;
    // Only the last frames are decoded: those the end of the audio is looked
    // for in (the longest end padding, the level before it), those coded
    // again, and those that fill the coder and the decoder before them.
    const std::int64_t primed = primed_frames(frame_samples);
    const std::int64_t decoded
        = frames_for(max_end_padding + 4 * frame_samples + 1152 + recoded_samples, frame_samples) + primed
        + warm_up_frames + 1;
    const std::int64_t first = std::max<std::int64_t>(0, count - decoded);
    const RunAudio audio(file, frames, std::size_t(first), std::size_t(count), *stream, from_start);
    // Where the audio ends: LAME's tag counts the end padding (when the info
    // frame counts the stream as the file holds it); else it is measured.
    std::int64_t end = -1;
    Mp3InfoFrame info;
    if (stream->header_frame != stream->audio_start && info.read(file, stream->header_frame, stream->first)
        && info.has_lame_tag() && info.bytes() == stream->end - stream->header_frame)
        end = count * frame_samples + mp3_decoder_delay - info.end_padding();
    const std::int64_t valid = from_start && first == 0 ? 0 : (first + warm_up_frames) * frame_samples;
    if (end < 0)
        end = estimated_end(audio, valid, count * frame_samples, frame_samples, stream->channels);
    end = std::clamp(end, valid, count * frame_samples);
    std::int64_t cut = (end - recoded_samples) / frame_samples;
    if (end < recoded_samples)
        cut = 0;
    std::optional<std::vector<std::int16_t>> before
        = audio.samples((cut - primed) * frame_samples + mp3enc::stream_delay, end);
    if (!before) {
        os::log() << "plan_mp3_append: the end of " << path
                  << " does not decode; the append does not join its audio\n";
        return std::nullopt;
    }
    Mp3AppendJoin plan;
    plan.cut = frames[std::size_t(cut)].offset;
    plan.join.channels = stream->channels;
    plan.join.sample_rate = stream->first.sample_rate;
    plan.join.before = std::move(*before);
    plan.join.primed_frames = std::int32_t(primed);
    return plan;
}

std::optional<Mp3InsertJoin> plan_mp3_insert(const std::u16string& path, std::int64_t position)
{
    const std::optional<Stream> stream = open_stream(path);
    if (!stream)
        return std::nullopt;
    os::File file(path, os::File::Mode::read);
    const std::int64_t from = std::clamp(position - search_bytes, stream->audio_start, stream->end);
    const std::int64_t to = std::clamp(position + search_bytes, from, stream->end);
    const bool from_start = from == stream->audio_start;
    const bool to_end = to == stream->end;
    const std::vector<Mp3Frame> frames
        = mp3_frames_between(file, from, to, stream->first, from_start, to_end);
    const auto count = std::int64_t(frames.size());
    const std::int64_t frame_samples = stream->frame_samples;
    const auto after_join = std::find_if(
        frames.begin(), frames.end(), [&](const Mp3Frame& frame) { return frame.offset >= position; });
    const auto join = std::int64_t(after_join - frames.begin());
    // The join lies among the frames found, or at the end of the stream.
    if (count == 0 || (join == count && !to_end))
        return std::nullopt;
    const std::int64_t recoded = frames_for(recoded_samples, frame_samples);
    const std::int64_t head = std::min(recoded, join);
    const std::int64_t tail = std::min(recoded, count - join);
    if (tail < recoded && !to_end)
        return std::nullopt;
    const std::int64_t primed = primed_frames(frame_samples);
    const std::int64_t first = std::max<std::int64_t>(0, join - head - primed - warm_up_frames);
    const std::int64_t last = std::min(count, join + tail + frames_for(look_ahead, frame_samples) + 1);
    const RunAudio audio(file, frames, std::size_t(first), std::size_t(last), *stream, from_start);
    std::optional<std::vector<std::int16_t>> before
        = audio.samples((join - head - primed) * frame_samples + mp3enc::stream_delay, join * frame_samples);
    std::optional<std::vector<std::int16_t>> after;
    if (tail > 0)
        after = audio.samples(
            join * frame_samples, (join + tail) * frame_samples + look_ahead, to_end && last == count);
    const std::size_t resume = std::size_t(join + tail);
    std::optional<std::vector<std::uint8_t>> carried;
    if (resume < frames.size())
        carried = carried_bytes(file, frames, resume);
    if (!before || (tail > 0 && !after) || (resume < frames.size() && !carried)) {
        os::log() << "plan_mp3_insert: " << path << " does not decode around byte " << double(position)
                  << "; the part does not join its audio\n";
        return std::nullopt;
    }
    Mp3InsertJoin plan;
    plan.head_end = frames[std::size_t(join - head)].offset;
    plan.position = join < count ? frames[std::size_t(join)].offset : stream->end;
    plan.tail_start = resume < frames.size() ? frames[resume].offset : stream->end;
    plan.join.channels = stream->channels;
    plan.join.sample_rate = stream->first.sample_rate;
    plan.join.before = std::move(*before);
    plan.join.primed_frames = std::int32_t(primed);
    plan.join.head_frames = std::int32_t(head);
    if (tail > 0) {
        plan.join.after = std::move(*after);
        plan.join.tail_frames = std::int32_t(tail);
        if (carried)
            plan.join.carried = std::move(*carried);
    }
    return plan;
}

}
