#include "model/InsertMerge.h"

#include "audio/Id3Tag.h"
#include "audio/readers/FileReader.h"
#include "audio/readers/FileReaderMP3.h"
#include "audio/writers/FileWriter.h"
#include "audio/writers/FileWriterMP3.h"
#include "audio/writers/Mp3InfoFrame.h"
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
#include <optional>
#include <vector>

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

// A new MP3 file begins with the target's info frame (Xing, LAME's Info,
// VBRI), which then counts what the new file holds: without it, a reader
// would time a VBR stream by its first frame's bitrate.
void begin_with_info_frame(const std::u16string& path, audio::PlayChain& target, audio::RecordChain& out)
{
    auto* reader = dynamic_cast<audio::FileReaderMP3*>(target.get_reader());
    auto* writer = dynamic_cast<audio::FileWriterMP3*>(out.get_writer());
    if (!reader || !writer || reader->get_header_frame() == reader->get_audio_start())
        return;
    os::File file(path, os::File::Mode::read);
    audio::Mp3InfoFrame info;
    if (info.read(file, reader->get_header_frame(), reader->get_first_header()))
        writer->begin_with(info);
}

// Passes the next `units` of the chain's file into the record chain's file.
bool copy(audio::PlayChain& from, audio::RecordChain& to, std::int64_t units)
{
    return from.connect_to(to) && (units <= 0 || from.get_reader()->skip_bytes(units));
}

// The target's frames that a joined part codes again: where each begins,
// tail_start last, and how many of them lie before the position.
struct Recoded {
    std::vector<std::int64_t> frames;
    std::size_t head = 0;

    std::size_t tail() const { return frames.size() - 1 - head; }
};

// Read with a reader of its own; none when they do not run from head_end
// through the position to exactly tail_start.
std::optional<Recoded> recoded_frames(
    DocumentMedia& media, const std::u16string& target, const InsertSpan& span)
{
    auto chain = media.open_play_chain(target, nullptr);
    auto* reader = chain ? dynamic_cast<audio::FileReaderMP3*>(chain->get_reader()) : nullptr;
    if (!reader)
        return std::nullopt;
    Recoded recoded;
    reader->seek_bytes(span.head_end);
    std::int64_t at = span.head_end;
    bool through_position = at == span.position;
    while (at < span.tail_start) {
        const audio::MP3Data frame = reader->get_data(1);
        const std::int64_t end = reader->get_position_bytes();
        if (frame.is_empty() || end - frame.frame_length != at)
            return std::nullopt;
        recoded.frames.push_back(at);
        at = end;
        if (at == span.position) {
            recoded.head = recoded.frames.size();
            through_position = true;
        }
    }
    if (at != span.tail_start || !through_position)
        return std::nullopt;
    recoded.frames.push_back(span.tail_start);
    return recoded;
}

struct Copied {
    // What the new file begins with before any audio (an MP3 file's info
    // frame), and where the target's audio begins.
    std::int64_t lead = 0;
    std::int64_t target_audio = 0;
    std::int64_t at = 0; // where the part begins in the new file
    std::int64_t end_of_part = 0;
    std::int64_t total = 0;
    // Where the target's reader stood (its own units) once it had given
    // what goes before the part, where it took up after it, and its end.
    std::int64_t head_end = 0;
    std::int64_t tail_start = 0;
    std::int64_t target_end = 0;
    // Where the recording itself begins and ends in the new file: a joined
    // part's first and last frames are the target's audio.
    std::int64_t recording_start = 0;
    std::int64_t recording_end = 0;
    // A joined part's frames (where each begins in the new file, end_of_part
    // last) and the target's that it codes again.
    std::vector<std::int64_t> part_frames;
    const Recoded* recoded = nullptr;

    std::int64_t recording_length() const { return recording_end - recording_start; }

    // Where the target's audio at a position of its own is in the new file,
    // the recording left out. The new file lacks what the reader passes over
    // (an MP3 file's leading tags) or has it anew (its info frame), so its
    // marks move with the audio, not by the part's length alone; a mark on
    // audio that the part codes again goes to the part's frame that holds it.
    std::int64_t without_recording(std::int64_t position) const
    {
        // Before the target's audio (its tags, its info frame) is before the new file's.
        if (lead > 0 && position < target_audio)
            return std::max<std::int64_t>(position + lead - target_audio, 0);
        if (position <= head_end)
            return std::max<std::int64_t>(position + at - head_end, 0);
        if (recoded && position < recoded->frames.front())
            return at;
        if (recoded && position < tail_start) {
            const auto& frames = recoded->frames;
            const auto index
                = std::size_t(std::upper_bound(frames.begin(), frames.end(), position) - frames.begin() - 1);
            const std::size_t frame = index < recoded->head
                ? index
                : part_frames.size() - 1 - recoded->tail() + (index - recoded->head);
            const std::int64_t moved
                = std::min(part_frames[frame] + position - frames[index], part_frames[frame + 1]);
            return moved <= recording_start ? moved : moved - recording_length();
        }
        return std::max(position + total - target_end - recording_length(), recording_start);
    }
};

