#pragma once

// PNG files of the screen. Every file says how the PC's monitor showed it: its pHYs chunk makes a
// pixel 1.2 times as tall as it is wide (6 pixels a unit across, 5 down), so viewers show the 4:3
// screen. Each writer reports failure (a path that cannot be written, a full disk) with its reason;
// nothing is thrown, and a file is written whole or not at all.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frontends/pc/monitor.h"
#include "frontends/pc/screen_shape.h"
#include "machine/machine.h"

// A written file, or why not.
struct PngWritten {
    std::optional<std::string> failure;
    explicit operator bool() const { return !failure; }
};

// The visible 320 by 200 picture (window bytes 0 to 63,999), 8-bit indexed, with the palette: the
// file's pixel indices are the window's bytes. Blown up to blocks, the file's pixels are square.
PngWritten WritePicturePng(const std::string& path, const FrameBuffer& frame, const Palette& palette,
                           PixelBlock block = {});
// The same file's bytes, for a host that saves them its own way (the page); nothing when libpng gave up.
std::optional<std::vector<uint8_t>> PicturePngBytes(const FrameBuffer& frame, const Palette& palette,
                                                    PixelBlock block = {});

// width * height indices, row-major, shown through the given 256 colours.
PngWritten WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                           const Palette& palette, PixelsPerUnit shape = kMonitorPixels);

// width * height pixels of three bytes (red, green, blue), row-major: the text screen, 640 by 400.
PngWritten WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);

// The picture's indices with each pixel repeated into a block, row-major.
std::vector<uint8_t> BlownUpPicture(const FrameBuffer& frame, PixelBlock block);
