#include "platform/core/StagedFile.h"

#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view staged_prefix = ".orvanta-partial-";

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

}

StagedFile::StagedFile(std::u16string_view target)
    : m_target(to_utf8(target))
{
    struct stat st { };

    const bool replaces_file = lstat(m_target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    const mode_t mode = replaces_file ? (st.st_mode & 07777) | S_IWUSR : 0666;
    m_fd = posix::create_temp(posix::folder_of(m_target) + "/" + std::string(staged_prefix), mode, m_temp);
    if (m_fd < 0) {
        m_error = errno == ENOENT ? posix::not_found_error(m_target) : last_error();
        m_fd = no_file;
        m_temp.clear();
        return;
    }
    // The umask narrowed the mode; the file replaced keeps its own.
    if (flock(m_fd, LOCK_EX | LOCK_NB) != 0 || (replaces_file && fchmod(m_fd, mode) != 0)) {
        m_error = last_error();
        discard();
    }
}

StagedFile::~StagedFile()
{
    discard();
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
    // What it replaces stays until the new bytes are safe.
    const int error = replace && fsync(m_fd) != 0 ? errno : posix::rename_path(m_temp, m_target, replace);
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

}
