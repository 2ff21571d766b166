// The map's search grid on its own: what it knows without searching (whether any way joins two cells,
// whether a way is sure to fail at the cut-off) against plain searches and floods, and its shortened
// search, which must answer exactly as the full one; on random grids and the benchmark level, with cell
// kinds changed between the questions.
#include <gtest/gtest.h>

#include <cctype>
#include <random>

#include "reference_astar.h"
#include "tests/support/BenchLevel.h"
#include "world/SearchGrid.h"
#include "world/TileKind.h"
#include "world_support.h"

using namespace worldtest;

namespace {

// The cells reached from `start` by stepping into cells that are no walls (the start may be one).
std::vector<bool> reachable(const TiledMap& map, const AstarNode* start) {
    std::vector<bool> seen(size_t(map.width * map.height), false);
    auto at = [&map](const AstarNode* n) {
        return size_t(n->tilePosition.x) * size_t(map.height) + size_t(n->tilePosition.y);
    };
    std::vector<const AstarNode*> stack{start};
    seen[at(start)] = true;
    while (!stack.empty()) {
        const AstarNode* n = stack.back();
        stack.pop_back();
        for (const AstarNode* m : n->neighbours) {
            if (m->tileKind == TileKind::Wall || seen[at(m)]) continue;
            seen[at(m)] = true;
            stack.push_back(m);
        }
    }
    return seen;
}

struct Grid {
    std::string name;
    std::vector<uint8_t> bytes;
};

void PrintTo(const Grid& g, std::ostream* os) {
    *os << g.name;
}

std::vector<Grid> grids() {
    std::vector<Grid> out;
    std::mt19937 rng(3);
    for (int i = 0; i < 40; ++i) {
        const int w = 4 + int(rng() % 24), h = 4 + int(rng() % 20);
        std::vector<std::string> rows(size_t(h), std::string(size_t(w), '.'));
        const unsigned walls = 15 + rng() % 35;  // percent
        for (std::string& row : rows)
            for (char& c : row)
                if (rng() % 100 < walls) c = '#';
        out.push_back({"random " + std::to_string(i), bytesOf(levelFromText(gridLevel(rows)))});
    }
    out.push_back({"the benchmark level", bench::makeLevel(bench::LevelSpec::mix80()).bytes});
    return out;
}

class SearchGridTest : public testing::TestWithParam<Grid> {};

TEST_P(SearchGridTest, KnowsWithoutSearchingWhatASearchWouldFind) {
    TiledMap map;
    const std::vector<uint8_t>& bytes = GetParam().bytes;
    ASSERT_TRUE(map.loadFromData(bytes.data(), bytes.size(), "grid.qmproj"));
    SearchGrid& grid = map.searchGrid();
    reference::Search plain;
    std::mt19937 rng(11);
    const float t = float(map.tileSize);
    auto centre = [t](const AstarNode* n) { return (n->tilePosition + eng::Vec2(0.5f, 0.5f)) * t; };
    auto anyCell = [&] { return map.grid[rng() % unsigned(map.width)][rng() % unsigned(map.height)]; };
    int sure = 0, joined = 0, apart = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Barriers switch, doors open: a few cells change kind.
        for (int k = 0; k < 3; ++k)
            anyCell()->tileKind = rng() % 3 == 0 ? TileKind::Wall : TileKind::Floor;
        const AstarNode* goalCell = anyCell();
        const int goal = grid.index(int(goalCell->tilePosition.x), int(goalCell->tilePosition.y));
        grid.aimAt(goal);
        for (int q = 0; q < 12; ++q) {
            const AstarNode* startCell = anyCell();
            const int start = grid.index(int(startCell->tilePosition.x), int(startCell->tilePosition.y));
            // The search runs from the start (a waypoint, the hero's cell) back to the goal (the owner).
            const std::vector<AstarNode*> path = plain.findBestWay(map, centre(goalCell), centre(startCell));
            const std::vector<bool> from = reachable(map, startCell);
            const bool connected =
                startCell == goalCell || (goalCell->tileKind != TileKind::Wall &&
                                          from[size_t(goalCell->tilePosition.x) * size_t(map.height) +
                                               size_t(goalCell->tilePosition.y)]);
            ASSERT_EQ(grid.connected(start, goal), connected);
            (connected ? joined : apart)++;
            if (grid.certainToFail(start)) {
                ASSERT_TRUE(path.empty());
                ++sure;
            }
            // The shortened search answers as the full one, and when it finds the way, it is the same way.
            const bool found = grid.searchOrGiveUp(start);
            ASSERT_EQ(found, !path.empty());
            if (found) {
                std::vector<AstarNode*> back;
                for (int i = goal; i != SearchGrid::kNone; i = grid.parent(i))
                    back.push_back(grid.cell(i));
                ASSERT_EQ(back, path);
                ASSERT_EQ(grid.pathLength(goal), int(path.size()));
            }
        }
    }
    // Both answers come up, and some failures are known beforehand.
    EXPECT_GT(joined, 0);
    EXPECT_GT(apart + sure, 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, SearchGridTest, testing::ValuesIn(grids()),
                         [](const testing::TestParamInfo<Grid>& info) {
                             std::string name;
                             for (const char c : info.param.name)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
