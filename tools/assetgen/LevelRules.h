// The design rules of the shipped levels, beyond what the loader accepts (LevelFile::validate): rules that
// the game's code relies on without checking them (closed by walls, doors with a free cell three tiles out,
// bananas with a free slide, spawns clear of the cells that hungry doors, barriers and the reaper turn into
// walls, the level strings), and that the level can be won at all.
//
// Positions in the messages are file positions (column, row counted from the top), as in the level tool's
// text form.
#pragma once

#include <string>
#include <vector>

#include "world/LevelFile.h"

namespace assetgen {

// What a level holds, counted by object code (for the variety checks of the pack).
struct LevelContents {
    int count(int code) const;
    std::vector<std::pair<int, int>> codes;  // (object code, number of cells), ascending codes
};
LevelContents levelContents(const LevelFile& level);

// Every broken rule of a loadable level, one message each; empty when the level follows them all.
// `world` is the world counted from 1, which decides the level strings (world 1 has no shop suggestions);
// 0 skips that check.
std::vector<std::string> checkLevelRules(const LevelFile& level, int world);

// The world of a level file name "lev<w>-<l>..." (1 to 5), or 0 when the name does not say.
int worldOfLevelName(const std::string& name);

}  // namespace assetgen
