#include "frontends/sdl/bell.h"

#include <gtest/gtest.h>

namespace {

// Without the bell nothing is opened or played.
TEST(Bell, OffRingsNothing)
{
    Bell bell;
    bell.enabled = false;
    RingBell(bell, 0);
    EXPECT_EQ(bell.device, 0u);
    EXPECT_FALSE(bell.unavailable);
}

}  // namespace
