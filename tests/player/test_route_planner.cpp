// The built-in player's route planner on small maps loaded through the game's loader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "player/RoutePlanner.h"
#include "player_support.h"

using player::Cell;
using player::RoutePlanner;
using playertest::loadGrid;
using playertest::pairs;

namespace {

// Rows are given top first; the planner counts rows from the bottom.
const std::vector<std::string> kWallInMiddle = {
    "#######",  // row 4
    "#.....#",  // row 3
    "#.###.#",  // row 2
    "#.....#",  // row 1
    "#######",  // row 0
};

bool isStep(const Cell& a, const Cell& b) {
    return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && a != b;
}

}  // namespace

TEST(RoutePlanner, GoesAroundWallsInSteps) {
    TiledMap map;
    loadGrid(map, kWallInMiddle);
    const RoutePlanner planner(map);
    const std::vector<Cell> path = planner.path({1, 1}, {{5, 3}});
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (Cell{1, 1}));
    EXPECT_EQ(path.back(), (Cell{5, 3}));
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_FALSE(planner.isBlocked(path[i])) << i;
        if (i > 0) {
            EXPECT_TRUE(isStep(path[i - 1], path[i])) << i;
        }
    }
    // Around the block either way, in six straight steps: the corners of the block allow no diagonal.
    EXPECT_EQ(path.size(), 7u);
}

TEST(RoutePlanner, NeverCutsTheCornerOfAWall) {
    TiledMap map;
    loadGrid(map, {
                      "#####",
                      "#..##",  // row 3
                      "#.#.#",  // row 2: a wall at (2,2)
                      "#...#",  // row 1
                      "#####",
                  });
    const RoutePlanner planner(map);
    // (2,3) to (3,2) is one diagonal, but it passes the corners of the walls at (3,3) and (2,2).
    const std::vector<Cell> path = planner.path({2, 3}, {{3, 2}});
    EXPECT_GT(path.size(), 2u);
    ASSERT_FALSE(path.empty());
    for (size_t i = 1; i < path.size(); ++i) {
        const Cell a = path[i - 1];
        const Cell b = path[i];
        if (a.x != b.x && a.y != b.y) {
            EXPECT_FALSE(planner.isBlocked({b.x, a.y})) << "corner cut at step " << i;
            EXPECT_FALSE(planner.isBlocked({a.x, b.y})) << "corner cut at step " << i;
        }
    }
}

TEST(RoutePlanner, EntersABlockedGoalFromAFreeNeighbour) {
    TiledMap map;
    loadGrid(map, {
                      "#######",  // an exit door at (3,3) stands in this wall
                      "#.....#",
                      "#.....#",
                      "#######",
                  });
    const RoutePlanner planner(map);
    ASSERT_TRUE(planner.isBlocked({3, 3}));
    const std::vector<Cell> path = planner.path({1, 1}, {{3, 3}});
    ASSERT_GE(path.size(), 2u);
    EXPECT_EQ(path.back(), (Cell{3, 3}));
    EXPECT_FALSE(planner.isBlocked(path[path.size() - 2]));
    // The path never passes through a blocked cell on the way.
    for (size_t i = 1; i + 1 < path.size(); ++i)
        EXPECT_FALSE(planner.isBlocked(path[i]));
}

TEST(RoutePlanner, UnreachableGoalsGiveNothing) {
    TiledMap map;
    loadGrid(map, {
                      "#######",
                      "#..#..#",
                      "#..#..#",
                      "#######",
                  });
    const RoutePlanner planner(map);
    EXPECT_TRUE(planner.path({1, 1}, {{5, 1}}).empty());
    EXPECT_TRUE(planner.path({1, 1}, {}).empty());
    EXPECT_TRUE(planner.path({1, 1}, {{40, 40}}).empty());
    EXPECT_TRUE(planner.path({-1, 0}, {{1, 1}}).empty());
    // Of two goals the reachable one is taken.
    EXPECT_EQ(planner.path({1, 1}, {{5, 1}, {2, 2}}).back(), (Cell{2, 2}));
    // A tour whose end cannot be reached is no tour; a stop that cannot be reached is left out.
    EXPECT_TRUE(planner.tour({1, 1}, {{2, 2}}, {5, 2}).empty());
    const std::vector<Cell> tour = planner.tour({1, 1}, {{5, 1}, {2, 1}}, {1, 2});
    ASSERT_FALSE(tour.empty());
    EXPECT_EQ(tour.back(), (Cell{1, 2}));
}

