// Path finding on a level-sized map, the game's search against the plain reference one in the same run:
// (a) a chase across the map, (b) a failed search over the whole reachable area, (c) the nearest of 60
// patrol waypoints. The map is 64 x 48 with a walled border, rooms joined by corridors one or two cells
// wide, and about 30 % of the interior walls.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "world/Actor.h"
#include "world/Ai.h"
#include "world/LevelFile.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/reference_astar.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr int kTile = 32;
constexpr int kRoomColumns = 6;
constexpr int kRoomRows = 4;

struct Room {
    int x0, y0, x1, y1;  // floor cells [x0, x1) x [y0, y1), file rows
    int midX() const { return (x0 + x1) / 2; }
    int midY() const { return (y0 + y1) / 2; }
};

void put(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

// The level as file bytes, plus where things are.
struct Dungeon {
    std::vector<uint8_t> bytes;
    std::vector<Room> rooms;  // rooms[j * kRoomColumns + i]
    double wallShare = 0;
    const Room& room(int i, int j) const { return rooms[size_t(j * kRoomColumns + i)]; }
};

Dungeon makeDungeon() {
    std::mt19937 rng(2024);
    auto between = [&rng](int a, int b) { return a + int(rng() % unsigned(b - a + 1)); };
    std::vector<std::string> rows(kHeight, std::string(kWidth, '#'));
    Dungeon d;
    for (int j = 0; j < kRoomRows; ++j) {
        for (int i = 0; i < kRoomColumns; ++i) {
            const int rx0 = 1 + i * (kWidth - 2) / kRoomColumns,
                      rx1 = 1 + (i + 1) * (kWidth - 2) / kRoomColumns;
            const int ry0 = 1 + j * (kHeight - 2) / kRoomRows, ry1 = 1 + (j + 1) * (kHeight - 2) / kRoomRows;
            const int w = between(rx1 - rx0 - 3, rx1 - rx0 - 1);
            const int h = between(ry1 - ry0 - 3, ry1 - ry0 - 1);
            const int x0 = between(rx0, rx1 - 1 - w);
            const int y0 = between(ry0, ry1 - 1 - h);
            d.rooms.push_back({x0, y0, x0 + w, y0 + h});
            for (int y = y0; y < y0 + h; ++y)
                for (int x = x0; x < x0 + w; ++x)
                    rows[size_t(y)][size_t(x)] = '.';
        }
    }
    // A pillar or two in each room, so that rooms are not plain boxes.
    for (const Room& r : d.rooms) {
        for (int p = 0; p < 2; ++p) {
            const int x = between(r.x0 + 2, r.x1 - 3);
            const int y = between(r.y0 + 2, r.y1 - 3);
            rows[size_t(y)][size_t(x)] = '#';
        }
    }
    // Corridors of width 1 or 2 between neighbouring rooms; the last room stays sealed (for the failed
    // search).
    const int sealed = kRoomColumns * kRoomRows - 1;
    auto carve = [&rows](int x, int y) { rows[size_t(y)][size_t(x)] = '.'; };
    for (int j = 0; j < kRoomRows; ++j) {
        for (int i = 0; i < kRoomColumns; ++i) {
            const Room& a = d.room(i, j);
            const int wide = between(1, 2);
            if (i + 1 < kRoomColumns && j * kRoomColumns + i + 1 != sealed) {
                const Room& b = d.room(i + 1, j);
                const int y = between(std::max(a.y0, b.y0), std::min(a.y1, b.y1) - wide);
                for (int x = a.x1; x < b.x0; ++x)
                    for (int k = 0; k < wide; ++k)
                        carve(x, y + k);
            }
            if (j + 1 < kRoomRows && (j + 1) * kRoomColumns + i != sealed) {
                const Room& b = d.room(i, j + 1);
                const int x = between(std::max(a.x0, b.x0), std::min(a.x1, b.x1) - wide);
                for (int y = a.y1; y < b.y0; ++y)
                    for (int k = 0; k < wide; ++k)
                        carve(x + k, y);
            }
        }
    }

    int walls = 0;
    for (int y = 1; y < kHeight - 1; ++y)
        for (int x = 1; x < kWidth - 1; ++x)
            walls += rows[size_t(y)][size_t(x)] == '#';
    d.wallShare = double(walls) / ((kWidth - 2) * (kHeight - 2));

    // The file: header, cells row by row (hero start and exit in the first room), 60 waypoints, strings.
    std::vector<uint8_t>& out = d.bytes;
    out.assign(8, 0);
    put(out, kWidth);
    put(out, kHeight);
    put(out, kTile);
    put(out, kWidth * kHeight);
    const Room& first = d.room(0, 0);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            int code = 0;
            if (x == first.x0 && y == first.y0) code = ObjectCode::HeroStart;
            if (x == first.x0 + 1 && y == first.y0) code = ObjectCode::ExitDoor;
            put(out, x);
            put(out, y);
            put(out, rows[size_t(y)][size_t(x)] == '#' ? TileKind::Wall : TileKind::Floor);
            for (int u = 0; u < 3; ++u)
                put(out, 0);
            put(out, code);
        }
    }
    put(out, 1);
    out.insert(out.end(), LevelFile::kRouteNameSize, 0);
    put(out, 60);
    for (int p = 0; p < 60; ++p) {
        const Room& r = d.rooms[size_t(p) % (d.rooms.size() - 1)];
        put(out, between(r.x0, r.x1 - 1));
        put(out, between(r.y0, r.y1 - 1));
        put(out, 0);
    }
    for (int s = 0; s < LevelFile::kStringCount; ++s)
        put(out, 0);
    return d;
}

