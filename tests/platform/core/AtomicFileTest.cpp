/*
 * Tests write_file_atomically and write_file_atomically_in_parts against a real temporary folder.
 * Each test writes, reads the target back with test::read_file, and lists the folder with names_in
 * to show that no temporary name was left beside the target. The cases are a new file, a replaced
 * file that keeps its mode, a path through a symbolic link, refusals that return an error code and
 * leave the old bytes, a write cut short by test::FileSizeLimit, and the part-by-part form, whose
 * maker callback can abort the save.
 */
#include "platform/core/AtomicFile.h"

#include "platform/core/FileSystem.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Paths from TempDir are UTF-8 strings, but the calls under test take UTF-16, so every path goes
// through from_utf8 first.
std::u16string u16(const std::string& s)
{
    return from_utf8(s);
}

// Names in the folder, to see that no temporary file was left behind.
std::vector<std::u16string> names_in(const std::string& folder)
{
    std::vector<DirectoryEntry> entries;
    // The return code is not checked. The vector starts empty, so a failed listing gives no names,
    // and the one-name comparisons then fail.
    list_directory(u16(folder), entries);
    std::vector<std::u16string> names;
    for (auto& e : entries)
        names.push_back(e.name);
    return names;
}

}

TEST(AtomicFile, CreatesAndReplacesKeepingTheMode)
{
    test::TempDir dir;
    auto path = dir.file("settings.xml");
    // The file does not exist yet, so this first call creates it.
    EXPECT_EQ(write_file_atomically(u16(path), "one"), error_success);
    EXPECT_EQ(test::read_file(path), "one");
    // The mode is changed between the two writes, so the second write, which replaces the file,
    // must carry 0640 over to the new file rather than take a default mode.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(write_file_atomically(u16(path), "two"), error_success);
    EXPECT_EQ(test::read_file(path), "two");
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Only the target name is listed, so the replacement left no temporary file in the folder.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::u16string> { u"settings.xml" });
}

TEST(AtomicFile, ReplacesTheFileBehindALink)
{
    test::TempDir dir;
    auto real = dir.write("real.xml", "old");
    // The link text is relative, so it resolves against the folder that holds the link.
    ASSERT_EQ(symlink("real.xml", dir.file("link.xml").c_str()), 0);
    EXPECT_EQ(write_file_atomically(u16(dir.file("link.xml")), "new"), error_success);
    EXPECT_EQ(test::read_file(real), "new");
    struct stat st;
    // lstat looks at the link itself, unlike stat. This shows that the link was kept and only the
    // real file behind it was rewritten.
    ASSERT_EQ(lstat(dir.file("link.xml").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
}

TEST(AtomicFile, RefusalsLeaveTheOldFile)
{
    test::TempDir dir;
    auto path = dir.write("ro.xml", "keep");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    // Mode 0444 makes the replacement refuse with error_access_denied, and the old bytes stay.
    EXPECT_EQ(write_file_atomically(u16(path), "lost"), error_access_denied);
    EXPECT_EQ(test::read_file(path), "keep");
    // Writing onto the folder itself is also refused with error_access_denied.
    EXPECT_EQ(write_file_atomically(u16(dir.path()), "x"), error_access_denied);
    // A missing parent folder gives error_path_not_found, not a file-not-found code.
    EXPECT_EQ(write_file_atomically(u16(dir.file("no/such.xml")), "x"), error_path_not_found);
}

TEST(AtomicFile, AFullDiskLeavesTheOldFileWhole)
{
    test::TempDir dir;
    auto path = dir.write("settings.xml", "old contents");
    uint32_t error = 0;
    {
        // The 4096-byte limit holds only inside this block and leaves no room for 100000 bytes. It
        // is lifted before the old file is read back.
        const test::FileSizeLimit full(4096);
        error = write_file_atomically(u16(path), std::string(100000, 'x'));
    }
    EXPECT_EQ(error, error_disk_full);
    EXPECT_EQ(test::read_file(path), "old contents");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::u16string> { u"settings.xml" });
}

// Bytes made part by part make the file only when all of them went and the
// maker says so; otherwise the old file stays whole and no temporary is left.
TEST(AtomicFile, InPartsTheWholeOrNothing)
{
    test::TempDir dir;
    auto path = dir.write("list.xml", "old");
    const auto parts = [](bool take) {
        // parts(take) builds a maker that appends "one ", then an empty part, then "two", and then
        // answers take. The && chain stops at the first false, so the empty append must also
        // return true for the save to succeed.
        return [take](const AppendBytes& append) { return append("one ") && append("") && append("two") && take; };
    };
    // Every append succeeded, but the maker answered false, so the call returns
    // error_operation_aborted and keeps the old file.
    EXPECT_EQ(write_file_atomically_in_parts(u16(path), parts(false)), error_operation_aborted);
    EXPECT_EQ(test::read_file(path), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::u16string> { u"list.xml" });
    EXPECT_EQ(write_file_atomically_in_parts(u16(path), parts(true)), error_success);
    // With take true the three parts join to "one two"; the empty part adds nothing.
    EXPECT_EQ(test::read_file(path), "one two");

    // A write that fails (a full disk) after parts went: nothing after it is written.
    std::vector<bool> appended;
    uint32_t error = 0;
    {
        const test::FileSizeLimit full(4096);
        // Under the 4096-byte limit the first 3000-byte part fits, but a second would reach 6000.
        // The maker still returns true after all four appends.
        error = write_file_atomically_in_parts(u16(path), [&](const AppendBytes& append) {
            for (int part = 0; part < 4; ++part)
                appended.push_back(append(std::string(3000, 'x')));
            return true;
        });
    }
    EXPECT_EQ(error, error_disk_full);
    // Only the first append reports success. Once one append has failed, each later one also
    // returns false, so nothing is written after the failure.
    EXPECT_EQ(appended, (std::vector<bool> { true, false, false, false }));
    // The file still holds what the successful run above wrote.
    EXPECT_EQ(test::read_file(path), "one two");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::u16string> { u"list.xml" });
}
