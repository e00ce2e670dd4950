/*
 * Codes 16-bit PCM blocks into Microsoft ADPCM. make_block fixes the block size, frame count and
 * bit rate for a format and returns an empty PCM block of that many frames. encode then codes a
 * block of it with each of the seven predictors and keeps the coding whose largest sample error is
 * smallest. make_block must come before encode, which relies on the frame count make_block set.
 */
#include "audio/codecs/EncoderADPCM.h"

#include "audio/Samples.h"
#include "liba/MutexLock.h"

#include <cstring>
#include <limits>

namespace audio {

EncoderADPCM::EncoderADPCM(std::int32_t block_align)
    : m_fixed_block_align(block_align)
{
}

bool EncoderADPCM::takes(const PCMData& format)
{
    return format.bits_per_sample == 16 && (format.channels == 1 || format.channels == 2)
        && format.sample_rate > 0;
}

PCMData EncoderADPCM::make_block(const PCMData& format)
{
    if (!takes(format))
        return {};
    m_block_align = m_fixed_block_align > 0 ? m_fixed_block_align
                                            : ADPCMFormat::block_align_for(format.sample_rate, format.channels);
    m_samples_per_block = ADPCMFormat::samples_per_block(m_block_align, format.channels);
    // Checked after samples_per_block is set, so a block too small for its own headers (0 frames)
    // is refused before the division below.
    if (!ADPCMFormat::codes_blocks_of(m_block_align, format.channels))
        return {};
    // 64-bit because bytes times 8 times rate can pass 32 bits. A 1024-byte block holding 2036
    // frames at 44100 gives 1024*8*44100/2036 = 177439 bits a second.
    m_bitrate = static_cast<std::int32_t>(std::int64_t(m_block_align) * 8 * format.sample_rate / m_samples_per_block);
    liba::SharedBuffer bytes(std::size_t(m_samples_per_block) * std::size_t(format.channels) * 2);
    return PCMData(std::move(bytes), format.channels, 16, format.sample_rate);
}

std::int32_t EncoderADPCM::encode_block(const std::uint8_t* pcm, std::int32_t channels,
    std::int32_t samples_per_block, std::uint8_t predictor, std::uint8_t* out)
{
    // Each channel starts at the minimum delta, and that starting delta is what the header
    // records.
    ADPCMChannel state[2];
    auto sample = [&](std::int32_t frame, int c) { return read_sample(pcm + 2 * (frame * channels + c)); };
    for (int c = 0; c < channels; ++c) {
        state[c].pair = ADPCMFormat::coefficients[predictor];
        // The first two frames go into the header whole, the older one as sample2, so coding
        // starts at frame 2.
        state[c].sample2 = sample(0, c);
        state[c].sample1 = sample(1, c);
        out[c] = predictor;
        write_sample(out + channels + 2 * c, state[c].delta);
        write_sample(out + 3 * channels + 2 * c, state[c].sample1);
        write_sample(out + 5 * channels + 2 * c, state[c].sample2);
    }
    std::uint8_t* codes = out + 7 * channels;
    std::int32_t error = 0;
    // Codes interleave as the samples do, two to a byte with the first in the high nibble. In
    // stereo, the left code of frame 2 is the high nibble of codes[0] and the right code is its
    // low nibble.
    std::int32_t count = (samples_per_block - 2) * channels;
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t c = channels == 2 ? i % 2 : 0;
        std::uint8_t code = state[c].encode(sample(2 + i / channels, c), error);
        if (i % 2 == 0)
            codes[i / 2] = static_cast<std::uint8_t>(code << 4);
        else
            codes[i / 2] |= code;
    }
    return error;
}

ADPCMData EncoderADPCM::encode(const PCMData& block)
{
    std::uint8_t* best = m_work[0];
    std::uint8_t* trial = m_work[1];
    std::int32_t best_error = std::numeric_limits<std::int32_t>::max();
    // best and trial swap when a trial wins, so the next predictor's trial never overwrites the
    // winner's bytes.
    for (std::uint8_t predictor = 0; predictor < ADPCMFormat::predictor_count; ++predictor) {
        std::int32_t error = encode_block(block.bytes(), block.channels, m_samples_per_block, predictor, trial);
        // Strictly smaller: ties keep the lower predictor.
        if (error < best_error) {
            best_error = error;
            std::swap(best, trial);
        }
    }
    ADPCMData coded;
    coded.buffer = liba::SharedBuffer(std::size_t(m_block_align), best);
    coded.channels = block.channels;
    coded.bits_per_sample = 4;
    coded.sample_rate = block.sample_rate;
    coded.block_align = m_block_align;
    return coded;
}

int EncoderADPCM::get_bitrate()
{
    liba::MutexLock lock(get_lock());
    return m_bitrate;
}

}
