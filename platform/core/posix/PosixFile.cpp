/*
 * Small POSIX helpers shared by the file backends: refining errors for missing paths, writing
 * fully, renaming with or without replacing, creating folders and syncing a folder. Failures come
 * back as false with errno set or as a returned errno value.
 */
#include "platform/core/posix/PosixFile.h"

#include "platform/core/Win32Error.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::posix {

uint32_t not_found_error(const std::string& path)
{
    auto slash = path.rfind('/');
    // A bare name, or one directly under the root, has no parent to check, so it is plain
    // file-not-found.
    if (slash == std::string::npos || slash == 0)
        return error_file_not_found;

    struct stat st { };

    return stat(path.substr(0, slash).c_str(), &st) == 0 ? error_file_not_found : error_path_not_found;
}

bool write_all(int fd, const void* data, size_t size)
{
    auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t put = write(fd, bytes, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A zero-byte write sets EIO so callers reading errno see a failure.
            if (put == 0)
                errno = EIO;
            return false;
        }
        bytes += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

int rename_path(const std::string& from, const std::string& to, bool replace)
{
    struct stat st { };

    if (replace) {
        if (lstat(to.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return EISDIR;
        return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    // Any error except EINVAL (the flag is not supported) is final; an existing target reports
    // EEXIST.
    if (errno != EINVAL)
        return errno;
    // A file system without the no-replace flag: a hard link never replaces;
    // where there are none (and for a folder), a check, then a rename.
    if (link(from.c_str(), to.c_str()) == 0) {
        // The hard link already made the new name, so dropping the old name completes the move.
        unlink(from.c_str());
        return 0;
    }
    // EEXIST from link, or a target that lstat finds, refuses; other link failures, such as a
    // folder source, fall through to a plain rename.
    if (errno == EEXIST || lstat(to.c_str(), &st) == 0)
        return EEXIST;
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

std::string folder_of(const std::string& path)
{
    auto slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

bool make_folders(const std::string& folder)
{
    struct stat st { };

    if (stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    const std::string parent = folder_of(folder);
    // Recurses up to the first existing folder; EEXIST counts as success when the folder appeared
    // meanwhile.
    if (parent != folder && parent != "." && !make_folders(parent))
        return false;
    return mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST;
}

int sync_directory_of(const std::string& path, int (*sync)(int fd))
{
    const int fd = open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    const int error = sync(fd) == 0 || errno == EINVAL ? 0 : errno;
    close(fd);
    return error;
}

}
