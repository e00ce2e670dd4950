/*
 * The default media of the document. Each call passes straight to the engine's factory of the same
 * name, and put_in_place commits a staged file, so a test subclass can override any one of them
 * alone.
 */
#include "model/DocumentMedia.h"

#include "audio/chains/ChainFactory.h"
#include "model/PlayChainFactory.h"
#include "platform/core/StagedFile.h"
#include "platform/core/Win32Error.h"

std::unique_ptr<audio::PlayChain> DocumentMedia::open_play_chain(
    const std::u16string& path, const RangeMarkList* bookmarks)
{
    // The global qualifier is needed: unqualified, the name would find this member and call
    // itself.
    return ::open_play_chain(path, bookmarks);
}

std::unique_ptr<audio::RecordChain> DocumentMedia::create_record_chain(const std::u16string& path,
    const std::u16string& format_name, std::int32_t channels, std::int32_t bits_per_sample,
    std::int32_t sample_rate, std::int32_t bitrate, bool append)
{
    return audio::create_record_chain(
        path, format_name, channels, bits_per_sample, sample_rate, bitrate, append);
}

bool DocumentMedia::put_in_place(platform::StagedFile& file)
{
    // Any code other than platform::error_success becomes false.
    return file.commit(true) == platform::error_success;
}
