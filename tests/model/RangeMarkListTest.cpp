#include "model/RangeMarkList.h"

#include "os/Log.h"
#include "platform/core/Utf8.h"
#include "tests/os/XmlSizeLimit.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StagedFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>
#include <tuple>

namespace {

using Order = std::vector<int>;

struct Mark {
    std::int64_t position;
    bool played;
};

// Marks at the given positions; the played ones play in the order given.
RangeMarkList make_list(std::initializer_list<Mark> marks)
{
    RangeMarkList list;
    for (const Mark& m : marks)
        list.insert(m.position, u"m" + platform::from_utf8(std::to_string(m.position)), m.played);
    return list;
}

std::vector<std::int64_t> positions(const RangeMarkList& list)
{
    std::vector<std::int64_t> result;
    for (int i = 0; i < list.mark_count(); ++i)
        result.push_back(list.mark(i).position);
    return result;
}

std::u16string wide(const std::string& text)
{
    return platform::from_utf8(text);
}

}

TEST(RangeMarkList, InsertKeepsThePlayOrderNamingTheSameMarks)
{
    RangeMarkList list = make_list({ { 1000, true }, { 5000, true } });
    EXPECT_EQ(list.insert(0, u"first", false), 0);
    EXPECT_EQ(positions(list), (std::vector<std::int64_t> { 0, 1000, 5000 }));
    EXPECT_EQ(list.play_order(), (Order { 1, 2 }));
    EXPECT_EQ(list.mark(0).play, RangeMark::not_played);

    // An existing position: its index, and also_play is not applied.
    EXPECT_EQ(list.insert(0, u"again", true), 0);
    EXPECT_EQ(list.mark(0).name, u"first");
    EXPECT_EQ(list.play_order(), (Order { 1, 2 }));

    EXPECT_EQ(list.insert(3000, u"mid", true), 2);
    EXPECT_EQ(list.play_order(), (Order { 1, 3, 2 }));
    EXPECT_EQ(list.mark(2).play, 2);
    list.append_to_play(2);
    EXPECT_EQ(list.play_order(), (Order { 1, 3, 2 }));
}

TEST(RangeMarkList, AddSplitsOnlyPlayedSegments)
{
    // Marks at 0 and 1000 played, 5000 not.
    struct Case {
        const char* what;
        std::int64_t position;
        int index;
        std::vector<std::int64_t> positions;
        Order order;
        bool played;
    };

    const Case cases[] = {
        { "inside the first played segment", 500, 1, { 0, 500, 1000, 5000 }, { 0, 1, 2 }, true },
        { "inside the second played segment", 3000, 2, { 0, 1000, 3000, 5000 }, { 0, 1, 2 }, true },
        { "inside the unplayed last segment", 6000, 3, { 0, 1000, 5000, 6000 }, { 0, 1 }, false },
        { "at a played mark", 1000, 1, { 0, 1000, 5000 }, { 0, 1 }, true },
        { "at the unplayed mark after a played segment", 5000, 2, { 0, 1000, 5000 }, { 0, 1 }, false },
        { "before every mark", -10, 0, { -10, 0, 1000, 5000 }, { 1, 2 }, false },
    };
    for (const Case& c : cases) {
        RangeMarkList list = make_list({ { 0, true }, { 1000, true }, { 5000, false } });
        EXPECT_EQ(list.add(c.position, u"Bookmark"), c.index) << c.what;
        EXPECT_EQ(positions(list), c.positions) << c.what;
        EXPECT_EQ(list.play_order(), c.order) << c.what;
        EXPECT_EQ(list.mark(c.index).play != RangeMark::not_played, c.played) << c.what;
    }
}

TEST(RangeMarkList, AddInsideAReorderedPlayOrderPlaysRightAfterItsSegment)
{
    RangeMarkList list = make_list({ { 3000, true }, { 0, true }, { 1000, false } });
    ASSERT_EQ(list.play_order(), (Order { 2, 0 }));
    EXPECT_EQ(list.add(4000, u"Bookmark"), 3);
    EXPECT_EQ(list.play_order(), (Order { 2, 3, 0 }));
}

