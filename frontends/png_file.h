#pragma once

// PNG files of the screen. Each writer reports failure (a path that cannot be written, a full disk)
// by returning false; nothing is thrown.

#include <array>
#include <cstdint>
#include <string>

#include "machine/machine.h"

// The visible 320 by 200 picture (window bytes 0 to 63,999), 8-bit indexed, with the default palette:
// the file's pixel indices are the window's bytes.
bool WritePicturePng(const std::string& path, const FrameBuffer& frame);

// width * height indices, row-major, shown through the given 256 colours.
bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const std::array<Rgb, 256>& palette);

// width * height pixels of three bytes (red, green, blue), row-major.
bool WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb);
