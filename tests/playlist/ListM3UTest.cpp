/*
 * Tests ListM3U reading and writing extended M3U playlists. A file loads only when it starts with
 * an exact #EXTM3U header and then alternates #EXTINF lines with path lines. Each line is decoded
 * as UTF-8 or else as ANSI, or the whole file as UTF-16LE when it carries the mark. Saving writes
 * UTF-16LE with the mark and durations cut to whole seconds, and a failing save leaves the file
 * that was there before untouched. A helper turns a list into pairs of path and duration so that
 * results compare as plain vectors.
 */
#include "playlist/ListM3U.h"

#include "tests/playlist/PlaylistTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

using playlist::Entry;
using playlist::ListM3U;
using test::u16;

namespace {

using Items = std::vector<std::pair<std::u16string, double>>;

// Pairs of path and duration in list order. Other entry attributes, such as a title, are left out,
// so cases need not spell them.
Items items_of(const playlist::List& list)
{
    Items items;
    for (const Entry& e : list.entries())
        items.emplace_back(e.path, e.duration);
    return items;
}

// One read case: a name for the trace, the file's raw bytes, whether loading should succeed, and
// the entries expected when it does.
struct ReadCase {
    const char* name;
    std::string bytes;
    bool loaded;
    Items items;
};

}

TEST(ListM3U, ReadsExtendedM3UAndRejectsAnyLineOutOfPlace)
{
    // An empty or blank duration reads as -1 and a non-number as 0, while 12.5 keeps its fraction.
    // A last path without a line end still counts. A blank line, a header with a trailing space, a
    // tag in lower case, or a first line longer than the 100 bytes looked at first makes the whole
    // load fail.
    const ReadCase cases[] = {
        { "title dropped", "#EXTM3U\n#EXTINF:123,Artist - Title\nmusic/a.mp3\n", true,
            { { u"music/a.mp3", 123 } } },
        { "durations",
            "#EXTM3U\n#EXTINF:,x\na\n#EXTINF:abc,x\nb\n#EXTINF:12.5,\nc\n#EXTINF:  ,\nd\n#EXTINF:-1,\ne",
            true, { { u"a", -1 }, { u"b", 0 }, { u"c", 12.5 }, { u"d", -1 }, { u"e", -1 } } },
        { "only the header", "#EXTM3U\n", true, {} },
        { "header without line end", "#EXTM3U", true, {} },
        { "CR LF and LF CR", "#EXTM3U\r\n#EXTINF:1,\r\na\r\n#EXTINF:2,\n\rb", true,
            { { u"a", 1 }, { u"b", 2 } } },
        { "info line at the end", "#EXTM3U\n#EXTINF:5,\n", true, { { u"", 5 } } },
        { "device separators kept", "#EXTM3U\n#EXTINF:1,\n\\Storage Card\\My Music\\a.mp3\n", true,
            { { u"\\Storage Card\\My Music\\a.mp3", 1 } } },
        { "ANSI text", "#EXTM3U\n#EXTINF:1,\ncaf\xE9 \x80.mp3\n", true, { { u"caf\u00e9 \u20ac.mp3", 1 } } },
        { "UTF-8 text",
            "#EXTM3U\n#EXTINF:1,S\xC3\xB3ng\n/music/my s\xC3\xB3ng \xC3\xB1.mp3\n#EXTINF:2,\nplain.mp3\n",
            true, { { u"/music/my s\u00f3ng \u00f1.mp3", 1 }, { u"plain.mp3", 2 } } },
        // Edited by hand on two systems: each line in its own coding.
        { "a line of each coding", "#EXTM3U\n#EXTINF:1,\n\xFF.wav\n#EXTINF:2,d\xC3\xA9j\xE0\n\xC3\xA9.wav\n", true,
            { { u"\u00ff.wav", 1 }, { u"\u00e9.wav", 2 } } },
        { "UTF-8 with the mark", "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1,\n\xE2\x82\xAC.mp3\n", true,
            { { u"\u20ac.mp3", 1 } } },
        // The mark, the header line and a title, then a name split by the
        // 100 bytes read first to look for the header.
        { "UTF-8 with the mark cut by the first look",
            "\xEF\xBB\xBF#EXTM3U\n#EXTINF:1," + std::string(77, 't') + "\n\xC3\xB1.mp3\n", true,
            { { u"\u00f1.mp3", 1 } } },
        { "UTF-16LE with the mark", test::utf16le_file(u"#EXTM3U\n#EXTINF:7,\n\u65e5\u672c\U0001D11E.mp3\n"),
            true, { { u"\u65e5\u672c\U0001D11E.mp3", 7 } } },
        { "no colon", "#EXTM3U\n#EXTINF 12,x\na\n", false, {} },
        { "no comma after the colon", "#EXTM3U\n#EXTINF:12\na\n", false, {} },
        { "comma only before the colon", "#EXTM3U\n#EXTINF,x:12\na\n", false, {} },
        { "another tag", "#EXTM3U\n#EXTINFO:1,\na\n", false, {} },
        { "tag in lower case", "#EXTM3U\n#extinf:1,\na\n", false, {} },
        { "plain path list", "#EXTM3U\na.mp3\n", false, {} },
        { "blank line between entries", "#EXTM3U\n#EXTINF:1,\na\n\n#EXTINF:2,\nb\n", false, {} },
        { "header with a trailing blank", "#EXTM3U \n#EXTINF:1,\na\n", false, {} },
        { "header in lower case", "#extm3u\n#EXTINF:1,\na\n", false, {} },
        { "no header", "#EXTINF:1,\na\n", false, {} },
        { "empty file", "", false, {} },
        { "long first line", "#EXTM3U" + std::string(200, 'x') + "\n", false, {} },
    };
    test::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file name is written over for each case, so one temporary folder serves all of
        // them.
        ListM3U list(u16(dir.write("list.m3u", c.bytes)));
        EXPECT_EQ(list.is_loaded(), c.loaded);
        EXPECT_EQ(list.kind(), u"m3u");
        // When loading fails, the entries are compared with themselves, so nothing is asserted
        // about what a failed read leaves in the list.
        EXPECT_EQ(items_of(list), c.loaded ? c.items : items_of(list));
    }
}

