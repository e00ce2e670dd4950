#pragma once

#include <string>
#include <string_view>

namespace platform {

// The folder of this user's locks and sockets: $XDG_RUNTIME_DIR/orvanta, else
// /tmp/orvanta-<uid>. Where that one is not the user's own and private (another
// user made it first in a shared folder, or it is a link), nothing is written
// there: the user's own $XDG_CACHE_HOME/orvanta/runtime (else
// ~/.cache/orvanta/runtime), which every launch finds the same, takes its place.
// Each is made private (0700) and checked to be ours. Looked up on every call,
// so tests may point the variables elsewhere.
struct RuntimeFolders {
    std::string used; // empty when neither can be had
    std::string passed_over; // the first choice, when it was not used
};
RuntimeFolders runtime_folders();
inline std::string runtime_directory()
{
    return runtime_folders().used;
}

// A file in it for a name (case-folded and hashed, so any name fits a socket path).
// Empty when there is no runtime directory.
std::string runtime_file(std::string_view prefix, std::u16string_view name);

}
