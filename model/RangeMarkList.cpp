#include "model/RangeMarkList.h"

#include "liba/Conversion.h"
#include "model/DamagedFile.h"
#include "model/FileHelpers.h"
#include "os/FileInfo.h"
#include "os/Log.h"
#include "liba/SortGivingWay.h"
#include "os/XmlNode.h"
#include "os/XmlWriter.h"
#include "platform/core/EndRequest.h"

#include <algorithm>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace {

constexpr std::u16string_view root_name = u"Bookmarks";
constexpr std::u16string_view mark_name = u"Bookmark";
constexpr std::u16string_view name_attribute = u"Name";
constexpr std::u16string_view position_attribute = u"Position";
constexpr std::u16string_view play_attribute = u"Play";
// Nodes walked between two questions whether to give way: a few
// milliseconds of a load.
constexpr std::size_t give_way_interval = 4096;

// Shifting never wraps: a hostile file may hold positions near the top.
std::int64_t shifted(std::int64_t position, std::int64_t by)
{
    std::int64_t result;
    if (__builtin_add_overflow(position, by, &result))
        return by > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    return result;
}

std::int64_t distance(std::int64_t from, std::int64_t to)
{
    std::int64_t result;
    if (__builtin_sub_overflow(to, from, &result))
        return to > from ? std::numeric_limits<std::int64_t>::max()
                         : std::numeric_limits<std::int64_t>::min();
    return result;
}

// A decimal integer after optional blanks; anything else reads as 0.
// Positions are never negative, so a negative one reads as 0 too and no
// segment length can overflow.
std::int64_t parse_position(std::u16string_view text)
{
    const char16_t* at = liba::skip_spaces(text.data(), text.data() + text.size());
    const char16_t* end = text.data() + text.size();
    bool negative = false;
    if (at != end && (*at == u'+' || *at == u'-')) {
        negative = *at == u'-';
        ++at;
    }
    std::int64_t value = 0;
    for (; at != end && liba::is_digit(*at); ++at) {
        const int digit = *at - u'0';
        if (value > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
            return negative ? 0 : std::numeric_limits<std::int64_t>::max();
        value = value * 10 + digit;
    }
    return negative ? 0 : value;
}

os::XmlNode bookmarks_root(const std::u16string& path)
{
    return os::XmlNode::find_child(os::XmlNode::load_file(path), root_name);
}

// The bookmark file this process saved last, as the save left it: its size
// and its times, to 100 ns. A save over it while it is so, as each mark added
// makes, need not parse it again to see that it reads: another writer would
// have given it another last write or, replacing it, another creation time.
struct LastBookmarkSave {
    std::mutex lock;
    std::u16string path;
    std::uint64_t size { 0 };
    platform::FileTime written { 0 };
    platform::FileTime created { 0 };
};

LastBookmarkSave& last_bookmark_save()
{
    static LastBookmarkSave last;
    return last;
}

void remember_bookmark_save(const std::u16string& path)
{
    const os::FileInfo file(path);
    LastBookmarkSave& last = last_bookmark_save();
    const std::lock_guard guard(last.lock);
    last.path = file.exists() ? path : std::u16string();
    last.size = file.size();
    last.written = file.last_write_time().file_time();
    last.created = file.creation_time().file_time();
}

bool is_last_bookmark_save(const std::u16string& path, const os::FileInfo& file)
{
    LastBookmarkSave& last = last_bookmark_save();
    const std::lock_guard guard(last.lock);
    return last.path == path && last.size == file.size() && last.written == file.last_write_time().file_time()
        && last.created == file.creation_time().file_time();
}

// A file there that holds something other than bookmarks.
bool is_damaged(const std::u16string& path)
{
    const os::FileInfo file(path);
    return file.exists() && !file.is_directory() && file.size() > 0 && !is_last_bookmark_save(path, file)
        && !bookmarks_root(path).is_valid();
}

RangeMark read_mark(const os::XmlNode& node, int& played)
{
    RangeMark mark;
    os::XmlNode::get_attribute_string(node, name_attribute, mark.name);
    std::u16string position;
    if (os::XmlNode::get_attribute_string(node, position_attribute, position))
        mark.position = parse_position(position);
    bool play = false;
    os::XmlNode::get_attribute_bool(node, play_attribute, play);
    mark.play = play ? played++ : RangeMark::not_played;
    return mark;
}

// The names of a mark's element and attributes, made once for a whole file.
struct MarkNames {
    os::XmlWriter::Name mark { mark_name };
    os::XmlWriter::Name name { name_attribute };
    os::XmlWriter::Name position { position_attribute };
    os::XmlWriter::Name play { play_attribute };
};

void write_mark(os::XmlWriter& file, const MarkNames& names, const RangeMark& mark, bool play)
{
    file.element(names.mark);
    file.attribute(names.name, mark.name);
    file.attribute(names.position, mark.position);
    file.attribute(names.play, play);
}

}

