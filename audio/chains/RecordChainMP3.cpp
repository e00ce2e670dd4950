/*
 * Builds the MP3 record chain and sets its encoder to go on with an existing stream when appending
 * or inserting. The writer is given the cut and the end padding the encoder reports.
 */
#include "audio/chains/RecordChainMP3.h"

namespace audio {

RecordChainMP3::RecordChainMP3(
    const std::u16string& path, std::int32_t bitrate, bool append, FileWriter::Opener opener)
    : RecordChainMP3(path, bitrate, append, std::move(opener), append ? plan_mp3_append(path) : std::nullopt)
{
}

RecordChainMP3::RecordChainMP3(const std::u16string& path, std::int32_t bitrate, bool append,
    FileWriter::Opener opener, std::optional<Mp3AppendJoin> plan)
    : RecordChainBase(u"mp3", std::make_unique<EncoderMP3>(bitrate), path, append, std::move(opener))
{
    if (!append)
        return;
    FileWriterMP3& file = writer();
    // The lambdas hold a reference to the writer. The base destructor resets the encoder before
    // the writer, so they never outlive it.
    encoder().on_stream_end([&file](std::int32_t padding) { file.set_end_padding(padding); });
    if (!plan || !file.is_ok()) {
        encoder().continue_stream();
        return;
    }
    // The frames after the cut go only once the audio they held is coded again.
    plan->join.on_head = [&file, cut = plan->cut] { file.cut_at(cut); };
    encoder().continue_stream(std::move(plan->join));
}

std::optional<StreamJoin> RecordChainMP3::join_into(const std::u16string& stream, std::int64_t position)
{
    std::optional<Mp3InsertJoin> plan = plan_mp3_insert(stream, position);
    if (!plan) {
        encoder().continue_stream();
        return std::nullopt;
    }
    const std::shared_ptr<Mp3Join::Outcome> outcome = plan->join.outcome;
    encoder().continue_stream(std::move(plan->join));
    // The aliasing shared_ptrs keep the outcome alive and point at its flags, readable after the
    // chain is gone.
    return StreamJoin { plan->head_end, plan->position, plan->tail_start,
        std::shared_ptr<const bool>(outcome, &outcome->head),
        std::shared_ptr<const bool>(outcome, &outcome->tail) };
}

}
