#pragma once

// A GIF read back with giflib's own decoder, each image laid over the ones before as a viewer shows
// it: the screens a movie shows, and for how long.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct DecodedScreen {
    std::vector<uint8_t> indices;  // width * height, after this image
    int delayCs = 0;
};

struct DecodedGif {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> palette;  // red, green, blue of each colour of the global table
    std::vector<DecodedScreen> screens;
    std::vector<int> rectangleAreas;  // width * height of each image as stored
    bool loops = false;               // the looping application extension is there
};

// Nothing, and a message in error, when giflib cannot read it.
std::optional<DecodedGif> DecodeGif(std::span<const uint8_t> bytes, std::string& error);
