/*
 * Tests the os file helpers on real folders inside a temporary directory. The app path variable
 * points at that directory, so %app_path% in a stored path expands to it. The cases cover creating
 * nested folders, free space, file status, link resolution and comparison, copying links, and
 * making relative paths absolute against the current folder.
 */
#include "os/FileSystem.h"

#include "os/FileInfo.h"
#include "platform/core/Utf8.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

}

TEST(FileSystem, CreateDirectoriesMakesEveryMissingFolder)
{
    test::TempDir dir;
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    // Backslash and slash both act as separators here, and every missing level down to 12 is
    // created.
    os::create_directories(u"%app_path%\\Memos\\2026/12\\");
    EXPECT_TRUE(os::FileInfo(u16(dir.file("Memos/2026/12"))).is_directory());
    // Running again on folders that already exist and passing an empty path must both be harmless;
    // nothing is asserted for either call.
    os::create_directories(u16(dir.file("Memos/2026/12"))); // all there already
    os::create_directories(u"");
    dir.write("file", "");
    // A path below a regular file cannot be created; the call reports nothing, and only the
    // missing folder shows it.
    os::create_directories(u16(dir.file("file/below")));
    EXPECT_FALSE(os::FileInfo(u16(dir.file("file/below"))).exists());
}

TEST(FileSystem, FreeSpace)
{
    test::TempDir dir;
    EXPECT_GT(os::get_free_space(u16(dir.path())), 0.0);
    // A folder that does not exist reports 0.0 free space instead of failing.
    EXPECT_EQ(os::get_free_space(u16(dir.file("missing/folder"))), 0.0);
}

// Stored paths go in as they are: the calls expand their macros.
TEST(FileSystem, FileCallsTakeStoredPaths)
{
    test::TempDir dir;
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    ASSERT_TRUE(os::write_file_atomically(u"%app_path%\\list.m3u", "old"));
    EXPECT_EQ(test::read_file(dir.file("list.m3u")), "old");

    platform::FileStatus status;
    ASSERT_TRUE(os::file_status(u"%app_path%\\list.m3u", status));
    EXPECT_EQ(status.size, 3U);
    // A trailing separator still names the folder itself.
    ASSERT_TRUE(os::file_status(u"%app_path%\\", status));
    EXPECT_NE(status.attributes & platform::file_attribute_directory, 0U);
    EXPECT_FALSE(os::file_status(u"%app_path%\\missing", status));

    std::filesystem::create_directory(dir.file("real"));
    std::filesystem::create_directory_symlink(dir.file("real"), dir.file("link"));
    const std::u16string real = os::resolve_path(u16(dir.file("real")));
    ASSERT_FALSE(real.empty());
    // The link resolves to the same path as its target, so resolve_path follows links; a missing
    // path resolves to an empty string.
    EXPECT_EQ(os::resolve_path(u"%app_path%\\link"), real);
    EXPECT_EQ(os::resolve_path(u"%app_path%\\missing"), u"");

    EXPECT_TRUE(os::same_file(u"%app_path%\\real\\", u16(dir.file("real"))));
    // same_file does not follow the link here, while a trailing separator on the real folder still
    // matches it.
    EXPECT_FALSE(os::same_file(u"%app_path%\\link", u16(dir.file("real"))));

    ASSERT_TRUE(os::copy_link(u"%app_path%\\link", u"%app_path%\\copy"));
    EXPECT_EQ(
        std::filesystem::read_symlink(dir.file("copy")), std::filesystem::read_symlink(dir.file("link")));
    // copy_link copies the link itself, with the same target text, and refuses a destination that
    // already exists.
    EXPECT_FALSE(os::copy_link(u"%app_path%\\link", u"%app_path%\\copy"));
}

// A path named from the current folder, as a command line gives it.
TEST(FileSystem, AbsolutePathJoinsTheCurrentFolder)
{
    test::TempDir dir;
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    std::filesystem::create_directory(dir.file("Music"));
    const test::CurrentFolder in_music(dir.file("Music"));
    const std::string here = std::filesystem::current_path().string();
    struct {
        std::u16string path, absolute;
    } cases[] = {
        { u"a440.mp3", u16(here + "/a440.mp3") },
        { u"./sub/a.wav", u16(here + "/sub/a.wav") },
        { u"../b.wav", u16(std::filesystem::path(here).parent_path().string() + "/b.wav") },
        { u"sub\\a.wav", u16(here + "/sub/a.wav") },
        { u"/x/./y.wav", u"/x/./y.wav" }, // absolute ones stay as they are
        { u"\\x\\y.wav", u"\\x\\y.wav" },
        { u"%app_path%\\a.wav", u"%app_path%\\a.wav" },
        { u"http://radio.example/stream", u"http://radio.example/stream" },
        { u"", u"" },
    };
    // Relative paths are joined to the current folder, with backslashes turned into slashes.
    // Absolute paths, %app_path% paths, URLs and the empty string come back unchanged.
    for (const auto& c : cases)
        EXPECT_EQ(os::absolute_path(c.path), c.absolute) << platform::to_utf8(c.path);
    // A current folder removed under the process cannot be told: the path stays.
    std::filesystem::remove(dir.file("Music"));
    EXPECT_EQ(os::absolute_path(u"a440.mp3"), u"a440.mp3");
}
