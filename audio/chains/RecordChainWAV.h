#pragma once

#include "audio/writers/FileWriterWAVPCM.h"
#include "audio/chains/RecordChain.h"

#include <memory>

namespace audio {

// PCM goes straight into a PCM WAV writer, which also reports the bit rate.
class RecordChainWAV : public RecordChain {
public:
    RecordChainWAV(const std::u16string& path, bool append, FileWriter::Opener opener = {});
    ~RecordChainWAV() override;

    Encoder* get_encoder() override { return m_writer.get(); }

    Consumer<PCMData>* get_input() override { return m_writer.get(); }

    FileWriter* get_writer() override { return m_writer.get(); }

    // Whether the recording's PCM goes into the file (see FileWriterWAVPCM::takes).
    bool takes(const PCMData& format) { return m_writer->takes(format); }

    // A new file gets its header now (see FileWriterWAV::begin).
    void begin(const PCMData& format) { m_writer->begin(format); }

    std::u16string get_format_name() override { return u"PCM"; }

    using RecordChain::connect_reader;
    bool connect_reader(FileReaderWAVPCM* reader) override;

private:
    std::unique_ptr<FileWriterWAVPCM> m_writer;
};

}
