// A* path finding and the nearest-waypoint choice on small hand-made grids.
#include <gtest/gtest.h>

#include <algorithm>

#include "world/Ai.h"
#include "world/AstarNode.h"
#include "world/TileKind.h"
#include "world/Waypoint.h"
#include "world_support.h"

using namespace worldtest;

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Grids below are given top row first, as in the level text; (column, row) counts rows from the bottom.
struct PathCase {
    const char* name;
    std::vector<std::string> rows;
    std::pair<int, int> owner, target;
    Cells path;  // owner's cell first
};

class AiPaths : public ::testing::Test {
  protected:
    Cells search(const std::vector<std::string>& rows, std::pair<int, int> owner,
                 std::pair<int, int> target) {
        map_ = std::make_unique<TiledMap>();
        loadGrid(*map_, rows);
        map_->searchGrid().keepPlainState(true);  // the cells' scores and the lists are looked at
        actor_ = std::make_unique<BareActor>(map_.get());
        actor_->moveToCell(owner.first, owner.second);
        actor_->ai = std::make_unique<Ai>(actor_.get());
        actor_->ai->findBestWay(cellCentre(*map_, target.first, target.second));
        return cellsOf(actor_->astarPath);
    }
    AstarNode* cell(int c, int r) { return map_->grid[size_t(c)][size_t(r)]; }

    std::unique_ptr<TiledMap> map_;
    std::unique_ptr<BareActor> actor_;
};

TEST_F(AiPaths, PathsAndTieBreaks) {
    const PathCase cases[] = {
        {"target in the owner's own cell", {"...", "...", "..."}, {1, 1}, {1, 1}, {{1, 1}}},
        {"straight line", {"....", "....", "...."}, {3, 1}, {0, 1}, {{3, 1}, {2, 1}, {1, 1}, {0, 1}}},
        {"diagonal", {"....", "....", "....", "...."}, {3, 3}, {0, 0}, {{3, 3}, {2, 2}, {1, 1}, {0, 0}}},
        // Two ways of equal cost 24: through (1, 0) or (1, 1). (1, 0) entered the open list first (right
        // column, row below before row above), so it is expanded first and its link to the owner stays.
        {"tie broken by open-list order", {"...", "...", "..."}, {2, 1}, {0, 0}, {{2, 1}, {1, 0}, {0, 0}}},
        // Below the wall every cell touches it (each such step doubles the cost); above, two cells stay
        // clear.
        {"around a wall",
         {".....", ".....", "..#..", "..#..", "....."},
         {4, 2},
         {0, 2},
         {{4, 2}, {4, 3}, {3, 4}, {2, 4}, {1, 4}, {0, 3}, {0, 2}}},
        {"the owner on a wall: no way", {"...", ".#.", "..."}, {1, 1}, {0, 0}, {}},
        {"the target on a wall: the way ends on it",
         {"#..", "...", "..."},
         {2, 0},
         {0, 2},
         {{2, 0}, {1, 1}, {0, 2}}},
        {"walled off", {"..#..", "..#..", "..#.."}, {4, 1}, {0, 1}, {}},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(search(c.rows, c.owner, c.target), c.path);
    }
}