TEST(RangeMarkList, SegmentLengths)
{
    RangeMarkList list = make_list({ { 0, false }, { 2500, true }, { 7000, true } });
    EXPECT_EQ(list.mark_length(0, 10000), 2500);
    EXPECT_EQ(list.mark_length(2, 10000), 3000);
    EXPECT_EQ(list.play_length(0, 10000), 4500);
    EXPECT_EQ(list.play_length(1, 10000), 3000);
}

TEST(RangeMarkList, MergeShiftsAndTakesInsertedMarksUnplayed)
{
    RangeMarkList target = make_list({ { 4000, true }, { 0, true }, { 1000, false } });
    ASSERT_EQ(target.play_order(), (Order { 2, 0 }));
    RangeMarkList part = make_list({ { 100, true }, { 300, false } });

    target.merge(part, 2000, 500);
    EXPECT_EQ(positions(target), (std::vector<std::int64_t> { 0, 1000, 2100, 2300, 4500 }));
    EXPECT_EQ(target.play_order(), (Order { 4, 0 }));
    EXPECT_EQ(target.mark(2).name, u"m100");
    EXPECT_EQ(target.mark(2).play, RangeMark::not_played);
    EXPECT_EQ(target.mark(3).play, RangeMark::not_played);

    // Nothing that came in is lost on the way through the file.
    test::TempDir dir;
    const std::u16string path = wide(dir.file("a.wav.bm"));
    ASSERT_TRUE(target.save(path));
    RangeMarkList loaded = RangeMarkList::load(path);
    EXPECT_EQ(positions(loaded), positions(target));
    EXPECT_EQ(loaded.play_order(), target.play_order());
}

TEST(RangeMarkList, MergeAtAMarkPutsTheInsertedMarksAfterIt)
{
    RangeMarkList target = make_list({ { 0, true }, { 1000, true } });
    target.merge(make_list({ { 0, false } }), 1000, 200);
    EXPECT_EQ(positions(target), (std::vector<std::int64_t> { 0, 1000, 1000 }));
    EXPECT_EQ(target.mark(2).name, u"m0");
    EXPECT_EQ(target.play_order(), (Order { 0, 1 }));

    // Marks beyond the length given stay inside the inserted stretch, before
    // the marks that follow it.
    RangeMarkList alone = make_list({ { 0, true }, { 5000, true }, { 6000, false } });
    alone.merge(alone, 5000, 300);
    EXPECT_EQ(positions(alone), (std::vector<std::int64_t> { 0, 5000, 5000, 5300, 5300, 6300 }));
    EXPECT_EQ(alone.play_order(), (Order { 0, 1 }));
}

// A list built in one go (the bookmarks form's rows) keeps every mark: those at one
// position in the order they came, and the played ones play in the order they came.
TEST(RangeMarkList, FromMarksKeepsEveryMarkInTheOrderTheyCame)
{
    std::vector<RangeMark> marks;
    std::uint32_t seed = 12345;
    for (int i = 0; i < 3000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Fewer positions than marks: many come twice or more.
        const std::int64_t position = std::int64_t(seed >> 8) % 1000 * 4410;
        marks.push_back({ u"m" + wide(std::to_string(i)), position, (seed >> 3) % 3 == 0 ? 0 : RangeMark::not_played });
    }
    std::vector<int> by_position(marks.size());
    std::iota(by_position.begin(), by_position.end(), 0);
    std::stable_sort(by_position.begin(), by_position.end(),
        [&](int a, int b) { return marks[std::size_t(a)].position < marks[std::size_t(b)].position; });

    const RangeMarkList built = RangeMarkList::from_marks(marks);
    ASSERT_EQ(built.mark_count(), 3000);
    for (int i = 0; i < built.mark_count(); ++i) {
        const RangeMark& expected = marks[std::size_t(by_position[std::size_t(i)])];
        EXPECT_EQ(built.mark(i).name, expected.name) << i;
        EXPECT_EQ(built.mark(i).position, expected.position) << i;
        EXPECT_EQ(built.mark(i).play == RangeMark::not_played, expected.play == RangeMark::not_played) << i;
    }
    std::vector<std::u16string> played, came;
    for (int slot = 0; slot < built.play_count(); ++slot)
        played.push_back(built.play_mark(slot).name);
    for (const RangeMark& mark : marks) {
        if (mark.play != RangeMark::not_played)
            came.push_back(mark.name);
    }
    EXPECT_EQ(played, came);
    EXPECT_EQ(RangeMarkList::from_marks({}).mark_count(), 0);
}

