#include "model/FileManager.h"

#include "platform/core/StagedFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/KilledChild.h"
#include "tests/support/StagedFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/Tool.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::u16string u16(const std::string& s)
{
    return platform::from_utf8(s);
}

std::string u8(const std::u16string& s)
{
    return platform::to_utf8(s);
}

bool exists(const std::string& path)
{
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

void make_read_only(const std::string& path)
{
    fs::permissions(path, fs::perms::owner_write, fs::perm_options::remove);
}

struct ProgressCall {
    std::string name;
    std::string second;
    double file;
    double total;
};

// Answers every question with a scripted code and records what it was asked.
class ScriptedManager : public FileManager {
public:
    using FileManager::FileManager;

    Answer overwrite = Answer::yes;
    Answer overwrite_read_only = Answer::yes;
    Answer delete_read_only = Answer::yes;
    Answer move_read_only = Answer::yes;
    bool go_on_after_error = false;

    int overwrite_asked = 0;
    int overwrite_read_only_asked = 0;
    int delete_read_only_asked = 0;
    int move_read_only_asked = 0;
    std::vector<std::string> errors;
    std::vector<ProgressCall> progress;
    // Called on every progress step; false stops the operation.
    std::function<bool(const ProgressCall&)> on_step;

    Answer on_overwrite(const std::u16string&, const std::u16string&) override
    {
        ++overwrite_asked;
        return overwrite;
    }

    Answer on_overwrite_read_only(const std::u16string&, const std::u16string&) override
    {
        ++overwrite_read_only_asked;
        return overwrite_read_only;
    }

    Answer on_delete_read_only(const std::u16string&) override
    {
        ++delete_read_only_asked;
        return delete_read_only;
    }

    Answer on_move_read_only(const std::u16string&, const std::u16string&) override
    {
        ++move_read_only_asked;
        return move_read_only;
    }

    bool on_recursive_operation_error(const std::u16string& s, const std::u16string&) override
    {
        return note("recursive " + u8(s));
    }

    bool on_self_operation_error(const std::u16string& s, const std::u16string&) override
    {
        return note("self " + u8(s));
    }

    bool on_kind_clash(const std::u16string&, const std::u16string& target) override
    {
        return note("clash " + u8(target));
    }

    bool on_delete_error(const std::u16string& path) override { return note("delete " + u8(path)); }

    bool on_copy_error(const std::u16string& s, const std::u16string&) override
    {
        return note("copy " + u8(s));
    }

    bool on_move_error(const std::u16string& s, const std::u16string&) override
    {
        return note("move " + u8(s));
    }

    bool on_progress(
        const std::u16string& name, const std::u16string& second, double file, double total) override
    {
        progress.push_back({ u8(name), u8(second), file, total });
        return on_step ? on_step(progress.back()) : true;
    }

private:
    bool note(std::string error)
    {
        errors.push_back(std::move(error));
        return go_on_after_error;
    }
};

class FileManagerTest : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return dir.file(name); }

    std::u16string upath(const std::string& name) const { return u16(dir.file(name)); }

    std::string write(const std::string& name, const std::string& bytes) const
    {
        return dir.write(name, bytes);
    }

    std::string mkdir(const std::string& name) const
    {
        fs::create_directories(path(name));
        return path(name);
    }

    test::TempDir dir;
};

// Which question a row asks, and the operation that asks it of two items a and b.
enum class Question { Overwrite, OverwriteReadOnly, DeleteReadOnly, MoveReadOnly };

struct AnswerCase {
    Question question;
    FileManager::Answer answer;
    int asked; // over the two items
    bool done; // both items were acted on (else neither)
    bool result;
};

class AnswerCodes : public FileManagerTest, public ::testing::WithParamInterface<AnswerCase> {
protected:
    // Sets up a and b for the question and runs the operation.
    bool run(ScriptedManager& manager, Question question)
    {
        fs::remove_all(path("src"));
        fs::remove_all(path("dst"));
        write("src/a", "new a");
        write("src/b", "new b");
        mkdir("dst");
        FileManager::PathList items { upath("src/a"), upath("src/b") };
        switch (question) {
        case Question::Overwrite:
        case Question::OverwriteReadOnly:
            write("dst/a", "old");
            write("dst/b", "old");
            if (question == Question::OverwriteReadOnly) {
                make_read_only(path("dst/a"));
                make_read_only(path("dst/b"));
            }
            return manager.copy_files(items, upath("dst"));
        case Question::DeleteReadOnly:
            make_read_only(path("src/a"));
            make_read_only(path("src/b"));
            return manager.delete_files(items);
        case Question::MoveReadOnly:
            make_read_only(path("src/a"));
            make_read_only(path("src/b"));
            return manager.move_files(items, upath("dst"));
        }
        return false;
    }

    static int asked(const ScriptedManager& manager, Question question)
    {
        switch (question) {
        case Question::Overwrite:
            return manager.overwrite_asked;
        case Question::OverwriteReadOnly:
            return manager.overwrite_read_only_asked;
        case Question::DeleteReadOnly:
            return manager.delete_read_only_asked;
        case Question::MoveReadOnly:
            return manager.move_read_only_asked;
        }
        return -1;
    }

    // How many of a and b were acted on.
    int acted_on(Question question)
    {
        int count = 0;
        for (std::string name : { "a", "b" }) {
            switch (question) {
            case Question::Overwrite:
            case Question::OverwriteReadOnly:
                count += test::read_file(path("dst/" + name)) == "new " + name;
                break;
            case Question::DeleteReadOnly:
                count += !exists(path("src/" + name));
                break;
            case Question::MoveReadOnly:
                count
                    += !exists(path("src/" + name)) && test::read_file(path("dst/" + name)) == "new " + name;
                break;
            }
        }
        return count;
    }
};

TEST_P(AnswerCodes, SteerTheOperationAndStand)
{
    const AnswerCase& c = GetParam();
    ScriptedManager manager;
    switch (c.question) {
    case Question::Overwrite:
        manager.overwrite = c.answer;
        break;
    case Question::OverwriteReadOnly:
        manager.overwrite_read_only = c.answer;
        break;
    case Question::DeleteReadOnly:
        manager.delete_read_only = c.answer;
        break;
    case Question::MoveReadOnly:
        manager.move_read_only = c.answer;
        break;
    }
    EXPECT_EQ(run(manager, c.question), c.result);
    EXPECT_EQ(asked(manager, c.question), c.asked);
    EXPECT_EQ(acted_on(c.question), c.done ? 2 : 0);
    EXPECT_EQ(manager.carried_out(), c.done) << "what the last step did to its file";

    // "All" and "skip all" stand for the manager's next operations too; other answers ask again.
    bool standing = c.answer == FileManager::Answer::all || c.answer == FileManager::Answer::skip_all;
    EXPECT_EQ(run(manager, c.question), c.result);
    EXPECT_EQ(asked(manager, c.question), standing ? c.asked : 2 * c.asked);
}

std::vector<AnswerCase> answer_cases()
{
    std::vector<AnswerCase> cases;
    for (Question q : { Question::Overwrite, Question::OverwriteReadOnly, Question::DeleteReadOnly,
             Question::MoveReadOnly }) {
        cases.push_back({ q, FileManager::Answer::yes, 2, true, true });
        cases.push_back({ q, FileManager::Answer::skip, 2, false, true });
        cases.push_back({ q, FileManager::Answer::all, 1, true, true });
        cases.push_back({ q, FileManager::Answer::skip_all, 1, false, true });
        cases.push_back({ q, FileManager::Answer::abort, 1, false, false });
        cases.push_back({ q, FileManager::Answer(7), 2, true, true }); // an unknown code goes ahead
    }
    return cases;
}

