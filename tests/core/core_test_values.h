#pragma once

// Values and helpers the core tests share: extended values written by exponent and significand,
// readable printing, and catching the end of the program.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <optional>
#include <ostream>

#include "core/arithmetic_errors.h"
#include "core/extended.h"
#include "core/real48.h"

inline constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

// (-1)^negative × significand × 2^(exponent - 63): the significand's top bit is the units bit.
constexpr Extended MakeExtended(bool negative, int exponent, uint64_t significand)
{
    return Extended{significand, static_cast<uint16_t>((negative ? 0x8000 : 0) | (exponent + kExtendedBias))};
}

constexpr Extended PowerOfTwo(int exponent) { return MakeExtended(false, exponent, kIntegerBit); }

constexpr Extended Negated(Extended value)
{
    return Extended{value.significand, static_cast<uint16_t>(value.signExponent ^ 0x8000)};
}

inline void PrintTo(const Extended& value, std::ostream* out)
{
    *out << "{0x" << std::hex << std::setw(4) << std::setfill('0') << value.signExponent << ", 0x" << std::setw(16)
         << value.significand << std::dec << "}";
}

inline void PrintTo(const Real48& value, std::ostream* out)
{
    *out << std::hex << std::setfill('0') << "words 0x" << std::setw(4) << Real48Word(value, 0) << " 0x" << std::setw(4)
         << Real48Word(value, 1) << " 0x" << std::setw(4) << Real48Word(value, 2) << std::dec;
}

inline bool operator==(CodeLocation a, CodeLocation b) { return a.segment == b.segment && a.offset == b.offset; }

inline void PrintTo(const CodeLocation& where, std::ostream* out)
{
    *out << std::hex << std::setfill('0') << std::setw(4) << where.segment << ":" << std::setw(4) << where.offset
         << std::dec;
}

// How the program ended while running the action, if it did.
inline std::optional<ProgramEnd> EndOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ProgramEnd& end) {
        return end;
    }
    return std::nullopt;
}

// Expects the action to end the program with the run-time error at the location.
inline void ExpectRunTimeError(const std::function<void()>& action, uint8_t number, CodeLocation where)
{
    const std::optional<ProgramEnd> end = EndOf(action);
    ASSERT_TRUE(end.has_value()) << "the program did not end";
    EXPECT_EQ(end->exitCode, number);
    EXPECT_TRUE(end->isRunTimeError);
    EXPECT_EQ(end->where, where);
}
