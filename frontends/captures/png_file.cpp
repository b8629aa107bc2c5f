/*
 * Encodes palette or RGB pixels as PNG with libpng, in memory first. The public functions describe
 * their pixels as an Image, Encode turns that into the file's bytes, and WriteImage passes them to
 * WriteWholeFile only when encoding succeeded. PicturePngBytes takes the same path as
 * WritePicturePng but stops at the bytes, so both give the same picture and pixel shape.
 */
#include "frontends/captures/png_file.h"

#include <png.h>

#include <span>

#include "frontends/system/whole_file.h"

namespace {

// Borrows the pixels and the palette, which must outlive the encoding; map is null for RGB.
struct Image {
    int width;
    int height;
    int colourType;         // PNG_COLOR_TYPE_PALETTE or PNG_COLOR_TYPE_RGB
    const uint8_t* pixels;  // rows of width samples (three bytes each for RGB)
    const Palette* map;     // the palette, for indexed images
    PixelsPerUnit shape;
};

void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto& bytes = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    bytes.insert(bytes.end(), data, data + length);
}

// With null in its place, libpng would use its own flush, which treats the vector's pointer as a C
// file.
void FlushNothing(png_structp /*png*/) {}

// libpng reports errors by jumping back here, so this frame holds no object with a destructor; the
// bytes go to the caller's vector. False when libpng gave up (out of memory).
bool Encode(const Image& image, std::vector<uint8_t>* bytes)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    // setjmp gives 0 when first called and something else when libpng jumps back after an error.
    // The null test comes first because png_jmpbuf needs a valid png, and the calls that write
    // come after, so their errors land here.
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, bytes, &AppendBytes, &FlushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 image.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (image.map != nullptr) {
        static_assert(sizeof(Rgb) == sizeof(png_color), "the palette is handed to libpng as it is");
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(image.map->data()),
                     static_cast<int>(image.map->size()));
    }
    // With the unit unknown, the two numbers give only the ratio of a pixel's sides, not a printed
    // size.
    png_set_pHYs(png, info, image.shape.across, image.shape.down, PNG_RESOLUTION_UNKNOWN);
    // Writes the chunks set up above, so size, palette and shape have to be set before it.
    png_write_info(png, info);
    // A row of 640 RGB pixels takes 1,920 bytes, an indexed one of 320 takes 320; rows follow each
    // other without padding.
    const size_t rowBytes = static_cast<size_t>(image.width) * (image.colourType == PNG_COLOR_TYPE_RGB ? 3 : 1);
    for (int row = 0; row < image.height; ++row)
        png_write_row(png, image.pixels + static_cast<size_t>(row) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

PngWritten WriteImage(const std::string& path, const Image& image)
{
    std::vector<uint8_t> bytes;
    // A failed encoding can leave part of a file in bytes, which is dropped here before any file
    // is touched.
    if (!Encode(image, &bytes))
        return {"libpng could not encode the image"};
    return {WriteWholeFile(path, bytes)};
}

Image PictureImage(const std::vector<uint8_t>& indices, const Palette& palette, PixelBlock block)
{
    // Blocks can carry the monitor's shape in the pixel count: 5 by 6 blocks make 1600 by 1200,
    // already 4:3. Marking those pixels as tall would stretch the picture twice, so only the
    // default block gets the monitor's shape.
    const PixelsPerUnit shape = block == PixelBlock{} ? kMonitorPixels : kSquarePixels;
    return {kScreenWidth * block.width,
            kScreenHeight * block.height,
            PNG_COLOR_TYPE_PALETTE,
            indices.data(),
            &palette,
            shape};
}

}  // namespace

PngWritten WriteIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                           const Palette& palette, PixelsPerUnit shape)
{
    return WriteImage(path, {width, height, PNG_COLOR_TYPE_PALETTE, indices, &palette, shape});
}

PngWritten WriteRgbPng(const std::string& path, int width, int height, const uint8_t* rgb)
{
    // The null palette makes Encode leave out the colour table.
    return WriteImage(path, {width, height, PNG_COLOR_TYPE_RGB, rgb, nullptr, kMonitorPixels});
}

std::vector<uint8_t> BlownUpPicture(const FrameBuffer& frame, PixelBlock block)
{
    const int width = kScreenWidth * block.width;
    std::vector<uint8_t> indices(static_cast<size_t>(width) * kScreenHeight * block.height);
    for (int y = 0; y < kScreenHeight * block.height; ++y) {
        // Division maps each pixel of the file back to its source: with 5 by 6 blocks, x 7 and y
        // 13 fall in column 1 of row 2, window byte 641.
        const int row = y / block.height;
        for (int x = 0; x < width; ++x) {
            const int address = row * kScreenWidth + x / block.width;
            indices[static_cast<size_t>(y) * width + x] = frame.bytes[address].load(std::memory_order_relaxed);
        }
    }
    return indices;
}

PngWritten WritePicturePng(const std::string& path, const FrameBuffer& frame, const Palette& palette, PixelBlock block)
{
    // The Image points into this vector, so it has to stay alive until WriteImage returns.
    const std::vector<uint8_t> indices = BlownUpPicture(frame, block);
    return WriteImage(path, PictureImage(indices, palette, block));
}

std::optional<std::vector<uint8_t>> PicturePngBytes(const FrameBuffer& frame, const Palette& palette, PixelBlock block)
{
    const std::vector<uint8_t> indices = BlownUpPicture(frame, block);
    std::vector<uint8_t> bytes;
    if (!Encode(PictureImage(indices, palette, block), &bytes))
        return std::nullopt;
    return bytes;
}
