#include "tests/support/ArgvLog.h"

#include "tests/support/Eventually.h"
#include "tests/support/TempDir.h"

#include <unistd.h>
#include <utility>

namespace test {

// The recorder renames its log into place whole, so a log that is there is complete.
std::vector<std::string> recorded_arguments(const std::string& log)
{
    if (!eventually([&] { return access(log.c_str(), F_OK) == 0; }))
        return {};
    std::vector<std::string> args;
    std::string current;
    for (char c : read_file(log)) {
        if (c == '\0')
            args.push_back(std::exchange(current, {}));
        else
            current += c;
    }
    return args;
}

}