TEST(NextValidIndex, SkipsUnplayedSlots)
{
    RangeMarkList list = make_list({ { 0, true }, { 1000, true }, { 2000, true } });
    list.play_mark(1).play = RangeMark::not_played;
    const std::pair<int, int> cases[] = { { -1, 0 }, { 0, 2 }, { 1, 2 }, { 2, 3 }, { 7, 3 } };
    for (auto [slot, next] : cases)
        EXPECT_EQ(next_valid_index(list, slot), next) << slot;
    EXPECT_EQ(next_valid_index(RangeMarkList(), -1), 0);
}

TEST(RangeMarkListDeathTest, IndexOrSlotOutOfRangeEndsTheProgram)
{
    const RangeMarkList list = make_list({ { 0, true }, { 1000, false } });
    const auto ends = testing::ExitedWithCode(os::fatal_exit_code);
    EXPECT_EXIT(list.mark(-1), ends, "RangeMarkList::mark: index is invalid");
    EXPECT_EXIT(list.mark(2), ends, "index is invalid");
    EXPECT_EXIT(list.play_mark(1), ends, "RangeMarkList::play_mark: slot is invalid");
    EXPECT_EXIT(list.mark_length(2, 0), ends, "index is invalid");
    EXPECT_EXIT(list.play_length(-1, 0), ends, "slot is invalid");
    EXPECT_EXIT(RangeMarkList().append_to_play(0), ends, "index is invalid");
}

class BookmarkFile : public testing::Test {
protected:
    std::u16string write(const std::string& xml) { return wide(m_dir.write("memo.wav.bm", xml)); }

    // One line per "Bookmark" element, as read by an independent parser.
    std::vector<std::string> elements(const std::u16string& path)
    {
        std::vector<std::string> result;
        const std::string file = platform::to_utf8(path);
        for (int i = 1;; ++i) {
            const std::string element = "/Bookmarks/Bookmark[" + std::to_string(i) + "]";
            test::ToolResult r = test::run_tool({ "xmllint", "--xpath",
                "concat(" + element + "/@Name,'|'," + element + "/@Position,'|'," + element + "/@Play)",
                file });
            if (r.exit_code != 0 || r.out.empty() || r.out == "||" || r.out == "||\n")
                return result;
            if (r.out.back() == '\n')
                r.out.pop_back();
            result.push_back(r.out);
        }
    }

    test::TempDir m_dir;
};

TEST_F(BookmarkFile, PlayedMarksKeepTheirFileOrder)
{
    const std::u16string path = write(R"(<?xml version="1.0"?>
<Bookmarks>
  <Bookmark Name="late" Position="3000" Play="true"/>
  <!-- written by hand -->
  <?note not a mark?>
  <Bookmark Name="gap" Position="2000" Play="false"/>
  <Mark Name="early" Position="1000" Play="1"/>
  <Bookmark Name="start"/>
</Bookmarks>
)");
    RangeMarkList list = RangeMarkList::load(path);
    EXPECT_EQ(positions(list), (std::vector<std::int64_t> { 0, 1000, 2000, 3000 }));
    EXPECT_EQ(list.play_order(), (Order { 3, 1 }));
    EXPECT_EQ(list.mark(0).name, u"start");
    EXPECT_EQ(list.mark(0).play, RangeMark::not_played);
    EXPECT_EQ(list.play_mark(0).name, u"late");

    ASSERT_TRUE(list.save(path));
    if (!test::have_tool("xmllint"))
        GTEST_SKIP() << "xmllint missing";
    EXPECT_EQ(elements(path),
        (std::vector<std::string> {
            "late|3000|true", "early|1000|true", "start|0|false", "gap|2000|false" }));
}

