// The game's path search against the plain one of reference_astar.h, on many random grids and on the
// benchmark level, with cell kinds changed between searches (barriers, fed doors): the same paths cell for
// cell, and the same waypoint choice with the same path and route order. Where a way exists at all, the
// search also leaves the same cursors and, on a map asked to keep the plain state, the same scores, back
// links and lists as the plain one; where none does, it is not run and leaves its lists empty.
#include <gtest/gtest.h>

#include <random>

#include "reference_astar.h"
#include "tests/support/BenchLevel.h"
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

// Whether any way leads from `start` into `goal` (walls are never entered; the start may be one), found by
// a plain flood over the cells' neighbour lists.
bool anyWay(const AstarNode* start, const AstarNode* goal) {
    if (start == goal) return true;
    if (goal->tileKind == TileKind::Wall) return false;
    std::vector<const AstarNode*> stack{start}, seen{start};
    while (!stack.empty()) {
        const AstarNode* n = stack.back();
        stack.pop_back();
        for (const AstarNode* m : n->neighbours) {
            if (m->tileKind == TileKind::Wall || std::find(seen.begin(), seen.end(), m) != seen.end())
                continue;
            if (m == goal) return true;
            seen.push_back(m);
            stack.push_back(m);
        }
    }
    return false;
}

// Both maps alike: a cell's kind changes during play.
void changeKind(std::mt19937& rng, TiledMap& fast, TiledMap& plain) {
    const int c = int(rng() % unsigned(fast.width));
    const int r = int(rng() % unsigned(fast.height));
    const int kind = rng() % 2 ? TileKind::Wall : TileKind::Floor;
    fast.grid[size_t(c)][size_t(r)]->tileKind = kind;
    plain.grid[size_t(c)][size_t(r)]->tileKind = kind;
}

// What a search leaves in the grid: the scores and back links of every cell it touched (the cells left in
// its lists and on its path), and no open or closed flag anywhere.
void expectSameCells(const TiledMap& fast, const TiledMap& plain, const reference::Search& reference,
                     const std::vector<AstarNode*>& path) {
    std::vector<AstarNode*> touched = reference.openList;
    touched.insert(touched.end(), reference.closedList.begin(), reference.closedList.end());
    touched.insert(touched.end(), path.begin(), path.end());
    for (const AstarNode* b : touched) {
        const int c = int(b->tilePosition.x), r = int(b->tilePosition.y);
        const AstarNode* a = fast.grid[size_t(c)][size_t(r)];
        ASSERT_EQ(a->gValue, b->gValue) << c << "," << r;
        ASSERT_EQ(a->fValue, b->fValue) << c << "," << r;
        ASSERT_EQ(a->hValue, b->hValue) << c << "," << r;
        ASSERT_EQ(index(fast, a->parent), index(plain, b->parent)) << c << "," << r;
    }
    for (const auto& column : fast.grid)
        for (const AstarNode* a : column)
            ASSERT_FALSE(a->inOpenList || a->inClosedList);
}

