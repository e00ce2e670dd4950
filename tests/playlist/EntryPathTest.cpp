/*
 * Checks how resolve_entry_path turns a playlist entry into a path. Relative entries join the
 * folder of the list, backslashes become slashes, and absolute paths and addresses with a scheme
 * pass through as written. A %app_path% macro in either the list's path or the entry expands from
 * the ORVANTA_APP_PATH environment variable.
 */
#include "playlist/EntryPath.h"

#include "platform/core/Utf8.h"
#include "tests/support/EnvironmentOverride.h"

#include <gtest/gtest.h>

using playlist::resolve_entry_path;

TEST(EntryPath, ResolvesAgainstTheListFolderAndHostSeparators)
{
    // Each case holds the list's path, the entry as written in it, and the path expected. A list
    // path with no folder, as mix.m3u, leaves a relative entry as it is, and an empty entry stays
    // empty.
    struct Case {
        std::u16string list;
        std::u16string entry;
        std::u16string expected;
    } cases[] = {
        { u"/music/lists/mix.m3u", u"song.mp3", u"/music/lists/song.mp3" },
        { u"/music/lists/mix.m3u", u"../a b/song.mp3", u"/music/lists/../a b/song.mp3" },
        { u"/music/lists/mix.m3u", u"Album\\Disc 1\\song.mp3", u"/music/lists/Album/Disc 1/song.mp3" },
        { u"\\Storage Card\\mix.m3u", u"song.mp3", u"/Storage Card/song.mp3" },
        { u"/music/lists/mix.m3u", u"/other/song.mp3", u"/other/song.mp3" },
        { u"/music/lists/mix.m3u", u"\\Storage Card\\song.mp3", u"/Storage Card/song.mp3" },
        { u"/music/lists/mix.m3u", u"http://radio.example/a\\b", u"http://radio.example/a\\b" },
        { u"/music/lists/mix.m3u", u"mms://radio.example/live", u"mms://radio.example/live" },
        { u"/music/lists/mix.m3u", u"file:///music/bad%FFname.wav", u"/music/bad\xDCFFname.wav" },
        { u"/music/lists/mix.m3u", u"file://server/share/a.mp3", u"file://server/share/a.mp3" },
        { u"/music/lists/mix.m3u", u"odd name://x.mp3", u"/music/lists/odd name://x.mp3" },
        { u"/music/lists/mix.m3u", u"", u"" },
        { u"mix.m3u", u"song.mp3", u"song.mp3" },
    };

    for (const auto& c : cases) {
        // The entry is traced in UTF-8 so that a failing case can be told apart from the others.
        SCOPED_TRACE(platform::to_utf8(c.entry));
        EXPECT_EQ(resolve_entry_path(c.list, c.entry), c.expected);
    }
}

TEST(EntryPath, ExpandsAMacroOfTheListOrTheEntry)
{
    // The variable is set only for this test's scope. Both the list path and the entry use
    // backslashes, which come out as slashes once the macro is expanded.
    test::EnvironmentOverride app("ORVANTA_APP_PATH", "/opt/orvanta");
    EXPECT_EQ(resolve_entry_path(u"%app_path%\\lists\\mix.m3u", u"a\\b.mp3"), u"/opt/orvanta/lists/a/b.mp3");
    EXPECT_EQ(resolve_entry_path(u"/music/mix.m3u", u"%app_path%\\b.mp3"), u"/opt/orvanta/b.mp3");
}