TEST(RoutePlanner, KeepsAwayFromAHazardAtEveryPointAndStep) {
    TiledMap map;
    loadGrid(map, {
                      "#########",
                      "#.......#",
                      "#.......#",
                      "#.......#",
                      "#.......#",
                      "#.......#",
                      "#########",
                  });
    RoutePlanner planner(map);
    const eng::Vec2 hole(4 * 32.f, 3 * 32.f);  // on the middle cell of the room
    const float radius = 26.f;
    planner.keepAway(hole, radius);
    EXPECT_TRUE(planner.isBlocked({4, 3}));
    EXPECT_FALSE(planner.isBlocked({4, 2}));
    const std::vector<Cell> path = planner.path({1, 3}, {{7, 3}});
    ASSERT_FALSE(path.empty());
    for (size_t i = 0; i < path.size(); ++i) {
        EXPECT_GE(planner.walkedPoint(path[i]).distance(hole), radius) << i;
        if (i == 0) continue;
        const eng::Vec2 middle = (planner.walkedPoint(path[i - 1]) + planner.walkedPoint(path[i])) * 0.5f;
        EXPECT_GE(middle.distance(hole), radius) << "step " << i;
    }
    // Standing inside the zone already, the hero may still walk out of it.
    EXPECT_FALSE(planner.path({4, 3}, {{7, 3}}).empty());
}

// The drawer puts a point drawn beside a wall a tile off it (walls on both sides leave it): a cell is
// judged where the hero will walk for it.
TEST(RoutePlanner, JudgesACellBesideAWallWhereTheDrawerPutsTheHero) {
    TiledMap map;
    loadGrid(map, {
                      "#######",
                      "#.....#",  // row 4
                      "#.....#",  // row 3
                      "#.....#",  // row 2
                      "###.###",  // row 1: a one-wide way out, walls left and right
                      "###.###",  // row 0
                  });
    RoutePlanner planner(map);
    EXPECT_EQ(planner.walkedPoint({3, 3}), planner.pointOf({3, 3}));
    EXPECT_EQ(planner.walkedPoint({3, 4}), planner.pointOf({3, 3}));  // off the top wall
    EXPECT_EQ(planner.walkedPoint({1, 2}), planner.pointOf({2, 3}));  // off a corner's two walls
    EXPECT_EQ(planner.walkedPoint({3, 1}), planner.pointOf({3, 1}));  // walls left and right cancel out
    // A hole in the middle of the hall: the cell above it is kept away from too, for it is walked there.
    planner.keepAway({3 * 32.f, 3 * 32.f}, 20.f);
    EXPECT_TRUE(planner.isBlocked({3, 4}));
    EXPECT_FALSE(planner.isBlocked({2, 3}));
}

TEST(RoutePlanner, KeepsAwayOnlyWhereTheRuleApplies) {
    // An open grid: no wall moves a point.
    RoutePlanner planner(7, 4, 32);
    // A door at (3,3) that swallows only from below its own row: nothing is kept away.
    planner.keepAway({96, 96}, 40, [](const eng::Vec2& p) { return p.y > 96; });
    EXPECT_FALSE(planner.isBlocked({3, 2}));
    planner.keepAway({96, 96}, 40, [](const eng::Vec2& p) { return p.y <= 96; });
    EXPECT_TRUE(planner.isBlocked({3, 2}));
}

TEST(RoutePlanner, PricedGoalsWinOnlyWhenMuchNearer) {
    TiledMap map;
    loadGrid(map, {
                      "############",
                      "#..........#",
                      "############",
                  });
    const RoutePlanner planner(map);
    struct Case {
        Cell gem;
        float price;
        Cell expected;
    };
    // The key is 8 steps away; a gem priced 5 is taken up to 3 steps nearer than that... or not.
    const Cell key{9, 1};
    const Case cases[] = {
        {{3, 1}, 5.f, {3, 1}},  // 2 steps + 5 < 8
        {{6, 1}, 5.f, key},     // 5 steps + 5 > 8
        {{6, 1}, 0.f, {6, 1}},  // unpriced: simply the nearer
        {{10, 1}, 0.f, key},    // behind the key
    };
    for (const Case& c : cases) {
        const std::vector<Cell> path = planner.path({1, 1}, {key, c.gem}, {0.f, c.price});
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(path.back(), c.expected) << c.gem.x << " priced " << c.price;
    }
}

