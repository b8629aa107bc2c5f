#pragma once

// How the program ended while a test ran a part of it: the program ends by throwing ProgramEnd to its
// entry, which these helpers stand in for.

#include <gtest/gtest.h>

#include <iomanip>
#include <optional>
#include <ostream>

#include "runtime/ending.h"

inline bool operator==(CodeLocation a, CodeLocation b) { return a.segment == b.segment && a.offset == b.offset; }

inline void PrintTo(const CodeLocation& where, std::ostream* out)
{
    *out << std::hex << std::setfill('0') << std::setw(4) << where.segment << ":" << std::setw(4) << where.offset
         << std::dec;
}

// How the program ended while the action ran, if it did.
template <typename Action>
std::optional<ProgramEnd> EndOf(Action&& action)
{
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end;
    }
    return std::nullopt;
}

// Expects the action to end the program with the run-time error at the location.
template <typename Action>
void ExpectRunTimeError(Action&& action, uint8_t number, CodeLocation where)
{
    const std::optional<ProgramEnd> end = EndOf(action);
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->exitCode, number);
    EXPECT_TRUE(end->isRunTimeError);
    EXPECT_EQ(end->where, where);
}