// One search by each, from `origin` to `target`: the same path and cursors; where a way exists, the same
// lists and cells' state when the fast map keeps the plain state, else empty lists; empty lists when no way
// exists. Counts the outcomes.
struct Outcomes {
    int found = 0, failedAtTheCutOff = 0, noWay = 0;
};
void compareSearch(TiledMap& fast, TiledMap& plain, BareActor& actor, reference::Search& reference,
                   const eng::Vec2& origin, const eng::Vec2& target, bool cells, Outcomes& counts) {
    actor.ai->findBestWay(target);
    const std::vector<AstarNode*> expected = reference.findBestWay(plain, origin, target);
    ASSERT_EQ(indices(fast, actor.astarPath), indices(plain, expected));
    ASSERT_EQ(index(fast, actor.ai->goalNode), index(plain, reference.goalNode));
    const AstarNode* from = reference::Search::cellAt(plain, target);
    if (anyWay(from, reference.goalNode)) {
        ASSERT_EQ(index(fast, actor.ai->currentNode), index(plain, reference.currentNode));
        if (fast.searchGrid().keepsPlainState()) {
            ASSERT_EQ(indices(fast, actor.ai->openList), indices(plain, reference.openList));
            ASSERT_EQ(indices(fast, actor.ai->closedList), indices(plain, reference.closedList));
            if (cells) expectSameCells(fast, plain, reference, expected);
        } else {
            ASSERT_TRUE(actor.ai->openList.empty());
            ASSERT_TRUE(actor.ai->closedList.empty());
        }
        (expected.empty() ? counts.failedAtTheCutOff : counts.found)++;
    } else {
        ASSERT_TRUE(expected.empty());
        ASSERT_TRUE(actor.ai->openList.empty());
        ASSERT_TRUE(actor.ai->closedList.empty());
        ASSERT_EQ(actor.ai->currentNode, nullptr);
        counts.noWay++;
    }
}

TEST(AstarEquivalence, SameResultsAsThePlainSearchOnRandomGrids) {
    std::mt19937 rng(20240601);
    Outcomes counts;
    for (int level = 0; level < 400; ++level) {
        const RandomLevel random = randomLevel(rng);
        TiledMap fast, plain;
        ASSERT_TRUE(load(fast, random.level));
        ASSERT_TRUE(load(plain, random.level));
        fast.searchGrid().keepPlainState(true);
        BareActor actor(&fast);
        actor.ai = std::make_unique<Ai>(&actor);
        reference::Search reference;

        for (int search = 0; search < 25; ++search) {
            SCOPED_TRACE(testing::Message() << "level " << level << ", search " << search);
            if (search % 5 == 4) changeKind(rng, fast, plain);
            const eng::Vec2 origin = randomPoint(rng, fast);
            const eng::Vec2 target = randomPoint(rng, fast);
            actor.searchOrigin.reset();
            actor.moveTo(origin);
            if (rng() % 4 == 0) {  // sometimes through searchOrigin, the owner standing elsewhere
                actor.searchOrigin = origin;
                actor.moveTo(randomPoint(rng, fast));
            }
            compareSearch(fast, plain, actor, reference, origin, target, true, counts);
        }
    }
    // Every outcome is well represented.
    EXPECT_GT(counts.found, 5000) << counts.found;
    EXPECT_GT(counts.noWay, 3000) << counts.noWay;
    EXPECT_GT(counts.failedAtTheCutOff, 80) << counts.failedAtTheCutOff;
}

// The benchmark level: rooms and corridors one cell wide, where most long ways fail at the cut-off, and the
// hall that no way leads into; barriers switched and doors opened between searches.
TEST(AstarEquivalence, SameWaysAsThePlainSearchOnTheBenchLevel) {
    const bench::Level level = bench::makeLevel(bench::LevelPlan::mix80());
    TiledMap fast, plain;
    ASSERT_TRUE(fast.loadFromData(level.bytes.data(), level.bytes.size(), "bench.qmproj"));
    ASSERT_TRUE(plain.loadFromData(level.bytes.data(), level.bytes.size(), "bench.qmproj"));
    BareActor actor(&fast);
    actor.ai = std::make_unique<Ai>(&actor);
    reference::Search reference;
    std::mt19937 rng(99);
    auto roomPoint = [&](const bench::Room& r) {
        const int x = r.x0 + int(rng() % unsigned(r.x1 - r.x0));
        const int y = r.y0 + int(rng() % unsigned(r.y1 - r.y0));
        return eng::Vec2{level.pixelX(x), level.pixelY(y)};
    };
    Outcomes counts;
    for (int search = 0; search < 240; ++search) {
        SCOPED_TRACE(testing::Message() << "search " << search);
        if (search % 10 == 9) changeKind(rng, fast, plain);
        const eng::Vec2 origin = roomPoint(level.rooms[rng() % level.rooms.size()]);
        const eng::Vec2 target = roomPoint(level.rooms[rng() % level.rooms.size()]);
        actor.searchOrigin.reset();
        actor.moveTo(origin);
        fast.searchGrid().keepPlainState(search % 2 == 0);  // the game's way every other search
        compareSearch(fast, plain, actor, reference, origin, target, search % 20 == 0, counts);
    }
    EXPECT_GT(counts.found, 80) << counts.found;
    EXPECT_GT(counts.noWay, 40) << counts.noWay;
    EXPECT_GT(counts.failedAtTheCutOff, 40) << counts.failedAtTheCutOff;
}

