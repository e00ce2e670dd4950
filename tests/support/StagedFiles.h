#pragma once

#include "platform/core/StagedFile.h"
#include "platform/core/Utf8.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace test {

// The paths of the staged files' temporaries in the folder: those a write in
// progress named or a killed one left.
inline std::vector<std::string> staged_paths_in(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (platform::is_staged_file_name(platform::from_utf8(entry.path().filename().string())))
            found.push_back(entry.path().string());
    return found;
}

// How many there are.
inline std::size_t staged_files_in(const std::string& folder)
{
    return staged_paths_in(folder).size();
}

// The files a process (this one by default) holds open that were made in the
// folder without a name (a staged file's temporary before its commit), as
// paths through its /proc/<pid>/fd that lead to them.
inline std::vector<std::string> unnamed_files_in(const std::string& folder, const std::string& process = "self")
{
    std::vector<std::string> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + process + "/fd", error)) {
        const std::string target = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(folder + "/#") && target.ends_with(" (deleted)"))
            found.push_back(entry.path().string());
    }
    return found;
}

// A journal of staged files of the test's own, in a program folder of its
// own, for its life: a test that looks for what a killed write left is not
// swept by other tests running beside it, which share the test program's.
class PrivateStagedJournal {
public:
    PrivateStagedJournal()
        : m_app("ORVANTA_APP_PATH", m_program.path().c_str())
    {
    }

private:
    TempDir m_program;
    EnvironmentOverride m_app;
};

// Sweeps the staged files' temporaries here and in another process (a
// second copy of the program); the number both removed.
inline std::size_t sweep_here_and_elsewhere()
{
    std::size_t removed = platform::remove_stale_staged_files();
    const pid_t child = fork();
    if (child == 0)
        _exit(platform::remove_stale_staged_files() == 0 ? 0 : 1);
    int status = 0;
    waitpid(child, &status, 0);
    return removed + (!WIFEXITED(status) || WEXITSTATUS(status) != 0);
}

// Sweeps (as above) between every two steps of a staged file's life while it
// lives, and counts what was removed. Where threads run beside the steps,
// a fork could copy a lock another thread holds: the sweeps stay in this
// process then.
class SweepsBetweenSteps {
public:
    enum class Where { here_and_elsewhere, here };

    explicit SweepsBetweenSteps(Where where = Where::here_and_elsewhere)
        : m_saved(platform::set_staged_file_calls({ ::fsync, ::close, ::syncfs, ::fsync, +[] { note(); } }))
    {
        s_removed = 0;
        s_steps = 0;
        s_where = where;
    }

    ~SweepsBetweenSteps() { platform::set_staged_file_calls(m_saved); }

    SweepsBetweenSteps(const SweepsBetweenSteps&) = delete;
    SweepsBetweenSteps& operator=(const SweepsBetweenSteps&) = delete;

    static void note()
    {
        ++s_steps;
        s_removed += s_where == Where::here ? platform::remove_stale_staged_files() : sweep_here_and_elsewhere();
    }

    static std::size_t removed() { return s_removed; }

    static int steps() { return s_steps; }

private:
    platform::StagedFileCalls m_saved;
    static inline std::size_t s_removed = 0;
    static inline int s_steps = 0;
    static inline Where s_where = Where::here_and_elsewhere;
};

}
