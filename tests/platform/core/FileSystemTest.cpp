/*
 * Tests the file-system layer, which answers POSIX calls with Windows-style results. Each call
 * takes UTF-16 paths and returns error codes such as error_file_not_found or error_path_not_found,
 * and file_status reports attributes, a size and FILETIME stamps. Each test builds its files in a
 * TempDir, checks them directly with lstat, stat, readlink and test::read_file, and passes them to
 * the calls through u16. make_links sets up the folder, link and dangling link that several tests
 * share. Tests that need a second file system look for a writable /dev/shm on another device, and
 * skip otherwise.
 */
#include "platform/core/FileSystem.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/File.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

std::u16string u16(const std::string& s)
{
    return from_utf8(s);
}

bool exists(const std::string& path)
{
    // lstat is used so that a dangling link still counts as existing, and a removed link counts as
    // gone even while its target remains.
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

FileStatus status_of(const std::string& path, uint32_t expected_error = error_success)
{
    FileStatus status;
    // The expected code is checked here, and the status is returned whatever the code was, so
    // callers may use it or ignore it.
    EXPECT_EQ(file_status(u16(path), status), expected_error) << path;
    return status;
}

// A folder "target" holding "keep", a link "link" to it and a dangling link "dangling".
void make_links(const test::TempDir& dir)
{
    ASSERT_EQ(mkdir(dir.file("target").c_str(), 0777), 0);
    dir.write("target/keep", "k");
    // Both link texts are relative, so they resolve inside the TempDir; "nowhere" names nothing,
    // so that link dangles.
    ASSERT_EQ(symlink("target", dir.file("link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere", dir.file("dangling").c_str()), 0);
}

}

TEST(FileSystem, MissingPathsGiveTheNotFoundCodes)
{
    test::TempDir dir;
    auto status = status_of(dir.file("missing"), error_file_not_found);
    // A missing path gives invalid_file_attributes and a size of 0.
    EXPECT_EQ(status.attributes, invalid_file_attributes);
    EXPECT_EQ(status.size, 0u);
    dir.write("file", "x");
    // A path below a regular file counts as a missing path, not a missing file.
    status_of(dir.file("file/below"), error_path_not_found);
    status_of(dir.file("no/such"), error_path_not_found);
}

TEST(FileSystem, DescribesFilesAndFolders)
{
    test::TempDir dir;
    auto file = dir.write("a.txt", "hello");
    // One second after 1970-01-01, whose FILETIME is 116444736000000000.
    struct timespec times[2] = { { 1, 0 }, { 1, 0 } };
    // Both the access time and the modification time are set to one second after 1970. In 100 ns
    // units that is 116444736000000000 plus 10000000, the value checked below.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    auto status = status_of(file);
    EXPECT_EQ(status.attributes, file_attribute_normal);
    EXPECT_EQ(status.size, 5u);
    EXPECT_EQ(status.last_write_time, 116444736010000000u);
    // Born now where the file system keeps a birth time, else taken as its last
    // write: on no host before the second after 1970 that it was last written.
    EXPECT_GE(status.creation_time, status.last_write_time);

    EXPECT_EQ(status_of(dir.path()).attributes & file_attribute_directory, file_attribute_directory);
    // A name starting with a dot is reported as hidden, and this empty file has no other
    // attribute.
    EXPECT_EQ(status_of(dir.write(".profile", "")).attributes, file_attribute_hidden);

    ASSERT_EQ(chmod(file.c_str(), 0444), 0);
    // With every write bit removed, the file is reported as read-only rather than normal.
    EXPECT_EQ(status_of(file).attributes, file_attribute_read_only);
}

// A birth time of 0 (some file systems give it for files made before they
// kept one) is unknown, as a missing one is: the last write stands in.
TEST(FileSystem, AnUnknownCreationTimeIsTheLastWrite)
{
    // FileTime counts 100 ns units, so seconds are multiplied by 10'000'000 and added to
    // file_time_of_1970.
    constexpr FileTime written = file_time_of_1970 + 1'700'000'000ULL * 10'000'000;
    constexpr FileTime born = file_time_of_1970 + 1'600'000'000ULL * 10'000'000;

    struct Case {
        const char* name;
        bool has_birth;
        std::int64_t birth_seconds;
        FileTime expected;
    } cases[] = {
        { "no birth time", false, 1'600'000'000, written },
        { "a birth time of 0", true, 0, written },
        { "a birth time", true, 1'600'000'000, born },
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);

        // A zeroed statx filled in by hand feeds creation_file_time without touching the disk. The
        // birth time counts only when STATX_BTIME is in the mask and the seconds are not 0.
        struct statx status { };

        status.stx_mask = STATX_BASIC_STATS | (c.has_birth ? STATX_BTIME : 0);
        status.stx_mtime.tv_sec = 1'700'000'000;
        status.stx_btime.tv_sec = c.birth_seconds;
        EXPECT_EQ(posix::creation_file_time(status), c.expected);
    }
}

TEST(FileSystem, SizesBeyondFourGigabytes)
{
    test::TempDir dir;
    auto file = dir.write("big", "");
    // (5 << 30) + 3 is 5368709123 bytes, more than a 32-bit size can hold.
    const off_t size = (5LL << 30) + 3;
    ASSERT_EQ(truncate(file.c_str(), size), 0);
    EXPECT_EQ(status_of(file).size, static_cast<uint64_t>(size));
}

TEST(FileSystem, SymbolicLinksAreMarkedAndRemovedThemselves)
{
    test::TempDir dir;
    make_links(dir);

    // A link to a folder reports its target's folder flag plus the reparse-point flag.
    EXPECT_EQ(
        status_of(dir.file("link")).attributes, file_attribute_directory | file_attribute_reparse_point);
    // The dangling link has no target to describe, so only the reparse-point bit is checked.
    EXPECT_EQ(status_of(dir.file("dangling")).attributes & file_attribute_reparse_point,
        file_attribute_reparse_point);

    // remove_file takes away the link only; the folder it named and the file inside stay.
    EXPECT_EQ(remove_file(u16(dir.file("link"))), error_success);
    EXPECT_FALSE(exists(dir.file("link")));
    EXPECT_TRUE(exists(dir.file("target/keep")));
}

TEST(FileSystem, LinksCopyAsLinksAndPathsResolve)
{
    test::TempDir dir;
    make_links(dir);

    // The link's own text is copied, relative or dangling as it is.
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("link")), u16(dir.file("copy")), false), error_success);
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("dangling")), u16(dir.file("copy2")), false), error_success);
    char text[64] = {};
    // readlink writes the 6 bytes of "target" with no terminator. The buffer was zeroed and one
    // byte held back, so EXPECT_STREQ can read it.
    ASSERT_EQ(readlink(dir.file("copy").c_str(), text, sizeof text - 1), 6);
    EXPECT_STREQ(text, "target");
    // Without replace, an existing name is refused with error_already_exists.
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("link")), u16(dir.file("copy")), false), error_already_exists);
    // Asked to, it replaces a file or a link in one step, never a folder.
    dir.write("file", "a file");
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("dangling")), u16(dir.file("file")), true), error_success);
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("link")), u16(dir.file("file")), true), error_success);
    ASSERT_EQ(readlink(dir.file("file").c_str(), text, sizeof text - 1), 6);
    // Replacing a folder fails, and the lstat below shows that target is still a real folder.
    EXPECT_NE(copy_symbolic_link(u16(dir.file("link")), u16(dir.file("target")), true), error_success);
    struct stat folder { };

    ASSERT_EQ(lstat(dir.file("target").c_str(), &folder), 0);
    EXPECT_TRUE(S_ISDIR(folder.st_mode));
    // A regular file is no link to copy, so the call returns error_invalid_parameter.
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("target/keep")), u16(dir.file("x")), false), error_invalid_parameter);
    EXPECT_EQ(copy_symbolic_link(u16(dir.file("missing")), u16(dir.file("x")), false), error_file_not_found);

    // realpath resolves any links in the TempDir path itself, so the expected text matches what
    // resolve_path gives after following link and dropping the . and .. steps.
    char* real_dir = realpath(dir.path().c_str(), nullptr);
    std::string base = real_dir;
    free(real_dir);
    std::u16string resolved;
    EXPECT_EQ(resolve_path(u16(dir.file("link/../link/./keep")), resolved), error_success);
    EXPECT_EQ(resolved, u16(base + "/target/keep"));
    // A dangling link has nothing to resolve to.
    EXPECT_NE(resolve_path(u16(dir.file("dangling")), resolved), error_success);
}

