/*
 * Wraps one mp3enc encoder handle as an EncoderMP3Core. create picks the rate-keeping or the
 * ordinary mp3enc constructor, and RealCore owns the handle until destruction, passing each call
 * to the matching mp3enc function. Its only logic of its own is the output room, which scales the
 * per-frame bounds by how far the core raises the input rate.
 */
#include "audio/codecs/EncoderMP3Core.h"

#include "mp3enc/Encoder.h"

#include <algorithm>

namespace audio {

namespace {

// The largest frame of the standard's tables and the largest reservoir carry.
constexpr std::int32_t largest_frame = 1441;
constexpr std::int32_t largest_carry = 511;
// What one frame's output always fits in.
constexpr std::int32_t output_size = 2500;

class RealCore final : public EncoderMP3Core {
public:
    explicit RealCore(mp3enc::Params* handle)
        : m_handle(handle)
    {
    }

    ~RealCore() override { mp3enc::destroy(m_handle); }

    std::int32_t frame_size() override { return mp3enc::frame_size(m_handle); }

    std::int32_t max_encode_bytes() override
    {
        // Example: in_rate and out_rate both 22050 give factor 1, so the room is max(2500, 3 *
        // 1441 + 511) = 4834 bytes. An out_rate twice the in_rate gives factor 2 and 4 * 1441 +
        // 511 = 6275.
        return std::max<std::int32_t>(
            output_size, (raised_rate_factor() + 2) * largest_frame + largest_carry);
    }

    std::int32_t max_flush_bytes() override { return (raised_rate_factor() + 1) * mp3enc::max_flush_bytes; }

    std::int32_t encode(const std::int16_t* left, const std::int16_t* right, std::int32_t count,
        std::uint8_t* out, std::int32_t out_size) override
    {
        return mp3enc::encode(m_handle, left, right, count, out, out_size);
    }

    std::int32_t flush(std::uint8_t* out, std::int32_t out_size) override
    {
        return mp3enc::flush(m_handle, out, out_size);
    }

    std::int64_t frames_coded() override { return mp3enc::frames_coded(m_handle); }

    std::int32_t input_until_frame() override { return mp3enc::input_until_frame(m_handle); }

    bool reserve_end(std::int32_t bytes, std::int32_t frames) override
    {
        // mp3enc reports success as 0, and any other result becomes false.
        return mp3enc::reserve_end(m_handle, bytes, frames) == 0;
    }

    std::int32_t end_frames(std::uint8_t* out, std::int32_t out_size, const std::uint8_t* carried,
        std::int32_t carried_size) override
    {
        return mp3enc::end_frames(m_handle, out, out_size, carried, carried_size);
    }

private:
    // How many output samples one input sample may become: a rate raised to
    // the nearest standard one turns one call's samples into several frames.
    std::int32_t raised_rate_factor() const
    {
        // The input rate is raised to at least 1 so that a zero rate cannot divide. The sum rounds
        // up: 8000 in and 16000 out give 2, and 11025 in with 16000 out also gives 2.
        const std::int32_t in = std::max(m_handle->in_rate, 1);
        return (m_handle->out_rate + in - 1) / in;
    }

    mp3enc::Params* m_handle;
};

}

std::unique_ptr<EncoderMP3Core> EncoderMP3Core::create(
    std::int32_t rate, std::int32_t channels, std::int32_t kbps, bool keep_rate)
{
    mp3enc::Params* handle = keep_rate ? mp3enc::create_keeping_rate(rate, channels, kbps)
                                       : mp3enc::create(rate, channels, kbps);
    // A null handle from mp3enc reaches the caller as a null core, which the Factory contract
    // reads as the core refusing.
    if (!handle)
        return nullptr;
    return std::make_unique<RealCore>(handle);
}

}