// The search runs from the target back to the owner; g grows by 10 per straight and 14 per diagonal step
// away from walls, and next to a wall the whole cost so far is doubled with the step.
TEST_F(AiPaths, StepCosts) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::pair<int, int> owner, target;
        std::vector<float> g;  // along the path, owner first
    };
    const Case cases[] = {
        {"straight, open", {"....", "....", "...."}, {3, 1}, {0, 1}, {30, 20, 10, 0}},
        {"diagonal, open", {"....", "....", "....", "...."}, {3, 3}, {0, 0}, {42, 28, 14, 0}},
        // The owner's cell touches the wall in the corner: 2 x (0 + 10) and 2 x (0 + 14).
        {"straight step next to a wall",
         {".....", ".....", ".....", ".....", "....#"},
         {4, 1},
         {4, 2},
         {20, 0}},
        {"diagonal step next to a wall",
         {".....", ".....", ".....", ".....", "....#"},
         {3, 1},
         {2, 2},
         {28, 0}},
        // (2, 1) is clear of the corner wall, (1, 1) is not: 2 x (10 + 10).
        {"doubling the cost so far", {"#....", ".....", "....."}, {1, 1}, {3, 1}, {40, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        search(c.rows, c.owner, c.target);
        std::vector<float> g;
        for (const AstarNode* n : actor_->astarPath)
            g.push_back(n->gValue);
        EXPECT_EQ(g, c.g);
    }
}

// In a one-wide corridor every step is next to a wall, so the cost doubles at each step: a way of 16 cells
// costs 655340, one of 17 cells would cost 1310700, past the 999999 cut-off.
TEST_F(AiPaths, TheCutOffEndsLongWaysBesideWalls) {
    for (int length : {15, 16, 17, 18}) {
        SCOPED_TRACE(testing::Message() << length << " cells");
        const std::string wall(size_t(length) + 2, '#');
        const std::string corridor = "#" + std::string(size_t(length), '.') + "#";
        const Cells path = search({wall, corridor, wall}, {length, 1}, {1, 1});
        if (length <= 16) {
            ASSERT_EQ(path.size(), size_t(length));
            EXPECT_EQ(path.front(), std::make_pair(length, 1));
            EXPECT_EQ(path.back(), std::make_pair(1, 1));
        } else {
            EXPECT_TRUE(path.empty());
        }
    }
    search({"##################", "#................#", "##################"}, {16, 1}, {1, 1});
    ASSERT_EQ(actor_->astarPath.size(), 16u);
    EXPECT_EQ(actor_->astarPath.front()->gValue, 655340.f);
}

TEST_F(AiPaths, SearchStateAfterwards) {
    search({".....", ".....", "....."}, {4, 1}, {0, 1});
    for (const auto& column : map_->grid) {
        for (const AstarNode* n : column) {
            EXPECT_FALSE(n->inOpenList);
            EXPECT_FALSE(n->inClosedList);
        }
    }
    Ai& ai = *actor_->ai;
    EXPECT_EQ(ai.goalNode, cell(4, 1));
    EXPECT_EQ(ai.currentNode, cell(0, 1));  // the walk back ends on the start, the target's cell
    EXPECT_EQ(ai.closedList.front(), cell(0, 1));
    EXPECT_EQ(std::find(ai.openList.begin(), ai.openList.end(), cell(4, 1)), ai.openList.end());
    EXPECT_EQ(cell(0, 1)->parent, nullptr);

    // A way that costs too much: the search expands what it can reach under the cut-off and fails. Along
    // the corridor every step doubles the whole cost; after a score of 999999 nothing is expanded.
    const std::string corridor(24, '.');
    const std::string wall(24, '#');
    search({wall, corridor, wall}, {23, 1}, {0, 1});
    EXPECT_TRUE(actor_->astarPath.empty());
    EXPECT_EQ(actor_->ai->currentNode, nullptr);
    EXPECT_TRUE(actor_->ai->openList.empty() || actor_->ai->openList.front()->fValue >= 999999.f);
    EXPECT_GT(actor_->ai->closedList.size(), 10u);
    EXPECT_LT(actor_->ai->closedList.size(), 23u);

    // No way at all (a wall between): the search is not even run; it leaves no lists.
    search({"..#..", "..#..", "..#.."}, {4, 1}, {0, 1});
    EXPECT_TRUE(actor_->astarPath.empty());
    EXPECT_TRUE(actor_->ai->openList.empty());
    EXPECT_TRUE(actor_->ai->closedList.empty());
    EXPECT_EQ(actor_->ai->currentNode, nullptr);
    EXPECT_EQ(actor_->ai->goalNode, cell(4, 1));
}

TEST_F(AiPaths, SearchOriginStandsInForTheOwner) {
    map_ = std::make_unique<TiledMap>();
    loadGrid(*map_, {".....", ".....", "....."});
    actor_ = std::make_unique<BareActor>(map_.get());
    actor_->moveToCell(4, 2);
    actor_->searchOrigin = cellCentre(*map_, 2, 0);
    actor_->ai = std::make_unique<Ai>(actor_.get());
    actor_->ai->findBestWay(cellCentre(*map_, 0, 0));
    EXPECT_EQ(cellsOf(actor_->astarPath), (Cells{{2, 0}, {1, 0}, {0, 0}}));
}

TEST_F(AiPaths, APointOutsideTheGridGivesNoWay) {
    map_ = std::make_unique<TiledMap>();
    loadGrid(*map_, {"...", "...", "..."});
    actor_ = std::make_unique<BareActor>(map_.get());
    actor_->moveToCell(1, 1);
    actor_->astarPath.push_back(cell(0, 0));
    actor_->ai = std::make_unique<Ai>(actor_.get());
    LogCapture log;
    actor_->ai->findBestWay({500, 10});
    EXPECT_TRUE(actor_->astarPath.empty());
    EXPECT_EQ(log.count("path search outside the map"), 1);
}

TEST(AiScores, GAndHValues) {
    AstarNode a, b;
    Ai ai(nullptr);
    a.gValue = 5;
    struct Case {
        eng::Vec2 from, to;
        float g, h;
    };
    const Case cases[] = {
        {{2, 2}, {3, 2}, 15, 10}, {{2, 2}, {2, 1}, 15, 10}, {{2, 2}, {3, 3}, 19, 14},
        {{0, 0}, {5, 2}, 19, 58}, {{7, 1}, {1, 4}, 19, 72}, {{3, 3}, {3, 3}, 15, 0},
    };
    for (const Case& c : cases) {
        a.tilePosition = c.from;
        b.tilePosition = c.to;
        EXPECT_EQ(ai.getGValue(&b, &a), c.g);
        ai.setHValue(&b, &a);
        EXPECT_EQ(b.hValue, c.h);
    }
}

TEST(AiScores, BestFValueTakesTheFirstSmallestBelowTheCutOff) {
    AstarNode n[4];
    Ai ai(nullptr);
    n[0].fValue = 50;
    n[1].fValue = 30;
    n[2].fValue = 30;
    n[3].fValue = 999999;
    ai.openList = {&n[0], &n[1], &n[2], &n[3]};
    EXPECT_EQ(ai.getBestFValue(ai.openList), &n[1]);
    EXPECT_EQ(ai.getBestFValue(ai.openList), &n[2]);
    EXPECT_EQ(ai.getBestFValue(ai.openList), &n[0]);
    EXPECT_EQ(ai.getBestFValue(ai.openList), nullptr);  // 999999 never qualifies
    EXPECT_EQ(ai.openList, std::vector<AstarNode*>{&n[3]});
}

TEST(AiScores, WaypointsSortByDistance) {
    Waypoint a, b;
    a.distance = 1;
    b.distance = 2;
    EXPECT_TRUE(c1_ptr_less(&a, &b));
    EXPECT_FALSE(c1_ptr_less(&b, &a));
    EXPECT_FALSE(c1_ptr_less(&a, &a));
}

// Nearest waypoint: the patrol route below is given as file positions of a level without walls except one
// vertical wall between the owner and the nearest waypoint.
class AiNearest : public ::testing::Test {
  protected:
    // A width x height open level with a wall in column 10 from the bottom row up to `wallTop`.
    void build(int width, int height, int wallTop, const std::vector<std::pair<int, int>>& waypoints) {
        std::vector<std::string> rows(size_t(height), std::string(size_t(width), '.'));
        for (int r = 0; r <= wallTop; ++r)
            rows[size_t(height - 1 - r)][10] = '#';
        std::string text = gridLevel(rows);
        text += "route \"r\"\n";
        for (auto [c, r] : waypoints)
            text += "  point " + std::to_string(c) + " " + std::to_string(height - 1 - r) + "\n";
        text += "end\n";
        map_ = std::make_unique<TiledMap>();
        ASSERT_TRUE(load(*map_, levelFromText(text)));
        actor_ = std::make_unique<BareActor>(map_.get());
        actor_->ai = std::make_unique<Ai>(actor_.get());
        actor_->patrolRoute = map_->patrolGraph;
    }
    // Waypoint positions sit on the corner of their cell; stand the owner in the middle of one.
    Waypoint* nearestFrom(int c, int r) {
        actor_->moveToCell(c, r);
        return actor_->ai->findNearestNode();
    }
    Waypoint* waypoint(unsigned id) { return map_->patrolGraph[id]; }

    std::unique_ptr<TiledMap> map_;
    std::unique_ptr<BareActor> actor_;
};

TEST_F(AiNearest, StandingOnAWaypointTakesItWithAOneCellPath) {
    build(20, 12, 5, {{2, 2}, {8, 2}, {14, 6}});
    actor_->astarPath = {map_->grid[0][0], map_->grid[1][1]};
    LogCapture log;
    EXPECT_EQ(nearestFrom(8, 2), waypoint(1));
    EXPECT_EQ(cellsOf(actor_->astarPath), (Cells{{8, 2}}));
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(actor_->patrolRoute, map_->patrolGraph);  // nothing sorted
}

// Waypoint 0 is nearest in a straight line but behind the wall; waypoint 1 is farther and in the open.
TEST_F(AiNearest, TheFirstShortEnoughWayWins) {
    build(24, 12, 6, {{12, 2}, {2, 2}});
    LogCapture log;
    EXPECT_EQ(nearestFrom(8, 2), waypoint(0));  // the way round the wall is under 36 cells: taken at once
    EXPECT_EQ(actor_->astarPath.front(), map_->grid[8][2]);
    EXPECT_EQ(actor_->astarPath.back(), map_->grid[12][2]);
    EXPECT_EQ(log.count("SORVU dist "), 1);
    EXPECT_EQ(actor_->patrolRoute, (std::vector<Waypoint*>{waypoint(0), waypoint(1)}));
}

TEST_F(AiNearest, ALongWayIsBeatenByAShorterOne) {
    build(24, 40, 30, {{12, 2}, {2, 2}});
    LogCapture log;
    EXPECT_EQ(nearestFrom(8, 2), waypoint(1));
    EXPECT_EQ(cellsOf(actor_->astarPath), (Cells{{8, 2}, {7, 2}, {6, 2}, {5, 2}, {4, 2}, {3, 2}, {2, 2}}));
    ASSERT_EQ(log.count("SORVU dist "), 2);
    EXPECT_EQ(log.lines()[1], "SORVU dist 7.000000 ");
}

TEST_F(AiNearest, TheRouteIsLeftSortedByDistance) {
    build(30, 12, -1, {{20, 2}, {2, 2}, {12, 2}, {9, 8}});
    // Straight-line order: (12, 2), (9, 8), (2, 2), (20, 2); the first already has a way of 5 cells.
    EXPECT_EQ(nearestFrom(8, 2), waypoint(2));
    std::vector<unsigned> order;
    for (const Waypoint* w : actor_->patrolRoute)
        order.push_back(w->id);
    EXPECT_EQ(order, (std::vector<unsigned>{2, 3, 1, 0}));
}

// With no way of two cells or more, the route's first waypoint in its order at the call comes back.
TEST_F(AiNearest, NoUsableWayGivesTheFirstWaypoint) {
    build(20, 12, 11, {{14, 2}, {16, 2}});
    std::reverse(actor_->patrolRoute.begin(), actor_->patrolRoute.end());
    EXPECT_EQ(nearestFrom(8, 2), waypoint(1));
    EXPECT_TRUE(actor_->astarPath.empty());
}

TEST_F(AiNearest, AnEmptyRouteIsRefused) {
    build(20, 12, 5, {{2, 2}});
    actor_->patrolRoute.clear();
    LogCapture log;
    EXPECT_EQ(nearestFrom(8, 2), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
}

}  // namespace
