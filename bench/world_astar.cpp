// Path finding, the game's search against the plain reference form of the algorithm (tests/world/
// reference_astar.h) in the same run, interleaved batch by batch, their paths compared cell by cell on every
// batch (a difference stops the benchmark with an error). On the benchmark level (tests/support/BenchLevel.h,
// 64 x 48, rooms joined by corridors one cell wide):
//   (a) the longest chase between two room centres that still succeeds (the doubling next to walls and the
//       cut-off end every longer way through the corridors), and the chase the level benchmark plays: the
//       walker in the hall after the hero on his loop;
//   (b) failed searches, the target in the room from which the reference expands the most cells before it
//       runs dry: with the owner in the walled-off hall, where no way leads at all (the game's search knows
//       that at once), and with the owner in another room, where the ways out cost too much;
//   (c) the nearest of the level's 60 patrol waypoints, from a room corner.
// And on an open hall of the same size (walled border only), where nothing cuts a search short: a chase
// across it and a failed search over all of it. Printed: the time per search of each, the speed-up and the
// goal (10 times the reference's speed for (a) and (b)). The game's search runs as it does in play: it
// leaves its path, and not the lists and cells' scores that only tests ask the map to keep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "support/LevelHarness.h"
#include "tests/support/BenchLevel.h"
#include "world/Actor.h"
#include "world/Ai.h"
#include "world/LevelFile.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/reference_astar.h"

namespace {

constexpr double kGoalSpeedUp = 10;
constexpr int kBatch = 20;  // searches per timed batch

// A map, a searching actor on it and the reference search.
struct Stage {
    TiledMap map;
    Actor actor;
    reference::Search plain;