std::string answer_case_name(const ::testing::TestParamInfo<AnswerCase>& info)
{
    const char* questions[] = { "Overwrite", "OverwriteReadOnly", "DeleteReadOnly", "MoveReadOnly" };
    return questions[static_cast<int>(info.param.question)] + std::string("Answer")
        + std::to_string(static_cast<int>(info.param.answer));
}

INSTANTIATE_TEST_SUITE_P(Questions, AnswerCodes, ::testing::ValuesIn(answer_cases()), answer_case_name);

TEST_F(FileManagerTest, BaseClassAbortsDeleteAtReadOnlyFile)
{
    write("x", "x");
    write("ro", "ro");
    write("y", "y");
    make_read_only(path("ro"));
    FileManager manager;
    EXPECT_FALSE(manager.delete_files({ upath("x"), upath("ro"), upath("y") }));
    EXPECT_FALSE(exists(path("x")));
    EXPECT_TRUE(exists(path("ro")));
    EXPECT_TRUE(exists(path("y")));
}

TEST_F(FileManagerTest, BaseClassStopsAtFirstError)
{
    write("dst/b", "b");
    FileManager manager;
    // The first item is missing: its copy error stops the list before b.
    write("b", "new b");
    EXPECT_FALSE(manager.copy_files({ upath("missing"), upath("b") }, upath("dst")));
    EXPECT_EQ(test::read_file(path("dst/b")), "b");
}

struct TargetCase {
    const char* name;
    std::vector<std::string> items;
    std::string destination;
    std::string error; // "" when the copy is allowed
};

class TargetChecks : public FileManagerTest, public ::testing::WithParamInterface<TargetCase> { };

