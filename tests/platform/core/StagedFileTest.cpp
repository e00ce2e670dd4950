#include "platform/core/StagedFile.h"

#include "platform/core/AtomicFile.h"
#include "platform/core/File.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StagedFiles.h"
#include "tests/support/TempDir.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace platform;
namespace fs = std::filesystem;

namespace {

std::u16string u16(const std::string& s)
{
    return from_utf8(s);
}

bool exists(const std::string& path)
{
    struct stat st { };

    return lstat(path.c_str(), &st) == 0;
}

// What the commit's sync and close see, and the failure each is to give
// (0 for none). A watched path's presence is noted at the sync.
struct DiskCalls {
    static inline int sync_error = 0;
    static inline int close_error = 0;
    static inline int syncs = 0;
    static inline std::vector<std::string> watched;
    static inline std::vector<bool> there_at_sync;

    static int sync(int fd)
    {
        ++syncs;
        there_at_sync.clear();
        for (const auto& path : watched)
            there_at_sync.push_back(exists(path));
        if (sync_error) {
            errno = sync_error;
            return -1;
        }
        return ::fsync(fd);
    }

    static int close(int fd)
    {
        ::close(fd);
        if (close_error) {
            errno = close_error;
            return -1;
        }
        return 0;
    }
};

// Puts the calls above in for a test's life, and the journal of the
// temporaries in a program folder of the test's own.
class StagedFileTest : public ::testing::Test {
protected:
    StagedFileTest()
        : m_app("ORVANTA_APP_PATH", program.path().c_str())
    {
        DiskCalls::sync_error = DiskCalls::close_error = DiskCalls::syncs = 0;
        DiskCalls::watched.clear();
        DiskCalls::there_at_sync.clear();
        m_saved = set_staged_file_calls({ DiskCalls::sync, DiskCalls::close });
    }

    ~StagedFileTest() override { set_staged_file_calls(m_saved); }

    std::string journal() const { return program.file(".orvanta-staged"); }

    test::TempDir program;
    test::TempDir dir;

private:
    test::EnvironmentOverride m_app;
    StagedFileCalls m_saved {};
};

// A folder in memory: another file system than the temporary folder.
class MemoryFolder {
public:
    MemoryFolder()
    {
        char pattern[] = "/dev/shm/orvanta-staged-XXXXXX";
        if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern))
            m_path = pattern;
    }

    ~MemoryFolder()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }

    // Empty when there is no second file system.
    std::string other_than(const std::string& folder) const
    {
        struct stat a {
        }, b {};

        if (m_path.empty() || stat(m_path.c_str(), &a) != 0 || stat(folder.c_str(), &b) != 0
            || a.st_dev == b.st_dev)
            return {};
        return m_path;
    }

private:
    std::string m_path;
};

bool write_all(FileHandle handle, const std::string& bytes)
{
    return write_file(handle, bytes.data(), bytes.size()) == static_cast<std::int64_t>(bytes.size());
}

}

// Every staged file reaches the disk before it takes its name, a new one as
// well as one that replaces; a sync or a close that fails is a failed
// commit that leaves the target as it was and no temporary.
TEST_F(StagedFileTest, TheBytesReachTheDiskAndCloseCleanlyBeforeTheName)
{
    struct Case {
        int sync_error;
        int close_error;
        uint32_t expected;
    };

    for (const Case& c : { Case { 0, 0, error_success }, Case { EIO, 0, error_io_device },
             Case { 0, EDQUOT, error_disk_full } }) {
        for (bool replace : { false, true }) {
            const std::string trace = "sync " + std::to_string(c.sync_error) + " close "
                + std::to_string(c.close_error) + " replace " + std::to_string(replace);
            const std::string target = dir.file("song.wav");
            fs::remove(target);
            if (replace)
                dir.write("song.wav", "old and whole");
            DiskCalls::sync_error = c.sync_error;
            DiskCalls::close_error = c.close_error;
            DiskCalls::syncs = 0;
            DiskCalls::watched = { target };
            StagedFile file(u16(target));
            ASSERT_TRUE(write_all(file.handle(), "new bytes")) << trace;
            EXPECT_EQ(file.commit(replace), c.expected) << trace;
            EXPECT_EQ(DiskCalls::syncs, 1) << trace;
            EXPECT_EQ(DiskCalls::there_at_sync, std::vector<bool> { replace })
                << "synced before the name; " << trace;
            if (c.expected == error_success)
                EXPECT_EQ(test::read_file(target), "new bytes") << trace;
            else if (replace)
                EXPECT_EQ(test::read_file(target), "old and whole") << trace;
            else
                EXPECT_FALSE(exists(target)) << trace;
            EXPECT_TRUE(test::staged_paths_in(dir.path()).empty()) << trace;
        }
    }
}

