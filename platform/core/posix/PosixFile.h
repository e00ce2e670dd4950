#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct statx;

// Small pieces shared by the POSIX backends of the file services.
namespace platform::posix {

// The error for a path that does not exist (ENOENT), as the device gives
// it: "file not found" in an existing folder, "path not found" when a
// folder on the way is missing.
uint32_t not_found_error(const std::string& path);

// The creation time of what statx described (a FILETIME, UTC): its birth
// time where the file system knows it, else its last write. Some file
// systems report an unknown birth time as 0, the Epoch, which no file has.
uint64_t creation_file_time(const struct statx& status);

// Writes everything, retrying short writes and interruptions; false with errno set.
bool write_all(int fd, const void* data, size_t size);

// Renames within one file system: 0, or the errno. With replace, a file or a
// link at `to` is replaced in one step (the link itself) and a folder there
// refused (EISDIR), which rename(2) alone would replace when empty; without
// it, nothing there is replaced (EEXIST), also where the file system knows
// no such rename.
int rename_path(const std::string& from, const std::string& to, bool replace);

// Flushes the entries of the folder that holds the path to the disk, so that
// a rename in it survives a crash: 0, or the errno of the failure. A file
// system that cannot sync a folder (EINVAL) has nothing to flush. The sync
// call is fsync(2) unless a test puts in another.
int sync_directory_of(const std::string& path, int (*sync)(int fd));

// The folder that holds the path: "." for a bare name, "/" for a name in the root.
std::string folder_of(const std::string& path);

// Makes the folder and every missing folder above it, each private to the
// user (mode 0700, as the desktop's per-user folders are). True when the
// folder exists afterwards.
bool make_folders(const std::string& folder);

}
