// Helpers of the player tests: small maps from the level tool's text form, loaded through the game's own
// loader, and a readable form of planned paths.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "LevelText.h"
#include "player/RoutePlanner.h"
#include "world/LevelFile.h"
#include "world/TiledMap.h"

namespace playertest {

// A level of the given tile rows (top row first; '#' wall, '.' floor) with the hero and the exit on the
// first two floor cells, which the loader needs and the planner ignores.
inline std::string gridLevel(const std::vector<std::string>& rows, int tileSize = 32) {
    std::string objects;
    int placed = 0;
    for (const std::string& row : rows) {
        std::string o(row.size(), '.');
        for (size_t c = 0; c < row.size() && placed < 2; ++c)
            if (row[c] != '#') o[c] = placed++ == 0 ? '@' : 'E';
        objects += o + "\n";
    }
    std::string text = "size " + std::to_string(rows.front().size()) + " " + std::to_string(rows.size()) +
                       " " + std::to_string(tileSize) + "\ntiles\n";
    for (const std::string& row : rows)
        text += row + "\n";
    text += "end\nobjects\n" + objects + "end\n";
    for (int i = 0; i < LevelFile::kStringCount; ++i)
        text += "string \"\"\n";
    return text;
}

inline void loadGrid(TiledMap& map, const std::vector<std::string>& rows, int tileSize = 32) {
    LevelFile level;
    std::vector<std::string> errors;
    ASSERT_TRUE(leveltool::parseText(gridLevel(rows, tileSize), level, errors))
        << (errors.empty() ? "" : errors.front());
    const std::vector<uint8_t> bytes = leveltool::writeBinary(level);
    ASSERT_TRUE(map.loadFromData(bytes.data(), bytes.size(), "grid.qmproj"));
}

// Cells as (column, row) pairs, for readable comparisons.
inline std::vector<std::pair<int, int>> pairs(const std::vector<player::Cell>& cells) {
    std::vector<std::pair<int, int>> out;
    for (const player::Cell& c : cells)
        out.emplace_back(c.x, c.y);
    return out;
}

}  // namespace playertest
