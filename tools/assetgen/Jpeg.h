// A minimal baseline JPEG writer for the placeholder level pictures: every 8 x 8 block is one flat colour
// (only the DC coefficients are coded), which is all a tile picture needs and keeps the files tiny.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Png.h"

namespace assetgen {

// Encodes a width x height picture (both multiples of 8) whose block (bx, by), counted from the top left,
// has the colour `blockColour(bx, by)`. Three components (YCbCr, no subsampling), one quantisation table.
std::vector<uint8_t> encodeFlatBlockJpeg(int width, int height,
                                         const std::function<Rgba(int bx, int by)>& blockColour);

}  // namespace assetgen
