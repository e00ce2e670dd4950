#pragma once

#include <cstdint>
#include <string>

class DocumentMedia;
class RangeMarkList;

// Where a part goes into its target (reader units): at `position`. A part
// whose first and last frames code the target's own audio again (an MP3
// part joined to its target's stream, audio::StreamJoin) stands for the
// target's audio from head_end to tail_start: the target's frames go on
// before the one and from the other.
struct InsertSpan {
    std::int64_t head_end = 0;
    std::int64_t position = 0;
    std::int64_t tail_start = 0;

    static InsertSpan at(std::int64_t position) { return { position, position, position }; }

    bool joins() const { return head_end != position || tail_start != position; }
};

// Puts a recorded part into its target file: the target's head, the part
// and the target's tail are copied undecoded into a new file beside them,
// which takes the target's place only once it reads back whole; the
// target's marks move to make room for the part's, and those on audio the
// part codes again go to it. True when the target holds the part and the
// part file (with its marks) is gone. Otherwise the target, its marks and
// the part stay as they were, and the new file is removed. A bookmark file
// of the target that does not read is kept aside, not written over;
// kept_marks gets where.
bool merge_insert(DocumentMedia& media, const std::u16string& target, const std::u16string& part,
    const InsertSpan& span, const RangeMarkList& part_marks, std::u16string* kept_marks = nullptr);

inline bool merge_insert(DocumentMedia& media, const std::u16string& target, const std::u16string& part,
    std::int64_t position, const RangeMarkList& part_marks, std::u16string* kept_marks = nullptr)
{
    return merge_insert(media, target, part, InsertSpan::at(position), part_marks, kept_marks);
}
