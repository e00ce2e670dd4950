#include "model/InsertMerge.h"

#include "audio/Id3Tag.h"
#include "audio/readers/FileReader.h"
#include "audio/writers/FileWriter.h"
#include "audio/writers/WAVTrailer.h"
#include "liba/Path.h"
#include "model/DocumentMedia.h"
#include "model/FileHelpers.h"
#include "model/RangeMarkList.h"
#include "os/File.h"
#include "os/FileInfo.h"
#include "os/Log.h"
#include "os/PathMacros.h"
#include "platform/core/StagedFile.h"

#include <algorithm>
#include <array>

namespace {

// The record chain of a new file in the coding of the chain's file.
std::unique_ptr<audio::RecordChain> chain_like(
    DocumentMedia& media, audio::PlayChain& like, const std::u16string& path)
{
    audio::FileReader* reader = like.get_reader();
    auto chain = media.create_record_chain(path, like.get_format_name(), reader->get_channels(),
        reader->get_bits_per_sample(), reader->get_sample_rate(), reader->get_bitrate(), false);
    if (!chain || !chain->get_writer() || !chain->get_writer()->is_ok())
        return nullptr;
    return chain;
}

// Passes the next `units` of the chain's file into the record chain's file.
bool copy(audio::PlayChain& from, audio::RecordChain& to, std::int64_t units)
{
    return from.connect_to(to) && (units <= 0 || from.get_reader()->skip_bytes(units));
}

struct Copied {
    std::int64_t at = 0; // where the part begins in the new file
    std::int64_t end_of_part = 0;
    std::int64_t total = 0;
    // Where the target's reader stood (its own units) once it had given
    // what goes before the part, and at its end.
    std::int64_t head_end = 0;
    std::int64_t target_end = 0;

    // Where the target's audio at a position of its own is in the new file,
    // the part left out. The new file lacks what the reader passes over (an
    // MP3 file's leading tags and its encoder's info frame), so its marks
    // move with the audio, not by the part's length alone.
    std::int64_t without_part(std::int64_t position) const
    {
        if (position <= head_end)
            return std::max<std::int64_t>(position + at - head_end, 0);
        return std::max(position + total - target_end - (end_of_part - at), at);
    }
};

bool copy_all(audio::PlayChain& target, audio::PlayChain& part, audio::RecordChain& out,
    std::int64_t position, Copied& copied)
{
    audio::FileReader& head = *target.get_reader();
    audio::FileWriter& writer = *out.get_writer();
    position = std::clamp<std::int64_t>(position, 0, head.get_length_bytes());
    if (!copy(target, out, position))
        return false;
    copied.at = writer.get_data_size();
    copied.head_end = head.get_position_bytes();
    if (!copy(part, out, part.get_reader()->get_length_bytes()))
        return false;
    copied.end_of_part = writer.get_data_size();
    if (!copy(target, out, head.get_length_bytes() - head.get_position_bytes()))
        return false;
    copied.total = writer.get_data_size();
    copied.target_end = head.get_position_bytes();
    // The writer skips what does not match the format of what came first
    // (ADPCM blocks of another size), which would drop a whole file: every
    // unit of the part must be in, and some of the target's when it has any.
    const std::int64_t part_units = copied.end_of_part - copied.at;
    if (part_units != part.get_reader()->get_length_bytes()
        || (head.get_length_bytes() > 0 && copied.total == part_units)) {
        os::log() << u"merge_insert: the part and the target do not join into one file\n";
        return false;
    }
    return writer.is_ok();
}

// An MP3 target's ID3v1 trailer follows the new file's frames, as it followed its own.
bool carry_id3_trailer(const std::u16string& from, const std::u16string& to)
{
    std::array<std::uint8_t, 128> trailer {};
    {
        os::File source(from, os::File::Mode::read);
        const std::int64_t tag = source.is_ok() ? audio::id3_find_trailer(source) : -1;
        if (tag < 0)
            return true;
        if (!source.seek(std::uint64_t(tag - 3)) || source.read(trailer.data(), trailer.size()) != trailer.size())
            return false;
    }
    os::File target(to, os::File::Mode::read_write);
    return target.is_ok() && target.seek(target.size())
        && target.write(trailer.data(), trailer.size()) == trailer.size();
}

// Whether the new file reads back as long as what went into it.
bool reads_whole(DocumentMedia& media, const std::u16string& path, std::int64_t total)
{
    auto chain = media.open_play_chain(path, nullptr);
    return chain && chain->get_reader()->get_length_bytes() == total;
}

}

bool merge_insert(DocumentMedia& media, const std::u16string& target, const std::u16string& part,
    std::int64_t position, const RangeMarkList& part_marks, std::u16string* kept_marks)
{
    // Staged: what a kill leaves goes with the next write into the folder.
    platform::StagedFile staged(
        os::expand_path_macros(target), { .link = platform::StagedFile::Link::followed });
    const std::u16string out = staged.hand_to_writer();
    if (out.empty())
        return false;
    Copied copied;
    bool written = false;
    bool mp3 = false;
    {
        // Deleted last: the readers joined to its writer let go of it first.
        std::unique_ptr<audio::RecordChain> out_chain;
        auto target_chain = media.open_play_chain(target, nullptr);
        auto part_chain = media.open_play_chain(part, nullptr);
        if (!target_chain || !part_chain) {
            os::log() << u"merge_insert: can't read " << (target_chain ? part : target) << u"\n";
            return false;
        }
        out_chain = chain_like(media, *part_chain, out);
        written = out_chain && copy_all(*target_chain, *part_chain, *out_chain, position, copied);
        mp3 = target_chain->get_format_name() == u"mp3";
        // Deleting the chains completes the new file and closes all three.
    }
    // The target's other chunks (tags before or after its audio) follow the
    // new file's audio, or the target stays.
    written = written && (mp3 ? carry_id3_trailer(target, out) : audio::WAVTrailer::carry(target, out));
    if (!written || !reads_whole(media, out, copied.total) || !media.put_in_place(staged)) {
        os::log() << u"merge_insert: " << target << u" stays as it was; the part stays in " << part << u"\n";
        return false;
    }
    RangeMarkList marks = RangeMarkList::load_beside(target);
    for (int index = 0; index < marks.mark_count(); ++index)
        marks.mark(index).position = copied.without_part(marks.mark(index).position);
    marks.merge(part_marks, copied.at, copied.end_of_part - copied.at);
    marks.add(copied.at, u"Bookmark");
    marks.add(copied.end_of_part, u"Bookmark");
    marks.save_beside(target, kept_marks);
    os::FileInfo(part).remove();
    os::FileInfo(bookmark_file_name(part)).remove(); // its marks are in the target's now
    return true;
}
