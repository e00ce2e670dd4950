#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace audio {

// The standard decoder's delay, in samples: LAME's tag counts a stream's
// start and its end padding with it.
constexpr std::int64_t mp3_decoder_delay = 529;

// What a recording coded into an MP3 stream takes from the stream so that
// the two join without a gap: the coder runs through the join on the
// stream's own decoded audio, on the frame grid of the stream.
//
// Before the recording, the stream's audio (its first primed_frames frames
// only fill the coder and are dropped; the coder's next frame begins its
// main data in its own slot) stands for the stream's last head_frames frames
// before the join. When the recording goes back into the stream (an insert),
// the recording is cut to whole frames and the stream's audio after it is
// coded into tail_frames frames (what follows only fills the coder), whose
// last one leaves room for `carried`: the main data that the stream's next
// frame takes from before it (its bit reservoir).
struct Mp3Join {
    // The stream's format; the samples interleave its channels.
    std::int32_t channels = 0;
    std::int32_t sample_rate = 0;
    std::vector<std::int16_t> before;
    std::int32_t primed_frames = 0;
    std::int32_t head_frames = 0;
    std::vector<std::int16_t> after;
    std::int32_t tail_frames = 0;
    std::vector<std::uint8_t> carried;

    // Called as the audio before the recording is coded, before its frames go on.
    std::function<void()> on_head;

    // What the coder did: the audio before the recording coded, the frames
    // after it made whole. Read once the coder is gone.
    struct Outcome {
        bool head = false;
        bool tail = false;
    };

    std::shared_ptr<Outcome> outcome = std::make_shared<Outcome>();

    bool goes_back() const { return tail_frames > 0; }
};

}
