#pragma once

#include "mp3enc/Params.h"

#include <cstdint>

// The encoder's entry points: a plain handle interface. Results are byte counts, a negative
// result is an error, a null handle a failed creation. Nothing throws.
namespace mp3enc {

// Largest sample count per channel that one encode call takes.
constexpr int32_t max_samples_per_call = 1152;

// Most bytes that flush can return: up to five frames of the largest size (1,441 bytes) at the
// MPEG-2 and 2.5 rates (three at the MPEG-1 rates), after the reservoir's last 511 bytes.
constexpr int32_t max_flush_bytes = 5 * 1441 + 511;

// Input rates outside these bounds are refused.
constexpr int32_t min_input_rate = 1000;
constexpr int32_t max_input_rate = 1000000;

// Input rate in Hz, channels (1 or 2), bitrate in kbit/s. Null when a value is refused, the
// combination has no MPEG bitrate index, or memory runs out.
Params* create(int32_t in_rate, int32_t channels, int32_t bitrate);

// As create, but the frames keep the input rate, which must be a standard MPEG rate, whatever
// the bitrate: they go on with a stream of that rate. Null also for any other rate.
Params* create_keeping_rate(int32_t rate, int32_t channels, int32_t bitrate);

// The bitrate in kbit/s that has an index at a standard rate and is nearest to kbps; 0 for a
// rate that is not standard.
int32_t nearest_bitrate_at(int32_t rate, int32_t kbps);

// Samples from the input to the output of a decoder that does not trim (libmad, mpg123
// --no-gapless, ffmpeg on a stream without an info frame), when the rate is not converted:
// the leading silence of the stream, the standard decoder's 529 samples included.
constexpr int32_t stream_delay = 819;

// Frames coded since the handle was made; 0 without a handle.
int64_t frames_coded(const Params* handle);

// Input samples after which the next frame is coded, when the rate is not converted; 0 without
// a handle.
int32_t input_until_frame(const Params* handle);

// The next `frames` frames coded spend so few bits that at least this many whole bytes follow
// the main data of the last of them, in its slot and the slots before it (at most 511, or 255
// below 32 kHz): room for the start of the main data of a frame of another stream that follows
// it. What the reservoir lacks is saved evenly over the frames. 0, or -1 when refused.
int32_t reserve_end(Params* handle, int32_t bytes, int32_t frames);

// Completes the frames coded so far without coding more: what follows the last main data up to
// the end of the last frame's slot is filled, its last carried_size bytes with carried (the
// main data that the next frame of another stream takes from before it), and the next frame
// coded begins its main data in its own slot. Returns the bytes written, or -1 when they do
// not fit or the carried bytes do not fit the room left (see reserve_end).
int32_t end_frames(
    Params* handle, uint8_t* out, int32_t out_size, const uint8_t* carried, int32_t carried_size);

// Samples per channel of one frame (1152 or 576); 0 without a handle.
int32_t frame_size(const Params* handle);

// Frees the handle, its state and everything the state owns. Null is accepted.
void destroy(Params* handle);

// Takes count int16 samples per channel (right is read only with 2 input channels), appends the
// complete frames they make possible to out and returns the bytes written (0: only buffered).
// out_size 0 leaves the buffer unbounded; -1 when the bytes due do not fit, or when count is
// negative or above max_samples_per_call.
int32_t encode(Params* handle, const int16_t* left, const int16_t* right, int32_t count, uint8_t* out,
    int32_t out_size);

// Encodes what is still held, completes the last frame and returns the bytes written, or a
// negative result of the failing step.
int32_t flush(Params* handle, uint8_t* out, int32_t out_size);

// Setters used by create; each returns 0, or -1 when it refuses.
int32_t set_sample_rate(Params* handle, int32_t hz);
int32_t set_channels(Params* handle, int32_t count);
int32_t set_bitrate(Params* handle, int32_t kbps);

// Parameter block and state with their defaults; null when memory runs out.
Params* alloc();

// Works out output rate, version, bitrate index, lowpass and the stages' set-up from the
// parameters set. 0, or -1 when the combination cannot be encoded.
int32_t init_params(Params& params);

// Encodes one frame from the start of the frame buffers into out (0: unbounded); returns the
// bytes copied out or a negative result.
int32_t encode_frame(Params& params, uint8_t* out, int32_t out_size);

// Moves the finished bytes of the writer to out; 0 when none, -1 when they do not fit.
int32_t copy_output(Params& params, uint8_t* out, int32_t out_size);

}