// The map, a searching actor and the reference search, built once for all benchmarks.
struct Setup {
    Dungeon dungeon = makeDungeon();
    TiledMap map;
    Actor actor;
    reference::Search plain;

    Setup() {
        if (!map.loadFromData(dungeon.bytes.data(), dungeon.bytes.size(), "bench.qmproj")) std::abort();
        actor.rootNode = eng::Node::create();
        actor.rootNode->retain();
        actor.currentMap = &map;
        actor.ai = std::make_unique<Ai>(&actor);
        eng::setLogSink([](const std::string&) {});  // findNearestNode logs every improvement
    }
    // The centre of a room's floor cell, as a pixel point (map rows count from the bottom).
    eng::Vec2 at(int fileX, int fileY) const {
        return {(float(fileX) + 0.5f) * kTile, (float(kHeight - 1 - fileY) + 0.5f) * kTile};
    }
    eng::Vec2 roomCentre(int i, int j) const {
        const Room& r = dungeon.room(i, j);
        return at(r.x0 + 1, r.midY());
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

struct Case {
    eng::Vec2 owner, target;
};

// The doubling next to walls and the 999999 cut-off end every long way through corridors, so no chase gets
// from corner to corner: (a) is the longest chase between two room centres that still succeeds.
Case chase() {
    static const Case c = [] {
        Setup& s = setup();
        Case best{};
        size_t longest = 0;
        for (int a = 0; a < kRoomColumns * kRoomRows - 1; ++a) {
            for (int b = 0; b < kRoomColumns * kRoomRows - 1; ++b) {
                const Case c{s.roomCentre(a % kRoomColumns, a / kRoomColumns),
                             s.roomCentre(b % kRoomColumns, b / kRoomColumns)};
                s.actor.rootNode->setPosition(c.owner);
                s.actor.ai->findBestWay(c.target);
                if (s.actor.astarPath.size() > longest) {
                    longest = s.actor.astarPath.size();
                    best = c;
                }
            }
        }
        return best;
    }();
    return c;
}

// (b) the owner in the sealed room; the target in the room from which the search reaches the most cells.
Case failed() {
    static const Case c = [] {
        Setup& s = setup();
        Case best{};
        size_t widest = 0;
        const eng::Vec2 owner = s.roomCentre(kRoomColumns - 1, kRoomRows - 1);
        s.actor.rootNode->setPosition(owner);
        for (int b = 0; b < kRoomColumns * kRoomRows - 1; ++b) {
            const eng::Vec2 target = s.roomCentre(b % kRoomColumns, b / kRoomColumns);
            s.actor.ai->findBestWay(target);
            if (s.actor.ai->closedList.size() > widest) {
                widest = s.actor.ai->closedList.size();
                best = {owner, target};
            }
        }
        return best;
    }();
    return c;
}

void fastSearch(benchmark::State& state, Case c) {
    Setup& s = setup();
    s.actor.rootNode->setPosition(c.owner);
    for (auto _ : state) {
        s.actor.ai->findBestWay(c.target);
        benchmark::DoNotOptimize(s.actor.astarPath.data());
    }
    state.counters["path_cells"] = double(s.actor.astarPath.size());
    state.counters["expanded"] = double(s.actor.ai->closedList.size());
    state.counters["wall_share"] = s.dungeon.wallShare;
}

void plainSearch(benchmark::State& state, Case c) {
    Setup& s = setup();
    std::vector<AstarNode*> path;
    for (auto _ : state) {
        path = s.plain.findBestWay(s.map, c.owner, c.target);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path_cells"] = double(path.size());
    state.counters["expanded"] = double(s.plain.closedList.size());
    state.counters["left_open"] = double(s.plain.openList.size());
}

void BM_ChaseFast(benchmark::State& state) {
    fastSearch(state, chase());
}
void BM_ChaseReference(benchmark::State& state) {
    plainSearch(state, chase());
}
void BM_FailedFast(benchmark::State& state) {
    fastSearch(state, failed());
}
void BM_FailedReference(benchmark::State& state) {
    plainSearch(state, failed());
}

// (c) from the middle of a room with no waypoint on the owner's cell.
eng::Vec2 nearestFrom() {
    const Room& r = setup().dungeon.room(2, 1);
    return setup().at(r.x1 - 1, r.y1 - 1);
}

void BM_NearestFast(benchmark::State& state) {
    Setup& s = setup();
    s.actor.rootNode->setPosition(nearestFrom());
    for (auto _ : state) {
        s.actor.patrolRoute = s.map.patrolGraph;
        benchmark::DoNotOptimize(s.actor.ai->findNearestNode());
    }
    state.counters["path_cells"] = double(s.actor.astarPath.size());
}

void BM_NearestReference(benchmark::State& state) {
    Setup& s = setup();
    std::vector<Waypoint*> route;
    std::vector<AstarNode*> path;
    for (auto _ : state) {
        route = s.map.patrolGraph;
        benchmark::DoNotOptimize(s.plain.findNearestNode(s.map, nearestFrom(), route, path));
    }
    state.counters["path_cells"] = double(path.size());
}

// An open hall of the same size (walled border only), where nothing cuts a search short.
struct Hall {
    TiledMap map;
    Actor actor;
    reference::Search plain;
    Hall() {
        std::vector<uint8_t> out(8, 0);
        put(out, kWidth);
        put(out, kHeight);
        put(out, kTile);
        put(out, kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const bool edge = x == 0 || y == 0 || x == kWidth - 1 || y == kHeight - 1;
                // A closed cell in the top right corner holds the owner of the failed search.
                const bool pocket = (x == kWidth - 3 && y <= 2) || (y == 2 && x >= kWidth - 3);
                put(out, x);
                put(out, y);
                put(out, edge || pocket ? TileKind::Wall : TileKind::Floor);
                for (int u = 0; u < 3; ++u)
                    put(out, 0);
                put(out, x == 1 && y == 1   ? ObjectCode::HeroStart
                         : x == 2 && y == 1 ? ObjectCode::ExitDoor
                                            : 0);
            }
        }
        put(out, 0);
        for (int s = 0; s < LevelFile::kStringCount; ++s)
            put(out, 0);
        if (!map.loadFromData(out.data(), out.size(), "hall.qmproj")) std::abort();
        actor.rootNode = eng::Node::create();
        actor.rootNode->retain();
        actor.currentMap = &map;
        actor.ai = std::make_unique<Ai>(&actor);
    }
};
Hall& hall() {
    static Hall h;
    return h;
}
eng::Vec2 hallCell(int x, int y) {
    return {(float(x) + 0.5f) * kTile, (float(y) + 0.5f) * kTile};
}

void hallFast(benchmark::State& state, eng::Vec2 owner, eng::Vec2 target) {
    Hall& h = hall();
    h.actor.rootNode->setPosition(owner);
    for (auto _ : state) {
        h.actor.ai->findBestWay(target);
        benchmark::DoNotOptimize(h.actor.astarPath.data());
    }
    state.counters["path_cells"] = double(h.actor.astarPath.size());
    state.counters["expanded"] = double(h.actor.ai->closedList.size());
}
void hallPlain(benchmark::State& state, eng::Vec2 owner, eng::Vec2 target) {
    Hall& h = hall();
    std::vector<AstarNode*> path;
    for (auto _ : state) {
        path = h.plain.findBestWay(h.map, owner, target);
        benchmark::DoNotOptimize(path.data());
    }
    state.counters["path_cells"] = double(path.size());
    state.counters["expanded"] = double(h.plain.closedList.size());
    state.counters["left_open"] = double(h.plain.openList.size());
}
void BM_HallChaseFast(benchmark::State& state) {
    hallFast(state, hallCell(3, 3), hallCell(60, 44));
}
void BM_HallChaseReference(benchmark::State& state) {
    hallPlain(state, hallCell(3, 3), hallCell(60, 44));
}
void BM_HallFailedFast(benchmark::State& state) {
    hallFast(state, hallCell(62, 46), hallCell(3, 3));
}
void BM_HallFailedReference(benchmark::State& state) {
    hallPlain(state, hallCell(62, 46), hallCell(3, 3));
}
BENCHMARK(BM_HallChaseFast);
BENCHMARK(BM_HallChaseReference);
BENCHMARK(BM_HallFailedFast);
BENCHMARK(BM_HallFailedReference);

BENCHMARK(BM_ChaseFast);
BENCHMARK(BM_ChaseReference);
BENCHMARK(BM_FailedFast);
BENCHMARK(BM_FailedReference);
BENCHMARK(BM_NearestFast);
BENCHMARK(BM_NearestReference);

}  // namespace
