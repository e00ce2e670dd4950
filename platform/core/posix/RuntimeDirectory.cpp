/*
 * Picks a private per-user runtime folder and names files in it. runtime_folders tries
 * $XDG_RUNTIME_DIR/orvanta, or /tmp/orvanta-<euid> without an absolute one, and uses it only when
 * it is a directory of this user's with no group or other permission bits; otherwise it records
 * the one passed over and falls back to orvanta/runtime under the user's cache folder.
 * runtime_file joins runtime_directory(), a prefix and a case-folded hash of the name.
 */
#include "platform/core/RuntimeDirectory.h"

#include "platform/core/Utf8.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// lstat fails a symlink, and the mode must carry no group or other bits: 0700 passes, 0750 fails.
bool private_folder(const std::string& path)
{
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid())
        return false;
    return (st.st_mode & 077) == 0;
}

// $XDG_CACHE_HOME, else ~/.cache; empty without an absolute one.
std::string user_cache_folder()
{
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/')
        return cache;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.cache";
    return {};
}

// Makes the folders down to the path that are missing (private ones); false when one cannot be.
bool parent_folders(const std::string& path)
{
    // Starting at 1 skips the root's slash, so for /a/b it makes /a, then /a/b below; an existing
    // folder counts as made.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
        if (mkdir(path.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

// FNV-1a over the bytes in hexadecimal, ASCII letters folded when asked.
std::string hash_text(std::string_view bytes, bool fold)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        if (fold && c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        // "ABC" and "abc" give the same 16 hex digits when fold is set.
        hash = (hash ^ c) * 0x100000001b3ull;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

}

RuntimeFolders runtime_folders()
{
    const char* base = std::getenv("XDG_RUNTIME_DIR");
    RuntimeFolders folders;
    const std::string first = base && *base == '/' ? std::string(base) + "/orvanta"
                                                   : "/tmp/orvanta-" + std::to_string(geteuid());
    if (private_folder(first)) {
        folders.used = first;
        return folders;
    }
    folders.passed_over = first;
    const std::string cache = user_cache_folder();
    if (!cache.empty() && parent_folders(cache + "/orvanta") && private_folder(cache + "/orvanta/runtime"))
        folders.used = cache + "/orvanta/runtime";
    return folders;
}

std::string runtime_file(std::string_view prefix, std::u16string_view name)
{
    std::string dir = runtime_directory();
    // With no runtime folder the file's path is empty as well.
    if (dir.empty())
        return dir;
    return dir + "/" + std::string(prefix) + hash_text(to_utf8(name), true);
}

}
