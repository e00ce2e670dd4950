#pragma once

#include "audio/ADPCMData.h"
#include "audio/writers/FileWriterWAV.h"
#include "audio/readers/WAVInfoADPCM.h"

namespace audio {

// Stores Microsoft ADPCM blocks (format tag 2) with the standard coefficient
// table. Positions and sizes count blocks.
class FileWriterWAVADPCM : public FileWriterWAV<WAVInfoADPCM, ADPCMData> {
public:
    explicit FileWriterWAVADPCM(const std::u16string& path, bool append = false, Opener opener = {});

    // The block size of the file appended to, which new blocks must have;
    // 0 for a new file (its first block sets it) and for a file refused.
    std::int32_t get_block_align();

protected:
    bool set_format(const ADPCMData& chunk) override;
    bool accepts(const ADPCMData& chunk) const override;
};

}
