#pragma once

#include "audio/PCMData.h"
#include "audio/Provider.h"
#include "audio/filters/OutputBuffer.h"
#include "audio/readers/FileReader.h"
#include "liba/Mutex.h"
#include "liba/Nocopy.h"
#include "os/File.h"

#include <string>

namespace audio {

// A reader that decodes as it reads and hands out 16-bit PCM itself, so its
// chain needs no decoder. Positions count sample frames unless a reader says
// otherwise. It keeps what every such reader has: the file its library reads
// through, a re-entrant lock that the player's thread (pulling) and the GUI
// thread (asking and seeking) take in turn, the length and the buffers it
// decodes into.
class DecodingReader : public Provider<PCMData>, public FileReader, private liba::Nocopy {
public:
    int get_bits_per_sample() override { return 16; }

    std::int64_t time_to_bytes(double seconds) override;
    double bytes_to_time(std::int64_t frames) override;
    std::int64_t get_length_bytes() override;
    bool skip(double seconds) override;
    bool skip_bytes(std::int64_t frames) override;

protected:
    // Opens the file for reading; the reader then opens its library on it.
    explicit DecodingReader(const std::u16string& path);

    // Pulls the frames through get_data and pushes them on; false when the
    // data ran out first.
    bool pass_frames(std::int64_t frames);

    // The most frames one get_data decodes.
    static constexpr std::int32_t max_frames_per_call = 8192;

    os::File m_file;
    liba::Mutex m_lock;
    // In the reader's unit; 0 while it is not open.
    std::int64_t m_length = 0;
    OutputBuffer m_output;
};

}
