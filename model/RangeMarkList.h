#pragma once

#include "model/RangeMark.h"
#include "platform/core/EndRequest.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The bookmarks of one file, sorted by position, and the order in which
// their segments play. Indices name marks, slots name play order entries;
// an index or slot out of range ends the program.
class RangeMarkList {
public:
    RangeMark& mark(int index);
    const RangeMark& mark(int index) const;

    int mark_count() const { return static_cast<int>(m_marks.size()); }

    int play_count() const { return static_cast<int>(m_play_order.size()); }

    // The mark indices in playing order.
    const std::vector<int>& play_order() const { return m_play_order; }

    RangeMark& play_mark(int slot);
    const RangeMark& play_mark(int slot) const;

    // Up to the next mark's position, or to total for the last mark.
    std::int64_t mark_length(int index, std::int64_t total) const;
    std::int64_t play_length(int slot, std::int64_t total) const;

    // The index of the mark at that position; a new, unplayed mark when
    // there is none, put at the end of the play order when also_play is set.
    int insert(std::int64_t position, std::u16string name, bool also_play);
    void append_to_play(int index);
    // A mark made by the program: a new mark inside a played segment splits
    // it into two that play one after the other, so playback stays the same.
    int add(std::int64_t position, std::u16string name);
    // Appends without sorting; for building a list mark by mark.
    void push_mark(const RangeMark& mark);
    // Takes in the marks of a recording inserted at `at` that is `length`
    // long: its marks move by at, the marks after them by length. They come
    // in unplayed, as the play order does not name them.
    void merge(const RangeMarkList& other, std::int64_t at, std::int64_t length);

    // Asked while a load parses and every few thousand marks of its walk;
    // true stops it (the program is closing), so that a long file holds no
    // close up.
    using GiveWay = platform::GiveWay;

    // The list in the bookmark file; empty when it is missing or unreadable.
    // Marks at one position all stay, in file order. A load that gave way
    // holds no marks and is partial.
    static RangeMarkList load(const std::u16string& path, const GiveWay& give_way = {});

    // A partial list is never saved: the file holds more than it.
    bool is_partial() const { return m_partial; }
    // The marks sorted by position, in a time that grows as n log n: every
    // one stays, those at one position in the order they come, and the
    // played ones (play not not_played) play in the order they come.
    static RangeMarkList from_marks(std::vector<RangeMark> marks);
    // Whether the two would write the same file: the same marks played in
    // the same order, and the same ones not played.
    bool holds_same(const RangeMarkList& other) const;
    // Played marks first in play order, then the others in position order;
    // but an unplayed mark that comes before a played one at its position
    // goes just before that one, so the file reads back with the same mark
    // last at the position, owning its segment.
    // A file there that does not read as bookmarks (an empty one does) is
    // never written over: it is kept aside first (model/DamagedFile.h) and
    // kept_aside gets where; when it cannot be moved nothing is saved. Nor
    // is a partial list.
    bool save(const std::u16string& path, std::u16string* kept_aside = nullptr) const;
    // The same for the bookmark file that goes with the audio file.
    static RangeMarkList load_beside(const std::u16string& audio_file, const GiveWay& give_way = {});
    bool save_beside(const std::u16string& audio_file, std::u16string* kept_aside = nullptr) const;

private:
    // A sort that gave way leaves a partial list without marks.
    static RangeMarkList sorted(std::vector<RangeMark> marks, const GiveWay& give_way = {});
    static RangeMarkList partial_list();
    int checked_index(int index, std::u16string_view location) const;
    // Calls visit(mark, plays) for each mark in the order the file holds
    // them (see save); a save writes them so, without a list of them.
    template <typename Visit>
    void for_each_written(const Visit& visit) const;
    // The same as a list.
    std::vector<std::pair<const RangeMark*, bool>> written() const;
    int checked_slot(int slot, std::u16string_view location) const;

    std::vector<RangeMark> m_marks;
    std::vector<int> m_play_order;
    bool m_partial = false;
};

// The first play order slot after the given one whose mark is played; the
// play count when none is left. -1 starts the search at slot 0.
int next_valid_index(const RangeMarkList& list, int slot);
