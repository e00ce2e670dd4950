// Preloaded into the program by an end-to-end test, to hold its real-time clock where the
// test says: while the file that HOLD_CLOCK_FILE names holds a number of seconds since
// 1970, that moment is what clock_gettime tells of CLOCK_REALTIME; the test moves it by
// renaming another file onto it. The other clocks run on. Built without sanitizers: it is
// loaded ahead of their runtime.
#include <atomic>
#include <cstdlib>
#include <ctime>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using ClockFunction = int (*)(clockid_t, timespec*);

// The moment the file tells, else the last one it told (a file read in its middle is never
// seen: the test renames a whole one in); -1 before the first.
long long held_seconds(const char* path)
{
    static std::atomic<long long> last { -1 };
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return last;
    char text[32] {};
    const ssize_t length = read(fd, text, sizeof text - 1);
    close(fd);
    char* end = nullptr;
    const long long seconds = length > 0 ? std::strtoll(text, &end, 10) : -1;
    if (seconds >= 0 && end != text)
        last = seconds;
    return last;
}

}

extern "C" int clock_gettime(clockid_t clock, timespec* now)
{
    static const auto real = reinterpret_cast<ClockFunction>(dlsym(RTLD_NEXT, "clock_gettime"));
    static const char* const held = std::getenv("HOLD_CLOCK_FILE");
    if ((clock == CLOCK_REALTIME || clock == CLOCK_REALTIME_COARSE) && held) {
        if (const long long seconds = held_seconds(held); seconds >= 0) {
            *now = { std::time_t(seconds), 0 };
            return 0;
        }
    }
    return real(clock, now);
}
