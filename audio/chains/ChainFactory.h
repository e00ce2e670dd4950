#pragma once

#include "audio/chains/PlayChain.h"
#include "audio/chains/RecordChain.h"
#include "audio/writers/FileWriter.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace audio {

// The chain of the first reader that opens the file, tried in a fixed order
// (PCM, ADPCM and GSM WAV, Vorbis, Musepack, MP3); null when none does. The
// readers alone recognise the format, never the file's extension.
std::unique_ptr<PlayChain> create_play_chain(const std::u16string& path);

// Whether a record chain is made for the format name: "PCM", "mp3", "ADPCM"
// and "GSM" (case included), and no other (the play chains' "Vorbis", "MPC"
// and "WMA" are read only).
bool records_format(std::u16string_view format_name);

// What of a file's format a recording in its coding cannot go on with: an
// MP3 stream of frames of another layer, of a rate or of channels the coder
// does not make. Frames of another bitrate go on with any stream.
enum class Mismatch {
    none,
    layer,
    sample_rate,
    channels,
};

Mismatch recording_mismatch(PlayChain& chain);

// The bitrate of a recording in the coding of a file of that rate and bitrate
// (bits per second): for MP3 the nearest that the rate has (a VBR stream's
// mean has none), for any other coding the file's.
std::int32_t recording_bitrate(
    std::u16string_view format_name, std::int32_t sample_rate, std::int32_t bitrate);

// A record chain by format name ("PCM", "mp3", "ADPCM", "GSM", case
// included); null for any other name. Appending adds to what the file holds,
// in its own format: ADPCM blocks of the file's size, and null when the file
// takes no PCM of the recording's format or blocks the coder cannot make.
// An encoder that cannot code the recording's channels, bits and rate (or,
// for MP3, the bitrate at them) gives null rather than a file that never
// comes. Appending to an MP3 file goes on with its stream (RecordChainMP3).
// A target that cannot be opened still gives a chain, whose writer is not
// ok. The writer opens its file through the opener (tests fill the disk).
std::unique_ptr<RecordChain> create_record_chain(const std::u16string& path,
    const std::u16string& format_name, std::int32_t channels, std::int32_t bits_per_sample,
    std::int32_t sample_rate, std::int32_t bitrate, bool append, FileWriter::Opener opener = {});

}
