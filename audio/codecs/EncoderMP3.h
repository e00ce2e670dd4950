#pragma once

#include "audio/MP3Data.h"
#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "audio/codecs/Encoder.h"
#include "audio/codecs/EncoderMP3Core.h"
#include "audio/codecs/Mp3Join.h"
#include "liba/Nocopy.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace audio {

// Turns pushed PCM of any chunk size (8- or 16-bit, mono or stereo) into MP3
// frames: collects one core frame of samples at a time, and starts a new core
// stream when the channels or the rate change. Only ever pushed through.
class EncoderMP3 : public Consumer<PCMData>, public Provider<MP3Data>, public Encoder, private liba::Nocopy {
public:
    // Bits per second; the core is made when the first usable chunk comes.
    explicit EncoderMP3(std::int32_t bitrate, EncoderMP3Core::Factory core_factory = {});
    // Encodes what is collected and flushes the core, so the end of a
    // recording reaches the writer.
    ~EncoderMP3() override;

    // Whether chunks of this format can be coded at all (the core may still
    // refuse its rate or the bitrate).
    static bool takes(const PCMData& format);

    // The frames go on with an MP3 stream of the input's rate and channels
    // (an append, an insert): they keep that rate, and the first stream
    // coded takes the join's audio around the recording (audio/codecs/Mp3Join.h).
    // Before the first chunk.
    void continue_stream(Mp3Join join = {});
    // Told as a stream that keeps its rate ends: the samples of its last
    // frames after its audio, counted as LAME's info frame counts its end
    // padding (the decoder's 529 samples of delay included).
    void on_stream_end(std::function<void(std::int32_t padding)> told);

    void on_data(const PCMData& chunk) override;

    MP3Data get_data(std::int32_t) override { return {}; }

    int get_bitrate() override { return m_bitrate; }

private:
    static constexpr std::int32_t max_frame_samples = 1152;

    // Makes the core for the stream's format; false when it refuses.
    bool start_core();
    // Encodes the partial frame collected, then the core's last frames.
    void finish_stream();
    // Encodes the first samples of the collected frame.
    void encode_collected(std::int32_t samples);
    // Codes samples of one or two channels; what the primed frames of a
    // join give is dropped.
    void code(const std::int16_t* left, const std::int16_t* right, std::int32_t samples);
    // Codes interleaved samples of the stream's channels until `until` says
    // stop (asked before every frame).
    void code_interleaved(const std::vector<std::int16_t>& samples, const std::function<bool()>& until = {});
    // The join's audio after the recording, and the frames' end with its carried bytes.
    void code_stream_after_recording();
    void push_output(std::int32_t count);

    std::int32_t frame_bytes() const { return m_frame_samples * m_channels * m_sample_bytes; }

    // Interleaved samples of one frame; 16-bit mono goes to the core in place.
    std::array<std::int16_t, max_frame_samples * 2> m_collected {};
    std::int32_t m_fill = 0; // bytes
    std::array<std::int16_t, max_frame_samples> m_left {};
    std::array<std::int16_t, max_frame_samples> m_right {};
    std::vector<std::uint8_t> m_output;
    EncoderMP3Core::Factory m_core_factory;
    std::unique_ptr<EncoderMP3Core> m_core;
    std::int32_t m_frame_samples = 0;
    std::int32_t m_bitrate;
    std::int32_t m_channels = 0;
    std::int32_t m_sample_rate = 0;
    std::int32_t m_sample_bytes = 0;
    bool m_keep_rate = false;
    // The join of the first stream, kept until it ends; what it still drops.
    std::unique_ptr<Mp3Join> m_join;
    std::int64_t m_dropped_until = 0;
    // Whole frames of the recording coded, and samples coded in all.
    std::int64_t m_recorded_frames = 0;
    std::int64_t m_samples_coded = 0;
    std::function<void(std::int32_t)> m_on_stream_end;
};

}
