#pragma once

#include <cstdint>
#include <string>

// What plays or records, as the document's queries ask it: the play path
// answers for the file it plays, the recording session for the file it
// writes. Positions and lengths are in the file's reader units.
class ActiveMedia {
public:
    virtual ~ActiveMedia() = default;

    virtual std::u16string title() const = 0;
    // The coding's name: "PCM", "mp3", ...
    virtual std::u16string format_name() = 0;
    virtual int sample_rate() = 0;
    // As the file stores them (a 32-bit WAV tells 32 though 16 play).
    virtual int bits_per_sample() = 0;
    virtual int channels() = 0;
    // Bits per second; 0 when unknown.
    virtual int bitrate() = 0;
    virtual double position_seconds() = 0;
    virtual std::int64_t position() = 0;
    virtual std::int64_t length() = 0;
    // How long it can go on: what is left of the file, or what the room
    // left on the disk holds.
    virtual double remaining_seconds() = 0;
    // False once it has failed.
    virtual bool is_ok() = 0;

protected:
    ActiveMedia() = default;
    ActiveMedia(const ActiveMedia&) = default;
    ActiveMedia& operator=(const ActiveMedia&) = default;
};
