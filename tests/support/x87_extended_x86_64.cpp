// The host's x87 on x86-64.

#include <cstring>

#include "core/arithmetic_errors.h"
#include "core/escape_count.h"
#include "core/escape_iteration.h"
#include "core/extended_parts.h"
#include "tests/support/x87_extended.h"

const bool kHostHasX87 = true;

namespace {

// Exceptions masked (bits 0 to 5), 64-bit precision (bits 8 and 9), rounding to nearest (bits 10, 11).
constexpr uint16_t kControlWord = 0x037F;
constexpr uint16_t kInvalidFlag = 0x0001;
constexpr uint16_t kZeroDivideFlag = 0x0004;
constexpr uint16_t kOverflowFlag = 0x0008;

// On x86-64 a long double is the 80-bit value in its first ten bytes: significand, then sign and exponent.
long double ToLongDouble(Extended value)
{
    long double result = 0;
    std::memcpy(&result, &value.significand, sizeof value.significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&result) + 8, &value.signExponent, sizeof value.signExponent);
    return result;
}

Extended FromLongDouble(long double value)
{
    Extended result;
    std::memcpy(&result.significand, &value, sizeof result.significand);
    std::memcpy(&result.signExponent, reinterpret_cast<const unsigned char*>(&value) + 8, sizeof result.signExponent);
    return result;
}

void ClearStatusFlags() { asm volatile("fnclex"); }

// The status word read after the value is computed: the value is an input, so it cannot be read before.
uint16_t StatusAfter(const long double& value)
{
    uint16_t status;
    asm volatile("fnstsw %0" : "=a"(status) : "f"(value));
    return status;
}

// Ends the program as the software arithmetic would if an operation that led to the value raised
// overflow, division by zero or invalid operation. The overflow comes first, because an infinity
// it made can go on to make an invalid operation.
void CheckStatus(const long double& value, CodeLocation where)
{
    const uint16_t status = StatusAfter(value);
    if ((status & (kInvalidFlag | kZeroDivideFlag | kOverflowFlag)) == 0) [[likely]]
        return;
    ClearStatusFlags();
    AbortWithError((status & kOverflowFlag) != 0         ? kErrorFloatingPointOverflow
                       : (status & kZeroDivideFlag) != 0 ? kErrorDivisionByZero
                                                         : kErrorInvalidFloatingPointOperation,
                   where);
}

// The software arithmetic refuses infinities as operands, the x87 computes with them: refuse them here too.
long double Operand(Extended value, CodeLocation where)
{
    if (!IsValidOperand(value))
        AbortWithError(kErrorInvalidFloatingPointOperation, where);
    return ToLongDouble(value);
}

template <typename Operation>
Extended Checked(Extended a, Extended b, CodeLocation where, Operation operation)
{
    const long double result = operation(Operand(a, where), Operand(b, where));
    CheckStatus(result, where);
    return FromLongDouble(result);
}

// 2^(e - 129 - 39) for every six-byte exponent e, exact in double precision (2^-167 to 2^87).
struct PowersOfTwo {
    double byExponent[256];
};

constexpr PowersOfTwo MakePowersOfTwo()
{
    PowersOfTwo powers{};
    double power = 1;
    for (int e = 0; e < 168; ++e)
        power /= 2;
    for (double& entry : powers.byExponent) {
        entry = power;
        power *= 2;
    }
    return powers;
}

constexpr PowersOfTwo kPowersOfTwo = MakePowersOfTwo();

struct X87Ops {
    using Value = long double;
    // Exact: the 40-bit whole significand times a power of two. Loaded as a 64-bit integer, it spares
    // the x87 the slow 80-bit load of bits written in two pieces, which made widening the bulk of the work.
    static Value Widen(Real48 value)
    {
        return static_cast<long double>(Real48WholeSignificand(value)) * kPowersOfTwo.byExponent[value.bytes[0]];
    }
    static Value FromInt(int32_t value) { return value; }
    static Value Add(Value a, Value b) { return a + b; }
    static Value Subtract(Value a, Value b) { return a - b; }
    static Value Multiply(Value a, Value b) { return a * b; }
    static Value Divide(Value a, Value b) { return a / b; }
    static Real48 Narrow(Value value)
    {
        CheckStatus(value, kAtNarrowing);
        return FromExtended(FromLongDouble(value));
    }
    static bool Greater(Value a, Value b)
    {
        CheckStatus(a, kAtExtendedCompare);
        return a > b;
    }
};

}  // namespace

void SetUpHostX87()
{
    const uint16_t control = kControlWord;
    asm volatile("fldcw %0" : : "m"(control));
    ClearStatusFlags();
}

Extended X87Add(Extended a, Extended b)
{
    return Checked(a, b, kAtExtendedAdd, [](long double x, long double y) { return x + y; });
}

Extended X87Subtract(Extended a, Extended b)
{
    return Checked(a, b, kAtExtendedSubtract, [](long double x, long double y) { return x - y; });
}

Extended X87Multiply(Extended a, Extended b)
{
    return Checked(a, b, kAtExtendedMultiply, [](long double x, long double y) { return x * y; });
}

Extended X87Divide(Extended a, Extended b)
{
    return Checked(a, b, kAtExtendedDivide, [](long double x, long double y) { return x / y; });
}

int X87Compare(Extended a, Extended b)
{
    const long double x = Operand(a, kAtExtendedCompare);
    const long double y = Operand(b, kAtExtendedCompare);
    return (x > y) - (x < y);
}

Extended X87ToExtended(Real48 value) { return FromLongDouble(X87Ops::Widen(value)); }

int32_t EscapeIterationsX87(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    SetUpHostX87();
    return EscapeIterations<X87Ops>(view, iterationLimit, x, y);
}

int16_t EscapeCountX87(const ViewState& view, int16_t iterationLimit, int16_t x, int16_t y)
{
    return ColourOfIterations(EscapeIterationsX87(view, iterationLimit, x, y));
}
