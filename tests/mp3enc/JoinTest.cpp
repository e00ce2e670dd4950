// The entry points that let a stream of the encoder join another stream:
// frames at the input's own rate, the input that codes the next frame, room
// after the last frame for another stream's reservoir, and the end of the
// frames coded without more.
#include "mp3enc/Encoder.h"
#include "mp3enc/State.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <mad.h>
#include <memory>
#include <numbers>
#include <vector>

namespace {

struct Deleter {
    void operator()(mp3enc::Params* p) const { mp3enc::destroy(p); }
};

using Handle = std::unique_ptr<mp3enc::Params, Deleter>;

std::vector<int16_t> tone(int rate, int count, double amplitude = 0.4)
{
    std::vector<int16_t> x(size_t(count), 0);
    for (int n = 0; n < count; ++n)
        x[size_t(n)] = int16_t(32767 * amplitude * std::sin(2 * std::numbers::pi * 440 * n / rate));
    return x;
}

// Encodes the samples (mono) a call at a time of at most `chunk`, appending to out.
void encode(mp3enc::Params* p, const std::vector<int16_t>& x, std::vector<uint8_t>& out, int chunk = 1152)
{
    uint8_t buffer[8000];
    for (size_t at = 0; at < x.size();) {
        const int n = std::min<int>(chunk, int(x.size() - at));
        const int bytes = mp3enc::encode(p, &x[at], &x[at], n, buffer, sizeof buffer);
        ASSERT_GE(bytes, 0);
        out.insert(out.end(), buffer, buffer + bytes);
        at += size_t(n);
    }
}

struct Frame {
    size_t offset;
    size_t length;
    size_t side; // header and side information
    int main_data_begin;
};

// The frames of a stream the encoder wrote (Layer III, no CRC, mono).
std::vector<Frame> frames_of(const std::vector<uint8_t>& bytes)
{
    static const int rates[3][3]
        = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };
    static const int kbps[2][15] = { { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 } };
    std::vector<Frame> frames;
    for (size_t at = 0; at + 6 <= bytes.size();) {
        const uint8_t* h = &bytes[at];
        if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0)
            break;
        const bool mpeg1 = (h[1] & 0x18) == 0x18;
        const int version = mpeg1 ? 0 : ((h[1] & 0x18) == 0x10 ? 1 : 2);
        const int rate = rates[version][(h[2] >> 2) & 3];
        const int bitrate = kbps[mpeg1 ? 1 : 0][h[2] >> 4];
        const int padding = (h[2] >> 1) & 1;
        const size_t length = size_t((mpeg1 ? 144000 : 72000) * bitrate / rate + padding);
        const int first = h[4] << 8 | h[5];
        frames.push_back({ at, length, size_t(mpeg1 ? 4 + 17 : 4 + 9), mpeg1 ? first >> 7 : first >> 8 });
        at += length;
    }
    return frames;
}

// The last `count` bytes of main data before the end of the stream, headers passed over.
std::vector<uint8_t> last_main_data(const std::vector<uint8_t>& bytes, size_t count)
{
    std::vector<uint8_t> out;
    const std::vector<Frame> frames = frames_of(bytes);
    for (size_t i = frames.size(); i-- > 0 && out.size() < count;) {
        for (size_t at = frames[i].offset + frames[i].length;
             at-- > frames[i].offset + frames[i].side && out.size() < count;)
            out.insert(out.begin(), bytes[at]);
    }
    return out;
}

// What libmad makes of a stream fed frame by frame: its samples, and the frames it refused.
struct Decoded {
    std::vector<double> samples;
    int errors = 0;
};

Decoded decode(const std::vector<uint8_t>& bytes)
{
    Decoded out;
    std::vector<uint8_t> input(bytes);
    input.resize(bytes.size() + MAD_BUFFER_GUARD, 0);
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, input.data(), input.size());
    while (stream.next_frame < input.data() + bytes.size()) {
        if (mad_frame_decode(&frame, &stream) != 0) {
            if (stream.error == MAD_ERROR_BUFLEN || !MAD_RECOVERABLE(stream.error))
                break;
            ++out.errors;
            continue;
        }
        mad_synth_frame(&synth, &frame);
        for (int i = 0; i < synth.pcm.length; ++i)
            out.samples.push_back(double(synth.pcm.samples[0][i]) / MAD_F_ONE);
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return out;
}

}

// A stream that goes on with another keeps its rate, where create would
// lower it for a low bitrate; the rate must be one of the standard ones.
TEST(Mp3EncJoin, KeepingTheRateCodesAtTheInputRate)
{
    Handle lowered(mp3enc::create(44100, 2, 64));
    ASSERT_TRUE(lowered);
    EXPECT_EQ(lowered->out_rate, 22050);
    Handle kept(mp3enc::create_keeping_rate(44100, 2, 64));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->out_rate, 44100);
    EXPECT_EQ(mp3enc::frame_size(kept.get()), 1152);
    EXPECT_FALSE(Handle(mp3enc::create_keeping_rate(44000, 1, 64)));
    EXPECT_FALSE(Handle(mp3enc::create_keeping_rate(8000, 1, 320)));
    // A VBR stream's mean bitrate goes to the nearest one the rate has.
    EXPECT_EQ(mp3enc::nearest_bitrate_at(44100, 190), 192);
    EXPECT_EQ(mp3enc::nearest_bitrate_at(8000, 190), 160);
    EXPECT_EQ(mp3enc::nearest_bitrate_at(44000, 128), 0);
}

