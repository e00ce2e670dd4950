#include "platform/core/CriticalSection.h"

#include "tests/support/Eventually.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

// What a lock destroyed by the thread that holds it counts on: every entry
// of the owner is left at once, so the next thread gets in.
TEST(CriticalSection, LeaveAllLeavesEveryEntryOfTheOwner)
{
    platform::CriticalSection section;
    for (int i = 0; i < 3; ++i)
        section.enter();
    section.leave_all();
    EXPECT_FALSE(section.is_owned_by_caller());
    std::atomic<bool> entered = false;
    std::thread other([&] {
        section.enter();
        entered = true;
        section.leave();
    });
    EXPECT_TRUE(test::eventually([&] { return entered.load(); })) << "another thread gets in";
    while (section.is_owned_by_caller())
        section.leave();
    other.join();
}
