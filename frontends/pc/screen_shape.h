#pragma once

// Where the screen goes in the window: the monitor's shape, letterboxed and centred, in output pixels.

#include <optional>
#include <string_view>

struct Extent {
    int width;
    int height;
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
};

inline constexpr ScreenShape kMonitorShape{{4, 3}, {640, 480}};
inline constexpr ScreenShape kSquarePixelShape{{8, 5}, {640, 400}};

// The shape named by MANDEL48_ASPECT: "square" or "4:3"; nothing for anything else.
std::optional<ScreenShape> ShapeNamed(std::string_view name);

// The largest rectangle of the shape's aspect inside the output, centred.
Placement Letterbox(Extent output, ScreenShape shape);

// The first window: the largest whole multiple of the shape's unit that fits the usable screen area,
// at least scale 1.
Extent FirstWindowSize(Extent usable, ScreenShape shape);
