// Where the fire emitters will burn: the forecast the player plans with, against the fire that then burns
// in a level played frame by frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "level/GameScene.h"
#include "player/FireAhead.h"
#include "player/HazardClock.h"
#include "player/LevelPlanner.h"
#include "tests/level/level_support.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/EnemyKind.h"
#include "world/TiledMap.h"

namespace {

using player::Cell;

class FireAhead : public leveltest::LevelFixture {
  protected:
    // A hall with a fire emitter on a square way round a pillar, far from the hero.
    GameScene* startHall(char emitter) {
        const std::vector<std::string> tiles = {
            "##############", "#............#", "#............#", "#....####....#", "#....####....#",
            "#....####....#", "#............#", "#............#", "#............#", "##############",
        };
        std::vector<std::string> objects(tiles.size(), std::string(tiles.front().size(), '.'));
        objects[1][3] = emitter;
        objects[8][12] = '@';
        objects[0][6] = 'E';
        const std::string route =
            "route \"round\"\n  point 3 1 link 10 1\n  point 10 1 link 10 7\n  point 10 7 link 3 7\n"
            "  point 3 7 link 3 1\nend\n";
        const std::string name = GameScene::levelName(3, 0);
        writeLevel(name, leveltest::levelText(tiles, objects, 32, route, {"200"}));
        writePicture(name, 448, 320);
        return startLevel(2, 0);
    }

    static const Actor* emitterOf(const GameScene* g) {
        for (const Actor* enemy : g->enemiesInOrder())
            if (enemy->enemyKind == EnemyKind::FireMummy) return enemy;
        return nullptr;
    }

    // Steps until the emitter walks.
    void untilItWalks(const GameScene* g) {
        const Actor* emitter = emitterOf(g);
        ASSERT_NE(emitter, nullptr);
        const eng::Vec2 from = emitter->getPosition();
        for (int frame = 0; frame < 600 && emitter->getPosition() == from; ++frame)
            step();
        ASSERT_NE(emitter->getPosition(), from) << "the emitter never set off";
    }

    // The cells that catch fire in the next `seconds` of play.
    std::vector<Cell> burnFor(const GameScene* g, double seconds) {
        const TiledMap& map = *g->tiledMap;
        std::vector<Cell> lit;
        // What burns already was lit before.
        std::vector<bool> was(static_cast<size_t>(map.width * map.height), false);
        for (int x = 0; x < map.width; ++x)
            for (int y = 0; y < map.height; ++y)
                was[static_cast<size_t>(y * map.width + x)] =
                    map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->burnState == 4;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            step();
            for (int x = 0; x < map.width; ++x)
                for (int y = 0; y < map.height; ++y) {
                    const bool burns =
                        map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->burnState == 4;
                    const size_t i = static_cast<size_t>(y * map.width + x);
                    if (burns && !was[i] && std::find(lit.begin(), lit.end(), Cell{x, y}) == lit.end())
                        lit.push_back({x, y});
                    was[i] = burns;
                }
        }
        return lit;
    }
};

TEST_F(FireAhead, FollowsTheEmitterRoundTheCornersOfItsWay) {
    for (const char emitter : {'F', 'f'}) {
        GameScene* g = startHall(emitter);
        ASSERT_NE(g, nullptr);
        untilItWalks(g);
        // Seven seconds take it round at least one corner of its way (80 points a second, 224 to a side).
        const std::vector<Cell> foreseen = player::litCells(g, 0.0, 7.0);
        const std::vector<Cell> burnt = burnFor(g, 7.0);
        ASSERT_GT(burnt.size(), 20u) << emitter;
        for (const Cell& c : burnt)
            EXPECT_NE(std::find(foreseen.begin(), foreseen.end(), c), foreseen.end())
                << emitter << ": cell (" << c.x << ", " << c.y << ") burnt unforeseen";
        // And no more than the way itself lights: nothing on the far side of the pillar.
        EXPECT_LT(foreseen.size(), burnt.size() * 3 / 2 + 5) << emitter;
    }
}