TEST_P(TargetChecks, RefuseSelfAndRecursiveTargets)
{
    const TargetCase& c = GetParam();
    write("a/b/file", "1");
    write("a/b/inner/file", "2");
    mkdir("a/bc");
    fs::create_directory_symlink(path("a"), path("link_to_a"));
    fs::create_directory_symlink(path("a/b"), path("link_to_b"));

    for (bool move : { false, true }) {
        ScriptedManager manager;
        FileManager::PathList items;
        for (auto& item : c.items)
            items.push_back(upath(item));
        bool result = move ? manager.move_files(items, upath(c.destination))
                           : manager.copy_files(items, upath(c.destination));
        if (c.error.empty()) {
            EXPECT_TRUE(result) << c.name;
            EXPECT_TRUE(manager.errors.empty()) << c.name << " " << manager.errors.front();
            EXPECT_EQ(test::read_file(path("a/bc/b/file")), "1") << c.name;
            EXPECT_EQ(move, !exists(path("a/b"))) << c.name;
            if (move) {
                fs::rename(path("a/bc/b"), path("a/b"));
                continue;
            }
            fs::remove_all(path("a/bc/b"));
            continue;
        }
        EXPECT_FALSE(result) << c.name;
        ASSERT_EQ(manager.errors.size(), 1u) << c.name;
        EXPECT_EQ(manager.errors[0], c.error + " " + path(c.items.back())) << c.name;
        EXPECT_TRUE(manager.progress.empty()) << c.name;
        // Nothing copied or moved anywhere.
        EXPECT_EQ(test::read_file(path("a/b/file")), "1") << c.name;
        EXPECT_FALSE(exists(path("a/b/b"))) << c.name;
        EXPECT_FALSE(exists(path("a/b/inner/b"))) << c.name;
        EXPECT_FALSE(exists(path("a/b/inner/bc"))) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, TargetChecks,
    ::testing::Values(TargetCase { "file onto itself", { "a/b/file" }, "a/b", "self" },
        TargetCase { "folder onto itself", { "a/b" }, "a", "self" },
        TargetCase { "folder into itself", { "a/b" }, "a/b", "recursive" },
        TargetCase { "folder into its sub-folder", { "a/b" }, "a/b/inner", "recursive" },
        TargetCase { "second item refused", { "a/bc", "a/b" }, "a/b/inner", "recursive" },
        TargetCase { "onto itself through a link", { "a/b/file" }, "link_to_b", "self" },
        TargetCase { "into itself through a link", { "link_to_a/b" }, "a/b/inner", "recursive" },
        TargetCase { "into a sibling that shares a prefix", { "a/b" }, "a/bc", "" }),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

TEST_F(FileManagerTest, AMacroNamesTheFolderItStandsFor)
{
    write("a/b/file", "1");
    mkdir("a/b/inner");
    test::EnvironmentOverride app("ORVANTA_APP_PATH", dir.path().c_str());
    ScriptedManager manager;
    EXPECT_FALSE(manager.copy_files({ u"%app_path%/a/b/file" }, upath("a/b")));
    EXPECT_FALSE(manager.move_files({ upath("a/b") }, u"%app_path%\\a\\b\\inner"));
    EXPECT_EQ(manager.errors, (std::vector<std::string> { "self %app_path%/a/b/file", "recursive " + path("a/b") }));
    EXPECT_EQ(test::read_file(path("a/b/file")), "1");
}

TEST_F(FileManagerTest, CopiesAndMovesFoldersRecursively)
{
    write("src/top", "t");
    write("src/sub/deep/file", "d");
    mkdir("src/empty");
    mkdir("dst");
    ScriptedManager manager;
    ASSERT_TRUE(manager.copy_files({ upath("src") }, upath("dst")));
    EXPECT_EQ(test::read_file(path("dst/src/top")), "t");
    EXPECT_EQ(test::read_file(path("dst/src/sub/deep/file")), "d");
    EXPECT_TRUE(fs::is_directory(path("dst/src/empty")));

    ASSERT_TRUE(manager.move_files({ upath("dst/src") }, upath("src/sub")));
    EXPECT_FALSE(exists(path("dst/src")));
    EXPECT_EQ(test::read_file(path("src/sub/src/sub/deep/file")), "d");

    ASSERT_TRUE(manager.delete_files({ upath("src") }));
    EXPECT_FALSE(exists(path("src")));
    EXPECT_TRUE(manager.errors.empty());
}

// Makes a folder's entries impossible to remove, even for root, while it lives.
class ImmutableFolder {
public:
    explicit ImmutableFolder(std::string path)
        : m_path(std::move(path))
        , m_locked(test::have_tool("chattr") && test::run_tool({ "chattr", "+i", m_path }).exit_code == 0)
    {
    }

    ~ImmutableFolder()
    {
        if (m_locked)
            test::run_tool({ "chattr", "-i", m_path });
    }

    bool locked() const { return m_locked; }

private:
    std::string m_path;
    bool m_locked;
};

TEST_F(FileManagerTest, DeleteErrorsAreReported)
{
    write("locked/file", "f");
    mkdir("locked/empty");
    write("kept/ro", "r");
    make_read_only(path("kept/ro"));
    ImmutableFolder lock(path("locked"));
    if (!lock.locked())
        GTEST_SKIP() << "cannot make a folder immutable here";
    ScriptedManager manager;
    manager.go_on_after_error = true;
    manager.delete_read_only = FileManager::Answer::skip;
    EXPECT_TRUE(manager.delete_files({ upath("locked/file"), upath("locked/empty"), upath("kept") }));
    // An empty folder that cannot be removed is an error too, not a silent success.
    EXPECT_EQ(manager.errors,
        (std::vector<std::string> { "delete " + path("locked/file"), "delete " + path("locked/empty") }));
    // A folder that keeps a skipped entry stays without a word.
    EXPECT_TRUE(exists(path("kept/ro")));
}

// A file that another program deleted before its turn is gone, as asked: it
// is no error, and the list goes on.
TEST_F(FileManagerTest, AFileAlreadyGoneCountsAsDeleted)
{
    write("b", "b");
    ScriptedManager manager;
    EXPECT_TRUE(manager.delete_file(upath("gone")));
    EXPECT_TRUE(manager.carried_out());
    EXPECT_TRUE(manager.delete_files({ upath("gone"), upath("b") }));
    EXPECT_TRUE(manager.errors.empty());
    EXPECT_FALSE(exists(path("b")));
}

TEST_F(FileManagerTest, AbortedCopyLeavesNoPartialTarget)
{
    write("src/big", std::string(100000, 'x'));
    write("src/later", "l");
    mkdir("dst");
    ScriptedManager manager;
    int blocks = 0;
    manager.on_step = [&](const ProgressCall& call) {
        bool block = call.second.ends_with("big") && call.file > 0.0 && call.file < 1.0;
        return !(block && ++blocks == 2);
    };
    EXPECT_FALSE(manager.copy_files({ upath("src") }, upath("dst")));
    EXPECT_FALSE(exists(path("dst/src/big")));
    EXPECT_FALSE(exists(path("dst/src/later")));
    EXPECT_TRUE(manager.errors.empty()); // an abort is no copy error
    EXPECT_EQ(test::read_file(path("src/big")).size(), 100000u);
}

TEST_F(FileManagerTest, ReadErrorEndsTheCopyWithoutStaleData)
{
    std::string source = write("src/shrinking", std::string(100000, 'x'));
    write("dst/shrinking", "old");
    write("src/after", "a");
    ScriptedManager manager;
    manager.go_on_after_error = true;
    // The source loses its tail while the first block is being copied.
    manager.on_step = [&](const ProgressCall& call) {
        if (call.name == source && call.file > 0.0 && call.file < 1.0)
            truncate(source.c_str(), 40000);
        return true;
    };
    EXPECT_TRUE(manager.copy_files({ upath("src/shrinking"), upath("src/after") }, upath("dst")));
    EXPECT_EQ(manager.errors, std::vector<std::string> { "copy " + source });
    EXPECT_EQ(test::read_file(path("dst/shrinking")), "old") << "a failed copy leaves the target as it was";
    EXPECT_EQ(test::read_file(path("dst/after")), "a"); // the user chose to go on

    // With the base hooks the error stops the operation.
    write("src/big", std::string(100000, 'y'));

    struct Shrinker : FileManager {
        std::string source;

        bool on_progress(const std::u16string& name, const std::u16string&, double file, double) override
        {
            if (u8(name) == source && file > 0.0 && file < 1.0)
                truncate(source.c_str(), 1);
            return true;
        }
    } base;

    base.source = path("src/big");
    EXPECT_FALSE(base.copy_files({ upath("src/big") }, upath("dst")));
    EXPECT_FALSE(exists(path("dst/big")));
}

TEST_F(FileManagerTest, FailedMoveKeepsTheSource)
{
    write("src/file", "keep");
    ScriptedManager manager;
    EXPECT_FALSE(manager.move_files({ upath("src/file") }, upath("no/such/folder")));
    EXPECT_EQ(manager.errors, std::vector<std::string> { "move " + path("src/file") });
    EXPECT_EQ(test::read_file(path("src/file")), "keep");
}

// A folder in memory (/dev/shm): another file system than the temporary
// folder, and one where the holes of a sparse file read fast.
class MemoryFolder {
public:
    MemoryFolder()
    {
        char pattern[] = "/dev/shm/orvanta-fileops-XXXXXX";
        if (access("/dev/shm", W_OK) == 0 && mkdtemp(pattern))
            m_path = pattern;
    }

    ~MemoryFolder()
    {
        if (!m_path.empty())
            fs::remove_all(m_path);
    }

    // Empty when there is no memory file system.
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

bool same_file_system(const std::string& a, const std::string& b)
{
    struct stat sa {
    }, sb {};

    return stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev;
}

TEST_F(FileManagerTest, MovesAcrossFileSystems)
{
    MemoryFolder memory;
    const std::string& other = memory.path();
    if (other.empty() || same_file_system(other, dir.path()))
        GTEST_SKIP() << "no second file system";
    write("src/file", "one");
    write("src/folder/inner", "two");
    write("outside/file", "three");
    fs::create_directory_symlink(path("outside"), path("src/folder/link"));
    ScriptedManager manager;
    bool moved = manager.move_files({ upath("src/file"), upath("src/folder") }, u16(other));
    EXPECT_TRUE(moved);
    EXPECT_TRUE(manager.errors.empty());
    EXPECT_EQ(test::read_file(other + "/file"), "one");
    EXPECT_EQ(test::read_file(other + "/folder/inner"), "two");
    EXPECT_TRUE(fs::is_symlink(other + "/folder/link"));
    EXPECT_EQ(fs::read_symlink(other + "/folder/link"), path("outside"));
    EXPECT_FALSE(exists(path("src/file")));
    EXPECT_FALSE(exists(path("src/folder")));
    EXPECT_EQ(test::read_file(path("outside/file")), "three");
}

// A copy, or a move to another file system, that the disk cannot hold is told
// with the system's reason and leaves no target; the next failure, of another
// kind, carries none.
TEST_F(FileManagerTest, AFullDiskIsToldWithItsReason)
{
    write("big", std::string(256 * 1024, 'b'));
    mkdir("dst");
    MemoryFolder memory;
    const bool other_system = !memory.path().empty() && !same_file_system(memory.path(), dir.path());
    ScriptedManager manager;
    {
        test::FileSizeLimit limit(64 * 1024);
        EXPECT_FALSE(manager.copy_files({ upath("big") }, upath("dst")));
        EXPECT_EQ(manager.error(), platform::error_disk_full);
        if (other_system) {
            EXPECT_FALSE(manager.move_files({ upath("big") }, u16(memory.path())));
            EXPECT_EQ(manager.error(), platform::error_disk_full);
        }
    }
    EXPECT_FALSE(exists(path("dst/big")));
    EXPECT_TRUE(test::staged_paths_in(path("dst")).empty());
    EXPECT_EQ(test::read_file(path("big")), std::string(256 * 1024, 'b'));
    if (other_system) {
        EXPECT_FALSE(exists(memory.path() + "/big"));
        EXPECT_TRUE(test::staged_paths_in(memory.path()).empty());
    }
    EXPECT_FALSE(manager.copy_files({ upath("missing") }, upath("dst")));
    EXPECT_EQ(manager.error(), platform::error_success);
    EXPECT_EQ(manager.errors.size(), other_system ? 3u : 2u);
}

// A move to another file system is a copy, written as a paste writes it:
// while it runs the source stays, a new target does not exist and a replaced
// one is whole; a cancel or the program's close stops it at its next block
// with both as they were; done, the file keeps its mode and times.
TEST_F(FileManagerTest, AMoveToAnotherFileSystemCopiesAsAPasteDoes)
{
    MemoryFolder memory;
    const std::string& other = memory.path();
    if (other.empty() || same_file_system(other, dir.path()))
        GTEST_SKIP() << "no second file system";
    enum class Stop { none, cancel, close };
    const std::string bytes(6 * 32768, 'm');
    const auto stamp = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    for (Stop stop : { Stop::none, Stop::cancel, Stop::close }) {
        for (bool replace : { false, true }) {
            const std::string trace = "stop " + std::to_string(int(stop)) + " replace " + std::to_string(replace);
            const std::string source = write("src/big.wav", bytes);
            fs::permissions(source, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
            fs::last_write_time(source, stamp);
            const std::string target = other + "/big.wav";
            fs::remove(target);
            if (replace)
                std::ofstream(target, std::ios::binary) << "old and whole";
            int blocks = 0;
            ScriptedManager manager(nullptr, [&] { return stop == Stop::close && blocks >= 2; });
            // A step of the copy is one taken while its temporary is there.
            manager.on_step = [&](const ProgressCall&) {
                if (test::unnamed_files_in(other).empty())
                    return true;
                ++blocks;
                EXPECT_EQ(test::read_file(source), bytes) << trace;
                EXPECT_EQ(exists(target), replace) << trace;
                if (replace) {
                    EXPECT_EQ(test::read_file(target), "old and whole") << trace;
                }
                return !(stop == Stop::cancel && blocks == 2);
            };
            EXPECT_EQ(manager.move_files({ u16(source) }, u16(other)), stop == Stop::none) << trace;
            EXPECT_TRUE(manager.errors.empty()) << trace;
            EXPECT_TRUE(test::staged_paths_in(other).empty()) << trace;
            if (stop == Stop::none) {
                EXPECT_EQ(blocks, 7) << "and the step that ends the file, its copy waiting for its name; " << trace;
                EXPECT_FALSE(exists(source)) << trace;
                EXPECT_EQ(test::read_file(target), bytes) << trace;
                EXPECT_EQ(fs::status(target).permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read) << trace;
                EXPECT_EQ(fs::last_write_time(target), stamp) << trace;
            } else {
                EXPECT_EQ(blocks, 2) << trace;
                EXPECT_EQ(test::read_file(source), bytes) << trace;
                EXPECT_EQ(exists(target), replace) << trace;
                if (replace) {
                    EXPECT_EQ(test::read_file(target), "old and whole") << trace;
                }
            }
        }
    }
}

// A move or a rename onto a file the user agreed to replace puts the source
// in its place in one step: when the step fails (here the source vanished
// while the question was up), the file that was to be replaced is still there.
TEST_F(FileManagerTest, AFailedMoveOrRenameKeepsTheFileItWouldReplace)
{
    struct Vanishing : ScriptedManager {
        std::string source;

        Answer on_overwrite(const std::u16string& s, const std::u16string& t) override
        {
            fs::remove(source);
            return ScriptedManager::on_overwrite(s, t);
        }
    };
    for (bool rename : { false, true }) {
        fs::remove_all(path("d"));
        write("d/to/song.wav", "old");
        Vanishing manager;
        manager.source = write(rename ? "d/to/new.wav" : "d/song.wav", "new");
        if (rename)
            EXPECT_FALSE(manager.rename(upath("d/to/new.wav"), u"song.wav"));
        else
            EXPECT_FALSE(manager.move_files({ upath("d/song.wav") }, upath("d/to")));
        EXPECT_EQ(manager.overwrite_asked, 1);
        EXPECT_EQ(test::read_file(path("d/to/song.wav")), "old") << "rename " << rename;
    }
}

TEST_F(FileManagerTest, LinkedFoldersAreNeverWalked)
{
    write("outside/precious", "p");
    write("tree/own", "o");
    fs::create_directory_symlink(path("outside"), path("tree/link"));
    fs::create_directory_symlink(path("tree"), path("tree/loop"));
    mkdir("copy");
    mkdir("moved");

    ScriptedManager manager;
    // The loop would never end if it were walked.
    // The folder, its file, and each link as one item.
    EXPECT_EQ(manager.calculate_total({ upath("tree") }), 1 + FileManager::folder_work + 3 * FileManager::file_work);

    ASSERT_TRUE(manager.copy_files({ upath("tree") }, upath("copy")));
    EXPECT_TRUE(fs::is_symlink(path("copy/tree/link")));
    EXPECT_EQ(fs::read_symlink(path("copy/tree/link")), path("outside"));
    EXPECT_TRUE(fs::is_symlink(path("copy/tree/loop")));

    ASSERT_TRUE(manager.move_files({ upath("copy/tree") }, upath("moved")));
    EXPECT_TRUE(fs::is_symlink(path("moved/tree/link")));
    EXPECT_EQ(test::read_file(path("moved/tree/link/precious")), "p");

    ASSERT_TRUE(manager.delete_files({ upath("tree"), upath("moved") }));
    EXPECT_FALSE(exists(path("tree")));
    EXPECT_FALSE(exists(path("moved")));
    EXPECT_EQ(test::read_file(path("outside/precious")), "p");

    // A listed link goes alone, whatever its target's read-only state.
    fs::create_directory_symlink(path("outside"), path("link"));
    make_read_only(path("outside"));
    ASSERT_TRUE(manager.delete_files({ upath("link") }));
    EXPECT_FALSE(exists(path("link")));
    EXPECT_EQ(manager.delete_read_only_asked, 0);
    EXPECT_EQ(fs::status(path("outside")).permissions() & fs::perms::owner_write, fs::perms::none);
    EXPECT_EQ(test::read_file(path("outside/precious")), "p");
    EXPECT_TRUE(manager.errors.empty());
}

TEST_F(FileManagerTest, OverwriteReplacesALinkInsteadOfWritingThroughIt)
{
    write("victim", "untouched");
    write("src/a", "new");
    mkdir("dst");
    fs::create_symlink(path("victim"), path("dst/a"));
    ScriptedManager manager;
    ASSERT_TRUE(manager.copy_files({ upath("src/a") }, upath("dst")));
    EXPECT_EQ(manager.overwrite_asked, 1);
    EXPECT_FALSE(fs::is_symlink(path("dst/a")));
    EXPECT_EQ(test::read_file(path("dst/a")), "new");
    EXPECT_EQ(test::read_file(path("victim")), "untouched");
}

TEST_F(FileManagerTest, CopyIntoAFolderLinkedToTheSourceLosesNothing)
{
    write("a/x", "data");
    mkdir("dst");
    fs::create_directory_symlink(path("a"), path("dst/a"));
    ScriptedManager manager;
    manager.go_on_after_error = true;
    // dst/a/x is a/x itself: overwriting it would empty the source.
    manager.copy_files({ upath("a") }, upath("dst"));
    EXPECT_EQ(test::read_file(path("a/x")), "data");
    EXPECT_FALSE(manager.errors.empty());
}

TEST_F(FileManagerTest, Rename)
{
    write("d/song.mp3", "song");
    write("d/other.mp3", "other");
    ScriptedManager manager;

    // Only the case changes: a different name on this host, no question.
    ASSERT_TRUE(manager.rename(upath("d/song.mp3"), u"Song.mp3"));
    EXPECT_EQ(test::read_file(path("d/Song.mp3")), "song");
    EXPECT_FALSE(exists(path("d/song.mp3")));
    EXPECT_EQ(manager.overwrite_asked, 0);

    // The same name: nothing to do, and the item is not lost.
    ASSERT_TRUE(manager.rename(upath("d/Song.mp3"), u"Song.mp3"));
    EXPECT_EQ(test::read_file(path("d/Song.mp3")), "song");
    EXPECT_EQ(manager.overwrite_asked, 0);

    // Onto another item: asked, and skipping keeps both.
    manager.overwrite = FileManager::Answer::skip;
    EXPECT_TRUE(manager.rename(upath("d/Song.mp3"), u"other.mp3"));
    EXPECT_EQ(test::read_file(path("d/other.mp3")), "other");
    manager.overwrite = FileManager::Answer::abort;
    EXPECT_FALSE(manager.rename(upath("d/Song.mp3"), u"other.mp3"));
    manager.overwrite = FileManager::Answer::yes;
    ASSERT_TRUE(manager.rename(upath("d/Song.mp3"), u"other.mp3"));
    EXPECT_EQ(test::read_file(path("d/other.mp3")), "song");
    EXPECT_EQ(manager.overwrite_asked, 3);

    // Folders rename too.
    ASSERT_TRUE(manager.rename(upath("d"), u"e"));
    EXPECT_EQ(test::read_file(path("e/other.mp3")), "song");

    // Names that would lead elsewhere are refused, and nothing changes.
    for (std::u16string bad : { u"", u".", u"..", u"x/y", u"..\\e" })
        EXPECT_FALSE(manager.rename(upath("e/other.mp3"), bad));
    EXPECT_EQ(test::read_file(path("e/other.mp3")), "song");
    EXPECT_EQ(fs::directory_iterator(path("e"))->path().filename(), "other.mp3");
    EXPECT_TRUE(manager.errors.empty());
}

TEST_F(FileManagerTest, ProgressTotals)
{
    write("src/ten", std::string(10, 'a'));
    write("src/sub/seventy", std::string(70000, 'b'));
    write("empty", "");
    mkdir("dst");
    ScriptedManager manager;
    FileManager::PathList items { upath("src"), upath("empty") };
    const uint64_t work = 10 + 70000 + 2 * FileManager::folder_work + 3 * FileManager::file_work;
    EXPECT_EQ(manager.calculate_total(items), work);
    ASSERT_TRUE(manager.copy_files(items, upath("dst")));
    EXPECT_EQ(manager.done(), manager.total());
    EXPECT_EQ(manager.total(), work);

    auto& calls = manager.progress;
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls.front().name, "");
    EXPECT_EQ(calls.front().total, 0.0);
    EXPECT_EQ(calls.back().name, "");
    EXPECT_EQ(calls.back().file, 1.0);
    EXPECT_EQ(calls.back().total, 1.0);
    double last = 0.0;
    for (size_t i = 0; i + 1 < calls.size(); ++i) {
        EXPECT_LE(calls[i].total, 0.99);
        EXPECT_GE(calls[i].total, last);
        last = calls[i].total;
    }
    // The 70000-byte file reports each 32768-byte block; the empty file no block at all.
    std::vector<double> seventy, empty;
    for (auto& call : calls) {
        if (call.name == path("src/sub/seventy"))
            seventy.push_back(call.file);
        if (call.name == path("empty"))
            empty.push_back(call.file);
    }
    EXPECT_EQ(seventy, (std::vector<double> { 0.0, 32768 / 70000.0, 65536 / 70000.0, 1.0, 1.0 }));
    EXPECT_EQ(empty, (std::vector<double> { 0.0, 1.0 }));
    EXPECT_TRUE(exists(path("dst/empty")));
    EXPECT_EQ(fs::file_size(path("dst/empty")), 0u);
}

TEST_F(FileManagerTest, StoppingProgressStopsTheList)
{
    write("a", "a");
    write("b", "b");
    ScriptedManager manager;
    manager.on_step = [&](const ProgressCall& call) { return call.name != path("a") || call.file < 1.0; };
    EXPECT_FALSE(manager.delete_files({ upath("a"), upath("b") }));
    EXPECT_FALSE(exists(path("a")));
    EXPECT_TRUE(exists(path("b")));
}

TEST_F(FileManagerTest, CopiesASparseFileOverFourGigabytes)
{
    MemoryFolder memory;
    std::string base = memory.path().empty() ? dir.path() : memory.path();
    const uint64_t size = (uint64_t(1) << 32) + 5;
    std::string source = base + "/huge";
    {
        FILE* f = fopen(source.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        ASSERT_EQ(fseeko(f, static_cast<off_t>(size - 5), SEEK_SET), 0);
        fwrite("tail!", 1, 5, f);
        fclose(f);
    }
    std::string copy = base + "/dst/huge";
    fs::create_directory(base + "/dst");
    FileManager manager;
    ASSERT_TRUE(manager.copy_files({ u16(source) }, u16(base + "/dst")));
    EXPECT_EQ(fs::file_size(copy), size);
    EXPECT_EQ(manager.total(), size + FileManager::file_work);
    EXPECT_EQ(manager.done(), size + FileManager::file_work);
    std::string tail(5, '\0');
    FILE* f = fopen(copy.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fseeko(f, static_cast<off_t>(size - 5), SEEK_SET);
    EXPECT_EQ(fread(tail.data(), 1, 5, f), 5u);
    fclose(f);
    EXPECT_EQ(tail, "tail!");

    // The holes stay holes: the copy takes no more room than the source.
    struct stat copied { };

    ASSERT_EQ(stat(copy.c_str(), &copied), 0);
    EXPECT_LT(copied.st_blocks * 512, 1 << 20);
}


// A large file is copied in steps of many blocks: its bytes come whole, and
// its blocks of zeros (one within a step, a run across two steps, the last
// ones, short) become holes.
TEST_F(FileManagerTest, ALargeFileCopiesWholeWithItsBlocksOfZerosLeftOut)
{
    constexpr std::size_t block = 32768;
    const std::size_t size = 300 * block + 1000;
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 23);
    const std::vector<std::pair<std::size_t, std::size_t>> zero_blocks { { 5, 1 }, { 15, 3 }, { 298, 3 } };
    std::size_t zero_bytes = 0;
    for (const auto& [first, count] : zero_blocks) {
        const std::size_t end = std::min(size, (first + count) * block);
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(first * block), bytes.begin() + static_cast<std::ptrdiff_t>(end), '\0');
        zero_bytes += end - first * block;
    }
    write("src/large.wav", bytes);
    mkdir("dst");
    int steps = 0;
    ScriptedManager manager;
    manager.on_step = [&](const ProgressCall& call) {
        steps += call.file > 0.0 && call.file < 1.0;
        return true;
    };
    ASSERT_TRUE(manager.copy_files({ upath("src/large.wav") }, upath("dst")));
    EXPECT_EQ(test::read_file(path("dst/large.wav")), bytes);
    EXPECT_LT(steps, 100) << "steps of many blocks";

    struct stat copied { };

    ASSERT_EQ(stat(path("dst/large.wav").c_str(), &copied), 0);
    EXPECT_LE(static_cast<std::size_t>(copied.st_blocks) * 512, size - zero_bytes + 4 * block);
}

// A file never takes a folder's place, nor a folder a file's, by rename, copy
// or move, at the top of the list or inside a folder: refused before any
// question, the one there named, and neither item changed.
struct ClashCase {
    const char* name;
    enum class Operation { rename, copy, move } operation;
    bool file_onto_folder; // else a folder onto a file
    bool nested; // the clash lies inside a copied or moved folder
};

class KindClashes : public FileManagerTest, public ::testing::WithParamInterface<ClashCase> { };

TEST_P(KindClashes, AreRefusedBeforeAnyQuestionAndChangeNothing)
{
    const ClashCase& c = GetParam();
    const std::string base = c.nested ? "src/box/" : "src/";
    const std::string there = c.operation == ClashCase::Operation::rename ? base + "clash.wav"
                                                                          : (c.nested ? "dst/box/clash.wav" : "dst/clash.wav");
    const std::string source = c.operation == ClashCase::Operation::rename ? base + "tone.wav" : base + "clash.wav";
    if (c.file_onto_folder) {
        write(source, "tone");
        write(there + "/inside.txt", "inside");
    } else {
        write(source + "/own.txt", "own");
        write(there, "there");
    }
    mkdir("dst");
    // A read-only source would be asked about first, were the clash not refused before.
    if (c.file_onto_folder)
        make_read_only(path(source));
    ScriptedManager manager;
    bool result = true;
    switch (c.operation) {
    case ClashCase::Operation::rename:
        result = manager.rename(upath(source), u"clash.wav");
        break;
    case ClashCase::Operation::copy:
        result = manager.copy_files({ upath(c.nested ? "src/box" : source) }, upath("dst"));
        break;
    case ClashCase::Operation::move:
        result = manager.move_files({ upath(c.nested ? "src/box" : source) }, upath("dst"));
        break;
    }
    EXPECT_FALSE(result);
    EXPECT_EQ(manager.errors, std::vector<std::string> { "clash " + path(there) });
    EXPECT_EQ(manager.overwrite_asked + manager.move_read_only_asked, 0);
    if (c.file_onto_folder) {
        EXPECT_EQ(test::read_file(path(there + "/inside.txt")), "inside");
        EXPECT_EQ(test::read_file(path(source)), "tone");
    } else {
        EXPECT_EQ(test::read_file(path(there)), "there");
        EXPECT_EQ(test::read_file(path(source + "/own.txt")), "own");
    }
}

INSTANTIATE_TEST_SUITE_P(Operations, KindClashes,
    ::testing::Values(ClashCase { "RenameFileOntoFolder", ClashCase::Operation::rename, true, false },
        ClashCase { "RenameFolderOntoFile", ClashCase::Operation::rename, false, false },
        ClashCase { "CopyFileOntoFolder", ClashCase::Operation::copy, true, false },
        ClashCase { "CopyFolderOntoFile", ClashCase::Operation::copy, false, false },
        ClashCase { "MoveFileOntoFolder", ClashCase::Operation::move, true, false },
        ClashCase { "MoveFolderOntoFile", ClashCase::Operation::move, false, false },
        ClashCase { "CopyFileOntoFolderInsideAFolder", ClashCase::Operation::copy, true, true },
        ClashCase { "CopyFolderOntoFileInsideAFolder", ClashCase::Operation::copy, false, true },
        ClashCase { "MoveFileOntoFolderInsideAFolder", ClashCase::Operation::move, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The other answers to the overwrite question than "yes" leave the target as it was.
TEST_F(FileManagerTest, TheOverwriteQuestionStillGuardsAFileOfTheSameKind)
{
    write("a/x.wav", "new");
    write("b/x.wav", "old");
    ScriptedManager manager;
    manager.overwrite = FileManager::Answer::skip;
    EXPECT_TRUE(manager.copy_files({ upath("a/x.wav") }, upath("b")));
    EXPECT_EQ(manager.overwrite_asked, 1);
    EXPECT_EQ(test::read_file(path("b/x.wav")), "old");
    EXPECT_TRUE(manager.errors.empty());
}


// While a copy runs, its bytes are in a file without a name: a new target
// does not exist yet, a replaced one is whole as it was; cancelled, both stay
// so.
TEST_F(FileManagerTest, ACopyTakesTheTargetsNameOnlyWhenWhole)
{
    const std::string source = write("src/big.wav", std::string(200000, 'n'));
    for (bool replace : { false, true }) {
        for (bool cancel : { false, true }) {
            SCOPED_TRACE("replace " + std::to_string(replace) + " cancel " + std::to_string(cancel));
            fs::remove_all(path("dst"));
            mkdir("dst");
            if (replace)
                write("dst/big.wav", "old and whole");
            ScriptedManager manager;
            int blocks = 0;
            bool looked = false;
            manager.on_step = [&](const ProgressCall& call) {
                if (call.name != source || call.file <= 0.0 || call.file >= 1.0 || ++blocks != 2)
                    return true;
                looked = true;
                EXPECT_EQ(replace, exists(path("dst/big.wav")));
                if (replace) {
                    EXPECT_EQ(test::read_file(path("dst/big.wav")), "old and whole");
                }
                EXPECT_TRUE(test::staged_paths_in(path("dst")).empty()) << "no name before its commit";
                const auto staged = test::unnamed_files_in(path("dst"));
                EXPECT_EQ(staged.size(), 1u);
                if (!staged.empty()) {
                    EXPECT_EQ(fs::file_size(staged.front()), 2 * 32768u);
                }
                return !cancel;
            };
            EXPECT_EQ(manager.copy_files({ u16(source) }, upath("dst")), !cancel);
            EXPECT_TRUE(looked);
            EXPECT_TRUE(test::staged_paths_in(path("dst")).empty());
            EXPECT_EQ(exists(path("dst/big.wav")), replace || !cancel);
            if (!cancel) {
                EXPECT_EQ(test::read_file(path("dst/big.wav")), std::string(200000, 'n'));
            } else if (replace) {
                EXPECT_EQ(test::read_file(path("dst/big.wav")), "old and whole");
            }
        }
    }
}

// A copy, or a move to another file system, killed in its middle (kill -9)
// leaves no file under the target's name that is not the source, a file it
// was replacing whole and the source of a move where it was, and nothing
// else: its temporary has no name yet.
TEST_F(FileManagerTest, ACopyKilledInItsMiddleLeavesTheTargetAsItWas)
{
    const test::PrivateStagedJournal journal;
    MemoryFolder memory;
    const bool other_file_system = !memory.path().empty() && !same_file_system(memory.path(), dir.path());
    const std::string bytes(4 << 20, 'k');
    const std::string source = write("src/big.wav", bytes);
    for (bool move : { false, true }) {
        if (move && !other_file_system)
            continue;
        const std::string folder = move ? memory.path() : path("dst");
        for (bool replace : { false, true }) {
            const std::string trace = "move " + std::to_string(move) + " replace " + std::to_string(replace);
            fs::remove_all(folder);
            fs::create_directories(folder);
            if (replace)
                std::ofstream(folder + "/big.wav", std::ios::binary) << "old and whole";
            // Stops in the middle and tells the parent, which kills it there.
            struct Halting : FileManager {
                int blocks = 0;

                Answer on_overwrite(const std::u16string&, const std::u16string&) override { return Answer::yes; }

                bool on_progress(const std::u16string&, const std::u16string&, double file, double) override
                {
                    if (file > 0.0 && file < 1.0 && ++blocks == 20)
                        test::KilledChild::hold();
                    return true;
                }
            };
            ASSERT_TRUE(test::KilledChild::run(
                [&] {
                    Halting manager;
                    if (move)
                        manager.move_files({ u16(source) }, u16(folder));
                    else
                        manager.copy_files({ u16(source) }, u16(folder));
                },
                test::KilledChild::Hold::at_hold))
                << "the copy never got under way; " << trace;

            if (replace)
                EXPECT_EQ(test::read_file(folder + "/big.wav"), "old and whole") << trace;
            else
                EXPECT_FALSE(exists(folder + "/big.wav")) << trace;
            EXPECT_EQ(test::read_file(source), bytes) << trace;
            EXPECT_TRUE(test::staged_paths_in(folder).empty()) << trace;
        }
    }
    if (!other_file_system)
        GTEST_SKIP() << "no second file system for the move";
}

namespace {

// A staged file's sync and close, which fail as the test says and see the source at the sync.
struct MoveCalls {
    static inline int failure = 0; // 0 none, 1 the sync, 2 the close
    static inline int syncs = 0;
    static inline bool source_there = false;
    static inline std::string source;

    static int sync(int fd)
    {
        ++syncs;
        source_there = exists(source);
        return failure == 1 ? (errno = EIO, -1) : ::fsync(fd);
    }

    static int close(int fd)
    {
        ::close(fd);
        return failure == 2 ? (errno = EDQUOT, -1) : 0;
    }
};

}

// A move to another file system brings the copy to the disk before the source
// goes; a sync or a close that fails (a card pulled, a network file system
// over its quota) is a failed move that keeps the source and leaves no target.
TEST_F(FileManagerTest, AMoveToAnotherFileSystemRemovesTheSourceOnlyOnceTheCopyIsOnTheDisk)
{
    MemoryFolder memory;
    const std::string& other = memory.path();
    if (other.empty() || same_file_system(other, dir.path()))
        GTEST_SKIP() << "no second file system";
    const platform::StagedFileCalls saved = platform::set_staged_file_calls({ MoveCalls::sync, MoveCalls::close, MoveCalls::sync });
    for (int failure : { 0, 1, 2 }) {
        MoveCalls::failure = failure;
        MoveCalls::syncs = 0;
        MoveCalls::source = write("src/memo.wav", std::string(100000, 'm'));
        fs::remove(other + "/memo.wav");
        ScriptedManager manager;
        EXPECT_EQ(manager.move_files({ u16(MoveCalls::source) }, u16(other)), failure == 0) << failure;
        EXPECT_EQ(MoveCalls::syncs, 1) << failure;
        EXPECT_TRUE(MoveCalls::source_there) << failure;
        EXPECT_TRUE(test::staged_paths_in(other).empty()) << failure;
        EXPECT_EQ(exists(MoveCalls::source), failure != 0) << failure;
        EXPECT_EQ(exists(other + "/memo.wav"), failure == 0) << failure;
        EXPECT_EQ(manager.errors,
            failure == 0 ? std::vector<std::string> {} : std::vector<std::string> { "move " + MoveCalls::source })
            << failure;
    }
    platform::set_staged_file_calls(saved);
}

namespace {

// Counts the syncs of a list's batch, and what stood at the first one.
struct BatchCalls {
    static inline int file_syncs = 0;
    static inline int system_syncs = 0;
    static inline int folder_syncs = 0;
    static inline bool fail = false;
    // Names in the watched folders at the sync of the file system.
    static inline std::vector<std::string> watched;
    static inline std::vector<std::size_t> names_at_sync;

    static int sync(int fd)
    {
        ++file_syncs;
        return ::fsync(fd);
    }

    static int sync_all(int fd)
    {
        ++system_syncs;
        names_at_sync.clear();
        for (const auto& folder : watched)
            names_at_sync.push_back(names_in(folder));
        return fail ? (errno = EIO, -1) : ::syncfs(fd);
    }

    static int sync_folder(int fd)
    {
        ++folder_syncs;
        return ::fsync(fd);
    }

    // The names that are not temporaries.
    static std::size_t names_in(const std::string& folder)
    {
        std::size_t count = 0;
        for (const auto& entry : fs::directory_iterator(folder))
            count += !platform::is_staged_file_name(u16(entry.path().filename().string()));
        return count;
    }
};

}

// A list of files reaches the disk in one sync before any of them takes its
// name, and each folder that received names is synced once: a copy leaves
// no name before that sync, a move no source gone. A failed sync fails every
// file of the batch, told once, and leaves every source and no target.
TEST_F(FileManagerTest, AListOfFilesReachesTheDiskInOneSyncBeforeAnyName)
{
    MemoryFolder memory;
    const bool two_systems = !memory.path().empty() && !same_file_system(memory.path(), dir.path());
    const std::string other = two_systems ? memory.path() : mkdir("other");
    const platform::StagedFileCalls saved = platform::set_staged_file_calls(
        { BatchCalls::sync, ::close, BatchCalls::sync_all, BatchCalls::sync_folder });
    for (const bool moving : { false, true }) {
        // Within one file system a move is a rename.
        if (moving && !two_systems)
            continue;
        for (const bool failing : { false, true }) {
            const std::string trace = std::string(moving ? "move" : "copy") + (failing ? ", failing" : "");
            fs::remove_all(path("src"));
            fs::remove_all(other + "/box");
            for (int i = 0; i < 10; ++i)
                write("src/box/" + std::to_string(i) + ".wav", std::string(4096, 'a' + i));
            write("src/loose.wav", "loose");
            fs::remove(other + "/loose.wav");
            BatchCalls::file_syncs = BatchCalls::system_syncs = BatchCalls::folder_syncs = 0;
            BatchCalls::fail = failing;
            BatchCalls::watched = { path("src/box"), other };
            ScriptedManager manager;
            const std::vector<std::u16string> list { upath("src/box"), upath("src/loose.wav") };
            const bool done = moving ? manager.move_files(list, u16(other)) : manager.copy_files(list, u16(other));
            EXPECT_EQ(done, !failing) << trace;
            EXPECT_EQ(BatchCalls::file_syncs, 0) << trace;
            EXPECT_EQ(BatchCalls::system_syncs, 1) << trace;
            EXPECT_EQ(BatchCalls::names_at_sync, (std::vector<std::size_t> { 10, 1 }))
                << "every source, and only the new folder; " << trace;
            EXPECT_EQ(manager.errors.size(), failing ? 1u : 0u) << trace;
            EXPECT_TRUE(test::staged_paths_in(other + "/box").empty()) << trace;
            if (failing) {
                EXPECT_EQ(BatchCalls::names_in(other + "/box"), 0u) << trace;
                EXPECT_FALSE(exists(other + "/loose.wav")) << trace;
                EXPECT_EQ(BatchCalls::names_in(path("src/box")), 10u) << trace;
                continue;
            }
            EXPECT_EQ(BatchCalls::folder_syncs, 2) << "the folder made and the one it lies in; " << trace;
            for (int i = 0; i < 10; ++i)
                EXPECT_EQ(test::read_file(other + "/box/" + std::to_string(i) + ".wav"), std::string(4096, 'a' + i))
                    << trace;
            EXPECT_EQ(test::read_file(other + "/loose.wav"), "loose") << trace;
            EXPECT_EQ(exists(path("src/box")), !moving) << trace;
            EXPECT_EQ(exists(path("src/loose.wav")), !moving) << trace;
        }
    }
    platform::set_staged_file_calls(saved);
}

// A link moved to another file system over a file, or a linked folder
// pasted over a link, replaces it in one step: when the link cannot be made
// (a full disk), what was there stays as it was and nothing else is left in
// the folder.
TEST_F(FileManagerTest, ALinkPutOverAFileKeepsTheFileWhenTheLinkCannotBeMade)
{
    MemoryFolder memory;
    const bool two_systems = !memory.path().empty() && !same_file_system(memory.path(), dir.path());
    for (const bool moving : { false, true }) {
        // Within one file system a move is a rename, which makes no link.
        if (moving && !two_systems)
            continue;
        const std::string trace = moving ? "move" : "copy";
        const std::string into = moving ? memory.path() : mkdir("dst");
        const std::string item = moving ? "song.wav" : "box";
        fs::remove_all(path("src"));
        mkdir("src/real");
        if (moving)
            std::ofstream(into + "/" + item) << "the user's file";
        else
            fs::create_directory_symlink(path("src/real"), into + "/" + item);
        ASSERT_EQ(symlink(moving ? "elsewhere.wav" : "real", path("src/" + item).c_str()), 0);
        const auto what_is_there = [&] {
            const std::string there = into + "/" + item;
            return fs::is_symlink(there) ? "-> " + fs::read_symlink(there).string() : test::read_file(there);
        };
        const std::string before = what_is_there();
        const std::vector<std::u16string> items { upath("src/" + item) };
        const platform::StagedFileCalls saved = platform::set_staged_file_calls(
            { ::fsync, ::close, ::syncfs, ::fsync, nullptr, +[](const char*, const char*) -> int {
                 errno = ENOSPC;
                 return -1;
             } });
        {
            ScriptedManager manager;
            EXPECT_FALSE(moving ? manager.move_files(items, u16(into)) : manager.copy_files(items, u16(into)))
                << trace;
        }
        platform::set_staged_file_calls(saved);
        EXPECT_EQ(what_is_there(), before) << trace;
        EXPECT_EQ(std::distance(fs::directory_iterator(into), fs::directory_iterator()), 1) << trace;
        ScriptedManager manager;
        EXPECT_TRUE(moving ? manager.move_files(items, u16(into)) : manager.copy_files(items, u16(into))) << trace;
        EXPECT_EQ(what_is_there(), moving ? "-> elsewhere.wav" : "-> real") << trace;
    }
}

// A temporary that a live copy writes is its own, never swept, even by a
// sweep at every step of the copy; one whose writer was killed goes, in the
// folder copied into and elsewhere; a user's file with such a name stays.
TEST_F(FileManagerTest, OnlyTemporariesWhoseWriterWasKilledAreSwept)
{
    test::TempDir program;
    test::EnvironmentOverride app("ORVANTA_APP_PATH", program.path().c_str());
    mkdir("dst/box");
    mkdir("src/box");
    // Each killed as it replaces a file, which leaves a named temporary.
    for (const char* killed : { "dst/killed.wav", "dst/box/killed.wav", "src/box/killed.wav" }) {
        const std::string source = write("killed.wav", std::string(70000, 'k'));
        write(killed, "replaced");
        ASSERT_TRUE(test::KilledChild::run(
            [&] {
                struct Replacing : FileManager {
                    Answer on_overwrite(const std::u16string&, const std::u16string&) override { return Answer::yes; }
                } manager;
                manager.copy_files({ upath("killed.wav") }, upath(fs::path(killed).parent_path().string()));
            },
            test::KilledChild::Hold::at_close))
            << killed;
        fs::remove(source);
        EXPECT_EQ(test::read_file(path(killed)), "replaced");
        fs::remove(path(killed));
    }
    ASSERT_EQ(test::staged_paths_in(path("src/box")).size(), 1u);
    write("dst/.orvanta-partial-12-34", "a user's own file");
    write("src/box/song.wav", "song");
    platform::StagedFile live(upath("dst/live.wav"), { .sweep = false });
    ASSERT_FALSE(live.hand_to_writer().empty());
    struct Sweeping : ScriptedManager {
        bool on_progress(const std::u16string& a, const std::u16string& b, double file, double total) override
        {
            platform::remove_stale_staged_files();
            return ScriptedManager::on_progress(a, b, file, total);
        }
    } manager;
    const platform::StagedFileCalls saved = platform::set_staged_file_calls(
        { ::fsync, ::close, ::syncfs, ::fsync, +[] { platform::remove_stale_staged_files(); } });
    ASSERT_TRUE(manager.copy_files({ upath("src/box") }, upath("dst")));
    platform::set_staged_file_calls(saved);
    EXPECT_EQ(test::staged_paths_in(path("dst")).size(), 2u) << "the live one and the user's stay";
    EXPECT_TRUE(test::staged_paths_in(path("dst/box")).empty());
    EXPECT_TRUE(test::staged_paths_in(path("src/box")).empty());
    EXPECT_EQ(test::read_file(path("dst/.orvanta-partial-12-34")), "a user's own file");
    EXPECT_EQ(test::read_file(path("dst/box/song.wav")), "song");
    EXPECT_EQ(live.commit(false), 0u);
    EXPECT_TRUE(exists(path("dst/live.wav")));
}

// The total moves with each file, however small, and within a large file.
TEST_F(FileManagerTest, TheTotalMovesOverEmptyFilesAndWithinALargeFile)
{
    for (int i = 0; i < 4; ++i)
        write("empty/" + std::to_string(i), "");
    write("large/one", std::string(5 * 32768, 'l'));
    mkdir("dst");
    for (const char* folder : { "empty", "large" }) {
        ScriptedManager manager;
        ASSERT_TRUE(manager.copy_files({ upath(folder) }, upath("dst")));
        std::vector<double> totals;
        for (const auto& call : manager.progress)
            if (totals.empty() || call.total != totals.back())
                totals.push_back(call.total);
        EXPECT_GE(totals.size(), 5u) << folder << ": the total moves at each file or block";
        EXPECT_TRUE(std::is_sorted(totals.begin(), totals.end())) << folder;
    }
}

// Asked to give way (the program is closing), the manager stops while it
// counts the work and at the next block of a copy, leaving no partial target.
TEST_F(FileManagerTest, GivingWayStopsTheCountAndTheCopy)
{
    const std::string source = write("src/big.wav", std::string(20 * 32768, 'g'));
    mkdir("dst");
    int asked = 0;
    int stop_at = 1;
    FileManager manager(nullptr, [&] { return ++asked >= stop_at; });
    EXPECT_FALSE(manager.copy_files({ upath("src") }, upath("dst")));
    EXPECT_FALSE(exists(path("dst/src")));

    asked = 0;
    stop_at = 3;
    EXPECT_FALSE(manager.copy_files({ u16(source) }, upath("dst")));
    EXPECT_EQ(asked, 3);
    EXPECT_FALSE(exists(path("dst/big.wav")));
    EXPECT_TRUE(test::staged_paths_in(path("dst")).empty());
}

}