bool copy_all(audio::PlayChain& target, audio::PlayChain& part, audio::RecordChain& out,
    const InsertSpan& span, const Recoded* recoded, Copied& copied)
{
    audio::FileReader& head = *target.get_reader();
    audio::FileWriter& writer = *out.get_writer();
    copied.lead = writer.get_data_size();
    const auto* mp3 = dynamic_cast<audio::FileReaderMP3*>(&head);
    copied.target_audio = mp3 ? mp3->get_audio_start() : 0;
    std::int64_t head_units = std::clamp<std::int64_t>(span.head_end, 0, head.get_length_bytes());
    // A head that ends where the audio begins holds none of it: a skip would give the first frame.
    if (recoded && head_units <= head.time_to_bytes(0))
        head_units = 0;
    if (!copy(target, out, head_units))
        return false;
    copied.at = writer.get_data_size();
    copied.head_end = head.get_position_bytes();
    if (recoded && head_units > 0 && copied.head_end != span.head_end)
        return false;
    if (recoded) {
        if (!part.connect_to(out))
            return false;
        // Frame by frame, to know where the part's frames that stand for the target's are.
        do
            copied.part_frames.push_back(writer.get_data_size());
        while (part.get_reader()->skip_bytes(1));
        copied.part_frames.back() = writer.get_data_size();
        if (copied.part_frames.size() < recoded->frames.size()) {
            os::log() << u"merge_insert: the part lacks the frames that join it to the target\n";
            return false;
        }
        copied.recoded = recoded;
        copied.recording_start = copied.part_frames[recoded->head];
        copied.recording_end = copied.part_frames[copied.part_frames.size() - 1 - recoded->tail()];
        head.seek_bytes(span.tail_start);
    } else if (!copy(part, out, part.get_reader()->get_length_bytes())) {
        return false;
    }
    copied.end_of_part = writer.get_data_size();
    if (!recoded) {
        copied.recording_start = copied.at;
        copied.recording_end = copied.end_of_part;
    }
    copied.tail_start = head.get_position_bytes();
    if (!copy(target, out, head.get_length_bytes() - head.get_position_bytes()))
        return false;
    copied.total = writer.get_data_size();
    copied.target_end = head.get_position_bytes();
    // The writer skips what does not match the format of what came first
    // (ADPCM blocks of another size), which would drop a whole file: every
    // unit of the part must be in, and some of the target's when it has any.
    const std::int64_t part_units = copied.end_of_part - copied.at;
    if (part_units != part.get_reader()->get_length_bytes()
        || (head.get_length_bytes() > 0 && copied.total - copied.lead == part_units)) {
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
    const InsertSpan& span, const RangeMarkList& part_marks, std::u16string* kept_marks)
{
    // Staged: what a kill leaves goes with the next write into the folder.
    platform::StagedFile staged(
        os::expand_path_macros(target), { .link = platform::StagedFile::Link::followed });
    const std::u16string out = staged.hand_to_writer();
    if (out.empty())
        return false;
    // A span whose frames do not read as the part was coded for goes in at
    // the position: the part's joined frames then repeat a little of the
    // target rather than lose any.
    const std::optional<Recoded> recoded = span.joins() ? recoded_frames(media, target, span) : std::nullopt;
    if (span.joins() && !recoded)
        os::log() << u"merge_insert: the frames of " << target
                  << u" around the part are not where it joins them\n";
    const InsertSpan used = recoded ? span : InsertSpan::at(span.position);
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
        if (out_chain)
            begin_with_info_frame(target, *target_chain, *out_chain);
        written = out_chain
            && copy_all(*target_chain, *part_chain, *out_chain, used, recoded ? &*recoded : nullptr, copied);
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
        marks.mark(index).position = copied.without_recording(marks.mark(index).position);
    // The part's marks count its bytes, the frames before the recording's included.
    RangeMarkList recorded = part_marks;
    const std::int64_t lead = copied.recording_start - copied.at;
    for (int index = 0; index < recorded.mark_count(); ++index)
        recorded.mark(index).position = std::max<std::int64_t>(recorded.mark(index).position - lead, 0);
    marks.merge(recorded, copied.recording_start, copied.recording_length());
    marks.add(copied.recording_start, u"Bookmark");
    marks.add(copied.recording_end, u"Bookmark");
    marks.save_beside(target, kept_marks);
    os::FileInfo(part).remove();
    os::FileInfo(bookmark_file_name(part)).remove(); // its marks are in the target's now
    return true;
}
