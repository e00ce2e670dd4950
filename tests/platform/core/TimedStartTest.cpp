#include "platform/core/Utf8.h"
#include "platform/core/posix/WaiterRecord.h"
#include "platform/core/posix/WaiterTimedStart.h"
#include "tests/support/ArgvLog.h"
#include "tests/support/BuildPath.h"
#include "tests/support/Child.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

#include <csignal>
#include <ctime>
#include <fstream>
#include <optional>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The local time so many milliseconds from now.
platform::SystemTime in_ms(int milliseconds)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long ms = now.tv_sec * 1000LL + now.tv_nsec / 1000000 + milliseconds;
    std::time_t when = std::time_t(ms / 1000);
    std::tm local {};
    localtime_r(&when, &local);
    platform::SystemTime time;
    time.year = std::uint16_t(local.tm_year + 1900);
    time.month = std::uint16_t(local.tm_mon + 1);
    time.day = std::uint16_t(local.tm_mday);
    time.hour = std::uint16_t(local.tm_hour);
    time.minute = std::uint16_t(local.tm_min);
    time.second = std::uint16_t(local.tm_sec);
    time.milliseconds = std::uint16_t(ms % 1000);
    return time;
}

long long realtime_ms()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return now.tv_sec * 1000LL + now.tv_nsec / 1000000;
}

// When the file was last written, in ms of the real-time clock.
long long written_ms(const std::string& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return -1;
    return info.st_mtim.tv_sec * 1000LL + info.st_mtim.tv_nsec / 1000000;
}

bool exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The /proc/<pid>/stat line of the process; empty when it is gone.
std::string stat_line(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(in, line);
    return line;
}

// Whether the process the record names has ended: gone, its id passed on, or
// a zombie nobody has reaped yet.
bool has_ended(const platform::detail::Waiter& waiter)
{
    const std::string line = stat_line(waiter.pid);
    if (platform::detail::stat_start_time(line) != waiter.start)
        return true;
    const std::size_t state = line.rfind(") ");
    return state == std::string::npos || line[state + 2] == 'Z' || line[state + 2] == 'X';
}

// The recorder stands in for the program; each waiter takes the log name
// from the environment it was started in.
class TimedStart : public ::testing::Test {
protected:
    void start_in(int milliseconds, const std::string& log)
    {
        test::EnvironmentOverride where("ORVANTA_ARGV_LOG", log.c_str());
        EXPECT_TRUE(starts.run_app_at_time(program, in_ms(milliseconds)));
    }

    // The waiter the store records for the program; none after a cancel.
    std::optional<platform::detail::Waiter> recorded_waiter()
    {
        platform::RegistryStore store(dir.file("registry"));
        const auto value = store.get_value(platform::RegistryRoot::current_user, waiter_key, program);
        return value ? platform::detail::parse_waiter(value->data) : std::nullopt;
    }

    void record_waiter(const platform::detail::Waiter& waiter)
    {
        platform::RegistryStore store(dir.file("registry"));
        ASSERT_TRUE(store.create_key(platform::RegistryRoot::current_user, waiter_key));
        ASSERT_TRUE(store.set_value(platform::RegistryRoot::current_user, waiter_key, program,
            platform::registry_string, platform::detail::waiter_data(waiter)));
    }

    static constexpr std::u16string_view waiter_key = u"Software\\Qiro\\RunAtTime";
    test::TempDir dir;
    platform::WaiterTimedStart starts { dir.file("registry") };
    const std::u16string program = platform::from_utf8(ORVANTA_ARGV_RECORDER);
};

}

TEST_F(TimedStart, StartsTheProgramWithItsArgumentAtTheTime)
{
    const std::string log = dir.file("started");
    const long long due = realtime_ms() + 1000;
    start_in(1000, log);
    EXPECT_EQ(test::recorded_arguments(log), std::vector<std::string> { "AppRunAtTime" });
    // The file's own time says when the program ran, however loaded the machine.
    EXPECT_GE(written_ms(log), due - 20) << "not before its time";
}