// One file is told by what it is, not by how it is named: a hard link is the
// file, as another spelling is where case is ignored; a symbolic link is not.
TEST(FileSystem, SameFileComparesWhatThePathsName)
{
    test::TempDir dir;
    make_links(dir);
    dir.write("Tone.wav", "T");
    // These two names differ only in case. Where case matters they are two files, so the case
    // below expects them to differ.
    dir.write("tone.wav", "t");
    // A hard link is the same file under another name.
    ASSERT_EQ(link(dir.file("Tone.wav").c_str(), dir.file("hard.wav").c_str()), 0);
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // A symbolic link is not the folder it names, and a missing path is unequal even to itself.
    const Case cases[] = {
        { "Tone.wav", "Tone.wav", true },
        { "Tone.wav", "hard.wav", true },
        { "target", "target/../target", true },
        { "Tone.wav", "tone.wav", false },
        { "link", "target", false },
        { "Tone.wav", "missing", false },
        { "missing", "missing", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(same_file(u16(dir.file(c.a)), u16(dir.file(c.b))), c.same) << c.a << " " << c.b;
}

TEST(FileSystem, ReadOnlyIsTheOwnerWriteBit)
{
    test::TempDir dir;
    auto file = dir.write("f", "");
    ASSERT_EQ(chmod(file.c_str(), 0664), 0);
    EXPECT_EQ(set_read_only(u16(file), true), error_success);
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    // Only the owner write bit is cleared: 0664 becomes 0464, and the group and others keep
    // theirs.
    EXPECT_EQ(st.st_mode & 0777, 0464u);
    EXPECT_EQ(set_read_only(u16(file), false), error_success);
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
    EXPECT_EQ(set_read_only(u16(dir.file("missing")), true), error_file_not_found);
}

TEST(FileSystem, FolderCreationAndRemovalErrors)
{
    test::TempDir dir;
    auto folder = u16(dir.file("sub"));
    EXPECT_EQ(create_directory(folder), error_success);
    EXPECT_EQ(create_directory(folder), error_already_exists);
    EXPECT_EQ(create_directory(u16(dir.file("no/such"))), error_path_not_found);
    dir.write("sub/f", "");
    EXPECT_EQ(remove_directory(folder), error_dir_not_empty);
    // remove_file refuses a folder with error_access_denied; the folder must be emptied and
    // removed with remove_directory.
    EXPECT_EQ(remove_file(folder), error_access_denied);
    EXPECT_EQ(remove_file(u16(dir.file("sub/f"))), error_success);
    EXPECT_EQ(remove_directory(folder), error_success);
}

TEST(FileSystem, MoveNeverReplacesAnExistingTarget)
{
    test::TempDir dir;
    auto a = dir.write("a", "first");
    auto b = dir.write("b", "second");
    // Unlike a bare rename(2), move_file refuses an existing target, and both files keep their
    // contents.
    EXPECT_EQ(move_file(u16(a), u16(b)), error_already_exists);
    EXPECT_EQ(test::read_file(a), "first");
    EXPECT_EQ(test::read_file(b), "second");

    ASSERT_EQ(mkdir(dir.file("d").c_str(), 0777), 0);
    EXPECT_EQ(move_file(u16(a), u16(dir.file("d/a2"))), error_success);
    EXPECT_EQ(test::read_file(dir.file("d/a2")), "first");
    EXPECT_FALSE(exists(a));
    // A folder moves as well, with its contents.
    EXPECT_EQ(move_file(u16(dir.file("d")), u16(dir.file("e"))), error_success);
    EXPECT_EQ(test::read_file(dir.file("e/a2")), "first");
    EXPECT_EQ(move_file(u16(dir.file("gone")), u16(dir.file("x"))), error_file_not_found);
    EXPECT_EQ(move_file(u16(b), u16(dir.file("no/such"))), error_path_not_found);
    // A failed move leaves the source in place.
    EXPECT_EQ(test::read_file(b), "second");
}

TEST(FileSystem, MovesFilesToAnotherFileSystem)
{
    test::TempDir here;
    const char* shm = "/dev/shm";
    struct stat a, b;
    // The same st_dev means the same file system, so the test needs a different device to make the
    // move cross file systems.
    if (stat(shm, &a) != 0 || stat(here.path().c_str(), &b) != 0 || a.st_dev == b.st_dev
        || access(shm, W_OK) != 0)
        GTEST_SKIP() << "needs /dev/shm on another file system than the temporary folder";
    // The process id keeps this name in the shared /dev/shm apart from other runs.
    std::string target = std::string(shm) + "/orvanta-move-" + std::to_string(getpid());
    auto source = here.write("song.mp3", "music");
    ASSERT_EQ(chmod(source.c_str(), 0640), 0);
    EXPECT_EQ(move_file(u16(source), u16(target)), error_success);
    EXPECT_EQ(test::read_file(target), "music");
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    // Moving across file systems keeps the source's 0640 mode and removes the source.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_FALSE(exists(source));

    // Back again onto an existing file: refused, both stay.
    auto other = here.write("song.mp3", "other");
    EXPECT_EQ(move_file(u16(target), u16(other)), error_already_exists);
    EXPECT_EQ(test::read_file(target), "music");
    EXPECT_EQ(test::read_file(other), "other");
    // The file in /dev/shm lies outside the TempDir, so it is removed here.
    unlink(target.c_str());

    // Folders do not cross file systems.
    ASSERT_EQ(mkdir(here.file("folder").c_str(), 0777), 0);
    // A folder is refused with error_not_same_device; it stays where it was, and nothing appears
    // at the target.
    EXPECT_EQ(move_file(u16(here.file("folder")), u16(target)), error_not_same_device);
    EXPECT_TRUE(exists(here.file("folder")));
    EXPECT_FALSE(exists(target));
}

// A rename asked to replace takes the place of a file or of a link itself (not
// of what it points to) in one step, and never of a folder, not even an empty
// one, which rename(2) alone would replace; across file systems it is refused
// for the caller to copy.
TEST(FileSystem, ARenameReplacesAFileOrALinkButNeverAFolder)
{
    test::TempDir dir;
    // source() writes a fresh "new" on each call, because each successful rename uses it up.
    auto source = [&] { return u16(dir.write("new", "new")); };
    dir.write("file", "old");
    EXPECT_EQ(rename_file(source(), u16(dir.file("file")), false), error_already_exists);
    EXPECT_EQ(test::read_file(dir.file("file")), "old");
    EXPECT_EQ(rename_file(source(), u16(dir.file("file")), true), error_success);
    EXPECT_EQ(test::read_file(dir.file("file")), "new");
    EXPECT_FALSE(exists(dir.file("new")));

    dir.write("pointed", "pointed");
    ASSERT_EQ(symlink(dir.file("pointed").c_str(), dir.file("link").c_str()), 0);
    EXPECT_EQ(rename_file(source(), u16(dir.file("link")), true), error_success);
    // The link itself was replaced by the file, and the file it pointed to is untouched.
    EXPECT_EQ(test::read_file(dir.file("link")), "new");
    EXPECT_EQ(test::read_file(dir.file("pointed")), "pointed");

    ASSERT_EQ(mkdir(dir.file("empty").c_str(), 0777), 0);
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0777), 0);
    // An empty folder is refused as a target with error_access_denied, whether the source is a
    // folder or a file, and both sources remain.
    EXPECT_EQ(rename_file(u16(dir.file("folder")), u16(dir.file("empty")), true), error_access_denied);
    EXPECT_EQ(rename_file(source(), u16(dir.file("empty")), true), error_access_denied);
    EXPECT_TRUE(exists(dir.file("folder")));
    EXPECT_TRUE(exists(dir.file("new")));
    EXPECT_EQ(rename_file(u16(dir.file("gone")), u16(dir.file("x")), true), error_file_not_found);

    struct stat here, shm;
    // These checks run only where /dev/shm is a writable, separate file system; elsewhere they are
    // left out without a skip.
    if (stat("/dev/shm", &shm) == 0 && stat(dir.path().c_str(), &here) == 0 && shm.st_dev != here.st_dev
        && access("/dev/shm", W_OK) == 0) {
        const std::string other = "/dev/shm/orvanta-rename-" + std::to_string(getpid());
        EXPECT_EQ(rename_file(u16(dir.file("new")), u16(other), true), error_not_same_device);
        EXPECT_TRUE(exists(dir.file("new")));
        EXPECT_FALSE(exists(other));
    }
}

