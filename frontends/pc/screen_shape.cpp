/*
 * Fits the screen's shape into an output or a usable area, in whole pixels.
 */
#include "frontends/pc/screen_shape.h"

#include <algorithm>

Placement Letterbox(Extent output, ScreenShape shape)
{
    // Wider than the aspect: bars left and right; otherwise above and below.
    bool wider = output.width * shape.aspect.height > output.height * shape.aspect.width;
    // A 4:3 shape in 1920 by 1080 is 1440 wide, with bars of 240.
    int width = wider ? output.height * shape.aspect.width / shape.aspect.height : output.width;
    int height = wider ? output.height : output.width * shape.aspect.height / shape.aspect.width;
    return {(output.width - width) / 2, (output.height - height) / 2, width, height};
}

Extent FirstWindowSize(Extent usable, ScreenShape shape)
{
    // The tighter direction decides: 640 by 480 in 1920 by 1080 gives min(3, 2) = 2.
    int scale = std::max(1, std::min(usable.width / shape.unit.width, usable.height / shape.unit.height));
    return {shape.unit.width * scale, shape.unit.height * scale};
}
