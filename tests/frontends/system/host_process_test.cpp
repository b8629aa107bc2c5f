#include "frontends/system/host_process.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <thread>

namespace {

// AddressSanitizer's allocator ends a program that asks for more than it can have with its own report.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
constexpr bool kSanitizedAllocator = __has_feature(address_sanitizer);
#else
constexpr bool kSanitizedAllocator = false;
#endif

void AskForTooMuch()
{
    volatile size_t size = size_t{1} << 62;
    auto memory = std::make_unique<char[]>(size);
    memory[size - 1] = 1;
}

// On any thread, where a program would otherwise end in std::terminate's abort with a C++ exception's
// name.
TEST(HostProcess, EndsWithOneLineWhenTheMemoryRunsOut)
{
    if (kSanitizedAllocator)
        GTEST_SKIP() << "AddressSanitizer's allocator ends the program with its own report";
    EXPECT_EXIT(
        {
            StartHostProcess("mandel48-test", 0, nullptr);
            std::thread{&AskForTooMuch}.join();
        },
        testing::ExitedWithCode(kOutOfMemory), "^mandel48-test: out of memory\n$");
}

}  // namespace