TEST(FileSystem, FreeSpace)
{
    test::TempDir dir;
    uint64_t bytes = 0;
    EXPECT_EQ(free_space(u16(dir.path()), bytes), error_success);
    EXPECT_GT(bytes, 0u);
    uint64_t untouched = 7;
    // On failure free_space leaves its output alone, so untouched keeps its 7.
    EXPECT_EQ(free_space(u16(dir.file("missing")), untouched), error_file_not_found);
    EXPECT_EQ(untouched, 7u);
}

TEST(FileSystem, ListsFoldersSortedWithLinksMarked)
{
    test::TempDir dir;
    dir.write("b.mp3", "");
    dir.write("a.mp3", "");
    ASSERT_EQ(mkdir(dir.file("c").c_str(), 0777), 0);
    // A link to "." makes a loop. The listing marks it and does not follow it.
    ASSERT_EQ(symlink(".", dir.file("loop").c_str()), 0);

    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(list_directory(u16(dir.path()), entries), error_success);
    // Only four entries come back, so "." and ".." are not listed, and they are sorted by name
    // whatever order they were made in.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].name, u"a.mp3");
    EXPECT_EQ(entries[0].attributes, file_attribute_normal);
    EXPECT_EQ(entries[1].name, u"b.mp3");
    EXPECT_EQ(entries[2].name, u"c");
    EXPECT_EQ(entries[2].attributes, file_attribute_directory);
    EXPECT_EQ(entries[3].name, u"loop");
    EXPECT_EQ(entries[3].attributes, file_attribute_directory | file_attribute_reparse_point);

    EXPECT_EQ(list_directory(u16(dir.file("missing")), entries), error_file_not_found);
    // On failure the vector is cleared, though it still held four entries from the listing above.
    EXPECT_TRUE(entries.empty());
}

