// Path finding, the game's search against the plain reference form of the algorithm (tests/world/
// reference_astar.h) in the same run, interleaved batch by batch, their paths compared cell by cell on every
// batch (a difference stops the benchmark with an error). On the benchmark level (tests/support/BenchLevel.h,
// 64 x 48, rooms joined by corridors one cell wide):
//   (a) chases as play asks them: a fixed set of varied pairs of floor cells in two rooms out of the hall
//       (the same set for both forms, each batch one pass over it), and the chase the level benchmark
//       plays: the walker in the hall after the hero on his loop;
//   (b) searches that fail at the cut-off: a fixed set of varied pairs whose every way costs too much (the
//       doubling next to walls in the corridors);
//   (a') and (b') one pair each, the longest chase and the widest cut-off failure, searched over and over:
//       the branch predictor learns the one search, so these flatter the fast form; named as repeated;
//   (c) the owner in the walled-off hall, where no way leads at all: the game's search sees that in its
//       reachability check and runs no search, so this times that check, and says so in its name;
//   (d) the nearest of the level's 60 patrol waypoints, from one room corner, repeated.
// And on an open hall of the same size (walled border only), where nothing cuts a search short: one chase
// across it, repeated, and an owner walled into a corner (again only the reachability check). Printed: the
// time per search of each, the speed-up and, beside the searches as play asks them, the goal (10 times the
// reference's speed). The game's search runs as it does in play: it leaves its path, and not the lists and
// cells' scores that only tests ask the map to keep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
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
constexpr int kBatch = 20;     // searches per timed batch of one repeated case
constexpr size_t kPairs = 64;  // pairs in each varied set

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

// (a') the longest chase between two room centres that still succeeds.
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

// (c) the owner in the walled-off hall: no way leads out.
Case unreachable() {
    Level& l = level();
    return widestFailure(
        std::vector<eng::Vec2>{{l.level.pixelX(l.level.loopCentreX), l.level.pixelY(l.level.loopCentreY)}});
}

// (b') the owner in a room out of the hall: ways lead everywhere, but the far ones cost too much; the
// target in the room from which the reference expands the most cells before it runs dry.
Case atTheCutOff() {
    Level& l = level();
    std::vector<eng::Vec2> owners;
    for (int a = 0; a < int(l.level.rooms.size()); ++a)
        if (!l.level.inHall(a)) owners.push_back(l.roomCentre(a));
    return widestFailure(owners);
}

// The varied sets: pairs of floor cells drawn in two different rooms out of the hall from a fixed seed, so
// that every run times the same pairs, sorted by what the reference makes of them: the first kPairs it
// finds a way for, and the first kPairs for which it gives up, every way costing too much (all those
// rooms are joined, so no failure there is one of reachability).
struct VariedPairs {
    std::vector<Case> chases, cutOffs;
};

