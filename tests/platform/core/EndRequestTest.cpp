#include "platform/core/EndRequest.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

std::vector<bool> answers(platform::GiveWayEvery& stops, int steps)
{
    std::vector<bool> out;
    for (int step = 0; step < steps; ++step)
        out.push_back(stops());
    return out;
}

}

// The question is often a lambda made for the call: the counter still asks
// it after the statement that made it has ended.
TEST(GiveWayEvery, AsksAQuestionMadeForTheCallAtEveryIntervalthStep)
{
    int asked = 0;
    platform::GiveWayEvery stops(
        [&asked] {
            ++asked;
            return asked == 2;
        },
        3);
    EXPECT_EQ(answers(stops, 8), (std::vector<bool> { false, false, false, false, false, true, false, false }));
    EXPECT_EQ(asked, 2);
}

TEST(GiveWayEvery, AnEmptyQuestionNeverStops)
{
    platform::GiveWayEvery stops({}, 1);
    EXPECT_EQ(answers(stops, 3), (std::vector<bool> { false, false, false }));
}
