#pragma once

#include "audio/chains/Mp3JoinPlan.h"
#include "audio/chains/RecordChainBase.h"
#include "audio/codecs/EncoderMP3.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/writers/FileWriterMP3.h"

#include <memory>
#include <optional>
#include <string>

namespace audio {

// The MP3 encoder and writer. An append goes on with the file's stream: its
// frames keep the file's rate, and the last of its audio is coded again
// before the recording (audio/chains/Mp3JoinPlan.h), so the two join
// without the end padding and the coder's start-up silence between them.
class RecordChainMP3 : public RecordChainBase<EncoderMP3, FileWriterMP3, FileReaderMP3> {
public:
    RecordChainMP3(
        const std::u16string& path, std::int32_t bitrate, bool append, FileWriter::Opener opener = {});

    std::optional<StreamJoin> join_into(const std::u16string& stream, std::int64_t position) override;

private:
    // The plan is made before the writer takes the file, which then refuses other opens.
    RecordChainMP3(const std::u16string& path, std::int32_t bitrate, bool append, FileWriter::Opener opener,
        std::optional<Mp3AppendJoin> plan);

    EncoderMP3& encoder() { return static_cast<EncoderMP3&>(*get_encoder()); }

    FileWriterMP3& writer() { return static_cast<FileWriterMP3&>(*get_writer()); }
};

}
