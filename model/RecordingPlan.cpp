/*
 * Assembles a RecordingPlan: a recorder matched to a format, and a writable record chain. into
 * takes a chain the caller made. like copies a source file's channels, bits, rate and coding into
 * a target. like and chain_for each open the source with a play chain, read its format, and drop
 * that chain before making anything new. A plan missing its recorder or its chain is returned
 * empty.
 */
#include "model/RecordingPlan.h"

#include "audio/chains/ChainFactory.h"
#include "audio/chains/PlayChain.h"
#include "audio/readers/FileReader.h"
#include "audio/writers/FileWriter.h"
#include "liba/Path.h"
#include "model/DocumentMedia.h"

#include <utility>

namespace {

bool is_writable(audio::RecordChain* chain)
{
    // Ready only when the chain has a writer and that writer reports ok.
    return chain && chain->get_writer() && chain->get_writer()->is_ok();
}

}

RecordingPlan RecordingPlan::into(
    std::u16string path, std::unique_ptr<audio::RecordChain> chain, int channels, int bits, int rate)
{
    RecordingPlan plan;
    // An empty plan: the chain passed in is destroyed on return.
    if (!is_writable(chain.get()))
        return plan;
    plan.recorder = std::make_unique<audio::RecorderPCM>(channels, rate, bits);
    // A PCM file takes what the recorder captures, byte for byte.
    if (chain->get_format_name() == u"PCM")
        plan.bitrate = plan.recorder->get_bitrate();
    plan.chain = std::move(chain);
    plan.title = liba::get_file_name(path);
    plan.file = std::move(path);
    return plan;
}

RecordingPlan RecordingPlan::like(
    DocumentMedia& media, const std::u16string& source, std::u16string target, bool append)
{
    RecordingPlan plan;
    plan.recorder = recorder_for(media, source);
    // The chain is only built once a recorder exists; both steps fill plan.bitrate through
    // chain_for.
    if (plan.recorder)
        plan.chain = chain_for(media, source, target, append, nullptr, &plan.bitrate);
    // A fresh empty plan drops a recorder that got no chain.
    if (!plan.is_ready())
        return {};
    plan.title = liba::get_file_name(target);
    plan.file = std::move(target);
    return plan;
}

std::optional<Notice::Kind> RecordingPlan::refusal_for(DocumentMedia& media, const std::u16string& path)
{
    const auto chain = media.open_play_chain(path, nullptr);
    // A file no reader opens gets no refusal here.
    if (!chain)
        return std::nullopt;
    if (!audio::records_format(chain->get_format_name()))
        return Notice::Kind::format_not_recordable;
    if (audio::recording_mismatch(*chain) == audio::Mismatch::layer)
        return Notice::Kind::layer_not_recordable;
    return std::nullopt;
}

std::unique_ptr<audio::RecorderPCM> RecordingPlan::recorder_for(
    DocumentMedia& media, const std::u16string& path)
{
    auto chain = media.open_play_chain(path, nullptr);
    if (!chain)
        return nullptr;
    audio::FileReader* r = chain->get_reader();
    const int channels = r->get_channels(), bits = r->get_bits_per_sample(), rate = r->get_sample_rate();
    // The reader lets go of the file before the recorder is made.
    chain.reset();
    auto recorder = std::make_unique<audio::RecorderPCM>(channels, rate, bits);
    // A recorder that does not report itself recording is discarded.
    return recorder->is_recording() ? std::move(recorder) : nullptr;
}

std::unique_ptr<audio::RecordChain> RecordingPlan::chain_for(DocumentMedia& media,
    const std::u16string& source, const std::u16string& target, bool append, std::int64_t* length,
    int* bitrate_out)
{
    auto play = media.open_play_chain(source, nullptr);
    if (!play)
        return nullptr;
    audio::FileReader* r = play->get_reader();
    const std::u16string format = play->get_format_name();
    const int channels = r->get_channels(), bits = r->get_bits_per_sample(), rate = r->get_sample_rate();
    // The bitrate is derived from the format, the sample rate and the reader's own bitrate.
    const int bitrate = audio::recording_bitrate(format, r->get_sample_rate(), r->get_bitrate());
    // length and bitrate_out are optional; a null pointer is skipped.
    if (length)
        *length = r->get_length_bytes();
    if (bitrate_out)
        *bitrate_out = bitrate;
    // The source is closed before the record chain opens the target, which can be the same file
    // when appending.
    play.reset();
    auto chain = media.create_record_chain(target, format, channels, bits, rate, bitrate, append);
    return is_writable(chain.get()) ? std::move(chain) : nullptr;
}