TEST_F(FireAhead, TellsWhenACellBurnsAndForHowLongByTheEmittersPace) {
    for (const char emitter : {'F', 'f'}) {
        GameScene* g = startHall(emitter);
        ASSERT_NE(g, nullptr);
        untilItWalks(g);
        const std::vector<player::RoutePlanner::Shut> times = player::fireTimes(g, 7.0);
        ASSERT_FALSE(times.empty());
        // Each stretch burns as long as three of the emitter's fire steps at least, and the stretches come
        // by cell, then by time.
        const double burns = emitter == 'F' ? 0.75 : 1.5;
        for (size_t i = 0; i < times.size(); ++i) {
            EXPECT_GE(times[i].to - times[i].from, burns - 1e-3) << emitter << " " << i;
            if (i > 0 && times[i].cell == times[i - 1].cell) {
                EXPECT_GT(times[i].from, times[i - 1].to) << emitter << " " << i;
            }
        }
        // A cell burns in the game when the forecast says it does.
        const Cell c = times[times.size() / 2].cell;
        const float when = times[times.size() / 2].from + 0.2f;
        EXPECT_TRUE(player::burnsAt(g, c, when)) << emitter;
    }
}

// The kept forecast answers as a fresh one while the emitter stands, and follows it once it walks on.
TEST_F(FireAhead, KeptForecastFollowsTheEmitter) {
    GameScene* g = startHall('F');
    ASSERT_NE(g, nullptr);
    untilItWalks(g);
    player::FireTimesCache kept;
    const auto same = [](const std::vector<player::RoutePlanner::Shut>& a,
                         const std::vector<player::RoutePlanner::Shut>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
            return x.cell == y.cell && x.from == y.from && x.to == y.to;
        });
    };
    const std::vector<player::RoutePlanner::Shut> before = player::fireTimes(g, 4.0);
    EXPECT_TRUE(same(kept.times(g, 4.0), before));
    EXPECT_TRUE(same(kept.times(g, 4.0), before));
    EXPECT_TRUE(same(kept.times(g, 2.0), player::fireTimes(g, 2.0)));
    for (int frame = 0; frame < 30; ++frame)
        step();
    const std::vector<player::RoutePlanner::Shut> after = player::fireTimes(g, 4.0);
    ASSERT_FALSE(same(after, before)) << "the emitter did not walk on";
    EXPECT_TRUE(same(kept.times(g, 4.0), after));
}

}  // namespace

namespace {

// A corridor five cells across with an emitter coming down its middle: its fire covers every row the
// drawer puts the hero on, but for the rows along the walls, reached at the walls' edges.
class FireDodge : public leveltest::LevelFixture {};

TEST_F(FireDodge, StepsToTheWallsEdgeOutOfABandOfFireThatFillsTheCorridor) {
    const std::vector<std::string> tiles = {
        "##################", "#................#", "#................#", "#................#",
        "#................#", "#................#", "##################",
    };
    std::vector<std::string> objects(tiles.size(), std::string(tiles.front().size(), '.'));
    objects[3][6] = '@';
    objects[3][13] = 'F';
    objects[3][16] = 'k';  // behind the emitter: no way to it that keeps out of the fire
    objects[0][8] = 'E';
    const std::string route = "route \"along\"\n  point 13 3 link 1 3\n  point 1 3\nend\n";
    const std::string name = GameScene::levelName(3, 0);
    writeLevel(name, leveltest::levelText(tiles, objects, 32, route, {"200"}));
    writePicture(name, 576, 224);
    GameScene* g = startLevel(2, 0);
    ASSERT_NE(g, nullptr);

    player::HazardClock clock;
    player::LevelPlanner planner(clock);
    std::optional<player::Plan> plan;
    for (int frame = 0; frame < 600 && !(plan && plan->what.rfind("dodge", 0) == 0); ++frame) {
        step();
        clock.watch(g, 1.0 / 60);
        plan = planner.makePlan(g, frame / 60.0);
    }
    ASSERT_TRUE(plan && plan->what.rfind("dodge", 0) == 0) << "no dodge before the fire came";
    EXPECT_EQ(plan->what, "dodge fire at a wall");
    ASSERT_TRUE(plan->finish.has_value());
    // The edge of a row along a wall (rows 1 and 5, counted from the bottom), out of the band of rows 2-4.
    const TiledMap& map = *g->tiledMap;
    const Cell stand = player::fireCell(map, *plan->finish);
    EXPECT_TRUE(stand.y == 1 || stand.y == 5) << stand.y;
    for (double when = 0; when < 4.0; when += 0.1)
        EXPECT_FALSE(player::burnsAt(g, stand, when)) << when;
}

}  // namespace