// A long file written by hand, its marks in no order, many at one position,
// and comments between them: the marks come sorted by position, those at one
// position in file order, and the played ones play in file order.
TEST_F(BookmarkFile, ManyMarksLoadSortedWithTheirDuplicatesInFileOrder)
{
    struct Written {
        std::u16string name;
        std::int64_t position;
        bool played;
    };
    std::vector<Written> written;
    std::string xml = "<?xml version=\"1.0\"?>\n<Bookmarks>\n";
    for (int i = 0; i < 20000; ++i) {
        const std::int64_t position = std::int64_t(i) * 7919 % 6000 * 1000;
        const bool played = i % 3 == 0;
        written.push_back({ wide("m" + std::to_string(i)), position, played });
        xml += "  <Bookmark Name=\"m" + std::to_string(i) + "\" Position=\"" + std::to_string(position)
            + "\" Play=\"" + (played ? "true" : "false") + "\"/>\n";
        if (i % 1000 == 0)
            xml += "  <!-- part " + std::to_string(i / 1000) + " -->\n";
    }
    xml += "</Bookmarks>\n";

    const RangeMarkList list = RangeMarkList::load(write(xml));
    std::vector<Written> sorted = written;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Written& a, const Written& b) { return a.position < b.position; });
    ASSERT_EQ(list.mark_count(), 20000) << "marks at one position all stay";
    for (int i = 0; i < list.mark_count(); ++i) {
        ASSERT_EQ(list.mark(i).name, sorted[std::size_t(i)].name) << i;
        ASSERT_EQ(list.mark(i).position, sorted[std::size_t(i)].position) << i;
    }
    std::vector<std::u16string> played_in_file_order;
    for (const Written& mark : written) {
        if (mark.played)
            played_in_file_order.push_back(mark.name);
    }
    ASSERT_EQ(list.play_count(), int(played_in_file_order.size()));
    for (int slot = 0; slot < list.play_count(); ++slot)
        ASSERT_EQ(list.play_mark(slot).name, played_in_file_order[std::size_t(slot)]) << slot;
}

// A long load asks whether to give way while it parses and every few
// thousand marks of its walk, whatever the machine's speed. One that gave
// way, wherever, holds no marks and never saves over the file, which holds
// more.
TEST_F(BookmarkFile, ALongLoadGivesWayAndItsPartialListIsNeverSaved)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Bookmarks>\n";
    for (int i = 0; i < 50000; ++i)
        xml += "<Bookmark Name=\"m\" Position=\"" + std::to_string(i) + "\" Play=\"true\"/>\n";
    xml += "</Bookmarks>\n";
    const std::u16string path = write(xml);

    int asked = 0;
    const RangeMarkList whole = RangeMarkList::load(path, [&] { return ++asked, false; });
    EXPECT_EQ(whole.mark_count(), 50000);
    EXPECT_FALSE(whole.is_partial());
    const int asked_in_whole_load = asked;
    // The walk alone asks a dozen times; the parse more.
    EXPECT_GE(asked_in_whole_load, 50000 / 4096 * 2) << "asked too seldom to give way within a second";

    // Before the read, while it parses, at the last question (the sort's).
    for (int stop_at : { 1, 3, asked_in_whole_load }) {
        SCOPED_TRACE(stop_at);
        asked = 0;
        RangeMarkList partial = RangeMarkList::load(path, [&] { return ++asked == stop_at; });
        EXPECT_EQ(asked, stop_at) << "went on after it was told to give way";
        EXPECT_TRUE(partial.is_partial());
        EXPECT_EQ(partial.mark_count(), 0);
        partial.add(7, u"Bookmark");
        EXPECT_FALSE(partial.save(path));
        EXPECT_FALSE(partial.save_beside(wide(m_dir.file("memo.wav"))));
        EXPECT_EQ(test::read_file(platform::to_utf8(path)), xml);
    }
}

