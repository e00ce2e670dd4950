/*
 * Switches the process's current folder and remembers the previous one. A failed switch is
 * reported as a test failure, not thrown. The destructor switches back and ignores any error.
 */
#include "tests/support/CurrentFolder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace test {

CurrentFolder::CurrentFolder(const std::string& folder)
    : m_previous(std::filesystem::current_path().string())
{
    std::error_code error;
    std::filesystem::current_path(folder, error);
    EXPECT_FALSE(error) << folder;
}

CurrentFolder::~CurrentFolder()
{
    std::error_code error;
    std::filesystem::current_path(m_previous, error);
}

}
