// The chasers' race: the walked distances kept from plan to plan follow the walls.
#include <gtest/gtest.h>

#include "player/Chasers.h"
#include "player/RoutePlanner.h"
#include "player_support.h"
#include "world/AstarNode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

using player::RoutePlanner;
using player::WalkCache;
using playertest::loadGrid;

TEST(WalkCache, KeptDistancesFollowAWallThatComesOrGoes) {
    TiledMap map;
    loadGrid(map, {
                      "#######",  // row 4
                      "#.....#",  // row 3
                      "#.#.#.#",  // row 2
                      "#.....#",  // row 1
                      "#######",  // row 0
                  });
    const auto at = [&map](int x, int y) { return static_cast<size_t>(y) * map.width + x; };
    const float t = static_cast<float>(map.tileSize);
    WalkCache walks;
    walks.look(map);
    EXPECT_FLOAT_EQ(walks.from(1, 1)[at(5, 1)], 4 * t);
    EXPECT_FLOAT_EQ(walks.from(1, 1)[at(3, 3)], 4 * t);  // no corner of a wall cut
    EXPECT_EQ(walks.from(1, 1)[at(0, 0)], RoutePlanner::kUnreachable);

    // A barrier across the lower row: the way to (5, 1) goes over the top.
    map.grid[3][1]->tileKind = TileKind::Wall;
    walks.look(map);
    EXPECT_FLOAT_EQ(walks.from(1, 1)[at(5, 1)], 8 * t);
    // And down again: as before.
    map.grid[3][1]->tileKind = TileKind::Floor;
    walks.look(map);
    EXPECT_FLOAT_EQ(walks.from(1, 1)[at(5, 1)], 4 * t);
    // From a wall no way leads.
    EXPECT_EQ(walks.from(2, 2)[at(1, 1)], RoutePlanner::kUnreachable);
}
