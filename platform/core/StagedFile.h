#pragma once

#include "platform/core/File.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A copy that takes its target's name only once it is whole: its bytes go to
// a temporary file in the target's folder, and a copy cut short (a kill, a
// crash, a full disk, a cancel) never leaves a file under the target's name
// that is not the source; a file it replaces stays as it was until then.
//
// The temporary's name is hidden (it begins with '.') and marked as one
// (is_staged_file_name), so listings leave it out. The writer holds an
// exclusive lock on it for its life: one that a killed process left is told
// from one being written by the lock, and removed by
// remove_stale_staged_files.
namespace platform {

class StagedFile {
public:
    // Makes the temporary beside the target. It takes the mode of a regular
    // file that the target names (made writable by the owner), else that of a
    // new file.
    explicit StagedFile(std::u16string_view target);
    // Removes the temporary unless it took the target's name.
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    // Open for writing while neither committed nor discarded; no_file when
    // the temporary could not be made (error() tells why).
    FileHandle handle() const { return m_fd; }

    uint32_t error() const { return m_error; }

    // Cuts or extends the temporary to the length (a copy that skipped the
    // zero blocks at its end extends it over them as a hole).
    bool set_length(std::uint64_t length);
    // Gives the temporary the mode and the times of the file `source`, as far
    // as the file system keeps them (a file moved rather than copied keeps
    // them). After the last write.
    void take_mode_and_times_of(std::u16string_view source);
    // Gives the temporary the target's name. With replace, what is there is
    // replaced in one step (a file or a link; never a folder), once the bytes
    // reached the disk; without it, an existing target is never replaced
    // (error_already_exists). On failure the temporary is removed.
    uint32_t commit(bool replace);
    // Removes the temporary.
    void discard();

private:
    std::string m_target;
    std::string m_temp;
    FileHandle m_fd = no_file;
    uint32_t m_error = 0;
};

// Whether a folder entry's name is that of a staged copy's temporary.
bool is_staged_file_name(std::u16string_view name);

// Removes the temporaries in the folder that no writer holds any longer
// (left by a process that was killed); the number removed.
std::size_t remove_stale_staged_files(std::u16string_view folder);

}
