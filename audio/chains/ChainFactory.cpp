/*
 * Builds the play chain of a file and record chains by format name, and tells whether, and at what
 * bitrate, a recording can go on with a file's MP3 stream. Each record chain is checked as it is
 * made: the encoder must code the recording's format, and the MP3 core must take the rate,
 * channels and bitrate. An appended PCM or ADPCM file must also take the recording's samples or
 * blocks. A refusal logs a line and gives null.
 */
#include "audio/chains/ChainFactory.h"

#include "audio/chains/PlayChainCandidates.h"
#include "audio/chains/RecordChainBase.h"
#include "audio/chains/RecordChainMP3.h"
#include "audio/chains/RecordChainWAV.h"
#include "audio/codecs/ADPCMFormat.h"
#include "audio/codecs/EncoderADPCM.h"
#include "audio/codecs/EncoderGSM.h"
#include "audio/codecs/EncoderMP3.h"
#include "audio/readers/FileReaderWAVADPCM.h"
#include "audio/readers/FileReaderWAVGSM.h"
#include "audio/readers/FileReaderWAVPCM.h"
#include "audio/writers/FileWriterMP3.h"
#include "audio/writers/FileWriterWAVADPCM.h"
#include "audio/writers/FileWriterWAVGSM.h"
#include "mp3enc/Encoder.h"
#include "os/Log.h"

namespace audio {

std::unique_ptr<PlayChain> create_play_chain(const std::u16string& path)
{
    return PlayChainCandidates<WholeFile>::open(PlayFormats::engine, path);
}

namespace {

// Checked when the chain is made: an encoder that refuses every chunk would
// leave a writer that stays ok and a file that never comes.
template<typename Encoder>
bool takes(const std::u16string& name, const PCMData& format)
{
    if (Encoder::takes(format))
        return true;
    os::log() << "create_record_chain: " << name << " cannot code " << format.bits_per_sample
              << "-bit audio at " << format.sample_rate << " Hz, " << format.channels << " channels\n";
    return false;
}

}

bool records_format(std::u16string_view format_name)
{
    // The same four names create_record_chain branches on; any other gives a null chain there.
    return format_name == u"PCM" || format_name == u"mp3" || format_name == u"ADPCM" || format_name == u"GSM";
}

Mismatch recording_mismatch(PlayChain& chain)
{
    // A reader of another type gives null, and the chain is then taken as having no mismatch.
    const auto* mp3 = dynamic_cast<const FileReaderMP3*>(chain.get_reader());
    if (chain.get_format_name() != u"mp3" || !mp3)
        return Mismatch::none;
    // Frames of any bitrate go on with a stream; the coder makes Layer III
    // frames at the standard rates, of one or two channels.
    const MpegHeader& header = mp3->get_first_header();
    if (header.layer != 3)
        return Mismatch::layer;
    // A result of 0 is read as the coder having no bitrate at this rate, so the rate is what does
    // not match.
    if (mp3enc::nearest_bitrate_at(header.sample_rate, 0) == 0)
        return Mismatch::sample_rate;
    if (header.channels != 1 && header.channels != 2)
        return Mismatch::channels;
    return Mismatch::none;
}

std::int32_t recording_bitrate(
    std::u16string_view format_name, std::int32_t sample_rate, std::int32_t bitrate)
{
    if (format_name != u"mp3")
        return bitrate;
    // Bits per second are rounded to kbps before the lookup: 127600 becomes (127600 + 500) / 1000
    // = 128. When the rate has no bitrate (0), the file's own value is kept.
    const std::int32_t kbps = mp3enc::nearest_bitrate_at(sample_rate, (bitrate + 500) / 1000);
    return kbps > 0 ? kbps * 1000 : bitrate;
}

std::unique_ptr<RecordChain> create_record_chain(const std::u16string& path,
    const std::u16string& format_name, std::int32_t channels, std::int32_t bits_per_sample,
    std::int32_t sample_rate, std::int32_t bitrate, bool append, FileWriter::Opener opener)
{
    // This PCMData holds no samples; it only carries the format for the takes checks.
    const PCMData format(liba::SharedBuffer(), channels, bits_per_sample, sample_rate);
    if (format_name == u"PCM") {
        auto chain = std::make_unique<RecordChainWAV>(path, append, std::move(opener));
        // A file appended to takes only its own format, and a reader hands
        // out wider samples as 16 bits: the writer would skip every chunk.
        if (chain->get_writer()->is_ok() && !chain->takes(format)) {
            os::log() << "create_record_chain: the file takes no " << bits_per_sample << "-bit audio at "
                      << sample_rate << " Hz, " << channels << " channels\n";
            return nullptr;
        }
        // Only a new file gets a header from the recording's format; an appended one keeps its
        // own. A writer that is not ok skips the check above, so an unopened target still gives a
        // chain.
        if (!append)
            chain->begin(format);
        return chain;
    }
    if (format_name == u"mp3") {
        if (!takes<EncoderMP3>(format_name, format))
            return nullptr;
        // Appended frames keep the file's rate.
        if (!EncoderMP3Core::create(sample_rate, channels, bitrate / 1000, append)) {
            os::log() << "create_record_chain: the MP3 encoder refuses " << bitrate << " bit/s at "
                      << sample_rate << " Hz, " << channels << " channels\n";
            return nullptr;
        }
        // The bitrate goes on in bits per second; when appending, RecordChainMP3 plans the join
        // from the file before its writer opens it.
        return std::make_unique<RecordChainMP3>(path, bitrate, append, std::move(opener));
    }
    if (format_name == u"ADPCM") {
        if (!takes<EncoderADPCM>(format_name, format))
            return nullptr;
        // Blocks appended are of the file's size, whichever the rate would pick.
        auto writer = std::make_unique<FileWriterWAVADPCM>(path, append, std::move(opener));
        // Read before begin is called; a value of 0 or less skips the check below.
        const std::int32_t block_align = writer->get_block_align();
        if (block_align > 0 && !ADPCMFormat::codes_blocks_of(block_align, channels)) {
            os::log() << "create_record_chain: ADPCM blocks of " << block_align << " bytes for "
                      << channels << " channels cannot be coded\n";
            return nullptr;
        }
        if (!append) {
            ADPCMData blocks;
            blocks.channels = channels;
            blocks.bits_per_sample = 4;
            blocks.sample_rate = sample_rate;
            blocks.block_align = ADPCMFormat::block_align_for(sample_rate, channels);
            writer->begin(blocks);
        }
        // The encoder gets the block size read from the writer, so appended blocks match the
        // file's.
        return std::make_unique<RecordChainBase<EncoderADPCM, FileWriterWAVADPCM, FileReaderWAVADPCM>>(
            format_name, std::make_unique<EncoderADPCM>(block_align), std::move(writer));
    }
    if (format_name == u"GSM") {
        if (!takes<EncoderGSM>(format_name, format))
            return nullptr;
        auto writer = std::make_unique<FileWriterWAVGSM>(path, append, std::move(opener));
        // A new file's header comes from a default GSMData: the recording's rate and channels are
        // only checked by takes, not passed on.
        if (!append)
            writer->begin(GSMData {});
        return std::make_unique<RecordChainBase<EncoderGSM, FileWriterWAVGSM, FileReaderWAVGSM>>(
            format_name, std::make_unique<EncoderGSM>(), std::move(writer));
    }
    // Any other name, other cases included, gives null.
    return nullptr;
}

}
