// Placeholder files that only have to be there and be well formed: silent sounds, empty fonts, and the
// level pictures drawn from the level files.
#pragma once

#include <cstdint>
#include <vector>

#include "world/LevelFile.h"

namespace assetgen {

// A short silent MPEG-1 Layer III stream (mono, 32 kbit/s, 44.1 kHz): `frames` frames of 104 bytes.
std::vector<uint8_t> silentMp3(int frames = 8);

// A TrueType file header with no tables: enough for a file check, not for drawing text.
std::vector<uint8_t> emptyTrueType();

// The level's picture: one tile of `tileSize` pixels per cell, walls dark and floors light in the colours
// of the world (1 to 5; others get world 1's), as a baseline JPEG. The tile size must be a multiple of 8.
std::vector<uint8_t> levelPicture(const LevelFile& level, int world);

}  // namespace assetgen