const VariedPairs& variedPairs() {
    static const VariedPairs pairs = [] {
        Level& l = level();
        std::vector<int> rooms;
        for (int r = 0; r < int(l.level.rooms.size()); ++r)
            if (!l.level.inHall(r)) rooms.push_back(r);
        uint32_t seed = 1;
        auto draw = [&seed](int n) {
            seed = seed * 1664525u + 1013904223u;
            return int((seed >> 8) % uint32_t(n));
        };
        auto floorIn = [&](int room, eng::Vec2& at) {
            const bench::Room& r = l.level.rooms[size_t(room)];
            at = {l.level.pixelX(r.x0 + draw(r.x1 - r.x0)), l.level.pixelY(r.y0 + draw(r.y1 - r.y0))};
            const AstarNode* cell = reference::Search::cellAt(l.stage.map, at);
            return cell != nullptr && cell->tileKind != TileKind::Wall;
        };
        VariedPairs out;
        for (int tries = 0; tries < 100000 && (out.chases.size() < kPairs || out.cutOffs.size() < kPairs);
             ++tries) {
            const int a = rooms[size_t(draw(int(rooms.size())))], b = rooms[size_t(draw(int(rooms.size())))];
            Case c{};
            if (a == b || !floorIn(a, c.owner) || !floorIn(b, c.target)) continue;
            std::vector<Case>& set =
                l.stage.plain.findBestWay(l.stage.map, c.owner, c.target).empty() ? out.cutOffs : out.chases;
            if (set.size() < kPairs) set.push_back(c);
        }
        if (out.chases.size() < kPairs || out.cutOffs.size() < kPairs) std::abort();
        return out;
    }();
    return pairs;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Runs `fast` and `plain` batch by batch (`batch` searches each), in turn, the order swapped every time;
// `same` compares what the two last found. Times are per search.
template <typename Fast, typename Plain, typename Same>
void interleaved(benchmark::State& state, Fast fast, Plain plain, Same same, double goal,
                 int batch = kBatch) {
    std::vector<double> fastTimes, plainTimes;
    bool fastFirst = true;
    for (auto _ : state) {
        double tf = 0, tp = 0;
        auto runFast = [&] {
            tf = bench::seconds([&] {
                for (int i = 0; i < batch; ++i)
                    fast();
            });
        };
        auto runPlain = [&] {
            tp = bench::seconds([&] {
                for (int i = 0; i < batch; ++i)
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
        fastTimes.push_back(tf / batch);
        plainTimes.push_back(tp / batch);
        state.SetIterationTime(tf / batch);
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

// One pass over `pairs` per batch, both forms through the same pairs in the same order. Every pair is
// searched by both once before the timing, their paths compared; the counters are per pair on average.
void variedCase(benchmark::State& state, Stage& s, const std::vector<Case>& pairs, double goal) {
    size_t cells = 0, expanded = 0;
    for (const Case& c : pairs) {
        s.actor.rootNode->setPosition(c.owner);
        s.actor.ai->findBestWay(c.target);
        if (s.actor.astarPath != s.plain.findBestWay(s.map, c.owner, c.target)) {
            state.SkipWithError("the fast search found another way than the reference");
            return;
        }
        cells += s.actor.astarPath.size();
        expanded += s.plain.closedList.size();
    }
    size_t next = 0, plainNext = 0;
    std::vector<AstarNode*> path;
    interleaved(
        state,
        [&] {
            const Case& c = pairs[next++ % pairs.size()];
            s.actor.rootNode->setPosition(c.owner);
            s.actor.ai->findBestWay(c.target);
            benchmark::DoNotOptimize(s.actor.astarPath.data());
        },
        [&] {
            const Case& c = pairs[plainNext++ % pairs.size()];
            path = s.plain.findBestWay(s.map, c.owner, c.target);
            benchmark::DoNotOptimize(path.data());
        },
        [&] { return next == plainNext && s.actor.astarPath == path; }, goal, int(pairs.size()));
    state.counters["pairs"] = double(pairs.size());
    state.counters["path_cells"] = double(cells) / double(pairs.size());
    state.counters["reference_expanded"] = double(expanded) / double(pairs.size());
}

void BM_ChaseVariedPairs(benchmark::State& state) {
    variedCase(state, level().stage, variedPairs().chases, kGoalSpeedUp);
}
void BM_CutOffVariedPairs(benchmark::State& state) {
    variedCase(state, level().stage, variedPairs().cutOffs, kGoalSpeedUp);
}

void BM_ChaseOnePairRepeated(benchmark::State& state) {
    static const Case c = longestChase();
    searchCase(state, level().stage, c, 0);
}
// (a) the chase the level benchmark plays: the walker at the hall's centre, the hero somewhere on his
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

void BM_NoWayReachabilityCheckOnly(benchmark::State& state) {
    static const Case c = unreachable();
    searchCase(state, level().stage, c, 0);
}
void BM_CutOffOnePairRepeated(benchmark::State& state) {
    static const Case c = atTheCutOff();
    searchCase(state, level().stage, c, 0);
}

void BM_NearestFromOneCornerRepeated(benchmark::State& state) {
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

void BM_HallChaseOnePairRepeated(benchmark::State& state) {
    searchCase(state, hall(), {hallCell(3, 3), hallCell(60, 44)}, 0);
}
void BM_HallNoWayReachabilityCheckOnly(benchmark::State& state) {
    searchCase(state, hall(), {hallCell(62, 46), hallCell(3, 3)}, 0);
}

BENCHMARK(BM_ChaseVariedPairs)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_ChaseOnePairRepeated)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_ChaseInTheHall)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_CutOffVariedPairs)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_CutOffOnePairRepeated)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_NoWayReachabilityCheckOnly)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_NearestFromOneCornerRepeated)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
BENCHMARK(BM_HallChaseOnePairRepeated)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100);
BENCHMARK(BM_HallNoWayReachabilityCheckOnly)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

}  // namespace
