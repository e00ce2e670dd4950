/*
 * Checks that the desktop opener gets a path full of spaces, quotes and shell characters as one
 * unchanged argument, and that launching a missing program, or nothing at all, fails.
 */
#include "platform/core/Launcher.h"

#include "platform/core/Utf8.h"
#include "tests/support/ArgvLog.h"
#include "tests/support/BuildPath.h"
#include "tests/support/EnvironmentOverride.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

TEST(Launcher, ArgumentsReachTheProgramUntouched)
{
    test::TempDir dir;
    auto log = dir.file("argv");
    test::EnvironmentOverride recorder_log("ORVANTA_ARGV_LOG", log.c_str());
    const std::string tricky = "a file with spaces, 'single' \"double\" $HOME `id` ; rm -rf x & \u00e9";
    // The recorder writes what it received to the file named by ORVANTA_ARGV_LOG; xdg-open is put
    // back at the end for later tests.
    platform::set_desktop_opener(platform::from_utf8(ORVANTA_ARGV_RECORDER));
    EXPECT_TRUE(platform::open_with_desktop(platform::from_utf8(tricky)));
    EXPECT_EQ(test::recorded_arguments(log), std::vector<std::string> { tricky });
    platform::set_desktop_opener(u"xdg-open");
}

TEST(Launcher, AMissingProgramFails)
{
    EXPECT_FALSE(platform::launch({ u"orvanta-no-such-program" }));
    EXPECT_FALSE(platform::launch({}));
}
