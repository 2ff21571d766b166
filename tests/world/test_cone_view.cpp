// The vision cone: corners per facing, the triangle test with its far edge, and the grid walk that walls
// cut it with.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "world/ConeView.h"
#include "world/TileKind.h"
#include "world_support.h"

using namespace worldtest;

namespace {

TEST(ConeView, CornersPerFacing) {
    BareActor enemy;
    ConeView cone(&enemy);
    EXPECT_EQ(cone.leftCorner, eng::Vec2());
    EXPECT_EQ(cone.rightCorner, eng::Vec2());
    struct Case {
        float degrees;
        eng::Vec2 left, right;
    };
    const Case cases[] = {
        {0, {-1299.04f, 750}, {1299.04f, 750}},           {90, {750, 1299.04f}, {750, -1299.04f}},
        {180, {1299.04f, -750}, {-1299.04f, -750}},       {270, {-750, -1299.04f}, {-750, 1299.04f}},
        {45, {-388.23f, 1448.89f}, {1448.89f, -388.23f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        cone.angleIsChanged(c.degrees);
        EXPECT_NEAR(cone.leftCorner.x, c.left.x, 0.01f);
        EXPECT_NEAR(cone.leftCorner.y, c.left.y, 0.01f);
        EXPECT_NEAR(cone.rightCorner.x, c.right.x, 0.01f);
        EXPECT_NEAR(cone.rightCorner.y, c.right.y, 0.01f);
    }
}

// The far edge runs 750 px ahead of the apex.
TEST(ConeView, PointsInsideTheTriangle) {
    BareActor enemy(nullptr, {0, 0});
    ConeView cone(&enemy);
    struct Case {
        float degrees;
        eng::Vec2 offset;
        bool inside;
    };
    const Case cases[] = {
        {0, {0, 100}, true},    {0, {0, -100}, false},     {0, {0, 740}, true},    {0, {0, 800}, false},
        {0, {600, 500}, true},  {0, {700, 300}, false},    {90, {100, 0}, true},   {90, {740, 0}, true},
        {90, {760, 0}, false},  {90, {-100, 0}, false},    {180, {0, -100}, true}, {180, {0, -760}, false},
        {180, {0, 100}, false}, {270, {-100, 0}, true},    {270, {-740, 0}, true}, {270, {-760, 0}, false},
        {45, {100, 100}, true}, {45, {-100, -100}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.degrees << " degrees, (" << c.offset.x << ", " << c.offset.y << ")");
        cone.angleIsChanged(c.degrees);
        EXPECT_EQ(cone.PointInTriangle(c.offset), c.inside);
        enemy.moveTo({300, 200});  // the cone moves with its owner
        EXPECT_EQ(cone.PointInTriangle(eng::Vec2(300, 200) + c.offset), c.inside);
        enemy.moveTo({0, 0});
    }
}

TEST(ConeView, EdgesAndApexAreOutside) {
    BareActor enemy(nullptr, {0, 0});
    ConeView cone(&enemy);
    cone.angleIsChanged(0);
    EXPECT_FALSE(cone.PointInTriangle(cone.leftCorner * 0.5f));
    EXPECT_FALSE(cone.PointInTriangle(cone.rightCorner * 0.25f));
    EXPECT_FALSE(cone.PointInTriangle({0, 0}));
    EXPECT_FLOAT_EQ(cone.sign({1, 2}, {3, 5}, {-1, 0}), 2 * 5 - 4 * 2);
}

// Before its first turn a cone has both corners on the apex: every point passes the triangle test.
TEST(ConeView, AFreshConeSeesEverywhereButBehindWalls) {
    TiledMap map;
    loadGrid(map, {"........", "........", "....#...", "........"});
    BareActor enemy(&map, cellCentre(map, 1, 1));
    ConeView cone(&enemy);
    EXPECT_TRUE(cone.PointInTriangle({-5000, 9000}));
    EXPECT_TRUE(cone.isInsideView(cellCentre(map, 7, 3), &map));
    EXPECT_FALSE(cone.isInsideView(cellCentre(map, 7, 1), &map));  // behind the wall at (4, 1)
}

// Which cells a grid walk looks at: with one wall at a time, the walk is cut exactly when the wall is on it.
std::set<std::pair<int, int>> cellsThatCut(std::function<bool(TiledMap&)> walk, int width, int height) {
    std::set<std::pair<int, int>> out;
    for (int c = 0; c < width; ++c) {
        for (int r = 0; r < height; ++r) {
            TiledMap map;
            loadGrid(map, std::vector<std::string>(size_t(height), std::string(size_t(width), '.')));
            map.grid[size_t(c)][size_t(r)]->tileKind = TileKind::Wall;
            if (walk(map)) out.insert({c, r});
        }
    }
    return out;
}

struct WalkCase {
    std::pair<int, int> from, to;
    std::set<std::pair<int, int>> cells;  // every cell the walk visits, both ends included
};

const WalkCase kWalks[] = {
    {{2, 2}, {2, 2}, {{2, 2}}},
    {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {1, 1}, {2, 1}}},
    {{2, 1}, {0, 0}, {{2, 1}, {1, 1}, {1, 0}, {0, 0}}},
    {{0, 0}, {3, 3}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 3}, {3, 3}}},  // a tie steps in y
    {{3, 1}, {0, 0}, {{3, 1}, {2, 1}, {2, 0}, {1, 0}, {0, 0}}},
    {{0, 3}, {0, 0}, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}},
    {{1, 0}, {4, 2}, {{1, 0}, {2, 0}, {2, 1}, {3, 1}, {3, 2}, {4, 2}}},
};

