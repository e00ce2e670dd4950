// A test of each kind the group runner tells apart; tests/runner/CheckRunner.cmake runs them
// through it in groups.
#include <gtest/gtest.h>

#include <cstdlib>

TEST(Probe, Passes)
{
    SUCCEED();
}

TEST(Probe, Exits)
{
    std::exit(0);
}

TEST(Probe, Aborts)
{
    std::abort();
}

TEST(Probe, Skipped)
{
    GTEST_SKIP() << "the tool it needs is missing";
}

TEST(Probe, Fails)
{
    ADD_FAILURE() << "as it should";
}

TEST(Probe, After)
{
    SUCCEED();
}
