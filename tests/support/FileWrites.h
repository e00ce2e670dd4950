#pragma once

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace test {

// Counts the times a file of a folder was written, from construction on, as
// the kernel tells them: the renames onto its name and the links made to it,
// which is how the program writes every file of its own
// (platform/core/StagedFile.h). The kernel queues an event as the call makes
// it, so a count taken after the calls holds them all.
class FileWrites {
public:
    FileWrites(const std::string& folder, std::string name)
        : m_name(std::move(name))
        , m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        if (m_fd >= 0)
            inotify_add_watch(m_fd, folder.c_str(), IN_MOVED_TO | IN_CREATE);
    }

    ~FileWrites()
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    // -1 when the folder cannot be watched.
    int count()
    {
        if (m_fd < 0)
            return -1;
        alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
        for (;;) {
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got <= 0)
                return got < 0 && errno == EAGAIN ? m_count : -1;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && m_name == event->name)
                    ++m_count;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string m_name;
    int m_fd;
    int m_count { 0 };
};

}