    explicit Stage(const std::vector<uint8_t>& bytes) {
        eng::discardLog();  // findNearestNode logs every improvement
        if (!map.loadFromData(bytes.data(), bytes.size(), "bench.qmproj")) std::abort();
        actor.rootNode = eng::Node::create();
        actor.rootNode->retain();
        actor.currentMap = &map;
        actor.ai = std::make_unique<Ai>(&actor);
    }
};

struct Level {
    bench::Level level = bench::makeLevel(bench::LevelPlan::mix80());
    Stage stage{level.bytes};
    eng::Vec2 roomCentre(int room) const {
        const bench::Room& r = level.rooms[size_t(room)];
        return {level.pixelX(r.x0 + 1), level.pixelY(r.midY())};
    }
};

Level& level() {
    static Level l;
    return l;
}

struct Case {
    eng::Vec2 owner, target;
};

Case longestChase() {
    Level& l = level();
    Case best{};
    size_t longest = 0;
    const int rooms = int(l.level.rooms.size());
    for (int a = 0; a < rooms; ++a) {
        for (int b = 0; b < rooms; ++b) {
            if (l.level.inHall(a) || l.level.inHall(b)) continue;
            const Case c{l.roomCentre(a), l.roomCentre(b)};
            l.stage.actor.rootNode->setPosition(c.owner);
            l.stage.actor.ai->findBestWay(c.target);
            if (l.stage.actor.astarPath.size() > longest) {
                longest = l.stage.actor.astarPath.size();
                best = c;
            }
        }
    }
    return best;
}

// Of the failed searches from `owners` to room centres, the one over which the reference expands the most.
template <typename Owners>
Case widestFailure(Owners owners) {
    Level& l = level();
    Case best{};
    size_t widest = 0;
    for (const eng::Vec2 owner : owners) {
        for (int b = 0; b < int(l.level.rooms.size()); ++b) {
            if (l.level.inHall(b)) continue;
            if (!l.stage.plain.findBestWay(l.stage.map, owner, l.roomCentre(b)).empty()) continue;
            if (l.stage.plain.closedList.size() > widest) {
                widest = l.stage.plain.closedList.size();
                best = {owner, l.roomCentre(b)};
            }
        }
    }
    return best;
}

// (b) the owner in the walled-off hall: no way leads out.
Case unreachable() {
    Level& l = level();
    return widestFailure(
        std::vector<eng::Vec2>{{l.level.pixelX(l.level.loopCentreX), l.level.pixelY(l.level.loopCentreY)}});
}

// (b') the owner in a room out of the hall: ways lead everywhere, but the far ones cost too much.
Case atTheCutOff() {
    Level& l = level();
    std::vector<eng::Vec2> owners;
    for (int a = 0; a < int(l.level.rooms.size()); ++a)
        if (!l.level.inHall(a)) owners.push_back(l.roomCentre(a));
    return widestFailure(owners);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs `fast` and `plain` batch by batch, in turn, the order swapped every time; `same` compares what the
// two last found. Times are per search.
template <typename Fast, typename Plain, typename Same>
void interleaved(benchmark::State& state, Fast fast, Plain plain, Same same, double goal) {
    std::vector<double> fastTimes, plainTimes;
    bool fastFirst = true;
    for (auto _ : state) {
        double tf = 0, tp = 0;
        auto runFast = [&] {
            tf = bench::seconds([&] {
                for (int i = 0; i < kBatch; ++i)
                    fast();
            });
        };
        auto runPlain = [&] {
            tp = bench::seconds([&] {
                for (int i = 0; i < kBatch; ++i)
                    plain();
            });
        };
        if (fastFirst) {
            runFast();
            runPlain();
        } else {
            runPlain();
            runFast();
        }
        fastFirst = !fastFirst;
        if (!same()) {
            state.SkipWithError("the fast search found another way than the reference");
            return;
        }
        fastTimes.push_back(tf / kBatch);
        plainTimes.push_back(tp / kBatch);
        state.SetIterationTime(tf / kBatch);
    }
    const double f = median(fastTimes), p = median(plainTimes);
    state.counters["fast_us"] = f * 1e6;
    state.counters["reference_us"] = p * 1e6;
    state.counters["speedup"] = p / f;
    if (goal > 0) state.counters["goal_speedup"] = goal;
}

void searchCase(benchmark::State& state, Stage& s, Case c, double goal) {
    std::vector<AstarNode*> path;
    size_t expanded = 0;
    interleaved(
        state,
        [&] {
            s.actor.rootNode->setPosition(c.owner);
            s.actor.ai->findBestWay(c.target);
            benchmark::DoNotOptimize(s.actor.astarPath.data());
        },
        [&] {
            path = s.plain.findBestWay(s.map, c.owner, c.target);
            expanded = s.plain.closedList.size();
            benchmark::DoNotOptimize(path.data());
        },
        [&] { return s.actor.astarPath == path; }, goal);
    state.counters["path_cells"] = double(path.size());
    state.counters["reference_expanded"] = double(expanded);
}

void BM_Chase(benchmark::State& state) {
    static const Case c = longestChase();
    searchCase(state, level().stage, c, kGoalSpeedUp);
}
// (a') the chase the level benchmark plays: the walker at the hall's centre, the hero somewhere on his
// loop around it (sixteen points of the loop in turn).
void BM_ChaseInTheHall(benchmark::State& state) {
    Level& l = level();
    Stage& s = l.stage;
    const eng::Vec2 owner{l.level.pixelX(l.level.loopCentreX), l.level.pixelY(l.level.loopCentreY)};
    std::vector<eng::Vec2> loop;
    for (int k = 0; k < 16; ++k) {
        const float a = 2 * 3.14159265f * float(k) / 16;
        loop.push_back(owner +
                       eng::Vec2{std::cos(a), std::sin(a)} * float(l.level.loopRadius * bench::Level::kTile));
    }
    size_t next = 0, plainNext = 0;
    std::vector<AstarNode*> path;
    size_t cells = 0;
    interleaved(
        state,
        [&] {
            s.actor.rootNode->setPosition(owner);
            s.actor.ai->findBestWay(loop[next++ % loop.size()]);
        },
        [&] {
            path = s.plain.findBestWay(s.map, owner, loop[plainNext++ % loop.size()]);
            cells += path.size();
        },
        [&] { return next == plainNext && s.actor.astarPath == path; }, kGoalSpeedUp);
    state.counters["path_cells"] = double(path.size());
}

void BM_FailedNoWay(benchmark::State& state) {
    static const Case c = unreachable();
    searchCase(state, level().stage, c, kGoalSpeedUp);
}
void BM_FailedAtTheCutOff(benchmark::State& state) {
    static const Case c = atTheCutOff();
    searchCase(state, level().stage, c, kGoalSpeedUp);
}

void BM_Nearest(benchmark::State& state) {
    Level& l = level();
    Stage& s = l.stage;
    const bench::Room& r = l.level.rooms[size_t(l.level.plan.roomColumns + 3)];
    const eng::Vec2 from{l.level.pixelX(r.x1 - 1), l.level.pixelY(r.y1 - 1)};
    std::vector<Waypoint*> route;
    std::vector<AstarNode*> path;
    const Waypoint* got = nullptr;
    const Waypoint* expected = nullptr;
    interleaved(
        state,
        [&] {
            s.actor.rootNode->setPosition(from);
            s.actor.patrolRoute = s.map.patrolGraph;
            got = s.actor.ai->findNearestNode();
        },
        [&] {
            route = s.map.patrolGraph;
            expected = s.plain.findNearestNode(s.map, from, route, path);
        },
        [&] { return got == expected && s.actor.astarPath == path && s.actor.patrolRoute == route; }, 0);
    state.counters["path_cells"] = double(path.size());
}

// An open hall of the same size, walled border only; a closed cell in the top right corner holds the owner
// of the failed search.
std::vector<uint8_t> hallBytes() {
    const int w = 64, h = 48;
    std::vector<uint8_t> out(LevelFile::kLeadSize, 0);
    auto put = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    };
    put(w);
    put(h);
    put(bench::Level::kTile);
    put(w * h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            const bool pocket = (x == w - 3 && y <= 2) || (y == 2 && x >= w - 3);
            put(x);
            put(y);
            put(edge || pocket ? TileKind::Wall : TileKind::Floor);
            for (int u = 0; u < 3; ++u)
                put(0);
            put(x == 1 && y == 1 ? ObjectCode::HeroStart : x == 2 && y == 1 ? ObjectCode::ExitDoor : 0);
        }
    }
    put(0);
    for (int s = 0; s < LevelFile::kStringCount; ++s)
        put(0);
    return out;
}

Stage& hall() {
    static Stage s(hallBytes());
    return s;
}
eng::Vec2 hallCell(int x, int y) {
    return {(float(x) + 0.5f) * bench::Level::kTile, (float(y) + 0.5f) * bench::Level::kTile};
}

void BM_HallChase(benchmark::State& state) {
    searchCase(state, hall(), {hallCell(3, 3), hallCell(60, 44)}, kGoalSpeedUp);
}
void BM_HallFailed(benchmark::State& state) {
    searchCase(state, hall(), {hallCell(62, 46), hallCell(3, 3)}, kGoalSpeedUp);
}

BENCHMARK(BM_Chase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_ChaseInTheHall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_FailedNoWay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_FailedAtTheCutOff)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_Nearest)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_HallChase)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_HallFailed)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