int RangeMarkList::checked_index(int index, std::u16string_view location) const
{
    if (index < 0 || index >= mark_count())
        os::fatal_error(location, u"index is invalid");
    return index;
}

int RangeMarkList::checked_slot(int slot, std::u16string_view location) const
{
    if (slot < 0 || slot >= play_count())
        os::fatal_error(location, u"slot is invalid");
    return slot;
}

RangeMark& RangeMarkList::mark(int index)
{
    return m_marks[checked_index(index, u"RangeMarkList::mark")];
}

const RangeMark& RangeMarkList::mark(int index) const
{
    return m_marks[checked_index(index, u"RangeMarkList::mark")];
}

RangeMark& RangeMarkList::play_mark(int slot)
{
    return m_marks[m_play_order[checked_slot(slot, u"RangeMarkList::play_mark")]];
}

const RangeMark& RangeMarkList::play_mark(int slot) const
{
    return m_marks[m_play_order[checked_slot(slot, u"RangeMarkList::play_mark")]];
}

std::int64_t RangeMarkList::mark_length(int index, std::int64_t total) const
{
    checked_index(index, u"RangeMarkList::mark_length");
    const std::int64_t end = index + 1 < mark_count() ? m_marks[index + 1].position : total;
    return distance(m_marks[index].position, end);
}

std::int64_t RangeMarkList::play_length(int slot, std::int64_t total) const
{
    return mark_length(m_play_order[checked_slot(slot, u"RangeMarkList::play_length")], total);
}

int RangeMarkList::insert(std::int64_t position, std::u16string name, bool also_play)
{
    auto found = std::lower_bound(m_marks.begin(), m_marks.end(), position,
        [](const RangeMark& mark, std::int64_t value) { return mark.position < value; });
    const int index = static_cast<int>(found - m_marks.begin());
    if (found != m_marks.end() && found->position == position)
        return index;

    m_marks.insert(found, RangeMark { std::move(name), position, RangeMark::not_played });
    for (int& entry : m_play_order) {
        if (entry >= index)
            ++entry;
    }
    if (also_play)
        append_to_play(index);
    return index;
}

void RangeMarkList::append_to_play(int index)
{
    RangeMark& target = m_marks[checked_index(index, u"RangeMarkList::append_to_play")];
    if (target.play != RangeMark::not_played)
        return;
    target.play = play_count();
    m_play_order.push_back(index);
}

int RangeMarkList::add(std::int64_t position, std::u16string name)
{
    const int count_before = mark_count();
    const int index = insert(position, std::move(name), false);
    // A mark already there keeps its state: marking a position again must
    // not start playing a segment the user left out.
    if (mark_count() == count_before)
        return index;

    for (int slot = 0; slot < play_count(); ++slot) {
        const int played = m_play_order[slot];
        const RangeMark& before = m_marks[played];
        if (before.position >= position)
            continue;
        const bool last = played == mark_count() - 1;
        if (last || distance(before.position, position) <= play_length(slot, 0)) {
            m_play_order.insert(m_play_order.begin() + slot + 1, index);
            m_marks[index].play = slot;
            return index;
        }
    }
    return index;
}

