/*
 * Decodes a GIF held in memory: giflib pulls the bytes through a callback and reads the whole
 * file, then the images are drawn in order on one canvas of palette indices. After each image a
 * copy of the canvas is kept with its delay, so every screen includes what earlier images left.
 */
#include "tests/support/gif_frames.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

struct Source {
    std::span<const uint8_t> bytes;
    size_t position = 0;
};

int ReadBytes(GifFileType* gif, GifByteType* data, int length)
{
    auto& source = *static_cast<Source*>(gif->UserData);
    // At the end of the bytes the count falls short, down to 0, which tells giflib that the data
    // has run out.
    const size_t count = std::min(static_cast<size_t>(length), source.bytes.size() - source.position);
    std::memcpy(data, source.bytes.data() + source.position, count);
    source.position += count;
    return static_cast<int>(count);
}

bool HasLoopExtension(const SavedImage& image)
{
    // The loop stops one block early, so the name is accepted only when another block follows it.
    for (int block = 0; block + 1 < image.ExtensionBlockCount; ++block) {
        const ExtensionBlock& extension = image.ExtensionBlocks[block];
        if (extension.Function == APPLICATION_EXT_FUNC_CODE && extension.ByteCount == 11 &&
            std::string_view{reinterpret_cast<const char*>(extension.Bytes), 11} == "NETSCAPE2.0")
            return true;
    }
    return false;
}

}  // namespace

std::optional<DecodedGif> DecodeGif(std::span<const uint8_t> bytes, std::string& error)
{
    Source source{bytes};
    int code = 0;
    GifFileType* gif = DGifOpen(&source, &ReadBytes, &code);
    if (gif == nullptr) {
        error = GifErrorString(code);
        return std::nullopt;
    }
    if (DGifSlurp(gif) != GIF_OK) {
        // The message is taken before closing, which frees the structure that holds the error
        // code.
        error = GifErrorString(gif->Error);
        DGifCloseFile(gif, &code);
        return std::nullopt;
    }
    DecodedGif decoded;
    decoded.width = gif->SWidth;
    decoded.height = gif->SHeight;
    if (gif->SColorMap != nullptr) {
        for (int index = 0; index < gif->SColorMap->ColorCount; ++index) {
            const GifColorType colour = gif->SColorMap->Colors[index];
            // Each colour adds three bytes, so colour 2 begins at byte 6.
            decoded.palette.insert(decoded.palette.end(), {colour.Red, colour.Green, colour.Blue});
        }
    }
    std::vector<uint8_t> screen(static_cast<size_t>(decoded.width) * decoded.height, gif->SBackGroundColor);
    for (int number = 0; number < gif->ImageCount; ++number) {
        const SavedImage& image = gif->SavedImages[number];
        decoded.loops = decoded.loops || HasLoopExtension(image);
        GraphicsControlBlock control{};
        // For an image without a control block giflib reports no transparent colour as -1, which
        // no index from 0 to 255 equals, so every pixel is drawn.
        DGifSavedExtensionToGCB(gif, number, &control);
        const GifImageDesc& area = image.ImageDesc;
        for (int y = 0; y < area.Height; ++y) {
            for (int x = 0; x < area.Width; ++x) {
                const uint8_t index = image.RasterBits[static_cast<size_t>(y) * area.Width + x];
                if (index != control.TransparentColor)
                    screen[static_cast<size_t>(area.Top + y) * decoded.width + area.Left + x] = index;
            }
        }
        // The canvas is copied, not moved, because the next image is drawn over it.
        decoded.screens.push_back({screen, control.DelayTime});
        decoded.rectangleAreas.push_back(area.Width * area.Height);
    }
    DGifCloseFile(gif, &code);
    return decoded;
}
