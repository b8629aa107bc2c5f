/*
 * Writes pictures as PNG files through libpng's simplified writer. WritePicturePng copies the
 * visible frame into a plain buffer and passes it with the default palette to WriteIndexedPng;
 * that function and WriteRgbPng both end in WriteImage, which returns false when libpng reports a
 * failure.
 */
#include "frontends/png_file.h"

#include <png.h>

#include <vector>

namespace {

// The simplified writer keeps libpng's error jumps to itself and answers with a status.
bool WriteImage(const std::string& path, int width, int height, uint32_t format, const void* pixels,
                const void* colourMap, int colourMapEntries)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colourMapEntries);
    // The first 0 asks for no conversion to 8 bits, the second is the row stride and means rows
    // packed without gaps.
    const bool written = png_image_write_to_file(&image, path.c_str(), 0, pixels, 0, colourMap) != 0;
    png_image_free(&image);
    return written;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const std::array<Rgb, 256>& palette)
{
    static_assert(sizeof(Rgb) == 3, "the palette is handed to libpng as packed red, green, blue");
    return WriteImage(path, width, height, PNG_FORMAT_RGB_COLORMAP, indices, palette.data(),
                      static_cast<int>(palette.size()));
}

bool WritePicturePng(const std::string& path, const FrameBuffer& frame)
{
    // The frame's bytes are atomics, which libpng cannot read as plain memory, so they are loaded
    // one by one.
    std::vector<uint8_t> indices(kVisibleFrameBytes);
    for (int address = 0; address < kVisibleFrameBytes; ++address) {
        indices[address] = frame.bytes[address].load(std::memory_order_relaxed);
    }
    return WriteIndexedPng(path, kScreenWidth, kScreenHeight, indices.data(), kDefaultPalette);
}

bool WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb)
{
    return WriteImage(path, width, height, PNG_FORMAT_RGB, rgb, nullptr, 0);
}
