#pragma once

#include "audio/Consumer.h"
#include "audio/PCMData.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace audio {

class DecoderMPC;
class DecoderVorbis;
class Encoder;
class FileReaderMP3;
class FileReaderWAVADPCM;
class FileReaderWAVGSM;
class FileReaderWAVPCM;
class FileWriter;

// How a part recorded for a stream goes back into it (RecordChain::join_into):
// the part codes the stream's audio from head_end to position, the recording,
// and the stream's audio from position to tail_start again, so the stream's
// own frames go on before head_end and from tail_start. What the coder did,
// read once the chain is gone, says which of the two it coded: without the
// first the part holds none of the stream before the position, without the
// second none after it.
struct StreamJoin {
    std::int64_t head_end = 0;
    std::int64_t position = 0;
    std::int64_t tail_start = 0;
    std::shared_ptr<const bool> head_coded;
    std::shared_ptr<const bool> tail_coded;
};

// The sink of one recording: its encoder (none for PCM) and file writer.
// Deleting the chain completes the file.
class RecordChain {
public:
    virtual ~RecordChain() = default;

    // A part for the stream in a file of the chain's coding, to go in at a
    // position (reader units): its first and last frames join the stream's
    // audio. Before any audio; none for a coding whose units join as they
    // are (PCM, ADPCM, GSM) or a stream that cannot be read there.
    virtual std::optional<StreamJoin> join_into(const std::u16string& stream, std::int64_t position)
    {
        return std::nullopt;
    }

    virtual Encoder* get_encoder() = 0;
    // Where PCM goes in.
    virtual Consumer<PCMData>* get_input() = 0;
    virtual FileWriter* get_writer() = 0;
    virtual std::u16string get_format_name() = 0;

    // The overload for the reader of the chain's own coding links that
    // reader to the writer and answers true; the others refuse.
    virtual bool connect_reader(DecoderMPC*) { return false; }

    virtual bool connect_reader(DecoderVorbis*) { return false; }

    virtual bool connect_reader(FileReaderWAVGSM*) { return false; }

    virtual bool connect_reader(FileReaderWAVADPCM*) { return false; }

    virtual bool connect_reader(FileReaderWAVPCM*) { return false; }

    virtual bool connect_reader(FileReaderMP3*) { return false; }

protected:
    // Unlinks whatever still feeds a node of the chain, so that nothing
    // pushes into it once it is gone.
    template<typename T>
    static void unlink_upstream(Consumer<T>& consumer)
    {
        Provider<T>* provider = consumer.get_provider();
        if (provider && provider->get_consumer() == &consumer)
            connect(provider, nullptr);
    }
};

}
