#pragma once

#include "platform/core/StagedFile.h"
#include "platform/core/Utf8.h"

#include <cstddef>
#include <filesystem>
#include <string>

namespace test {

// The staged files' temporaries in the folder: those a write in progress or
// a killed one left.
inline std::size_t staged_files_in(const std::string& folder)
{
    std::size_t count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        count += platform::is_staged_file_name(platform::from_utf8(entry.path().filename().string()));
    return count;
}

}