// A sync of the folder that fails after the rename fails the write: a move
// keeps its source, as the name may not be on the disk.
TEST_F(StagedFileTest, AFolderSyncThatFailsFailsTheWrite)
{
    set_staged_file_calls({ ::fsync, ::close, ::syncfs, +[](int) -> int {
                               errno = EIO;
                               return -1;
                           } });
    EXPECT_EQ(write_file_atomically(u16(dir.file("settings.xml")), "new"), error_io_device);
    MemoryFolder memory;
    const std::string other = memory.other_than(dir.path());
    if (other.empty())
        GTEST_SKIP() << "no second file system for the move";
    const std::string source = dir.write("memo.wav", "memo");
    EXPECT_EQ(move_file(u16(source), u16(other + "/memo.wav")), error_io_device);
    EXPECT_EQ(test::read_file(source), "memo");
}

// A move to another file system syncs the copy before the source goes; a
// sync or close that fails keeps the source and leaves no target.
TEST_F(StagedFileTest, AMoveToAnotherFileSystemRemovesTheSourceOnlyOnceTheCopyIsOnTheDisk)
{
    MemoryFolder memory;
    const std::string other = memory.other_than(dir.path());
    if (other.empty())
        GTEST_SKIP() << "no second file system";
    for (int failure : { 0, 1, 2 }) {
        const std::string trace = "failure " + std::to_string(failure);
        const std::string source = dir.write("memo.wav", std::string(200000, 'm'));
        const std::string target = other + "/memo.wav";
        fs::remove(target);
        DiskCalls::sync_error = failure == 1 ? EIO : 0;
        DiskCalls::close_error = failure == 2 ? EDQUOT : 0;
        DiskCalls::syncs = 0;
        DiskCalls::watched = { source, target };
        const uint32_t error = move_file(u16(source), u16(target));
        EXPECT_EQ(DiskCalls::syncs, 1) << trace;
        EXPECT_EQ(DiskCalls::there_at_sync, (std::vector<bool> { true, false })) << trace;
        EXPECT_TRUE(test::staged_paths_in(other).empty()) << trace;
        if (failure == 0) {
            EXPECT_EQ(error, error_success);
            EXPECT_FALSE(exists(source));
            EXPECT_EQ(test::read_file(target), std::string(200000, 'm'));
        } else {
            EXPECT_NE(error, error_success) << trace;
            EXPECT_EQ(test::read_file(source), std::string(200000, 'm')) << trace;
            EXPECT_FALSE(exists(target)) << trace;
        }
    }
}