TEST(RoutePlanner, PrefersCellsAwayFromWallsAndAroundDanger) {
    TiledMap map;
    loadGrid(map, {
                      "###########",
                      "#.........#",  // row 5
                      "#.........#",  // row 4
                      "#.........#",  // row 3
                      "#.........#",  // row 2
                      "#.........#",  // row 1
                      "###########",
                  });
    RoutePlanner planner(map);
    // Every cell beside a wall costs more.
    EXPECT_GT(planner.cost({5, 1}), 0.f);
    EXPECT_EQ(planner.cost({5, 2}), 0.f);
    std::vector<Cell> path = planner.path({2, 3}, {{8, 3}});
    ASSERT_FALSE(path.empty());
    for (const Cell& c : path)
        EXPECT_EQ(c.y, 3) << c.x;
    // A danger on the middle row sends the path round it by a row beside it.
    planner.addDanger({5 * 32.f, 3 * 32.f}, 40.f, 20.f);
    path = planner.path({2, 3}, {{8, 3}});
    ASSERT_FALSE(path.empty());
    for (const Cell& c : path)
        EXPECT_FALSE(c.x == 5 && c.y == 3);
}

TEST(RoutePlanner, TourTakesTheNearestStopFirst) {
    TiledMap map;
    loadGrid(map, {
                      "##########",
                      "#........#",
                      "##########",
                  });
    const RoutePlanner planner(map);
    const std::vector<Cell> tour = planner.tour({4, 1}, {{8, 1}, {3, 1}}, {1, 1});
    // 4 -> 3 (nearest) -> 8 -> 1, each cell once at the joints.
    std::vector<int> columns;
    for (const Cell& c : tour)
        columns.push_back(c.x);
    EXPECT_EQ(columns, (std::vector<int>{4, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1}));
}

TEST(RoutePlanner, DrawnStepsStayInTheirCellsAsTheDrawerCountsThem) {
    const RoutePlanner planner(6, 6, 32);
    const int dx[] = {1, -1, 0, 0, 1, 1, -1, -1};
    const int dy[] = {0, 0, 1, -1, 1, -1, 1, -1};
    for (int d = 0; d < 8; ++d) {
        const Cell a{2, 2};
        const Cell b{2 + dx[d], 2 + dy[d]};
        EXPECT_EQ(planner.cellOf(planner.pointOf(a)), a);
        for (int i = 0; i <= 32; ++i) {
            const eng::Vec2 p = planner.pointOf(a) + (planner.pointOf(b) - planner.pointOf(a)) * (i / 32.f);
            const Cell c = planner.cellOf(p);
            const bool side = c == Cell{a.x, b.y} || c == Cell{b.x, a.y};
            EXPECT_TRUE(c == a || c == b || side) << "direction " << d << " at " << i;
        }
    }
    // A character standing on a tile point belongs to that cell, a little either side of it too.
    EXPECT_EQ(planner.nearestCell({64.f, 64.f}), (Cell{2, 2}));
    EXPECT_EQ(planner.nearestCell({63.2f, 79.f}), (Cell{2, 2}));
}

