#pragma once

// Looks at a screen showing a picture and says where its pixels are not all of one size or not their
// own colour: the check for sharp scaling, on a renderer's output, a window's or a browser's.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "frontends/pc/screen_shape.h"

// screen: RGB rows of screenSize; picture: RGB rows of pictureSize, shown at place. Each picture pixel
// covers place.width / pictureSize.width screen columns (and likewise rows): inside it, more than a
// screen pixel from its edges, the screen must show its colour exactly; where two pixels of different
// colours (clearly different) meet, the edge the screen's blend puts between them must lie within a third of a screen
// pixel of where it belongs (nearest-neighbour scaling to a size that is not a whole multiple puts some
// half a pixel off). Empty when all is well; else the first few faults.
std::vector<std::string> SharpnessFaults(std::span<const uint8_t> screen, Extent screenSize, Placement place,
                                         std::span<const uint8_t> picture, Extent pictureSize);
