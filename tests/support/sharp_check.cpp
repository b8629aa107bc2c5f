#include "tests/support/sharp_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kEdgeTolerance = 1.0 / 3.0;
constexpr size_t kFaultsShown = 10;
// Where two colours differ by less on every channel, a blend's 8-bit steps say too little of where
// the edge lies.
constexpr int kMeasurableContrast = 48;

struct Colour {
    int channel[3];
    bool operator==(const Colour&) const = default;
};

struct Image {
    std::span<const uint8_t> rgb;
    Extent size;
    Colour At(int x, int y) const
    {
        const auto index = (static_cast<size_t>(y) * size.width + x) * 3;
        return {{rgb[index], rgb[index + 1], rgb[index + 2]}};
    }
};

// One axis of the placement: where picture pixel i begins on the screen.
struct Axis {
    int start;
    int length;
    int pixels;
    double Edge(int i) const { return start + static_cast<double>(i) * length / pixels; }
};

int ChannelOfMostContrast(Colour a, Colour b)
{
    int channel = 0;
    for (int c = 1; c < 3; ++c)
        if (std::abs(a.channel[c] - b.channel[c]) > std::abs(a.channel[channel] - b.channel[channel]))
            channel = c;
    return channel;
}

// How much of a screen pixel between colours a and b is a: on the channel where they differ most.
double ShareOf(Colour shown, Colour a, Colour b)
{
    const int channel = ChannelOfMostContrast(a, b);
    const double share =
        static_cast<double>(shown.channel[channel] - b.channel[channel]) / (a.channel[channel] - b.channel[channel]);
    return std::clamp(share, 0.0, 1.0);
}

struct Checker {
    Image screen;
    Image picture;
    Axis across;
    Axis down;
    std::vector<std::string> faults;
    size_t count = 0;

    void Fault(std::string text)
    {
        if (++count <= kFaultsShown)
            faults.push_back(std::move(text));
    }

    // transposed: walk a column instead of a row. line: the picture's row (or column); along: the
    // screen's row (or column) through its middle.
    Colour ScreenAt(bool transposed, int position, int along) const
    {
        return transposed ? screen.At(along, position) : screen.At(position, along);
    }
    Colour PictureAt(bool transposed, int i, int line) const
    {
        return transposed ? picture.At(line, i) : picture.At(i, line);
    }

    // Along one screen line through the middle of a picture line: every interior pixel, every edge.
    void CheckLine(bool transposed, int line)
    {
        const Axis& axis = transposed ? down : across;
        const Axis& other = transposed ? across : down;
        const int along = static_cast<int>((other.Edge(line) + other.Edge(line + 1)) / 2);
        for (int i = 0; i < axis.pixels; ++i) {
            const Colour colour = PictureAt(transposed, i, line);
            for (int p = static_cast<int>(std::ceil(axis.Edge(i) + 0.5)); p + 0.5 < axis.Edge(i + 1) - 1; ++p) {
                if (!(ScreenAt(transposed, p, along) == colour))
                    Fault((transposed ? "column " : "row ") + std::to_string(line) + ", pixel " + std::to_string(i) +
                          ": screen pixel " + std::to_string(p) + " is not its colour");
            }
            if (i == 0)
                continue;
            // The edge between pixel i - 1 (colour a) and i: the screen pixels from the middle of
            // one to the middle of the other, counted by how much of each shows a.
            const Colour a = PictureAt(transposed, i - 1, line);
            const int channel = ChannelOfMostContrast(a, colour);
            if (std::abs(a.channel[channel] - colour.channel[channel]) < kMeasurableContrast)
                continue;
            const double edge = axis.Edge(i);
            const int first = static_cast<int>((axis.Edge(i - 1) + edge) / 2);
            const int last = static_cast<int>((edge + axis.Edge(i + 1)) / 2);
            double measured = first;
            for (int p = first; p <= last; ++p)
                measured += ShareOf(ScreenAt(transposed, p, along), a, colour);
            if (std::abs(measured - edge) > kEdgeTolerance)
                Fault((transposed ? "column " : "row ") + std::to_string(line) + ": the edge before pixel " +
                      std::to_string(i) + " is at " + std::to_string(measured) + ", not " + std::to_string(edge));
        }
    }
};

}  // namespace

std::vector<std::string> SharpnessFaults(std::span<const uint8_t> screen, Extent screenSize, Placement place,
                                         std::span<const uint8_t> picture, Extent pictureSize)
{
    Checker checker{{screen, screenSize},
                    {picture, pictureSize},
                    {place.x, place.width, pictureSize.width},
                    {place.y, place.height, pictureSize.height},
                    {}};
    for (int row = 0; row < pictureSize.height; ++row)
        checker.CheckLine(false, row);
    for (int column = 0; column < pictureSize.width; ++column)
        checker.CheckLine(true, column);
    if (checker.count > kFaultsShown)
        checker.faults.push_back("and " + std::to_string(checker.count - kFaultsShown) + " more");
    return checker.faults;
}
