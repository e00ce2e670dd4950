#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace platform {

// Replaces a file's contents so that a crash or a full disk at any moment
// leaves either the old file or the new one, whole: the bytes go to a staged
// file beside it (platform/core/StagedFile.h), reach the disk, and only then
// take its name; what killed writes left goes first. A file
// reached through a symbolic link is replaced where it lies; a read-only
// file (no owner write bit) is refused with error_access_denied. A file that
// exists keeps its mode; a new one gets new_file_mode, narrowed by the umask.
// Returns a Win32 error code (platform/Win32Error.h).
uint32_t write_file_atomically(std::u16string_view path, std::string_view bytes, unsigned new_file_mode = 0666);

// Appends bytes to the file being written: false once a write failed, after
// which nothing more is written.
using AppendBytes = std::function<bool(std::string_view bytes)>;
// The same for bytes made part by part, so that a large file is never held
// whole: `fill` hands them to the append it is given and says whether the
// file is to take them. A write that failed gives its error; a fill that
// said no, error_operation_aborted; either leaves the file as it was.
uint32_t write_file_atomically_in_parts(std::u16string_view path,
    const std::function<bool(const AppendBytes& append)>& fill, unsigned new_file_mode = 0666);

}