TEST(ListM3U, MissingFileAndNewListAreNotLoaded)
{
    test::TempDir dir;
    EXPECT_FALSE(ListM3U(u16(dir.file("missing.m3u"))).is_loaded());
    // A folder's path fails to load just as a missing file does.
    EXPECT_FALSE(ListM3U(u16(dir.path())).is_loaded());
    // A list made without a path reports no kind, and a default header with the name new playlist
    // and the id -1.
    ListM3U fresh;
    EXPECT_FALSE(fresh.is_loaded());
    EXPECT_EQ(fresh.kind(), u"");
    EXPECT_EQ(fresh.header().name, u"new playlist");
    EXPECT_EQ(fresh.header().id, u"-1");
}

TEST(ListM3U, WritesUtf16WithTheMarkAndWholeSeconds)
{
    test::TempDir dir;
    ListM3U list;
    auto& entries = list.get_entries();
    // The value 12.9 is written as 12 and 59.999 as 59: seconds are cut toward zero, not rounded.
    // The value -0.5 is written as 0, an entry with no duration as -1, and the title attribute is
    // not written at all.
    entries.push_back({ .path = u"a.mp3", .duration = 12.9 });
    entries.push_back({ .path = u"\\Storage Card\\b.mp3" });
    entries.push_back({ .path = u"c.mp3", .duration = 59.999, .attributes = { { u"title", u"t" } } });
    entries.push_back({ .path = u"d.mp3", .duration = -0.5 });
    auto path = dir.file("out.m3u");
    ASSERT_TRUE(list.save(u16(path)));
    EXPECT_EQ(test::read_file(path),
        test::utf16le_file(u"#EXTM3U\n#EXTINF:12,\na.mp3\n#EXTINF:-1,\n\\Storage Card\\b.mp3\n"
                           u"#EXTINF:59,\nc.mp3\n#EXTINF:0,\nd.mp3\n"));
}

TEST(ListM3U, RoundTripKeepsPathsAndWholeDurations)
{
    test::TempDir dir;
    ListM3U list;
    // A path holding a comma and #EXTINF text survives the round trip, since each path sits on a
    // line of its own.
    const std::u16string odd = u"\u65e5\u672c caf\u00e9 \U0001D11E, #EXTINF:1,.mp3";
    list.get_entries().push_back({ .path = odd, .duration = 215 });
    list.get_entries().push_back({ .path = u"", .duration = 4.007 });
    auto path = u16(dir.file("round.m3u"));
    ASSERT_TRUE(list.save(path));
    ListM3U back(path);
    ASSERT_TRUE(back.is_loaded());
    // The value 4.007 comes back as 4 because only whole seconds are written.
    EXPECT_EQ(items_of(back), (Items { { odd, 215 }, { u"", 4 } }));
}

TEST(ListM3U, FailedSavesReportFalseAndKeepTheOldFile)
{
    test::TempDir dir;
    // A save into a folder that does not exist reports false.
    EXPECT_FALSE(ListM3U().save(u16(dir.file("no/such/folder/x.m3u"))));

    // An address is written as it stands: one holding a line break cannot be.
    auto path = dir.write("keep.m3u", "#EXTM3U\n");
    ListM3U broken;
    broken.get_entries().push_back({ .path = u"http://radio.example/line\nbreak", .duration = 1 });
    EXPECT_FALSE(broken.save(u16(path)));
    // The header-only file is still there byte for byte after the refused save.
    EXPECT_EQ(test::read_file(path), "#EXTM3U\n");

    // Refused replacements, as of a read-only file, are reported too.
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ListM3U fine;
    fine.get_entries().push_back({ .path = u"a.mp3" });
    // The old bytes stay as well, even though this list on its own could be written.
    EXPECT_FALSE(fine.save(u16(path)));
    EXPECT_EQ(test::read_file(path), "#EXTM3U\n");
}