TEST(GridWalks, TheConesWalkIsCutByWallsButNotByTheEndCell) {
    for (const WalkCase& w : kWalks) {
        SCOPED_TRACE(testing::Message() << "(" << w.from.first << ", " << w.from.second << ") to ("
                                        << w.to.first << ", " << w.to.second << ")");
        std::set<std::pair<int, int>> expected = w.cells;
        expected.erase(w.to);  // a wall in the hero's own cell does not hide him
        EXPECT_EQ(cellsThatCut(
                      [&](TiledMap& map) {
                          ConeView cone(nullptr);
                          return cone.raytrace(w.from.first, w.from.second, w.to.first, w.to.second, &map);
                      },
                      5, 4),
                  expected);
    }
}

// The actor's own walk counts both ends, and a cell outside the grid as a wall.
TEST(GridWalks, TheActorsWalkIsCutByWallsAtEitherEnd) {
    for (const WalkCase& w : kWalks) {
        SCOPED_TRACE(testing::Message() << "(" << w.from.first << ", " << w.from.second << ") to ("
                                        << w.to.first << ", " << w.to.second << ")");
        EXPECT_EQ(cellsThatCut(
                      [&](TiledMap& map) {
                          BareActor actor(&map);
                          return actor.raytrace(w.from.first, w.from.second, w.to.first, w.to.second);
                      },
                      5, 4),
                  w.cells);
    }
    TiledMap map;
    loadGrid(map, {"...", "...", "..."});
    BareActor actor(&map);
    EXPECT_FALSE(actor.raytrace(0, 0, 2, 2));
    EXPECT_TRUE(actor.raytrace(1, 1, 3, 1));
    EXPECT_TRUE(actor.raytrace(1, 1, 1, -1));
    BareActor noMap;
    EXPECT_TRUE(noMap.raytrace(0, 0, 0, 0));
}

TEST(ConeView, CanActorSeeItWalksFromTheOwnersTileToThePointsTile) {
    TiledMap map;
    loadGrid(map, {".....", ".....", "..#..", "....."});
    BareActor enemy(&map, {10, 10});
    ConeView cone(&enemy);
    struct Case {
        eng::Vec2 point;
        bool hidden;
    };
    const Case cases[] = {
        {{20, 20}, false},    // the same tile
        {{150, 20}, false},   // (4, 0), along the bottom row
        {{40, 40}, false},    // (1, 1)
        {{110, 110}, false},  // (3, 3): (0,0) (0,1) (1,1) (1,2) (2,2) (2,3) (3,3)
        {{80, 40}, false},    // (2, 1) is the wall itself: the end cell never hides
        {{100, 50}, true},    // (3, 1): (0,0) (1,0) (1,1) (2,1) ...
        {{150, 40}, true},    // (4, 1): (0,0) (1,0) (2,0) (2,1) ...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.x << ", " << c.point.y << ")");
        EXPECT_EQ(cone.canActorSeeIt(c.point, &map), c.hidden);
    }
    // A wall under the owner hides everything but its own tile.
    map.grid[0][0]->tileKind = TileKind::Wall;
    EXPECT_TRUE(cone.canActorSeeIt({150, 20}, &map));
    EXPECT_FALSE(cone.canActorSeeIt({25, 25}, &map));
}

TEST(ConeView, InsideViewNeedsTheTriangleAndAClearLine) {
    TiledMap map;
    loadGrid(map, std::vector<std::string>(20, std::string(20, '.')), 32);
    map.grid[10][14]->tileKind = TileKind::Wall;
    BareActor enemy(&map, cellCentre(map, 10, 10));
    ConeView cone(&enemy);
    cone.angleIsChanged(0);
    EXPECT_TRUE(cone.isInsideView(cellCentre(map, 10, 12), &map));
    EXPECT_FALSE(cone.isInsideView(cellCentre(map, 10, 16), &map));  // behind the wall
    EXPECT_FALSE(cone.isInsideView(cellCentre(map, 10, 8), &map));   // behind the enemy
    EXPECT_TRUE(cone.isInsideView(cellCentre(map, 10, 14), &map));   // the hero on the wall cell itself
    cone.angleIsChanged(180);
    EXPECT_TRUE(cone.isInsideView(cellCentre(map, 10, 8), &map));
}

}  // namespace
