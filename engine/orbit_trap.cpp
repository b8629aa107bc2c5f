#include "engine/orbit_trap.h"

#include <cmath>
#include <complex>

namespace {

using Complex = std::complex<double>;

// Room for what the doubles below round away: c to 53 bits, and each residual's few operations on
// values below 4 (each within 2^-51 of its exact value).
constexpr double kSlack = 0x1p-45;
constexpr double kUp = 1 + 0x1p-20;             // taken on every bound, so that rounding it cannot make it hold
constexpr double kLargestSquare = 4 - 0x1p-20;  // |z|² inside every region: the escape test cannot pass

double DoubleOf(Extended value)
{
    if (value.significand == 0)
        return 0.0;
    const double magnitude =
        std::ldexp(static_cast<double>(value.significand), (value.signExponent & 0x7FFF) - kExtendedBias - 63);
    return (value.signExponent & 0x8000) != 0 ? -magnitude : magnitude;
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
    const Complex c{DoubleOf(cRe), DoubleOf(cIm)};
    if (!(std::abs(c.real()) < 2 && std::abs(c.imag()) < 2))
        return kNoOrbitTrap;
    if (cIm.significand == 0)
        return c.real() < 0.25 ? RealSegment(c.real()) : kNoOrbitTrap;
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
