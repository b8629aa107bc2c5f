// What the real-window and page tests ask of what they see:
//   check_pixels sharp SCREEN.png PICTURE.png [ASPECT]  the picture on the screen, letterboxed at
//                                                      4:3 (or 8:5, or filling it: "fill"), every
//                                                      pixel of one size and colour
//   check_pixels movie-ends MOVIE.gif PICTURE.png        the movie's last frame is the picture
// Exit 0 when it holds, 1 with the faults on standard output, 2 when a file cannot be read.

#include <png.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/gif_frames.h"
#include "tests/support/sharp_check.h"

namespace {

struct RgbImage {
    Extent size{0, 0};
    std::vector<uint8_t> rgb;
};

std::optional<RgbImage> ReadRgbPng(const char* path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path) == 0)
        return std::nullopt;
    image.format = PNG_FORMAT_RGB;
    RgbImage read{{static_cast<int>(image.width), static_cast<int>(image.height)},
                  std::vector<uint8_t>(PNG_IMAGE_SIZE(image))};
    if (png_image_finish_read(&image, nullptr, read.rgb.data(), 0, nullptr) == 0)
        return std::nullopt;
    return read;
}

int Unreadable(const char* path)
{
    std::printf("cannot read %s\n", path);
    return 2;
}

int CheckSharp(const char* screenPath, const char* picturePath, std::string_view aspect)
{
    const auto screen = ReadRgbPng(screenPath);
    if (!screen)
        return Unreadable(screenPath);
    const auto picture = ReadRgbPng(picturePath);
    if (!picture)
        return Unreadable(picturePath);
    const Placement place = aspect == "fill" ? Placement{0, 0, screen->size.width, screen->size.height}
                                             : Letterbox(screen->size, ShapeNamed(aspect).value_or(kMonitorShape));
    const auto faults = SharpnessFaults(screen->rgb, screen->size, place, picture->rgb, picture->size);
    for (const std::string& fault : faults)
        std::printf("%s\n", fault.c_str());
    return faults.empty() ? 0 : 1;
}

int CheckMovieEnd(const char* moviePath, const char* picturePath)
{
    std::ifstream file{moviePath, std::ios::binary};
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>{file}, {}};
    std::string error;
    const auto movie = DecodeGif(bytes, error);
    if (!movie || movie->screens.empty())
        return Unreadable(moviePath);
    const auto picture = ReadRgbPng(picturePath);
    if (!picture)
        return Unreadable(picturePath);
    std::vector<uint8_t> last;
    for (uint8_t index : movie->screens.back().indices)
        last.insert(last.end(), &movie->palette[index * 3], &movie->palette[index * 3] + 3);
    if (last == picture->rgb)
        return 0;
    std::printf("the movie's last frame (of %zu) is not the picture\n", movie->screens.size());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "sharp" && (argc == 4 || argc == 5))
        return CheckSharp(argv[2], argv[3], argc == 5 ? argv[4] : "4:3");
    if (command == "movie-ends" && argc == 4)
        return CheckMovieEnd(argv[2], argv[3]);
    std::fprintf(stderr,
                 "usage: check_pixels sharp SCREEN.png PICTURE.png [ASPECT] | movie-ends MOVIE.gif PICTURE.png\n");
    return 2;
}