TEST_F(BookmarkFile, SaveAndLoadRoundTrip)
{
    RangeMarkList list = make_list({ { 0, true }, { 1000, true }, { 5000, false } });
    list.add(500, u"Bookmark");
    list.add(6000000000, u"Bookmark \"<&>\" \u00e9\u20ac");
    const std::u16string path = wide(m_dir.file("round.bm"));
    ASSERT_TRUE(list.save(path));
    RangeMarkList loaded = RangeMarkList::load(path);
    ASSERT_EQ(loaded.mark_count(), list.mark_count());
    for (int i = 0; i < list.mark_count(); ++i) {
        EXPECT_EQ(loaded.mark(i).name, list.mark(i).name);
        EXPECT_EQ(loaded.mark(i).position, list.mark(i).position);
    }
    EXPECT_EQ(loaded.play_order(), list.play_order());
}

// Marks at one position read back in the places they had, so the last of them
// still owns the segment: the unplayed ones before a played one stay before it.
// The first case is the bookmarks form's: A unplayed and B played at 0, where B
// plays up to C; one written after B took its segment. The rest, built as the
// form builds them, hold many marks at few positions.
TEST_F(BookmarkFile, MarksAtOnePositionKeepTheirPlacesAndSegments)
{
    std::vector<std::vector<RangeMark>> cases {
        { { u"A", 0, RangeMark::not_played }, { u"B", 0, 0 }, { u"C", 100000, RangeMark::not_played } },
        { { u"X", 3000, 0 }, { u"U1", 1000, RangeMark::not_played }, { u"P1", 1000, 0 },
            { u"U2", 1000, RangeMark::not_played }, { u"P2", 1000, 0 }, { u"U3", 1000, RangeMark::not_played } },
    };
    std::uint32_t seed = 777;
    for (int list = 0; list < 20; ++list) {
        std::vector<RangeMark> marks;
        for (int i = 0; i < 200; ++i) {
            seed = seed * 1103515245u + 12345u;
            const bool played = (seed >> 4) % 3 == 0;
            marks.push_back({ u"m" + wide(std::to_string(i)), std::int64_t(seed >> 8) % 10 * 1000,
                played ? 0 : RangeMark::not_played });
        }
        cases.push_back(std::move(marks));
    }
    // What plays: each played segment's name, start and length, in play order.
    const auto segments = [](const RangeMarkList& list) {
        std::vector<std::tuple<std::u16string, std::int64_t, std::int64_t>> played;
        for (int slot = 0; slot < list.play_count(); ++slot)
            played.emplace_back(list.play_mark(slot).name, list.play_mark(slot).position, list.play_length(slot, 200000));
        return played;
    };
    const std::u16string path = wide(m_dir.file("ties.bm"));
    for (std::size_t c = 0; c < cases.size(); ++c) {
        SCOPED_TRACE(c);
        const RangeMarkList list = RangeMarkList::from_marks(cases[c]);
        ASSERT_TRUE(list.save(path));
        const RangeMarkList loaded = RangeMarkList::load(path);
        ASSERT_EQ(loaded.mark_count(), list.mark_count());
        for (int i = 0; i < list.mark_count(); ++i) {
            ASSERT_EQ(loaded.mark(i).name, list.mark(i).name) << i;
            ASSERT_EQ(loaded.mark(i).play == RangeMark::not_played, list.mark(i).play == RangeMark::not_played) << i;
        }
        EXPECT_EQ(loaded.play_order(), list.play_order());
        EXPECT_EQ(segments(loaded), segments(list));
        EXPECT_TRUE(loaded.holds_same(list));
    }
    const RangeMarkList issue = RangeMarkList::from_marks(cases[0]);
    ASSERT_EQ(segments(issue), (std::vector<std::tuple<std::u16string, std::int64_t, std::int64_t>> { { u"B", 0, 100000 } }));
}

