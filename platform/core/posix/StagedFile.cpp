#include "platform/core/StagedFile.h"

#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"
#include "platform/core/posix/StagedJournal.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr std::string_view staged_prefix = ".orvanta-partial-";

std::atomic<int (*)(int)> sync_call { ::fsync };
std::atomic<int (*)(int)> sync_all_call { ::syncfs };
std::atomic<int (*)(int)> close_call { ::close };
std::atomic<int (*)(int)> sync_folder_call { ::fsync };
std::atomic<void (*)()> step_call { nullptr };
std::atomic<int (*)(const char*, const char*)> make_link_call { ::symlink };

// A test's sweep, or another write, may come at this point of a write.
void step()
{
    if (const auto call = step_call.load())
        call();
}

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

std::uint64_t first_number()
{
    std::uint64_t number = 0;
    if (getrandom(&number, sizeof number, GRND_NONBLOCK) != sizeof number)
        number = static_cast<std::uint64_t>(time(nullptr)) ^ (static_cast<std::uint64_t>(getpid()) << 32);
    return number >> 16;
}

// The process id and a number that starts at random: a name is never made
// twice, whatever ids the system hands out again.
std::string temporary_name(const std::string& folder)
{
    static std::atomic<std::uint64_t> counter { first_number() };
    return folder + "/" + std::string(staged_prefix) + std::to_string(getpid()) + "-"
        + std::to_string(counter++);
}

// Whether a file made without a name (O_TMPFILE) can be given one later:
// through its descriptor's entry in /proc.
bool can_name_later()
{
    static const bool can = access("/proc/self/fd", X_OK) == 0;
    return can;
}

// Gives the open file a name, never replacing one: 0 or an errno.
int link_descriptor(int fd, const std::string& path)
{
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
}

// Made without a name where the file system can: a kill before it has one
// leaves nothing behind.
int make_unnamed(const std::string& folder, mode_t mode)
{
    if (!can_name_later())
        return -1;
    return open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
}

// Elsewhere (a memory card's file system, a network one, no /proc) it is
// named as it is made and noted just after: a kill between the two leaves an
// empty temporary that no sweep removes.
int make_named(const std::string& folder, mode_t mode, std::string& path)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = temporary_name(folder);
        // O_EXCL fails on a link as on any name that is there.
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST)
            break;
        errno = EEXIST;
    }
    // No name made: none to remove later.
    path.clear();
    return -1;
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
        remove_stale_staged_files();
    const bool replaces_file = there && S_ISREG(st.st_mode);
    const mode_t mode = replaces_file ? (st.st_mode & 07777) | S_IWUSR : options.new_file_mode;
    m_fd = make_unnamed(folder, mode);
    if (m_fd < 0)
        m_fd = make_named(folder, mode, m_temp);
    if (m_fd < 0) {
        m_error = errno == ENOENT ? posix::not_found_error(m_target) : last_error();
        m_fd = no_file;
        return;
    }
    fstat(m_fd, &st);
    m_device = static_cast<std::uint64_t>(st.st_dev);
    m_inode = static_cast<std::uint64_t>(st.st_ino);
    if (!m_temp.empty())
        posix::StagedJournal(journal()).note_made({ m_temp, m_device, m_inode });
    step();
    // The umask narrowed the mode; the file replaced keeps its own.
    if (replaces_file && fchmod(m_fd, mode) != 0) {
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
    if (m_temp.empty()) {
        if (const int error = name_temporary(false)) {
            m_error = win32_error_from_errno(error);
            discard();
            return {};
        }
    }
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

int StagedFile::sync_file(int fd)
{
    return sync_call.load()(fd);
}

int StagedFile::sync_file_system(int fd)
{
    return sync_all_call.load()(fd);
}

int StagedFile::sync_folder(const std::string& path)
{
    return posix::sync_directory_of(path, sync_folder_call.load());
}

void StagedFile::step_done()
{
    step();
}

const std::string& StagedFile::journal()
{
    if (m_journal.empty())
        m_journal = posix::StagedJournal::of_program();
    return m_journal;
}

void StagedFile::choose_temporary_name()
{
    m_temp = temporary_name(posix::folder_of(m_target));
}

int StagedFile::name_temporary(bool noted)
{
    const posix::StagedJournal listed(journal());
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (!noted) {
            choose_temporary_name();
            listed.note_made({ m_temp, m_device, m_inode });
        }
        noted = false;
        step();
        const int error = link_descriptor(m_fd, m_temp);
        if (!error)
            return 0;
        listed.note_gone({ m_temp, m_device, m_inode });
        m_temp.clear();
        if (error != EEXIST)
            return error;
    }
    return EEXIST;
}

