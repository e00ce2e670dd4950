/*
 * Tests os::Finder's folder walk through a subclass that records each reported file and folder and
 * can refuse chosen paths. Each test builds a tree in a temporary folder, runs find or
 * find_drives, and compares the recorded sequence with an exact list, so order matters. The
 * expected lists show files before sub-folders, each group in byte order of names (README before
 * a.txt), and a sub-folder's contents right after its own entry. Other tests cover refusals,
 * give-way questions, masks, link loops, and storage cards with their trace output.
 */
#include "os/Finder.h"

#include "os/Log.h"
#include "os/Registry.h"
#include "platform/core/StorageCards.h"
#include "platform/core/Utf8.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Converts UTF-8 test paths to the UTF-16 strings that Finder takes and reports.
std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

// Records "F path" and "D path" relative to a root; answers false for the
// paths listed in stop_at.
class Recorder : public os::Finder {
public:
    // An empty root leaves m_root empty, so paths are recorded whole, as find_drives reports
    // absolute mount points. Otherwise the trailing slash is part of the prefix, so a path under
    // root/d1 is recorded as "d1" and not "/d1".
    explicit Recorder(std::string root)
        : m_root(root.empty() ? u"" : u16(root + "/"))
    {
    }

    // The answer goes back to Finder: true goes on, false stops (the FalseEnds test shows how
    // far).
    bool on_file(const std::u16string& path) override { return note(u"F ", path); }

    bool on_folder(const std::u16string& path) override { return note(u"D ", path); }

    // Every report in call order, prefixed "F " or "D ", including the one that answered false.
    std::vector<std::u16string> seen;
    // Paths, relative to the root or absolute when the root is empty, for which note answers
    // false; they are compared exactly.
    std::vector<std::u16string> stop_at;

private:
    bool note(std::u16string_view kind, const std::u16string& path)
    {
        // m_root is stripped only when it is a prefix; any other path is kept whole. For example,
        // root "/t/root/" and path "/t/root/d1/x.txt" give "d1/x.txt".
        std::u16string relative
            = path.compare(0, m_root.size(), m_root) == 0 ? path.substr(m_root.size()) : path;
        // The report is recorded before the stop check, so the refused entry itself appears in
        // seen.
        seen.push_back(std::u16string(kind) + relative);
        return std::find(stop_at.begin(), stop_at.end(), relative) == stop_at.end();
    }

    std::u16string m_root;
};

// The expected lists rely on write creating parent folders: this makes root with two files and the
// folders d1, d1/d11 and d2. The names are given out of order (b before a), so the sorted report
// is really tested.
void make_tree(const test::TempDir& dir)
{
    for (auto name :
        { "root/b.mp3", "root/a.txt", "root/d1/x.txt", "root/d1/d11/y", "root/d1/d11/z", "root/d2/w" })
        dir.write(name, "");
}

}

TEST(Finder, FilesThenFoldersDepthFirst)
{
    test::TempDir dir;
    make_tree(dir);
    Recorder recorder(dir.file("root"));
    // The arguments are the folder, a file mask, a folder mask and whether to descend; "*" matches
    // every name. A full walk with no refusal returns true.
    EXPECT_TRUE(recorder.find(u16(dir.file("root")), u"*", u"*", true));
    const std::vector<std::u16string> expected = {
        u"F a.txt",
        u"F b.mp3",
        u"D d1",
        u"F d1/x.txt",
        u"D d1/d11",
        u"F d1/d11/y",
        u"F d1/d11/z",
        u"D d2",
        u"F d2/w",
    };
    EXPECT_EQ(recorder.seen, expected);
}