// A writer that opens the temporary by its path has it: the commit refuses
// it while that writer has it open, and once it is no longer the file made
// here (another program removed it, and the writer made it anew).
TEST_F(StagedFileTest, AWriterByPathHasTheTemporary)
{
    const std::string target = dir.file("song.mp3");
    {
        StagedFile file(u16(target));
        const std::u16string path = file.hand_to_writer();
        const FileHandle writer = open_file(path, FileAccess::Write, FileCreation::CreateAlways);
        ASSERT_NE(writer, no_file);
        ASSERT_TRUE(write_all(writer, "frames"));
        EXPECT_EQ(remove_stale_staged_files(), 0u) << "its maker lives";
        EXPECT_EQ(file.commit(true), error_busy) << "the writer still has it open";
        close_file(writer);
        EXPECT_FALSE(exists(target));
        EXPECT_TRUE(test::staged_paths_in(dir.path()).empty());
    }
    {
        StagedFile file(u16(target));
        const std::u16string path = file.hand_to_writer();
        const FileHandle writer = open_file(path, FileAccess::Write, FileCreation::CreateAlways);
        ASSERT_TRUE(write_all(writer, "frames"));
        close_file(writer);
        EXPECT_EQ(file.commit(true), error_success);
        EXPECT_EQ(test::read_file(target), "frames");
    }
    {
        StagedFile file(u16(target));
        const std::u16string path = file.hand_to_writer();
        ASSERT_EQ(unlink(to_utf8(path).c_str()), 0);
        const FileHandle writer = open_file(path, FileAccess::Write, FileCreation::CreateAlways);
        ASSERT_TRUE(write_all(writer, "made anew by the writer"));
        close_file(writer);
        EXPECT_NE(file.commit(true), error_success);
        EXPECT_EQ(test::read_file(target), "frames");
        EXPECT_TRUE(test::staged_paths_in(dir.path()).empty());
    }
}

namespace {

// Keeps a file open in a child process until the end of its life.
class HoldingProcess {
public:
    explicit HoldingProcess(const std::string& path)
    {
        int told[2];
        if (pipe(told) != 0)
            return;
        m_child = fork();
        if (m_child == 0) {
            const int fd = open(path.c_str(), O_RDWR);
            const char byte = fd >= 0 ? 1 : 0;
            [[maybe_unused]] const auto written = write(told[1], &byte, 1);
            for (;;)
                pause();
        }
        char byte = 0;
        m_holds = m_child > 0 && read(told[0], &byte, 1) == 1 && byte == 1;
        close(told[0]);
        close(told[1]);
    }

    ~HoldingProcess()
    {
        if (m_child > 0) {
            kill(m_child, SIGKILL);
            waitpid(m_child, nullptr, 0);
        }
    }

    bool holds() const { return m_holds; }

private:
    pid_t m_child = -1;
    bool m_holds = false;
};

}

// A sweep removes what a killed write left, and nothing the program did not
// make, whatever its name: a user's note, a file another process holds open,
// a hard link to a user's file, a name with a live process's id. A journal
// damaged in its middle still tells what it can.
TEST_F(StagedFileTest, ASweepRemovesWhatAKilledWriteLeftAndNothingElse)
{
    const std::string target = dir.write("settings.xml", "old and whole");
    ASSERT_TRUE(test::KilledChild::run(
        [&] { write_file_atomically(u16(target), "new"); }, test::KilledChild::Hold::at_close));
    ASSERT_EQ(test::staged_paths_in(dir.path()).size(), 1u);
    const std::string left = test::staged_paths_in(dir.path())[0];
    {
        const int fd = open(journal().c_str(), O_WRONLY | O_APPEND);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(write_all(fd, "made half a rec\ngone 1 2 900:short\n\x01\xff\n"));
        close(fd);
    }
    const std::vector<std::pair<std::string, std::string>> others {
        { ".orvanta-partial-123-456", "a user's note" },
        { ".orvanta-partial-7-8", "held open by another program" },
        { ".orvanta-partial-" + std::to_string(getpid()) + "-1", "a live process's id" },
    };
    for (const auto& [name, bytes] : others)
        dir.write(name, bytes);
    const std::string document = dir.write("mydoc.txt", "my document");
    ASSERT_EQ(link(document.c_str(), dir.file(".orvanta-partial-9-10").c_str()), 0);
    HoldingProcess holder(dir.file(".orvanta-partial-7-8"));
    ASSERT_TRUE(holder.holds());

    EXPECT_EQ(remove_stale_staged_files(), 1u);
    EXPECT_FALSE(exists(left));
    EXPECT_EQ(write_file_atomically(u16(dir.file("other.xml")), "next"), error_success);
    EXPECT_EQ(remove_stale_staged_files(), 0u);
    for (const auto& [name, bytes] : others)
        EXPECT_EQ(test::read_file(dir.file(name)), bytes) << name;
    EXPECT_EQ(test::read_file(dir.file(".orvanta-partial-9-10")), "my document");
    EXPECT_EQ(fs::hard_link_count(document), 2u);
    EXPECT_EQ(test::read_file(target), "old and whole");
}

