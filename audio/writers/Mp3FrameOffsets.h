#pragma once

#include <cstdint>
#include <vector>

namespace audio {

// Where the frames of a stream begin, told one after another: an info
// frame's table needs the offsets of a few hundred times spread over the
// stream, whose length is not known until it ends. Every frame's offset is
// kept while they are few, then every second one's, every fourth one's...,
// so at most `most_kept` are kept for a stream of any length; between two
// kept offsets the frames count as even.
class Mp3FrameOffsets {
public:
    static constexpr std::size_t most_kept = 4096;

    // The next frame begins at the offset.
    void add(std::int64_t offset);

    std::int64_t count() const { return m_count; }

    // Where a time counted in frames (a fraction of a frame goes that far
    // into it) begins; the stream's `end` from the last frame's end on.
    double offset_at(double frame, std::int64_t end) const;

private:
    // Those of frames 0, m_step, 2 * m_step...
    std::vector<std::int64_t> m_kept;
    std::int64_t m_step = 1;
    std::int64_t m_count = 0;
};

}
