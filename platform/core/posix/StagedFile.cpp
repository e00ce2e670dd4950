#include "platform/core/StagedFile.h"

#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view staged_prefix = ".orvanta-partial-";

std::atomic<int (*)(int)> sync_call { ::fsync };
std::atomic<int (*)(int)> close_call { ::close };

bool all_digits(std::u16string_view text)
{
    if (text.empty())
        return false;
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

uint32_t last_error()
{
    return win32_error_from_errno(errno);
}

bool lock(int fd)
{
    int rc;
    while ((rc = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
    return rc == 0;
}

// Whether the descriptor is the file the path names.
bool names(int fd, const std::string& path)
{
    struct stat by_fd {
    }, by_name {};

    return fstat(fd, &by_fd) == 0 && lstat(path.c_str(), &by_name) == 0 && by_fd.st_dev == by_name.st_dev
        && by_fd.st_ino == by_name.st_ino;
}

}

StagedFile::StagedFile(std::u16string_view target, Options options)
    : m_target(to_utf8(target))
{
    struct stat st { };

    bool there = lstat(m_target.c_str(), &st) == 0;
    if (there && S_ISLNK(st.st_mode) && options.link == Link::followed) {
        char resolved[PATH_MAX];
        if (!realpath(m_target.c_str(), resolved)) {
            m_error = errno == ENOENT ? posix::not_found_error(m_target) : last_error();
            return;
        }
        m_target = resolved;
        there = lstat(m_target.c_str(), &st) == 0;
    }
    const std::string folder = posix::folder_of(m_target);
    if (options.sweep)
        remove_stale_staged_files(from_utf8(folder));
    const bool replaces_file = there && S_ISREG(st.st_mode);
    const mode_t mode = replaces_file ? (st.st_mode & 07777) | S_IWUSR : options.new_file_mode;
    m_fd = posix::create_temp(folder + "/" + std::string(staged_prefix), mode, m_temp);
    if (m_fd < 0) {
        m_error = errno == ENOENT ? posix::not_found_error(m_target) : last_error();
        m_fd = no_file;
        m_temp.clear();
        return;
    }
    // The umask narrowed the mode; the file replaced keeps its own.
    if (!lock(m_fd) || (replaces_file && fchmod(m_fd, mode) != 0)) {
        m_error = last_error();
        discard();
    }
}

StagedFile::~StagedFile()
{
    discard();
}

std::u16string StagedFile::path() const
{
    return m_temp.empty() ? std::u16string() : from_utf8(m_temp);
}

std::u16string StagedFile::hand_to_writer()
{
    if (m_fd == no_file)
        return {};
    flock(m_fd, LOCK_UN);
    m_handed = true;
    return path();
}

bool StagedFile::set_length(std::uint64_t length)
{
    return m_fd != no_file && ftruncate(m_fd, static_cast<off_t>(length)) == 0;
}

void StagedFile::take_mode_and_times_of(std::u16string_view source)
{
    struct stat st { };

    if (m_fd == no_file || stat(to_utf8(source).c_str(), &st) != 0)
        return;
    const struct timespec times[2] = { st.st_atim, st.st_mtim };
    // What a file system cannot keep (a memory card's) is not worth failing the move for.
    [[maybe_unused]] const int moded = fchmod(m_fd, st.st_mode & 07777);
    [[maybe_unused]] const int timed = futimens(m_fd, times);
}

uint32_t StagedFile::commit(bool replace)
{
    if (m_fd == no_file)
        return m_error ? m_error : error_gen_failure;
    int error = 0;
    // A writer that still has it open holds the lock. A sweep that came
    // while nobody held it (between its making and its lock, or a hand-over)
    // removed it, and the name then is another file or none.
    if (m_handed && !lock(m_fd))
        error = EBUSY;
    else if (!names(m_fd, m_temp))
        error = ENOENT;
    // The bytes reach the disk before the name does, and a close that
    // reports what a network file system could not store is a failure. A
    // second descriptor holds the lock until the name is taken.
    if (!error && sync_call.load()(m_fd) != 0)
        error = errno;
    const int held = error ? -1 : fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    if (!error && held < 0)
        error = errno;
    if (!error) {
        const int closed = close_call.load()(m_fd);
        const int close_error = errno;
        m_fd = held;
        if (closed != 0)
            error = close_error;
    }
    if (!error)
        error = posix::rename_path(m_temp, m_target, replace);
    if (error) {
        m_error = win32_error_from_errno(error);
        discard();
        return m_error;
    }
    m_temp.clear();
    close(m_fd);
    m_fd = no_file;
    posix::sync_directory_of(m_target);
    return error_success;
}

void StagedFile::discard()
{
    if (!m_temp.empty())
        unlink(m_temp.c_str());
    m_temp.clear();
    if (m_fd != no_file)
        close(m_fd);
    m_fd = no_file;
}

bool is_staged_file_name(std::u16string_view name)
{
    const std::u16string prefix(staged_prefix.begin(), staged_prefix.end());
    if (!name.starts_with(prefix))
        return false;
    name.remove_prefix(prefix.size());
    const auto dash = name.find(u'-');
    return dash != std::u16string_view::npos && all_digits(name.substr(0, dash))
        && all_digits(name.substr(dash + 1));
}

std::size_t remove_stale_staged_files(std::u16string_view folder)
{
    DIR* dir = opendir(folder.empty() ? "." : to_utf8(folder).c_str());
    if (!dir)
        return 0;
    const int dir_fd = dirfd(dir);
    std::size_t removed = 0;
    while (const dirent* entry = readdir(dir)) {
        if (std::string_view(entry->d_name).substr(0, staged_prefix.size()) != staged_prefix
            || !is_staged_file_name(from_utf8(entry->d_name)))
            continue;
        const int fd = openat(dir_fd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;

        struct stat st { };

        // A writer that is alive holds its lock.
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0
            && unlinkat(dir_fd, entry->d_name, 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}

StagedFileCalls set_staged_file_calls(StagedFileCalls calls)
{
    return { sync_call.exchange(calls.sync), close_call.exchange(calls.close) };
}

}