// Input up to the count given codes exactly one frame more; a decoder that
// does not trim hands out an impulse stream_delay samples later.
TEST(Mp3EncJoin, TheNextFrameAndTheStreamsDelay)
{
    for (const int rate : { 44100, 8000 }) {
        SCOPED_TRACE(rate);
        Handle p(mp3enc::create_keeping_rate(rate, 1, rate == 8000 ? 16 : 128));
        ASSERT_TRUE(p);
        std::vector<int16_t> x(size_t(rate), 0);
        const int impulse = 3000;
        x[size_t(impulse)] = 20000;
        std::vector<uint8_t> out;
        for (size_t at = 0; at < x.size();) {
            const int64_t before = mp3enc::frames_coded(p.get());
            const int n = std::min<int>(mp3enc::input_until_frame(p.get()), int(x.size() - at));
            encode(p.get(),
                std::vector<int16_t>(x.begin() + std::ptrdiff_t(at), x.begin() + std::ptrdiff_t(at) + n),
                out);
            at += size_t(n);
            if (at < x.size()) {
                ASSERT_EQ(mp3enc::frames_coded(p.get()), before + 1);
            }
        }
        uint8_t buffer[20000];
        const int bytes = mp3enc::flush(p.get(), buffer, sizeof buffer);
        ASSERT_GE(bytes, 0);
        out.insert(out.end(), buffer, buffer + bytes);
        const Decoded decoded = decode(out);
        ASSERT_EQ(decoded.errors, 0);
        size_t peak = 0;
        for (size_t i = 0; i < decoded.samples.size(); ++i)
            peak = std::abs(decoded.samples[i]) > std::abs(decoded.samples[peak]) ? i : peak;
        EXPECT_EQ(peak, size_t(impulse + mp3enc::stream_delay));
    }
}

// end_frames completes the frames coded so far, the carried bytes last in
// their main data, where a frame of another stream takes its reservoir
// from; reserve_end makes the room for them. The frames after it start
// their main data afresh: they decode on their own.
TEST(Mp3EncJoin, EndFramesCarriesAnotherStreamsReservoir)
{
    struct Case {
        int rate, kbps, carried;
    } cases[] = { { 44100, 128, 511 }, { 44100, 320, 300 }, { 8000, 16, 255 }, { 22050, 32, 100 } };

    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz " << c.kbps << " kbit/s");
        Handle p(mp3enc::create_keeping_rate(c.rate, 1, c.kbps));
        ASSERT_TRUE(p);
        std::vector<uint8_t> out;
        // A quarter of a second of tone, then the input that codes four more frames, which leave the room.
        encode(p.get(), tone(c.rate, c.rate / 4), out);
        ASSERT_EQ(mp3enc::reserve_end(p.get(), c.carried, 4), 0);
        for (int frame = 0; frame < 4; ++frame)
            encode(p.get(), tone(c.rate, mp3enc::input_until_frame(p.get())), out);
        std::vector<uint8_t> carried(size_t(c.carried));
        for (size_t i = 0; i < carried.size(); ++i)
            carried[i] = uint8_t(i * 7 + 3);
        uint8_t buffer[8000];
        const int bytes = mp3enc::end_frames(p.get(), buffer, sizeof buffer, carried.data(), c.carried);
        ASSERT_GE(bytes, 0);
        out.insert(out.end(), buffer, buffer + bytes);
        EXPECT_EQ(last_main_data(out, carried.size()), carried);
        EXPECT_EQ(decode(out).errors, 0);

        // The frames after it start their main data in their own slot.
        const size_t ended = out.size();
        encode(p.get(), tone(c.rate, c.rate / 4), out);
        const std::vector<uint8_t> after(out.begin() + std::ptrdiff_t(ended), out.end());
        const std::vector<Frame> frames = frames_of(after);
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().main_data_begin, 0);
        EXPECT_EQ(decode(after).errors, 0);
    }
}

// Carried bytes that do not fit what the last frame left are refused, and
// a room beyond what the field can point back is refused at once.
TEST(Mp3EncJoin, CarriedBytesThatDoNotFitAreRefused)
{
    Handle p(mp3enc::create_keeping_rate(8000, 1, 16));
    ASSERT_TRUE(p);
    EXPECT_EQ(mp3enc::reserve_end(p.get(), 256, 1), -1);
    EXPECT_EQ(mp3enc::reserve_end(p.get(), -1, 1), -1);
    EXPECT_EQ(mp3enc::reserve_end(p.get(), 100, 0), -1);
    std::vector<uint8_t> out;
    // Loud noise spends every bit the frames have.
    std::vector<int16_t> noise(8000);
    uint32_t seed = 1;
    for (int16_t& s : noise) {
        seed = seed * 1664525 + 1013904223;
        s = int16_t(seed >> 16);
    }
    encode(p.get(), noise, out);
    const std::vector<uint8_t> carried(255, 0x5A);
    uint8_t buffer[8000];
    EXPECT_EQ(mp3enc::end_frames(p.get(), buffer, sizeof buffer, carried.data(), 255), -1);
    EXPECT_GE(mp3enc::end_frames(p.get(), buffer, sizeof buffer, nullptr, 0), 0);
}
