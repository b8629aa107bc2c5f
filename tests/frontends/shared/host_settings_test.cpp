// The thread count a MANDEL48_THREADS value asks for: a whole number from 1 to 256, nothing else.

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "frontends/shared/host_settings.h"

namespace {

// An empty `threads` means the value is refused.
struct ThreadsCase {
    std::string_view value;
    std::optional<int> threads;
};

class ThreadsSetting : public testing::TestWithParam<ThreadsCase> {};

TEST_P(ThreadsSetting, IsANumberInRange)
{
    EXPECT_EQ(ThreadsNamed(GetParam().value), GetParam().threads) << GetParam().value;
}

// 1 and 256 are the ends of the range, with 0 and 257 just outside. "12x" and " 4" hold a usable
// number but are refused, since the whole text must be the number. 99999999999 does not fit a
// 32-bit int and must be refused, not wrapped into range.
INSTANTIATE_TEST_SUITE_P(Values, ThreadsSetting,
                         testing::Values(ThreadsCase{"1", 1}, ThreadsCase{"8", 8}, ThreadsCase{"256", 256},
                                         ThreadsCase{"0", std::nullopt}, ThreadsCase{"257", std::nullopt},
                                         ThreadsCase{"300", std::nullopt}, ThreadsCase{"-4", std::nullopt},
                                         ThreadsCase{"abc", std::nullopt}, ThreadsCase{"12x", std::nullopt},
                                         ThreadsCase{" 4", std::nullopt}, ThreadsCase{"", std::nullopt},
                                         ThreadsCase{"99999999999", std::nullopt}));

}  // namespace