// A list whose file a load would refuse as too large is not written: the file keeps the
// marks it held, and they still load. (The bound is lowered to the file the first list makes.)
TEST_F(BookmarkFile, ASaveWritesOnlyWhatALoadReadsWhole)
{
    RangeMarkList list;
    for (int i = 0; i < 1000; ++i)
        list.insert(std::int64_t(i) * 4410, u"Bookmark " + wide(std::to_string(i)), i % 2 == 0);
    const std::u16string path = wide(m_dir.file("memo.wav.bm"));
    ASSERT_TRUE(list.save(path));
    const std::string written = test::read_file(platform::to_utf8(path));
    const test::XmlSizeLimit lowered(written.size());
    ASSERT_TRUE(list.save(path));
    const RangeMarkList loaded = RangeMarkList::load(path);
    EXPECT_TRUE(loaded.holds_same(list)) << "as large as a load takes";

    list.add(4410 * 1000, u"Bookmark");
    EXPECT_FALSE(list.save(path));
    EXPECT_EQ(test::read_file(platform::to_utf8(path)), written);
    EXPECT_EQ(RangeMarkList::load(path).mark_count(), 1000);
}

TEST_F(BookmarkFile, EmptyListSavesABareRoot)
{
    const std::u16string path = wide(m_dir.file("empty.bm"));
    ASSERT_TRUE(RangeMarkList().save(path));
    if (!test::have_tool("xmllint"))
        GTEST_SKIP() << "xmllint missing";
    test::ToolResult r = test::run_tool(
        { "xmllint", "--xpath", "concat(name(/*),count(/*/node()))", platform::to_utf8(path) });
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')), "Bookmarks0");
}

TEST_F(BookmarkFile, SaveToAMissingFolderFailsAndKeepsTheList)
{
    const RangeMarkList list = make_list({ { 0, true } });
    EXPECT_FALSE(list.save(wide(m_dir.file("missing/memo.wav.bm"))));
    EXPECT_EQ(list.play_order(), (Order { 0 }));
}