// A temporary is never removed while the process that makes it lives: a
// sweep here or in another process, between any two steps of a save, a
// replace, a move to another file system or a writer's hand-over, removes
// nothing, and each write takes its name whole.
TEST_F(StagedFileTest, ALiveTemporaryIsNeverSwept)
{
    MemoryFolder memory;
    const std::string other = memory.other_than(dir.path());
    const test::SweepsBetweenSteps sweeps;

    EXPECT_EQ(write_file_atomically(u16(dir.file("new.xml")), "new"), error_success);
    EXPECT_EQ(write_file_atomically(u16(dir.file("new.xml")), "replaced"), error_success);
    EXPECT_EQ(test::read_file(dir.file("new.xml")), "replaced");
    if (!other.empty()) {
        const std::string source = dir.write("memo.wav", std::string(100000, 'm'));
        EXPECT_EQ(move_file(u16(source), u16(other + "/memo.wav")), error_success);
        EXPECT_EQ(test::read_file(other + "/memo.wav"), std::string(100000, 'm'));
    }
    {
        StagedFile file(u16(dir.file("song.mp3")));
        const std::u16string path = file.hand_to_writer();
        sweeps.note();
        const FileHandle writer = open_file(path, FileAccess::Write, FileCreation::CreateAlways);
        ASSERT_NE(writer, no_file);
        sweeps.note();
        ASSERT_TRUE(write_all(writer, "frames"));
        sweeps.note();
        close_file(writer);
        sweeps.note();
        EXPECT_EQ(file.commit(true), error_success);
        EXPECT_EQ(test::read_file(dir.file("song.mp3")), "frames");
    }
    EXPECT_GE(sweeps.steps(), 20);
    EXPECT_EQ(sweeps.removed(), 0u);
}

// A save or a move to another file system killed (kill -9) as its bytes are
// about to reach the disk leaves the target as it was and nothing else: the
// temporary has no name yet. Killed at the close, a save that replaces its
// target leaves a hidden temporary, which the next write into that folder
// removes; a move's new file already has its name, whole, and its source
// stays.
TEST_F(StagedFileTest, AWriteKilledBeforeItsNameLeavesTheTargetAsItWas)
{
    using Hold = test::KilledChild::Hold;
    MemoryFolder memory;
    const std::string other = memory.other_than(dir.path());
    const std::string bytes(100000, 'k');
    for (bool move : { false, true }) {
        if (move && other.empty())
            continue;
        for (Hold hold : { Hold::at_sync, Hold::at_close }) {
            const std::string trace = "move " + std::to_string(move) + " at close " + std::to_string(hold == Hold::at_close);
            const std::string folder = move ? other : dir.path();
            const std::string target = folder + "/settings.xml";
            fs::remove(target);
            if (!move)
                dir.write("settings.xml", "old and whole");
            const std::string source = dir.write("memo.wav", bytes);
            ASSERT_TRUE(test::KilledChild::run(
                [&] {
                    if (move)
                        move_file(u16(source), u16(target));
                    else
                        write_file_atomically(u16(target), "new");
                },
                hold))
                << trace;
            if (move) {
                EXPECT_EQ(exists(target), hold == Hold::at_close) << trace;
                if (exists(target)) {
                    EXPECT_EQ(test::read_file(target), bytes) << trace;
                }
                EXPECT_EQ(test::read_file(source), bytes) << trace;
            } else {
                EXPECT_EQ(test::read_file(target), "old and whole") << trace;
            }
            const std::size_t left = !move && hold == Hold::at_close ? 1 : 0;
            ASSERT_EQ(test::staged_paths_in(folder).size(), left) << "the killed write's temporaries; " << trace;
            EXPECT_EQ(write_file_atomically(u16(folder + "/other.xml"), "next"), error_success);
            EXPECT_TRUE(test::staged_paths_in(folder).empty()) << trace;
        }
    }
    if (other.empty())
        GTEST_SKIP() << "no second file system for the move";
}
