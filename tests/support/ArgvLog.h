#pragma once

#include <string>
#include <vector>

namespace test {

// The arguments the argument recorder (ORVANTA_ARGV_RECORDER) was started with, read from
// the log it writes to $ORVANTA_ARGV_LOG once it appears; empty when it never does.
std::vector<std::string> recorded_arguments(const std::string& log);

}
