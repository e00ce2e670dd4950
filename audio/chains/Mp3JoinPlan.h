#pragma once

#include "audio/codecs/Mp3Join.h"

#include <cstdint>
#include <optional>
#include <string>

namespace audio {

// How a recording appended to an MP3 file joins the file's audio: the
// frames from `cut` on (the last of the audio and the end padding) are
// coded again, the recording after them. None when the end of the file does
// not read as Layer III frames.
struct Mp3AppendJoin {
    std::int64_t cut = 0;
    Mp3Join join;
};

std::optional<Mp3AppendJoin> plan_mp3_append(const std::u16string& path);

// How a part recorded for an MP3 file at a position (a byte of the file;
// the part goes in before the first frame that begins there or after it)
// joins the file's audio: the part codes the file's frames from head_end to
// that frame, `position`, and from there to tail_start again, around the
// recording. None when the file does not read as Layer III frames there.
struct Mp3InsertJoin {
    std::int64_t head_end = 0;
    std::int64_t position = 0;
    std::int64_t tail_start = 0;
    Mp3Join join;
};

std::optional<Mp3InsertJoin> plan_mp3_insert(const std::u16string& path, std::int64_t position);

}
