// The fast A* against the plain one of reference_astar.h on many random grids: the same paths cell for cell,
// the same scores, parents and lists left behind, the same waypoint choice, also after tile kinds change
// between searches.
#include <gtest/gtest.h>

#include <random>

#include "reference_astar.h"
#include "world/Ai.h"
#include "world/TileKind.h"
#include "world_support.h"

using namespace worldtest;

namespace {

struct RandomLevel {
    LevelFile level;
    int width = 0, height = 0;
};

RandomLevel randomLevel(std::mt19937& rng) {
    RandomLevel out;
    out.width = std::uniform_int_distribution<int>(3, 28)(rng);
    out.height = std::uniform_int_distribution<int>(3, 24)(rng);
    const double wallShare = std::uniform_real_distribution<double>(0.0, 0.45)(rng);
    const bool border = rng() % 2 == 0;
    std::vector<std::string> rows(size_t(out.height), std::string(size_t(out.width), '.'));
    for (int y = 0; y < out.height; ++y) {
        for (int x = 0; x < out.width; ++x) {
            const bool edge = x == 0 || y == 0 || x == out.width - 1 || y == out.height - 1;
            const double roll = std::uniform_real_distribution<double>(0, 1)(rng);
            char c = roll < wallShare         ? '#'
                     : roll < wallShare + 0.1 ? '>'
                     : roll < wallShare + 0.2 ? '~'
                                              : '.';
            if (border && edge) c = '#';
            rows[size_t(y)][size_t(x)] = c;
        }
    }
    std::string text = gridLevel(rows);
    // A few waypoints on random cells, linked in a chain.
    text += "route \"random\"\n";
    const int points = std::uniform_int_distribution<int>(1, 8)(rng);
    for (int p = 0; p < points; ++p)
        text += "  point " + std::to_string(rng() % unsigned(out.width)) + " " +
                std::to_string(rng() % unsigned(out.height)) + "\n";
    text += "end\n";
    out.level = levelFromText(text);
    return out;
}

eng::Vec2 randomPoint(std::mt19937& rng, const TiledMap& map) {
    const float w = float(map.width * map.tileSize);
    const float h = float(map.height * map.tileSize);
    return {std::uniform_real_distribution<float>(0, w - 0.01f)(rng),
            std::uniform_real_distribution<float>(0, h - 0.01f)(rng)};
}

int index(const TiledMap& map, const AstarNode* n) {
    return n ? int(n->tilePosition.x) * map.height + int(n->tilePosition.y) : -1;
}

std::vector<int> indices(const TiledMap& map, const std::vector<AstarNode*>& cells) {
    std::vector<int> out;
    for (const AstarNode* n : cells)
        out.push_back(index(map, n));
    return out;
}

// Everything a search leaves in the grid.
void expectSameGrid(const TiledMap& fast, const TiledMap& plain) {
    for (int c = 0; c < fast.width; ++c) {
        for (int r = 0; r < fast.height; ++r) {
            const AstarNode* a = fast.grid[size_t(c)][size_t(r)];
            const AstarNode* b = plain.grid[size_t(c)][size_t(r)];
            ASSERT_EQ(a->gValue, b->gValue) << c << "," << r;
            ASSERT_EQ(a->fValue, b->fValue) << c << "," << r;
            ASSERT_EQ(a->hValue, b->hValue) << c << "," << r;
            ASSERT_EQ(index(fast, a->parent), index(plain, b->parent)) << c << "," << r;
            ASSERT_FALSE(a->inOpenList || a->inClosedList);
        }
    }
}

TEST(AstarEquivalence, SameResultsAsThePlainSearchOnRandomGrids) {
    std::mt19937 rng(20240601);
    int found = 0, failed = 0;
    for (int level = 0; level < 400; ++level) {
        const RandomLevel random = randomLevel(rng);
        TiledMap fast, plain;
        ASSERT_TRUE(load(fast, random.level));
        ASSERT_TRUE(load(plain, random.level));
        BareActor actor(&fast);
        actor.ai = std::make_unique<Ai>(&actor);
        reference::Search reference;

        for (int search = 0; search < 25; ++search) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", search " << search);
            if (search % 5 == 4) {
                // Tile kinds change during play (barriers, fed doors): both grids alike.
                const int c = int(rng() % unsigned(fast.width));
                const int r = int(rng() % unsigned(fast.height));
                const int kind = rng() % 2 ? TileKind::Wall : TileKind::Floor;
                fast.grid[size_t(c)][size_t(r)]->tileKind = kind;
                plain.grid[size_t(c)][size_t(r)]->tileKind = kind;
            }
            const eng::Vec2 origin = randomPoint(rng, fast);
            const eng::Vec2 target = randomPoint(rng, fast);
            actor.searchOrigin.reset();
            actor.moveTo(origin);
            if (rng() % 4 == 0) {  // sometimes through searchOrigin, the owner standing elsewhere
                actor.searchOrigin = origin;
                actor.moveTo(randomPoint(rng, fast));
            }
            actor.ai->findBestWay(target);
            const std::vector<AstarNode*> expected = reference.findBestWay(plain, origin, target);

            ASSERT_EQ(indices(fast, actor.astarPath), indices(plain, expected));
            ASSERT_EQ(indices(fast, actor.ai->openList), indices(plain, reference.openList));
            ASSERT_EQ(indices(fast, actor.ai->closedList), indices(plain, reference.closedList));
            ASSERT_EQ(index(fast, actor.ai->goalNode), index(plain, reference.goalNode));
            ASSERT_EQ(index(fast, actor.ai->currentNode), index(plain, reference.currentNode));
            expectSameGrid(fast, plain);
            (expected.empty() ? failed : found)++;
        }
    }
    // Both outcomes are well represented.
    EXPECT_GT(found, 2000);
    EXPECT_GT(failed, 1000);
}

TEST(AstarEquivalence, SameWaypointChoiceAsThePlainSearch) {
    std::mt19937 rng(7);
    eng::setLogSink([](const std::string&) {});
    for (int level = 0; level < 300; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        const RandomLevel random = randomLevel(rng);
        TiledMap fast, plain;
        ASSERT_TRUE(load(fast, random.level));
        ASSERT_TRUE(load(plain, random.level));
        BareActor actor(&fast);
        actor.ai = std::make_unique<Ai>(&actor);
        actor.patrolRoute = fast.patrolGraph;
        std::vector<Waypoint*> plainRoute = plain.patrolGraph;
        reference::Search reference;
        for (int call = 0; call < 5; ++call) {
            const eng::Vec2 here = randomPoint(rng, fast);
            actor.moveTo(here);
            std::vector<AstarNode*> plainPath;
            const Waypoint* got = actor.ai->findNearestNode();
            const Waypoint* expected = reference.findNearestNode(plain, here, plainRoute, plainPath);
            ASSERT_EQ(got->id, expected->id);
            ASSERT_EQ(indices(fast, actor.astarPath), indices(plain, plainPath));
            for (size_t i = 0; i < plainRoute.size(); ++i)
                ASSERT_EQ(actor.patrolRoute[i]->id, plainRoute[i]->id);
        }
    }
    eng::setLogSink(nullptr);
}

}  // namespace
