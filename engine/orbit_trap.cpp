#include "engine/orbit_trap.h"

#include <cmath>
#include <complex>
#include <cstring>

namespace {

using Complex = std::complex<double>;

// Room for what the doubles below round away: c cut to 53 bits, and each residual's few operations on
// values below 4 (each within 2^-51 of its exact value).
constexpr double kSlack = 0x1p-45;
constexpr double kUp = 1 + 0x1p-20;             // taken on every bound, so that rounding it cannot make it hold
constexpr double kLargestSquare = 4 - 0x1p-20;  // |z|² inside every region: the escape test cannot pass

double DoubleFromBits(uint64_t bits)
{
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// An extended value's top 53 bits as a double (0 below 2^-1000, infinite beyond 2^1000).
double CTopBits(Extended value)
{
    const int exponent = (value.signExponent & 0x7FFF) - kExtendedBias;
    const uint64_t sign = (value.signExponent & 0x8000) != 0 ? uint64_t{1} << 63 : 0;
    if (value.significand == 0 || exponent < -1000)
        return 0.0;
    if (exponent > 1000)
        return DoubleFromBits(sign | uint64_t{0x7FF} << 52);
    return DoubleFromBits(sign | static_cast<uint64_t>(exponent + 1023) << 52 | (value.significand << 1 >> 12));
}

// Whether c may have a region: real below 1/4, or in the main cardioid or the 2-cycle's disk (with a
// little room), tested without a square root, so that most points without one are told quickly.
bool MayHaveOrbitTrap(double re, double im, bool real)
{
    if (!(re < 2 && re > -2 && im < 2 && im > -2))
        return false;
    if (real)
        return re < 0.25;
    const double q = (re - 0.25) * (re - 0.25) + im * im;
    return q * (q + re - 0.25) <= 0.25 * im * im + 0x1p-40 || (re + 1) * (re + 1) + im * im <= 0.0625 + 0x1p-40;
}

// The rounded iteration moves z² + c by at most this where |z| <= largest.
double RoundingBound(double largest, Complex c)
{
    return 0x1p-39 * (2 * largest * largest + std::abs(c.real()) + std::abs(c.imag())) + 0x1p-125;
}

// |p² + c - next|, rounded up.
double Residual(Complex p, Complex c, Complex next)
{
    const double re = p.real() * p.real() - p.imag() * p.imag() + c.real() - next.real();
    const double im = 2 * p.real() * p.imag() + c.imag() - next.imag();
    return (std::abs(re) + std::abs(im)) * kUp + kSlack;
}

// Disks of radius r[j] around the cycle p[0..k): each taken inside the next, the last inside the first.
// The largest first radius that closes (a power of two) is kept.
template <int k>
bool CycleRadii(const Complex (&p)[k], Complex c, double (&r)[k])
{
    for (int shift = 1; shift < 47; ++shift) {
        r[0] = std::ldexp(1.0, -shift);
        bool holds = true;
        for (int j = 0; j < k && holds; ++j) {
            const double size = std::abs(p[j]) * kUp;
            const double largest = (size + r[j]) * kUp;
            const double image =
                (Residual(p[j], c, p[(j + 1) % k]) + 2 * size * r[j] + r[j] * r[j] + RoundingBound(largest, c)) * kUp;
            holds = largest * largest * kUp <= kLargestSquare;
            if (j + 1 < k)
                r[j + 1] = image;
            else
                holds = holds && image <= r[0];
        }
        if (holds)
            return true;
    }
    return false;
}

template <int k>
OrbitTrap BoxesOf(const Complex (&p)[k], const double (&r)[k])
{
    OrbitTrap trap = kNoOrbitTrap;
    for (int j = 0; j < k; ++j) {
        const double half = r[j] * (0.7071067811865475 / kUp);  // the box's corners inside the disk
        trap.centreR[j] = p[j].real();
        trap.centreI[j] = p[j].imag();
        trap.halfR[j] = half;
        trap.halfI[j] = half;
    }
    return trap;
}

// For real c in (-2, 1/4): [-B, B] with B between -c (or the attracting fixed point) and the
// repelling fixed point, so that z² + c, which lies in [c, B² + c] there, stays inside with room.
OrbitTrap RealSegment(double c)
{
    const double root = std::sqrt(1 - 4 * c);
    const double repelling = (1 + root) / 2;
    const double lowest = std::max(-c, (1 - root) / 2);
    const double b = (lowest + repelling) / 2;
    const double bound = RoundingBound(b, Complex{c, 0}) + kSlack;
    if (!(c - bound >= -b && (b * b + c) * kUp + bound <= b && b * b * kUp <= kLargestSquare))
        return kNoOrbitTrap;
    OrbitTrap trap = kNoOrbitTrap;
    trap.halfR[0] = b;
    trap.halfI[0] = 0;  // z exactly real
    return trap;
}

}  // namespace

OrbitTrap OrbitTrapOf(Extended cRe, Extended cIm)
{
    const Complex c{CTopBits(cRe), CTopBits(cIm)};
    if (!MayHaveOrbitTrap(c.real(), c.imag(), cIm.significand == 0))
        return kNoOrbitTrap;
    if (cIm.significand == 0)
        return RealSegment(c.real());
    // the fixed point (1 - sqrt(1 - 4c)) / 2, attracting where |2p| < 1 (the main cardioid)
    const Complex fixed[1] = {(1.0 - std::sqrt(1.0 - 4.0 * c)) / 2.0};
    double radius[1];
    if (std::abs(2.0 * fixed[0]) < 1 && CycleRadii(fixed, c, radius))
        return BoxesOf(fixed, radius);
    // the 2-cycle (-1 ± sqrt(-3 - 4c)) / 2, attracting where |4(c + 1)| < 1 (the disk left of it)
    const Complex root = std::sqrt(-3.0 - 4.0 * c);
    const Complex cycle[2] = {(-1.0 + root) / 2.0, (-1.0 - root) / 2.0};
    double radii[2];
    if (std::abs(4.0 * (c + 1.0)) < 1 && CycleRadii(cycle, c, radii))
        return BoxesOf(cycle, radii);
    return kNoOrbitTrap;
}

double NarrowedToDouble(uint64_t packed)
{
    if (packed == 0)
        return 0.0;
    const double magnitude =
        std::ldexp(static_cast<double>(packed >> 24), static_cast<int>(packed & 0xFFFF) - kExtendedBias - 39);
    return (packed >> 16 & 1) != 0 ? -magnitude : magnitude;
}