// The starts replaced or cancelled are due long after the one that runs, so
// that a slow machine cannot run them before they are replaced.
TEST_F(TimedStart, ANewStartReplacesThePendingOneAndNoneCancelsIt)
{
    const std::string first = dir.file("first"), second = dir.file("second"), third = dir.file("third");
    start_in(60000, first);
    const auto replaced = recorded_waiter();
    ASSERT_TRUE(replaced);
    start_in(1000, second);
    EXPECT_EQ(test::recorded_arguments(second), std::vector<std::string> { "AppRunAtTime" });
    // A waiter that ran would have written its file before it ended.
    EXPECT_TRUE(test::eventually([&] { return has_ended(*replaced); })) << "the first waiter still waits";
    EXPECT_FALSE(exists(first));

    start_in(60000, third);
    const auto cancelled = recorded_waiter();
    ASSERT_TRUE(cancelled);
    // A later run of the program finds the waiter through the store.
    platform::WaiterTimedStart again(dir.file("registry"));
    EXPECT_TRUE(again.run_app_at_time(program, std::nullopt));
    EXPECT_TRUE(test::eventually([&] { return has_ended(*cancelled); })) << "the cancelled waiter still waits";
    EXPECT_FALSE(exists(third));
    EXPECT_FALSE(recorded_waiter()) << "the store forgets it";
}

// A process of ours stands in for the stranger the stored id has passed to: a
// signal from the cancel would decide how it ended before the test's own.
TEST_F(TimedStart, AStoredIdOfAnotherProcessIsLeftAlone)
{
    test::Child stranger({ "/bin/sleep", "600" });
    ASSERT_TRUE(stranger.started());
    const unsigned long long start = platform::detail::stat_start_time(stat_line(stranger.pid()));
    ASSERT_NE(start, 0u);
    record_waiter({ stranger.pid(), start + 1 });
    EXPECT_TRUE(starts.run_app_at_time(program, std::nullopt));
    EXPECT_FALSE(recorded_waiter()) << "the store forgets it";
    stranger.kill(SIGKILL);
    EXPECT_EQ(stranger.wait(), 128 + SIGKILL) << "still running";
}

// The waiter becomes the program, which keeps the waiter's id and start time, so the store
// names the program as it named the waiter. The program then registers its next start, or,
// with a copy already running, hands its command line over while that copy registers its
// next start: neither is a pending start to end.
TEST_F(TimedStart, TheProgramAWaiterHasBecomeIsLeftAlone)
{
    // The copy handing over: a process of ours, so that the test sees how it ended.
    test::Child copy({ "/bin/sleep", "600" });
    ASSERT_TRUE(copy.started());
    const unsigned long long start = platform::detail::stat_start_time(stat_line(copy.pid()));
    ASSERT_NE(start, 0u);
    record_waiter({ copy.pid(), start });
    EXPECT_TRUE(starts.run_app_at_time(program, std::nullopt));
    EXPECT_FALSE(recorded_waiter()) << "the store forgets it";
    copy.kill(SIGKILL);
    EXPECT_EQ(copy.wait(), 128 + SIGKILL) << "signalled";

    // The program started: this very process, to which a signal arrives before kill returns.
    // It goes by a waiter's name meanwhile, so that its id alone tells it from one.
    static volatile std::sig_atomic_t terminated = 0;
    using Action = struct sigaction;
    Action counting {}, previous {};
    counting.sa_handler = [](int) { terminated = 1; };
    ASSERT_EQ(sigaction(SIGTERM, &counting, &previous), 0);
    char own_name[16] {};
    ASSERT_EQ(prctl(PR_GET_NAME, own_name), 0);
    ASSERT_EQ(prctl(PR_SET_NAME, "timed-start"), 0);
    record_waiter({ getpid(), platform::detail::stat_start_time(stat_line(getpid())) });
    EXPECT_EQ(platform::detail::stat_name(stat_line(getpid())), "timed-start");
    EXPECT_TRUE(starts.run_app_at_time(program, in_ms(60000)));
    prctl(PR_SET_NAME, own_name);
    sigaction(SIGTERM, &previous, nullptr);
    EXPECT_EQ(terminated, 0) << "signalled itself";
    const auto next = recorded_waiter();
    ASSERT_TRUE(next) << "the next start is armed";
    EXPECT_NE(next->pid, getpid());
    EXPECT_TRUE(starts.run_app_at_time(program, std::nullopt));
    EXPECT_TRUE(test::eventually([&] { return has_ended(*next); })) << "the next start still waits";
}