// Against a chaser, the hero's pace counts cell by cell: a way over slow ground that he would cross in time
// on floor is refused, and the floor way round it is taken instead.
TEST(RoutePlanner, RacesAChaserAtThePaceOfEveryCell) {
    TiledMap map;
    loadGrid(map, {
                      "##########",
                      "#........#",  // row 3: floor all the way
                      "#~~~~~~~~#",  // row 2: slow ground, the short way
                      "#........#",  // row 1
                      "##########",
                  });
    const int width = map.width;
    const auto at = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };
    // A chaser that reaches the far end of the slow row after 2.3 s, and everything else never.
    std::vector<float> deadlines(static_cast<size_t>(map.width) * map.height, RoutePlanner::kUnreachable);
    deadlines[at(8, 2)] = 2.3f;
    std::vector<float> speeds(deadlines.size(), 110.f);
    for (int x = 1; x <= 8; ++x)
        speeds[at(x, 2)] = 50.f;
    struct Case {
        const char* what;
        float slowSpeed;
        bool crossesInTime;
    };
    const Case cases[] = {
        {"on floor he is there in time", 110.f, true},
        {"on slow ground he comes too late", 50.f, false},
    };
    for (const Case& c : cases) {
        RoutePlanner planner(map);
        std::vector<float> paces = speeds;
        for (int x = 1; x <= 8; ++x)
            paces[at(x, 2)] = c.slowSpeed;
        planner.setDeadlines(deadlines, paces, 0.f);
        const std::vector<Cell> path = planner.path({1, 2}, {{8, 2}});
        // Seven steps of 32 points: 2.04 s at 110 a second, 4.5 s at 50.
        EXPECT_EQ(!path.empty(), c.crossesInTime) << c.what;
    }
    // A goal the chaser cannot reach is reached over slow ground all the same.
    RoutePlanner planner(map);
    planner.setDeadlines(deadlines, speeds, 0.f);
    EXPECT_FALSE(planner.path({1, 2}, {{7, 2}}).empty());
}

// Shut times: a cell may be passed only while no fire burns it, by the time the hero walking at his pace
// gets there; slow tiles make him later.
TEST(RoutePlanner, PassesACellOnlyWhileItIsOpen) {
    // A corridor three cells high; the hero walks a tile a second (two on the slow tiles, when given).
    TiledMap map;
    loadGrid(map, {
                      "###########",
                      "#.........#",
                      "#.........#",
                      "#.........#",
                      "###########",
                  });
    TiledMap slow;
    loadGrid(slow, {
                       "###########",
                       "#~~~~~~~~~#",
                       "#~~~~~~~~~#",
                       "#~~~~~~~~~#",
                       "###########",
                   });
    struct Case {
        const char* what;
        bool slowTiles;
        float from;  // the middle cell of the way is shut from, to (seconds from now)
        float to;
        bool straight;  // the way goes through it
    };
    const Case cases[] = {
        {"shut while he would pass: around it", false, 3.6f, 4.4f, false},
        {"shut before he gets there: through", false, 0.f, 2.f, true},
        {"shut after he has passed: through", false, 6.f, 9.f, true},
        {"on slow tiles he gets there later, when it is shut: around it", true, 7.6f, 8.4f, false},
        {"on slow tiles he gets there after it burnt out: through", true, 3.6f, 4.4f, true},
    };
    for (const Case& c : cases) {
        RoutePlanner planner(c.slowTiles ? slow : map);
        planner.setShutTimes({{{5, 2}, c.from, c.to}}, 32.f, 0.f, 0.f);
        if (c.slowTiles) planner.setTilePaces(16.f, 64.f);
        const std::vector<Cell> path = planner.path({1, 2}, {{9, 2}});
        ASSERT_FALSE(path.empty()) << c.what;
        const bool through = std::find(path.begin(), path.end(), Cell{5, 2}) != path.end();
        EXPECT_EQ(through, c.straight) << c.what;
    }
    // The cell he stands on is his already, shut or not.
    RoutePlanner planner(map);
    planner.setShutTimes({{{1, 2}, 0.f, 10.f}}, 32.f, 0.3f, 0.6f);
    EXPECT_FALSE(planner.path({1, 2}, {{9, 2}}).empty());
}

// Costs kept for planners answer as a fresh search on each, and a planner that blocks more is not
// answered from another's costs.
TEST(RoutePlanner, KeptCostsAnswerForTheirOwnPlanner) {
    TiledMap map;
    loadGrid(map, kWallInMiddle);
    const RoutePlanner open(map);
    RoutePlanner shut = open;
    shut.setBlocked({3, 3}, true);  // the way over the block is shut
    player::CostsCache kept;
    for (int round = 0; round < 2; ++round) {
        for (const RoutePlanner* planner : {&open, static_cast<const RoutePlanner*>(&shut), &open}) {
            for (const Cell from : {Cell{1, 1}, Cell{5, 3}}) {
                EXPECT_EQ(kept.costsFrom(*planner, from), planner->costsFrom(from))
                    << round << " " << (planner == &open ? "open" : "shut") << " " << from.x;
            }
        }
    }
    EXPECT_NE(open.costsFrom({1, 3}), shut.costsFrom({1, 3}));
}
