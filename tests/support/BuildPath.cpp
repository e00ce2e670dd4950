#include "tests/support/BuildPath.h"

namespace test {

// ORVANTA_BUILD_DIR reaches this file alone.
std::string build_path(std::string_view relative)
{
    return std::string(ORVANTA_BUILD_DIR) + "/" + std::string(relative);
}

}