void RangeMarkList::push_mark(const RangeMark& mark)
{
    m_marks.push_back(mark);
}

void RangeMarkList::merge(const RangeMarkList& other, std::int64_t at, std::int64_t length)
{
    length = std::max<std::int64_t>(length, 0);
    std::vector<RangeMark> inserted = other.m_marks;
    const std::int64_t end = shifted(at, length);
    for (RangeMark& mark : inserted) {
        // Kept inside the inserted stretch, so the marks stay sorted even
        // when the other list runs past the length it was given.
        mark.position = std::clamp(shifted(mark.position, at), at, end);
        // Unplayed, since the play order does not take them: a played value
        // outside the play order would drop the mark from the saved file.
        mark.play = RangeMark::not_played;
    }

    auto after = std::upper_bound(m_marks.begin(), m_marks.end(), at,
        [](std::int64_t value, const RangeMark& mark) { return value < mark.position; });
    const int first = static_cast<int>(after - m_marks.begin());
    for (auto it = after; it != m_marks.end(); ++it)
        it->position = shifted(it->position, length);
    m_marks.insert(after, inserted.begin(), inserted.end());

    const int count = static_cast<int>(inserted.size());
    for (int& entry : m_play_order) {
        if (entry >= first)
            entry += count;
    }
}

RangeMarkList RangeMarkList::load(const std::u16string& path, const GiveWay& give_way)
{
    // The parse asks too: the tree of a large file takes longer than its walk.
    bool partial = false;
    const os::XmlNode root = os::XmlNode::find_child(os::XmlNode::load_file(path, give_way, partial), root_name);
    std::vector<RangeMark> marks;
    int played = 0;
    platform::GiveWayEvery stops(give_way, give_way_interval);
    // Walked sibling by sibling: looking each child up by its index would
    // take a time that grows with the square of the marks.
    for (os::XmlNode child = os::XmlNode::child_at(root, 0); child.is_valid();
         child = os::XmlNode::next_sibling(child)) {
        if ((partial = stops()))
            break;
        // Only elements are marks (not text, comments, CDATA or instructions);
        // their names are not checked.
        if (os::XmlNode::is_element(child))
            marks.push_back(read_mark(child, played));
    }
    RangeMarkList list = partial ? partial_list() : sorted(std::move(marks), give_way);
    if (list.is_partial())
        os::log() << u"RangeMarkList: the load of " << path << u" gave way to a close\n";
    return list;
}

RangeMarkList RangeMarkList::from_marks(std::vector<RangeMark> marks)
{
    int played = 0;
    for (RangeMark& mark : marks)
        mark.play = mark.play == RangeMark::not_played ? RangeMark::not_played : played++;
    return sorted(std::move(marks));
}

// Marks whose play value counts up in the order they play; a stable sort
// keeps the earlier of two marks at one position first.
RangeMarkList RangeMarkList::sorted(std::vector<RangeMark> marks, const GiveWay& give_way)
{
    const auto by_position = [](const RangeMark& a, const RangeMark& b) { return a.position < b.position; };
    if (!liba::stable_sort_giving_way(marks.begin(), marks.end(), by_position, give_way))
        return partial_list();
    RangeMarkList list;
    list.m_marks = std::move(marks);
    for (int index = 0; index < list.mark_count(); ++index) {
        if (list.m_marks[index].play != RangeMark::not_played)
            list.m_play_order.push_back(index);
    }
    const auto by_play = [&list](int a, int b) { return list.m_marks[a].play < list.m_marks[b].play; };
    if (!liba::stable_sort_giving_way(list.m_play_order.begin(), list.m_play_order.end(), by_play, give_way))
        return partial_list();
    return list;
}

RangeMarkList RangeMarkList::partial_list()
{
    RangeMarkList list;
    list.m_partial = true;
    return list;
}

