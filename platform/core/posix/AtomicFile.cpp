/*
 * Writes a file's new contents into a staged file and commits it only when every byte went out and
 * the filler agreed, so a failed or aborted write leaves the old file as it was. The single-buffer
 * form wraps the parts form with a filler that appends once; both return a Win32-style error code.
 */
#include "platform/core/AtomicFile.h"

#include "platform/core/StagedFile.h"
#include "platform/core/Utf8.h"
#include "platform/core/Win32Error.h"
#include "platform/core/posix/PosixFile.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

uint32_t write_file_atomically(std::u16string_view path, std::string_view bytes, unsigned new_file_mode)
{
    return write_file_atomically_in_parts(
        path, [bytes](const AppendBytes& append) { return append(bytes); }, new_file_mode);
}

uint32_t write_file_atomically_in_parts(std::u16string_view path,
    const std::function<bool(const AppendBytes& append)>& fill, unsigned new_file_mode)
{
    struct stat st { };

    // What a link points to decides.
    if (stat(to_utf8(path).c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || !(st.st_mode & S_IWUSR)))
        return error_access_denied;
    StagedFile file(path, { .link = StagedFile::Link::followed, .new_file_mode = new_file_mode });
    if (file.handle() == no_file)
        return file.error();
    bool written = true;
    int error = 0;
    // After the first failed write, later appends write nothing and return false, and the first
    // errno is kept for the result.
    const AppendBytes append = [&](std::string_view bytes) {
        if (written && !posix::write_all(file.handle(), bytes.data(), bytes.size())) {
            written = false;
            error = errno;
        }
        return written;
    };
    const bool take = fill(append);
    // A write failure is reported even when the filler also asked to abort.
    if (!written)
        return win32_error_from_errno(error);
    if (!take)
        return error_operation_aborted;
    return file.commit(true);
}

}
