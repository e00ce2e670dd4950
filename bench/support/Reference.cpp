/*
 * Runs external tools to make benchmark inputs and times work per benchmark iteration.
 * generated_input puts the output path in place of "%o" and runs the command with stdout and
 * stderr sent to /dev/null. It caches the result by name in a scratch folder that lasts for the
 * whole process. measure reports each iteration's steady-clock seconds as manual time and returns
 * their mean.
 */
#include "bench/support/Reference.h"
#include "bench/support/ScratchFolder.h"

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

bool run(const std::vector<std::string>& argv)
{
    std::vector<char*> args;
    // posix_spawnp takes non-const pointers; the strings in argv outlive the call.
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    // The p variant looks args[0] up in PATH.
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    int status = 0;
    // Retries while waitpid fails, for instance when a signal interrupts it.
    while (waitpid(pid, &status, 0) < 0) { }
    // A child killed by a signal or exiting nonzero counts as failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}

double measure(benchmark::State& state, const std::function<void()>& work)
{
    double total = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        work();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    // Zero iterations return 0 instead of dividing by zero.
    return state.iterations() ? total / double(state.iterations()) : 0;
}

std::string generated_input(const std::string& name, std::vector<std::string> argv)
{
    // Static, so generated files last across calls and are removed at process exit.
    static const ScratchFolder folder;
    static std::map<std::string, std::string> made;
    // Failures are cached too, as an empty string, so a failing command is not run twice.
    if (auto it = made.find(name); it != made.end())
        return it->second;
    if (folder.path().empty())
        return {};
    std::string path = (folder.path() / name).string();
    for (auto& arg : argv) {
        // Only arguments equal to "%o" in full are replaced.
        if (arg == "%o")
            arg = path;
    }
    std::string result = run(argv) ? path : std::string();
    made[name] = result;
    return result;
}

}