// A load keeps marks at one position in file order, and the last of them owns
// the segment: an unplayed mark before a played one at its position, written
// after every played mark, would read back last and take that segment. Such
// marks go in just before the played one; played marks at one position stand
// in play order (a load and from_marks make them so), so every mark reads
// back where it stood. Without them the file is the played marks, then the
// others.
template <typename Visit>
void RangeMarkList::for_each_written(const Visit& visit) const
{
    const auto unplayed = [this](std::size_t index) { return m_marks[index].play == RangeMark::not_played; };
    const auto first_at_position = [this](std::size_t index) {
        if (index == 0 || m_marks[index - 1].position != m_marks[index].position)
            return index;
        const auto found = std::lower_bound(m_marks.begin(), m_marks.begin() + static_cast<std::ptrdiff_t>(index),
            m_marks[index].position, [](const RangeMark& mark, std::int64_t value) { return mark.position < value; });
        return static_cast<std::size_t>(found - m_marks.begin());
    };
    // For a position of several marks, by its first mark: the first of them
    // not looked at yet. Those before it that do not play have been written.
    std::unordered_map<std::size_t, std::size_t> next;
    for (const int played : m_play_order) {
        const auto index = static_cast<std::size_t>(played);
        if (const std::size_t first = first_at_position(index); first < index) {
            for (std::size_t& before = next.try_emplace(first, first).first->second; before < index; ++before) {
                if (unplayed(before))
                    visit(m_marks[before], false);
            }
        }
        visit(m_marks[index], true);
    }
    std::size_t first = 0;
    for (std::size_t index = 0; index < m_marks.size(); ++index) {
        if (index > 0 && m_marks[index - 1].position != m_marks[index].position)
            first = index;
        if (!unplayed(index))
            continue;
        const auto looked_at = next.empty() ? next.end() : next.find(first);
        if (looked_at == next.end() || index >= looked_at->second)
            visit(m_marks[index], false);
    }
}

std::vector<std::pair<const RangeMark*, bool>> RangeMarkList::written() const
{
    std::vector<std::pair<const RangeMark*, bool>> marks;
    marks.reserve(m_marks.size());
    for_each_written([&marks](const RangeMark& mark, bool play) { marks.emplace_back(&mark, play); });
    return marks;
}

bool RangeMarkList::holds_same(const RangeMarkList& other) const
{
    const auto same = [](const auto& a, const auto& b) {
        return a.second == b.second && a.first->name == b.first->name && a.first->position == b.first->position;
    };
    return m_partial == other.m_partial && std::ranges::equal(written(), other.written(), same);
}

bool RangeMarkList::save(const std::u16string& path, std::u16string* kept_aside) const
{
    if (m_partial)
        return false;
    if (is_damaged(path)) {
        const std::u16string kept = keep_damaged_file(path);
        if (kept.empty()) {
            os::log() << u"RangeMarkList: " << path << u" does not read and cannot be moved aside\n";
            return false;
        }
        os::log() << u"RangeMarkList: " << path << u" does not read; kept as " << kept << u"\n";
        if (kept_aside)
            *kept_aside = kept;
    }
    // Written straight into its text: a tree of a large list costs many times the text.
    const auto write_marks = [this](os::XmlWriter& file) {
        const MarkNames names;
        for_each_written([&](const RangeMark& mark, bool play) { write_mark(file, names, mark, play); });
    };
    if (!os::XmlWriter::save_file(path, root_name, write_marks))
        return false;
    remember_bookmark_save(path);
    return true;
}

RangeMarkList RangeMarkList::load_beside(const std::u16string& audio_file, const GiveWay& give_way)
{
    return load(bookmark_file_name(audio_file), give_way);
}

bool RangeMarkList::save_beside(const std::u16string& audio_file, std::u16string* kept_aside) const
{
    return save(bookmark_file_name(audio_file), kept_aside);
}

int next_valid_index(const RangeMarkList& list, int slot)
{
    const int count = list.play_count();
    for (int next = slot < 0 ? 0 : std::min(slot, count - 1) + 1; next < count; ++next) {
        if (list.play_mark(next).play != RangeMark::not_played)
            return next;
    }
    return count;
}
