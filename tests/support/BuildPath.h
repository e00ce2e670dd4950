#pragma once

#include <string>
#include <string_view>

namespace test {

// A file of the build folder, given by its path inside it. The suites name the programs, skins
// and folders that the build makes (ORVANTA_PROGRAM_DIR and the like, see orvanta_build_paths in
// cmake/Orvanta.cmake) through it, so that no object of theirs holds the build folder's own path
// and a build beside it (another edition's) takes them from the compiler cache.
std::string build_path(std::string_view relative);

}