int StagedFile::check_written() const
{
    // A writer that opened it by its path takes the file layer's lock, and
    // holds it until it closed.
    if (m_handed && !lock(m_fd))
        return EBUSY;
    // Without a name, nothing but this descriptor reaches it.
    return m_temp.empty() || names(m_fd, m_temp) ? 0 : ENOENT;
}

int StagedFile::close_checked()
{
    const int closed = close_call.load()(m_fd);
    const int error = errno;
    m_fd = no_file;
    step();
    return closed == 0 ? 0 : error;
}

int StagedFile::link_to_target()
{
    if (const int error = link_descriptor(m_fd, m_target))
        return error;
    step();
    const int error = close_checked();
    // What was not stored whole keeps no name; the name is taken back only
    // while it still leads to this file.
    struct stat st { };

    if (error && lstat(m_target.c_str(), &st) == 0 && static_cast<std::uint64_t>(st.st_dev) == m_device
        && static_cast<std::uint64_t>(st.st_ino) == m_inode)
        unlink(m_target.c_str());
    return error;
}

int StagedFile::close_and_name(bool replace, bool note_gone)
{
    // A file without a name that finds none at the target takes it straight,
    // never replacing anything; one that replaces goes by a temporary name.
    if (m_temp.empty()) {
        const int error = link_to_target();
        if (error != EEXIST || !replace)
            return error;
        if (const int named = name_temporary(false))
            return named;
    }
    int error = close_checked();
    if (!error)
        error = posix::rename_path(m_temp, m_target, replace);
    if (error)
        return error;
    if (note_gone)
        posix::StagedJournal(journal()).note_gone({ m_temp, m_device, m_inode });
    m_temp.clear();
    step();
    return 0;
}

uint32_t StagedFile::commit(bool replace)
{
    if (m_fd == no_file)
        return m_error ? m_error : error_gen_failure;
    // The bytes reach the disk before the name does, and a close that
    // reports what a network file system could not store is a failure.
    int error = check_written();
    if (!error && sync_file(m_fd) != 0)
        error = errno;
    step();
    if (!error)
        error = close_and_name(replace, true);
    if (!error)
        error = sync_folder(m_target);
    if (error) {
        m_error = win32_error_from_errno(error);
        discard();
        return m_error;
    }
    return error_success;
}

void StagedFile::discard()
{
    if (!m_temp.empty()) {
        unlink(m_temp.c_str());
        posix::StagedJournal(journal()).note_gone({ m_temp, m_device, m_inode });
    }
    m_temp.clear();
    if (m_fd != no_file)
        close(m_fd);
    m_fd = no_file;
}

uint32_t stage_symbolic_link(std::string_view points_to, std::u16string_view target, bool replace)
{
    const std::string native = to_utf8(target);
    const std::string folder = posix::folder_of(native);
    const posix::StagedJournal journal(posix::StagedJournal::of_program());
    const std::string text(points_to);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = temporary_name(folder);
        if (make_link_call.load()(text.c_str(), path.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            return errno == ENOENT ? posix::not_found_error(native) : last_error();
        }

        struct stat st { };

        lstat(path.c_str(), &st);
        const posix::StagedJournal::Temporary noted { path, static_cast<std::uint64_t>(st.st_dev),
            static_cast<std::uint64_t>(st.st_ino) };
        journal.note_made(noted);
        step();
        int error = posix::rename_path(path, native, replace);
        if (error)
            unlink(path.c_str());
        journal.note_gone(noted);
        if (!error)
            error = posix::sync_directory_of(native, sync_folder_call.load());
        return error ? win32_error_from_errno(error) : error_success;
    }
    return error_already_exists;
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

std::size_t remove_stale_staged_files()
{
    return posix::StagedJournal(posix::StagedJournal::of_program()).sweep();
}

StagedFileCalls set_staged_file_calls(StagedFileCalls calls)
{
    return { sync_call.exchange(calls.sync), close_call.exchange(calls.close),
        sync_all_call.exchange(calls.sync_all), sync_folder_call.exchange(calls.sync_folder),
        step_call.exchange(calls.step), make_link_call.exchange(calls.make_link) };
}

}
