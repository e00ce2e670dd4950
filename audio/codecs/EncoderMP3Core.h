#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace audio {

// One stream of the MP3 encoder core, behind an interface so that the adapter
// can be driven by a fake in tests. The results are the core's: byte counts,
// negative on failure.
class EncoderMP3Core {
public:
    // Input rate in Hz, channels, bitrate in kbit/s, and whether the frames
    // keep the input rate (they go on with a stream of it); null when the
    // core refuses.
    using Factory = std::function<std::unique_ptr<EncoderMP3Core>(
        std::int32_t rate, std::int32_t channels, std::int32_t kbps, bool keep_rate)>;

    virtual ~EncoderMP3Core() = default;

    // Samples per channel of one frame.
    virtual std::int32_t frame_size() = 0;
    // Room that one encode call of a frame's samples may need.
    virtual std::int32_t max_encode_bytes() = 0;
    // Room that flush may need.
    virtual std::int32_t max_flush_bytes() = 0;
    virtual std::int32_t encode(const std::int16_t* left, const std::int16_t* right, std::int32_t count,
        std::uint8_t* out, std::int32_t out_size)
        = 0;
    virtual std::int32_t flush(std::uint8_t* out, std::int32_t out_size) = 0;

    // What joining a stream takes (mp3enc/Encoder.h): the frames coded, the
    // input that codes the next one, room after the next one's main data,
    // and the end of the frames coded with the bytes of another stream's
    // next frame.
    virtual std::int64_t frames_coded() = 0;
    virtual std::int32_t input_until_frame() = 0;
    virtual bool reserve_end(std::int32_t bytes, std::int32_t frames) = 0;
    virtual std::int32_t end_frames(
        std::uint8_t* out, std::int32_t out_size, const std::uint8_t* carried, std::int32_t carried_size)
        = 0;

    // The real core.
    static std::unique_ptr<EncoderMP3Core> create(
        std::int32_t rate, std::int32_t channels, std::int32_t kbps, bool keep_rate = false);
};

}
