#pragma once

#include "audio/chains/RecordChain.h"
#include "audio/devices/RecorderPCM.h"
#include "model/Notice.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DocumentMedia;

// What a recording is to be before it starts: the file it writes and its
// title, the recorder and the record chain, and the bits per second the
// file is known to take (0 when unknown), told until the chain's coder
// knows it. A plan without a recorder or a chain is none.
class RecordingPlan {
public:
    // Into the path through the chain, the recorder capturing in the
    // format; none without a chain or with a writer that is not well.
    static RecordingPlan into(
        std::u16string path, std::unique_ptr<audio::RecordChain> chain, int channels, int bits, int rate);
    // In the coding of the source into the target: over it, onto its end
    // (append), or a part for it.
    static RecordingPlan like(
        DocumentMedia& media, const std::u16string& source, std::u16string target, bool append);
    // Why nothing is recorded into the file in its coding, when a reader
    // opens it: a coding nothing is recorded in (Ogg Vorbis, Musepack,
    // Windows Media), or MPEG audio of a layer the coder does not make.
    static std::optional<Notice::Kind> refusal_for(DocumentMedia& media, const std::u16string& path);
    // A recorder in the format of the file; null when no reader opens it or
    // its format cannot be captured.
    static std::unique_ptr<audio::RecorderPCM> recorder_for(DocumentMedia& media, const std::u16string& path);
    // A record chain for the target in the source's coding; null when there
    // is none or its file cannot be written. length gets the source's
    // length and bitrate the bits per second the recording takes (an MP3
    // stream's nearest that its rate has: a VBR stream's mean has none).
    static std::unique_ptr<audio::RecordChain> chain_for(DocumentMedia& media, const std::u16string& source,
        const std::u16string& target, bool append, std::int64_t* length, int* bitrate);

    bool is_ready() const { return recorder && chain; }

    std::u16string file;
    std::u16string title;
    std::unique_ptr<audio::RecorderPCM> recorder;
    std::unique_ptr<audio::RecordChain> chain;
    int bitrate { 0 };
};