// Folders copied from older systems hold Latin-1 names: the name read from the
// folder reaches every call again byte for byte.
TEST(FileSystem, ANameThatIsNotUtf8WorksInEveryCall)
{
    test::TempDir dir;
    ASSERT_EQ(mkdir(dir.file("fr\xE8re").c_str(), 0777), 0);
    dir.write("fr\xE8re/bad\xFFname.wav", "RIFF");
    std::vector<DirectoryEntry> entries;
    ASSERT_EQ(list_directory(u16(dir.path()), entries), error_success);
    ASSERT_EQ(entries.size(), 1u);
    const std::u16string folder = u16(dir.path()) + u"/" + entries[0].name;
    ASSERT_EQ(list_directory(folder, entries), error_success);
    ASSERT_EQ(entries.size(), 1u);
    // The byte 0xFF, which is not UTF-8, comes back as the code unit 0xDCFF (0xDC00 plus the
    // byte), so it maps back to the same byte.
    EXPECT_EQ(entries[0].name, u"bad\xDCFFname.wav");
    const std::u16string file = folder + u"/" + entries[0].name;

    FileStatus status;
    EXPECT_EQ(file_status(file, status), error_success);
    EXPECT_EQ(status.size, 4u);
    const FileHandle handle = open_file(file, FileAccess::Read, FileCreation::OpenExisting);
    EXPECT_NE(handle, no_file);
    close_file(handle);
    std::u16string resolved;
    EXPECT_EQ(resolve_path(file, resolved), error_success);
    EXPECT_TRUE(to_utf8(resolved).ends_with("/fr\xE8re/bad\xFFname.wav"));
    EXPECT_EQ(set_read_only(file, false), error_success);
    EXPECT_EQ(write_file_atomically(file, "RIFF!"), error_success);
    EXPECT_EQ(test::read_file(dir.file("fr\xE8re/bad\xFFname.wav")), "RIFF!");
    // In the other direction, the 0xDCE9 code units become 0xE9 bytes in the name on disk.
    const std::u16string renamed = folder + u"/\xDCE9t\xDCE9.wav";
    EXPECT_EQ(move_file(file, renamed), error_success);
    EXPECT_EQ(test::read_file(dir.file("fr\xE8re/\xE9t\xE9.wav")), "RIFF!");
    EXPECT_EQ(remove_file(renamed), error_success);
    EXPECT_EQ(remove_directory(folder), error_success);
    EXPECT_FALSE(exists(dir.file("fr\xE8re")));
}

TEST(FileSystem, LocalFileTimeFollowsTheTimeZone)
{
    // One hour is 3600 seconds of 10'000'000 units of 100 ns each.
    const uint64_t hour = 36'000'000'000;
    {
        test::EnvironmentOverride zone("TZ", "XYZ-2"); // two hours east of UTC
        // tzset makes the C library read the overridden TZ before local_file_time is called.
        tzset();
        EXPECT_EQ(local_file_time(116444736000000000u), 116444736000000000u + 2 * hour);
    }
    // Called again after the override ends, so that later code sees the restored zone.
    tzset();
}
