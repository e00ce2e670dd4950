/*
 * Tests a slot that hands out a default service built by its factory until an override replaces
 * it. Scoped overrides nest and each one puts back the service it covered when it goes out of
 * scope. Calling install returns the override it displaces, and installing null brings back the
 * default.
 */
#include "platform/core/Service.h"

#include <gtest/gtest.h>

namespace {

struct Greeter {
    virtual ~Greeter() = default;
    virtual int value() const { return 1; }
};

struct Other : Greeter {
    explicit Other(int v) : v(v) {}
    int value() const override { return v; }
    int v;
};

std::unique_ptr<Greeter> make_default() { return std::make_unique<Greeter>(); }

TEST(ServiceSlot, MakesTheDefaultOnFirstUseAndScopedOverridesNest)
{
    platform::ServiceSlot<Greeter> slot(make_default);
    EXPECT_EQ(slot.get().value(), 1);
    {
        // ScopedService builds an Other from the argument 2 and puts it in the slot until this
        // scope ends.
        platform::ScopedService<Greeter, Other> outer(slot, 2);
        EXPECT_EQ(slot.get().value(), 2);
        {
            platform::ScopedService<Greeter, Other> inner(slot, 3);
            // The arrow reaches the installed Other itself, so changing v to 4 shows that get
            // returns that very object.
            inner->v = 4;
            EXPECT_EQ(slot.get().value(), 4);
        }
        EXPECT_EQ(slot.get().value(), 2);
    }
    EXPECT_EQ(slot.get().value(), 1);
}

TEST(ServiceSlot, InstallHandsBackThePreviousAndNullRestoresTheDefault)
{
    platform::ServiceSlot<Greeter> slot(make_default);
    // No override is installed yet, so there is nothing to hand back.
    EXPECT_EQ(slot.install(std::make_unique<Other>(5)), nullptr);
    EXPECT_EQ(slot.get().value(), 5);
    // Installing null returns the Other(5) it displaces, and get falls back to the default.
    auto previous = slot.install(nullptr);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(previous->value(), 5);
    EXPECT_EQ(slot.get().value(), 1);
}

}