// One call of each: the same waypoint, path and route order. The owner stands anywhere, on walls too, and
// sometimes searches from a searchOrigin elsewhere.
void compareNearest(TiledMap& fast, TiledMap& plain, BareActor& actor, reference::Search& reference,
                    std::vector<Waypoint*>& plainRoute, const eng::Vec2& here,
                    const std::optional<eng::Vec2>& origin) {
    actor.moveTo(here);
    actor.searchOrigin = origin;
    std::vector<AstarNode*> plainPath;
    const Waypoint* got = actor.ai->findNearestNode();
    const Waypoint* expected =
        reference.findNearestNode(plain, here, plainRoute, plainPath, origin ? &*origin : nullptr);
    ASSERT_EQ(got->id, expected->id);
    ASSERT_EQ(indices(fast, actor.astarPath), indices(plain, plainPath));
    ASSERT_EQ(actor.patrolRoute.size(), plainRoute.size());
    for (size_t i = 0; i < plainRoute.size(); ++i)
        ASSERT_EQ(actor.patrolRoute[i]->id, plainRoute[i]->id);
}

TEST(AstarEquivalence, SameWaypointChoiceAsThePlainSearch) {
    std::mt19937 rng(7);
    eng::discardLog();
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
        for (int call = 0; call < 6; ++call) {
            SCOPED_TRACE(testing::Message() << "call " << call);
            if (call % 2 == 1) changeKind(rng, fast, plain);
            std::optional<eng::Vec2> origin;
            if (rng() % 4 == 0) origin = randomPoint(rng, fast);
            compareNearest(fast, plain, actor, reference, plainRoute, randomPoint(rng, fast), origin);
        }
    }
    eng::setLogSink(nullptr);
}

TEST(AstarEquivalence, SameWaypointChoiceOnTheBenchLevel) {
    eng::discardLog();
    for (const bench::LevelPlan& plan : {bench::LevelPlan::mix80(), bench::LevelPlan::large64()}) {
        const bench::Level level = bench::makeLevel(plan);
        TiledMap fast, plain;
        ASSERT_TRUE(fast.loadFromData(level.bytes.data(), level.bytes.size(), "bench.qmproj"));
        ASSERT_TRUE(plain.loadFromData(level.bytes.data(), level.bytes.size(), "bench.qmproj"));
        BareActor actor(&fast);
        actor.ai = std::make_unique<Ai>(&actor);
        actor.patrolRoute = fast.patrolGraph;
        std::vector<Waypoint*> plainRoute = plain.patrolGraph;
        reference::Search reference;
        std::mt19937 rng(5);
        const int calls = plan.width > 64 ? 15 : 60;
        for (int call = 0; call < calls; ++call) {
            SCOPED_TRACE(testing::Message() << plan.width << " x " << plan.height << ", call " << call);
            if (call % 3 == 2) changeKind(rng, fast, plain);
            const bench::Room& r = level.rooms[rng() % level.rooms.size()];
            const int x = r.x0 + int(rng() % unsigned(r.x1 - r.x0));
            const int y = r.y0 + int(rng() % unsigned(r.y1 - r.y0));
            compareNearest(fast, plain, actor, reference, plainRoute, {level.pixelX(x), level.pixelY(y)}, {});
        }
    }
    eng::setLogSink(nullptr);
}

}  // namespace
