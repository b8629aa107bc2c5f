#pragma once

// Where the screen goes in the window: the monitor's shape, letterboxed and centred, in output pixels;
// and the same shape in picture files, for the writers and the page alike.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontends/pc/named.h"

struct Extent {
    int width;
    int height;
    bool operator==(const Extent&) const = default;
};

struct Placement {
    int x;
    int y;
    int width;
    int height;
};

// How the screen is shaped: 4:3 as on the PC's monitor (a picture pixel is 5 wide by 6 high), or with
// square picture pixels (16:10).
struct ScreenShape {
    Extent aspect;
    Extent unit;  // the window at scale 1
    bool operator==(const ScreenShape&) const = default;
};

inline constexpr ScreenShape kMonitorShape{{4, 3}, {640, 480}};
inline constexpr ScreenShape kSquarePixelShape{{8, 5}, {640, 400}};

// The shapes MANDEL48_ASPECT names, the default first.
inline constexpr Named<ScreenShape> kScreenShapes[] = {{"4:3", kMonitorShape}, {"square", kSquarePixelShape}};

// The shape of that name; nothing for anything else.
inline std::optional<ScreenShape> ShapeNamed(std::string_view name) { return ValueNamed(kScreenShapes, name); }

// The largest rectangle of the shape's aspect inside the output, centred.
Placement Letterbox(Extent output, ScreenShape shape);

// The first window: the largest whole multiple of the shape's unit that fits the usable screen area,
// at least scale 1.
Extent FirstWindowSize(Extent usable, ScreenShape shape);

// How a picture is stored: its own 320 by 200 pixels, or each pixel as a block of that many file
// pixels (5 by 6 gives 1600 by 1200 with square pixels).
struct PixelBlock {
    int width = 1;
    int height = 1;
    bool operator==(const PixelBlock&) const = default;
};

inline constexpr PixelBlock kMonitorBlock{5, 6};

// A picture file's pixel shape, as the pixels per unit across and down its pHYs chunk gives: the
// monitor's (a pixel 1.2 times as tall as it is wide), or square.
struct PixelsPerUnit {
    uint32_t across;
    uint32_t down;
};
inline constexpr PixelsPerUnit kMonitorPixels{6, 5};
inline constexpr PixelsPerUnit kSquarePixels{1, 1};

// The ways a shot is saved (MANDEL48_SHOT_SCALE, --shots-scale), the default first: the picture
// alone, or with a copy of each pixel as a block of the monitor's shape beside it.
inline constexpr Named<PixelBlock> kShotScales[] = {{"1", PixelBlock{}}, {"5x6", kMonitorBlock}};

// A blown-up copy's name beside its shot's, WxH: a row's name in kShotScales.
inline std::string PixelBlockText(PixelBlock block)
{
    return std::to_string(block.width) + "x" + std::to_string(block.height);
}

// The way of that name; nothing for anything else.
inline std::optional<PixelBlock> PixelBlockNamed(std::string_view name) { return ValueNamed(kShotScales, name); }
