// Preloaded into the program by an end-to-end test, to hold it at a known
// point of a long read: after the first read from the file that HOLD_READ_FILE
// names, the process stops itself (SIGSTOP) until it is continued. Each read
// from that file writes the bytes read from it so far, in decimal, to the file
// that HOLD_READ_COUNT names. Built without sanitizers: it is loaded ahead of
// their runtime.
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

std::atomic<long long> g_total { 0 };
std::atomic<bool> g_held { false };

bool reads_held_file(int fd, const char* held)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    if (length <= 0)
        return false;
    target[length] = '\0';
    return std::strcmp(target, held) == 0;
}

void write_count(const char* path, long long total)
{
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%lld", total);
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    [[maybe_unused]] const ssize_t written = write(fd, text, static_cast<size_t>(length));
    close(fd);
}

}

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    static const auto real = reinterpret_cast<ReadFunction>(dlsym(RTLD_NEXT, "read"));
    static const char* const held = std::getenv("HOLD_READ_FILE");
    static const char* const count_file = std::getenv("HOLD_READ_COUNT");
    const ssize_t got = real(fd, buffer, count);
    if (got <= 0 || !held || !reads_held_file(fd, held))
        return got;
    const long long total = g_total += got;
    if (count_file)
        write_count(count_file, total);
    if (!g_held.exchange(true))
        raise(SIGSTOP);
    return got;
}