TEST(Finder, FalseEndsOnlyTheFolderItWasGivenIn)
{
    test::TempDir dir;
    make_tree(dir);
    Recorder recorder(dir.file("root"));
    // Refusing y ends the listing of d1/d11, so z is never reported, but the walk still goes on to
    // d2.
    recorder.stop_at = { u"d1/d11/y" };
    recorder.find(u16(dir.file("root")), u"*", u"*", true);
    const std::vector<std::u16string> expected = {
        u"F a.txt",
        u"F b.mp3",
        u"D d1",
        u"F d1/x.txt",
        u"D d1/d11",
        u"F d1/d11/y",
        u"D d2",
        u"F d2/w",
    };
    EXPECT_EQ(recorder.seen, expected);

    Recorder folders(dir.file("root"));
    // d1 was reported while root was being listed, so false ends root's listing: d1 is not entered
    // and d2 is never reached.
    folders.stop_at = { u"d1" };
    folders.find(u16(dir.file("root")), u"*", u"*", true);
    EXPECT_EQ(folders.seen, (std::vector<std::u16string> { u"F a.txt", u"F b.mp3", u"D d1" }));
}

// A search of a large folder asks every few hundred entries whether to give
// way (the program is closing). Once it gave way it reports nothing more, in
// no folder, and says so.
TEST(Finder, ASearchThatGivesWayReportsNothingMore)
{
    test::TempDir dir;
    for (int i = 0; i < 1000; ++i) {
        dir.write("root/a" + std::to_string(i), "");
        dir.write("root/d1/b" + std::to_string(i), "");
    }
    dir.write("root/d2/c", "");
    // 1000 root files + D d1 + 1000 files in d1 + D d2 + F d2/c = 2003 reports.
    const int all = 1000 + 1 + 1000 + 1 + 1;

    const struct {
        const char* name;
        // Answers the question, from what was reported so far and how often it was asked.
        std::function<bool(const Recorder&, int asked)> give_way;
        // Bounds on the number of reports. least == all marks the case that must finish. The third
        // case allows 256 more reports past 1500, because questions come at most that far apart.
        int least, most;
    } cases[] = {
        { "never", [](const Recorder&, int) { return false; }, all, all },
        // The first question comes while the folder is listed, before anything is reported.
        { "at once", [](const Recorder&, int) { return true; }, 0, 0 },
        { "among the files of a sub-folder", [](const Recorder& r, int) { return r.seen.size() >= 1500; }, 1500,
            1500 + 256 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder(dir.file("root"));
        int asked = 0;
        // The fifth argument is the give-way question; asked counts the calls so the loop can
        // check how often it came.
        const bool whole = recorder.find(u16(dir.file("root")), u"*", u"*", true,
            [&] { return c.give_way(recorder, ++asked); });
        // find returns true only when nothing gave way.
        EXPECT_EQ(whole, c.least == all);
        EXPECT_GE(int(recorder.seen.size()), c.least);
        EXPECT_LE(int(recorder.seen.size()), c.most);
        // A search that gave way inside d1 must not go on to report d2. A full run of 2000 files
        // must ask at least 2000 / 256 = 7 times (integer division).
        if (c.least < all)
            EXPECT_EQ(std::count(recorder.seen.begin(), recorder.seen.end(), u"D d2"), 0) << "the search went on";
        else
            EXPECT_GE(asked, 2000 / 256) << "asked too seldom";
    }
}

TEST(Finder, MasksAndPlainSearch)
{
    test::TempDir dir;
    make_tree(dir);
    dir.write("root/README", "");
    Recorder recorder(dir.file("root"));
    // '*.MP3' picks up b.mp3, so masks ignore case. With descending off, only root is listed, and
    // the folder mask keeps just d2.
    recorder.find(u16(dir.file("root")), u"*.MP3", u"d2", false);
    EXPECT_EQ(recorder.seen, (std::vector<std::u16string> { u"F b.mp3", u"D d2" }));

    Recorder all(dir.file("root"));
    // '*.*' still matches README, a name with no dot. A folder mask that matches no folder leaves
    // only files.
    all.find(u16(dir.file("root")), u"*.*", u"nothing", false);
    EXPECT_EQ(all.seen, (std::vector<std::u16string> { u"F README", u"F a.txt", u"F b.mp3" }));

    Recorder missing(dir.file("root"));
    // A folder that does not exist gives no reports but still counts as a whole search.
    EXPECT_TRUE(missing.find(u16(dir.file("none")), u"*", u"*", true));
    EXPECT_TRUE(missing.seen.empty());
}

TEST(Finder, ALinkLoopEnds)
{
    test::TempDir dir;
    dir.write("root/sub/file", "");
    // sub/up points back to root and again points to sub. The expected list shows both links
    // reported but not entered; sub is walked only under its real name.
    ASSERT_EQ(symlink("..", dir.file("root/sub/up").c_str()), 0);
    ASSERT_EQ(symlink("sub", dir.file("root/again").c_str()), 0);
    Recorder recorder(dir.file("root"));
    recorder.find(u16(dir.file("root")), u"*", u"*", true);
    const std::vector<std::u16string> expected = { u"D again", u"D sub", u"F sub/file", u"D sub/up" };
    EXPECT_EQ(recorder.seen, expected);
}

TEST(Finder, StorageCardsExceptTheOneHoldingMyDocuments)
{
    test::TempDir dir;
    auto media = dir.file("media");
    for (auto folder : { "", "/card1", "/card2", "/card2/Documents", "/card3" })
        ASSERT_EQ(mkdir((media + folder).c_str(), 0777), 0);
    // Three vfat mounts under media. set_mount_source points the card lookup at this table and
    // accepts only mount points below media.
    auto table = dir.write("mounts",
        "/dev/a " + media + "/card1 vfat rw 0 0\n/dev/b " + media + "/card2 vfat rw 0 0\n/dev/c " + media
            + "/card3 vfat rw 0 0\n");
    platform::set_mount_source(table, { media });
    test::EnvironmentOverride config("XDG_CONFIG_HOME", dir.path().c_str());
    // card2 holds the documents folder, so find_drives leaves it out.
    test::EnvironmentOverride documents("XDG_DOCUMENTS_DIR", (media + "/card2/Documents").c_str());
    // With tracing on, the trace file lands in the program's folder.
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    os::ScopedRegistryFile registry(dir.file("registry"));
    // Turning the log switch on makes find_drives write its trace.
    ASSERT_TRUE(os::registry_write_dword(u"HKEY_CURRENT_USER\\Software\\Qiro", u"Log", 1));

    // Cards are reported as absolute folders, hence the empty root.
    Recorder all("");
    EXPECT_TRUE(all.find_drives());
    Recorder first("");
    // Refusing card1 ends the listing at once, so card3 is not reached.
    first.stop_at = { u16(media + "/card1") };
    first.find_drives();
    // Restore the real mount source and switch the trace off before the checks, so a failed
    // expectation leaves no changed state for later tests.
    platform::set_mount_source("/proc/self/mounts", { "/media", "/mnt" });
    os::registry_write_dword(u"HKEY_CURRENT_USER\\Software\\Qiro", u"Log", 0);
    os::log();

    EXPECT_EQ(all.seen,
        (std::vector<std::u16string> { u"D " + u16(media + "/card1"), u"D " + u16(media + "/card3") }));
    EXPECT_EQ(first.seen, (std::vector<std::u16string> { u"D " + u16(media + "/card1") }));

    // The trace file is named after the running executable plus .txt, in the folder set as the
    // program path.
    std::string trace = test::read_file(
        dir.file(std::filesystem::read_symlink("/proc/self/exe").filename().string() + ".txt"));
    const std::u16string card = u16(media + "/card"), mydoc = u16(media + "/card2/Documents");
    // head is what each call writes up to its first card. The full call then skips card2 and
    // returns card3; the refused call writes head alone.
    const std::u16string head = u"find_drives: mydoc={" + mydoc + u"}\nreturning result={" + card + u"1}\n";
    EXPECT_EQ(trace,
        test::utf16le_file(
            head + u"skipping result={" + card + u"2}\nreturning result={" + card + u"3}\n" + head));
}

