#pragma once

#include <cstdint>
#include <string>

namespace os {
class File;
}

namespace audio {

// The chunks of other writers that a WAV file keeps beside its format, count
// and audio (the tags that editors put after "data"). A writer that moves the
// end of the audio takes them and writes them again after it, behind RIFF's
// pad byte when the audio's size is odd, so they are never written over.
class WAVTrailer {
public:
    // A file with more than this after its audio is not appended to.
    static constexpr std::uint64_t max_bytes = 1 << 20;

    enum class Follows { nothing, chunks, audio };
    // What lies after `end`, where a header says the audio ends (`odd`: its
    // size is odd, so a pad byte may stand first): nothing but the pad, a
    // chunk of another writer (four printable characters and a size that fits
    // the file; `start` gets where), or more audio, which a recording killed
    // before its header caught up leaves behind.
    static Follows what_follows(os::File& file, std::uint64_t end, bool odd, std::uint64_t& start);

    // Takes the bytes from `start` to the end of the file; false when they
    // cannot be read or are more than max_bytes.
    bool read_rest(os::File& file, std::uint64_t start);
    // Takes every chunk of a WAV file but "fmt ", "fact" and "data": those
    // before the audio and what follows it. False when the file is not read
    // whole or they are more than max_bytes; a file that is no WAV file
    // has none.
    bool read_other_chunks(os::File& file);

    bool empty() const { return m_bytes.empty(); }

    // The bytes it takes after audio of an odd size or an even one.
    std::uint64_t size_after(bool odd) const;
    // Writes the pad byte (odd) and the chunks at `audio_end`; false on a
    // short write.
    bool write_after(os::File& file, std::uint64_t audio_end, bool odd) const;

    // Puts the other chunks of the WAV file `from` after the audio of the
    // WAV file `to`, with its RIFF size. True when `to` holds them all (or
    // `from` has none); otherwise `to` may have lost its RIFF size's truth
    // and is not to be used.
    static bool carry(const std::u16string& from, const std::u16string& to);

private:
    bool add(os::File& file, std::uint64_t start, std::uint64_t count);

    std::string m_bytes;
};

}
