/*
 * Implements the file-system services on POSIX, turning errno into Win32 error codes and stat
 * results into Windows-style attributes and FILETIME values (100-nanosecond ticks shifted by
 * file_time_of_1970). status_at is the common describer behind file_status and list_directory.
 * move_file tries a no-replace rename first and falls back to copying through a StagedFile when
 * the rename crosses devices. Listings are sorted by the UTF-8 bytes of each name and can be
 * stopped through the give-way callback.
 */
#include "platform/core/FileSystem.h"

#include "platform/core/StagedFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int64_t ticks_per_second = 10'000'000;
uint32_t last_error()
{
    return win32_error_from_errno(errno);
}

FileTime file_time(const statx_timestamp& t)
{
    // Seconds and nanoseconds become 100 ns ticks: 2 s and 500 ns give 20,000,005 ticks before the
    // shift. Times before the FILETIME origin clamp to 0.
    int64_t since_1970 = t.tv_sec * ticks_per_second + t.tv_nsec / 100;
    if (since_1970 < -static_cast<int64_t>(file_time_of_1970))
        return 0;
    return file_time_of_1970 + since_1970;
}

}

uint64_t posix::creation_file_time(const struct statx& status)
{
    // A birth time of exactly zero is treated as unknown, so the last write time stands in for it,
    // as it does when STATX_BTIME is not in the mask.
    const bool born
        = (status.stx_mask & STATX_BTIME) && (status.stx_btime.tv_sec != 0 || status.stx_btime.tv_nsec != 0);
    return file_time(born ? status.stx_btime : status.stx_mtime);
}

namespace {

bool is_hidden(std::string_view name)
{
    // Dot-files count as hidden; the . and .. entries themselves do not.
    return !name.empty() && name[0] == '.' && name != "." && name != "..";
}

// Describes dirfd/name (AT_FDCWD and a path work too).
uint32_t status_at(int dirfd, const char* name, std::string_view leaf, FileStatus& status)
{
    struct statx link { };

    // The link itself is described first so a symbolic link is marked as a reparse point; type,
    // size and times then come from its target, or from the link when the target cannot be
    // described (a dangling link).
    if (statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &link)
        != 0)
        return last_error();
    uint32_t extra = 0;
    struct statx target = link;
    if (S_ISLNK(link.stx_mode)) {
        extra = file_attribute_reparse_point;
        if (statx(dirfd, name, AT_NO_AUTOMOUNT, STATX_BASIC_STATS | STATX_BTIME, &target) != 0)
            target = link;
    }
    uint32_t attributes = extra;
    if (S_ISDIR(target.stx_mode))
        attributes |= file_attribute_directory;
    if (!(target.stx_mode & S_IWUSR))
        attributes |= file_attribute_read_only;
    if (is_hidden(leaf))
        attributes |= file_attribute_hidden;
    // An entry with none of these flags reports the normal attribute alone.
    if (attributes == 0)
        attributes = file_attribute_normal;
    status.attributes = attributes;
    status.size = S_ISDIR(target.stx_mode) ? 0 : target.stx_size;
    status.last_write_time = file_time(target.stx_mtime);
    status.creation_time = posix::creation_file_time(target);
    return error_success;
}

std::string_view leaf_of(std::string_view path)
{
    auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Copies a regular file into a staged file at the target, which takes the
// target's name, without replacing anything, once it is on the disk; only
// then is the source removed.
uint32_t move_by_copy(const std::string& from, const std::string& to)
{
    // O_NOFOLLOW makes a symbolic link as the source fail the open, and any non-regular file gives
    // not-same-device, the error the rename already gave, so only plain files are copied.
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return last_error();

    struct stat st { };

    if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(in);
        return error_not_same_device;
    }
    // The copy is created with the source's permission bits, including setuid, setgid and sticky.
    StagedFile out(from_utf8(to), { .new_file_mode = st.st_mode & 07777 });
    uint32_t error = out.handle() == no_file ? out.error() : error_success;
    char buffer[65536];
    // Reads 64 KiB at a time until end of file; an interrupted read is retried and any read or
    // write failure ends the loop with its error.
    while (error == error_success) {
        ssize_t got = read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || (got > 0 && !posix::write_all(out.handle(), buffer, static_cast<size_t>(got))))
            error = last_error();
        if (got == 0)
            break;
    }
    close(in);
    if (error == error_success) {
        out.take_mode_and_times_of(from_utf8(from));
        error = out.commit(false);
    }
    if (error != error_success)
        return error;
    // As on the device, a source that cannot be removed stays; the move still happened.
    unlink(from.c_str());
    return error_success;
}

}

uint32_t file_status(std::u16string_view path, FileStatus& status)
{
    std::string native = to_utf8(path);
    uint32_t error = status_at(AT_FDCWD, native.c_str(), leaf_of(native), status);
    // ENOENT is refined: a missing parent folder turns it into path-not-found.
    return error == error_file_not_found ? posix::not_found_error(native) : error;
}

uint32_t set_read_only(std::u16string_view path, bool read_only)
{
    std::string native = to_utf8(path);

    struct stat st { };

    if (stat(native.c_str(), &st) != 0)
        return last_error();
    mode_t mode = st.st_mode & 07777;
    // Only the owner's write bit changes; group and other bits stay.
    mode = read_only ? mode & ~S_IWUSR : mode | S_IWUSR;
    return chmod(native.c_str(), mode) == 0 ? error_success : last_error();
}

