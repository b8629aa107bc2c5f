#pragma once

// The display's default 256-colour palette, as the graphics mode loads it, widened to 8 bits.

#include <array>
#include <cstdint>

struct Rgb {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

extern const std::array<Rgb, 256> kDefaultPalette;