TEST_F(BookmarkFile, BadFilesGiveAnEmptyListOrHarmlessMarks)
{
    EXPECT_EQ(RangeMarkList::load(wide(m_dir.file("absent.bm"))).mark_count(), 0);
    const char* empty_lists[] = {
        "",
        "<Bookmarks><Bookmark Position=\"1\"",
        "<Other><Bookmark Position=\"1\" Play=\"true\"/></Other>",
        "\xff\xfe<\0B\0",
        "<Bookmarks>text only</Bookmarks>",
    };
    for (const char* xml : empty_lists) {
        RangeMarkList list = RangeMarkList::load(write(xml));
        EXPECT_EQ(list.mark_count(), 0) << xml;
        EXPECT_EQ(list.play_count(), 0) << xml;
    }

    // Positions that are no number, negative or beyond 64 bits.
    RangeMarkList odd = RangeMarkList::load(write(R"(<Bookmarks>
  <Bookmark Position="abc" Play="maybe"/>
  <Bookmark Position="-700" Play="true"/>
  <Bookmark Position="99999999999999999999999" Play="true"/>
  <Bookmark Position=" 42" Play="TRUE"/>
</Bookmarks>)"));
    EXPECT_EQ(
        positions(odd), (std::vector<std::int64_t> { 0, 0, 42, std::numeric_limits<std::int64_t>::max() }));
    EXPECT_EQ(odd.play_order(), (Order { 1, 3, 2 }));
    EXPECT_EQ(odd.mark_length(2, 0), std::numeric_limits<std::int64_t>::max() - 42);
    odd.merge(odd, std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(odd.mark(odd.mark_count() - 1).position, std::numeric_limits<std::int64_t>::max());
}

// What the user's bookmarks were stays on disk whatever a save does: a file
// that does not read is moved aside byte for byte, and one that reads, or
// holds nothing, is replaced.
TEST_F(BookmarkFile, ASaveKeepsAFileThatDoesNotReadAside)
{
    RangeMarkList users = make_list({ { 0, true }, { 4000, true }, { 9000, false } });
    const std::u16string path = wide(m_dir.file("memo.wav.bm"));
    ASSERT_TRUE(users.save(path));
    const std::string whole = test::read_file(platform::to_utf8(path));
    std::string flipped = whole;
    for (std::size_t at : { whole.rfind('<'), whole.rfind('/'), whole.rfind('>') })
        flipped[at] = char(flipped[at] ^ 0x5a);

    struct Case {
        std::string name;
        std::string bytes;
        bool kept;
    } cases[] = {
        { "last 16 bytes cut", whole.substr(0, whole.size() - 16), true },
        { "three bytes flipped", flipped, true },
        { "another root", "<Other><Bookmark Position=\"1\"/></Other>", true },
        { "not text", std::string("\x00\x01\x02\xff", 4), true },
        { "empty", "", false },
        { "whole", whole, false },
    };
    const RangeMarkList fresh = make_list({ { 2000, true } });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(c.bytes);
        ASSERT_EQ(RangeMarkList::load(path).mark_count(), c.name == "whole" ? 3 : 0);
        std::u16string kept;
        ASSERT_TRUE(fresh.save(path, &kept));
        EXPECT_EQ(RangeMarkList::load(path).mark_count(), 1);
        if (!c.kept) {
            EXPECT_EQ(kept, u"");
            continue;
        }
        EXPECT_EQ(kept, path + u".damaged");
        EXPECT_EQ(test::read_file(platform::to_utf8(kept)), c.bytes);
        std::remove(platform::to_utf8(kept).c_str());
    }

    // An earlier damaged copy stays too.
    m_dir.write("memo.wav.bm.damaged", "first");
    write("second");
    std::u16string kept;
    ASSERT_TRUE(fresh.save(path, &kept));
    EXPECT_EQ(kept, path + u".damaged-2");
    EXPECT_EQ(test::read_file(m_dir.file("memo.wav.bm.damaged")), "first");
    EXPECT_EQ(test::read_file(platform::to_utf8(kept)), "second");
}

// A save over the file the last save wrote need not read it again, but one that another
// program changed since (its bytes, the same length, written a second later) is read, and kept
// aside when it does not read.
TEST_F(BookmarkFile, AFileChangedSinceTheLastSaveIsReadBeforeItIsSavedOver)
{
    const std::u16string path = wide(m_dir.file("memo.wav.bm"));
    const std::string file = platform::to_utf8(path);
    const RangeMarkList marks = make_list({ { 0, true }, { 4000, false } });
    ASSERT_TRUE(marks.save(path));
    ASSERT_TRUE(marks.save(path));
    std::string damaged = test::read_file(file);
    damaged[damaged.rfind('>')] = '!';
    struct stat saved { };
    ASSERT_EQ(stat(file.c_str(), &saved), 0);
    {
        std::FILE* out = std::fopen(file.c_str(), "r+b");
        ASSERT_NE(out, nullptr);
        std::fwrite(damaged.data(), 1, damaged.size(), out);
        std::fclose(out);
    }
    timespec later[2] = { saved.st_atim, saved.st_mtim };
    later[1].tv_sec += 1;
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), later, 0), 0);

    std::u16string kept;
    ASSERT_TRUE(marks.save(path, &kept));
    EXPECT_EQ(kept, path + u".damaged");
    EXPECT_EQ(test::read_file(platform::to_utf8(kept)), damaged);
    EXPECT_EQ(RangeMarkList::load(path).mark_count(), 2);
}

// A save of many marks killed (kill -9) as it closes its new file, the bytes
// on the disk and not yet under the file's name, leaves the old file whole
// under its name; the hidden temporary it left goes with the next save into
// that folder.
TEST_F(BookmarkFile, AKilledSaveLeavesTheOldMarksAndItsTemporaryGoesWithTheNext)
{
    const test::PrivateStagedJournal journal;
    const std::u16string path = wide(m_dir.file("memo.wav.bm"));
    ASSERT_TRUE(make_list({ { 2000, true } }).save(path));
    const std::string before = test::read_file(m_dir.file("memo.wav.bm"));
    RangeMarkList many;
    for (int i = 1; i <= 2000; ++i)
        many.insert(i * 100, u"Bookmark", true);
    ASSERT_TRUE(test::KilledChild::run([&] { many.save(path); }, test::KilledChild::Hold::at_close));
    EXPECT_EQ(test::read_file(m_dir.file("memo.wav.bm")), before);
    EXPECT_EQ(test::staged_files_in(m_dir.path()), 1u) << "the killed save's temporary";
    ASSERT_TRUE(make_list({ { 3000, true } }).save(wide(m_dir.file("other.wav.bm"))));
    EXPECT_EQ(test::staged_files_in(m_dir.path()), 0u);
}