uint32_t remove_file(std::u16string_view path)
{
    return unlink(to_utf8(path).c_str()) == 0 ? error_success : last_error();
}

uint32_t remove_directory(std::u16string_view path)
{
    return rmdir(to_utf8(path).c_str()) == 0 ? error_success : last_error();
}

uint32_t create_directory(std::u16string_view path)
{
    std::string native = to_utf8(path);
    if (mkdir(native.c_str(), 0777) == 0)
        return error_success;
    return errno == ENOENT ? posix::not_found_error(native) : last_error();
}

uint32_t rename_file(std::u16string_view from, std::u16string_view to, bool replace)
{
    std::string source = to_utf8(from), target = to_utf8(to);
    const int error = posix::rename_path(source, target, replace);
    if (error != ENOENT)
        return win32_error_from_errno(error);

    struct stat st { };

    // For ENOENT, lstat of the source tells which side is missing: a gone source is
    // file-not-found, otherwise the target's path is checked for a missing folder.
    return lstat(source.c_str(), &st) != 0 ? error_file_not_found : posix::not_found_error(target);
}

uint32_t move_file(std::u16string_view from, std::u16string_view to)
{
    const uint32_t error = rename_file(from, to, false);
    // Only a cross-device refusal falls back to copying; any other rename error is returned as it
    // is.
    return error == error_not_same_device ? move_by_copy(to_utf8(from), to_utf8(to)) : error;
}

uint32_t resolve_path(std::u16string_view path, std::u16string& resolved)
{
    char* real = realpath(to_utf8(path).c_str(), nullptr);
    if (!real)
        return last_error();
    resolved = from_utf8(real);
    free(real);
    return error_success;
}

bool same_file(std::u16string_view a, std::u16string_view b)
{
    struct stat first { };

    struct stat second { };

    return lstat(to_utf8(a).c_str(), &first) == 0 && lstat(to_utf8(b).c_str(), &second) == 0
        && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

uint32_t current_directory(std::u16string& path)
{
    char* folder = getcwd(nullptr, 0);
    if (!folder)
        return last_error();
    path = from_utf8(folder);
    free(folder);
    return error_success;
}

uint32_t copy_symbolic_link(std::u16string_view from, std::u16string_view to, bool replace)
{
    std::string source = to_utf8(from);

    struct stat st { };

    if (lstat(source.c_str(), &st) != 0)
        return last_error();
    if (!S_ISLNK(st.st_mode))
        return error_invalid_parameter;
    std::string link(static_cast<size_t>(st.st_size) + 1, '\0');
    ssize_t length = readlink(source.c_str(), link.data(), link.size());
    // A link that grew since lstat is caught by the full buffer.
    if (length < 0)
        return last_error();
    if (static_cast<size_t>(length) >= link.size())
        return error_invalid_parameter;
    link.resize(static_cast<size_t>(length));
    return stage_symbolic_link(link, to, replace);
}

uint32_t free_space(std::u16string_view path, uint64_t& bytes)
{
    struct statvfs st { };

    if (statvfs(to_utf8(path).c_str(), &st) != 0)
        return last_error();
    // Blocks available to unprivileged users, times the fragment size.
    bytes = static_cast<uint64_t>(st.f_bavail) * st.f_frsize;
    return error_success;
}

uint32_t list_directory(std::u16string_view folder, std::vector<DirectoryEntry>& entries, const GiveWay& give_way)
{
    entries.clear();
    // An empty folder name lists the current directory.
    std::string native = folder.empty() ? "." : to_utf8(folder);
    DIR* dir = opendir(native.c_str());
    if (!dir)
        return last_error();
    int fd = dirfd(dir);
    std::vector<std::pair<std::string, DirectoryEntry>> found;
    GiveWayEvery stops(give_way);
    while (dirent* entry = readdir(dir)) {
        // Each entry is looked up: a folder of many may take seconds.
        if (stops()) {
            closedir(dir);
            return error_operation_aborted;
        }
        std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        DirectoryEntry e;
        e.name = from_utf8(name);
        FileStatus status;
        // An entry removed since readdir is simply not there any more.
        if (status_at(fd, entry->d_name, name, status) != error_success)
            continue;
        e.attributes = status.attributes;
        e.status = status;
        found.emplace_back(std::string(name), std::move(e));
    }
    closedir(dir);
    // Sorted by the UTF-8 bytes of each name, so the order does not depend on the order readdir
    // returned.
    std::sort(found.begin(), found.end(), [](auto& a, auto& b) { return a.first < b.first; });
    entries.reserve(found.size());
    for (auto& [key, e] : found)
        entries.push_back(std::move(e));
    return error_success;
}

FileTime local_file_time(FileTime utc_file_time)
{
    // The UTC instant is turned into seconds only to ask localtime_r for the zone offset in force
    // then; that offset, not a rebuilt time, is added so sub-second ticks survive. An offset of
    // +3600 s adds 36,000,000,000 ticks, and a result before the origin clamps to 0.
    time_t seconds
        = (static_cast<int64_t>(utc_file_time) - static_cast<int64_t>(file_time_of_1970)) / ticks_per_second;

    struct tm local { };

    // If the time cannot be converted, it is returned unshifted.
    if (!localtime_r(&seconds, &local))
        return utc_file_time;
    int64_t shifted
        = static_cast<int64_t>(utc_file_time) + static_cast<int64_t>(local.tm_gmtoff) * ticks_per_second;
    return shifted < 0 ? 0 : static_cast<uint64_t>(shifted);
}

}
