#include "tests/support/BenchLevel.h"

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "world/LevelFile.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"

namespace bench {

LevelSpec LevelSpec::stunnable16() {
    LevelSpec s;
    s.walkers = s.insects = s.ghosts = s.skeletons = 4;
    s.fireEmitters = 0;
    return s;
}

LevelSpec LevelSpec::large64() {
    LevelSpec s;
    s.width = 128;
    s.height = 96;
    s.roomColumns = 12;
    s.roomRows = 8;
    s.walkers = s.insects = s.ghosts = s.skeletons = 16;
    s.fireEmitters = 0;
    s.waypoints = 240;
    s.objects = 600;
    return s;
}

bool Level::inHall(int roomIndex) const {
    const int c = spec.roomColumns;
    return roomIndex == 0 || roomIndex == 1 || roomIndex == c || roomIndex == c + 1;
}

namespace {

void put(std::vector<uint8_t>& out, int32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
}

}  // namespace

Level makeLevel(const LevelSpec& spec) {
    Level level;
    level.spec = spec;
    const int W = spec.width, H = spec.height, C = spec.roomColumns, R = spec.roomRows;
    std::mt19937 rng(spec.seed);
    auto between = [&rng](int a, int b) { return a + int(rng() % unsigned(b - a + 1)); };
    std::vector<std::string> tiles(size_t(H), std::string(size_t(W), '#'));
    std::vector<std::vector<int>> codes(size_t(H), std::vector<int>(size_t(W), 0));
    auto carve = [&](int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                tiles[size_t(y)][size_t(x)] = '.';
    };
    std::vector<Room>& rooms = level.rooms;
    for (int j = 0; j < R; ++j) {
        for (int i = 0; i < C; ++i) {
            const int x0 = 2 + i * (W - 2) / C, x1 = (i + 1) * (W - 2) / C;
            const int y0 = 2 + j * (H - 2) / R, y1 = (j + 1) * (H - 2) / R;
            rooms.push_back({x0, y0, x1, y1});
            carve(x0, y0, x1, y1);
        }
    }
    const Room hall{rooms[0].x0, rooms[0].y0, rooms[1].x1, rooms[size_t(C)].y1};
    level.hall = hall;
    carve(hall.x0, hall.y0, hall.x1, hall.y1);
    level.loopCentreX = hall.midX();
    level.loopCentreY = hall.midY();
    level.loopRadius = std::min(hall.x1 - hall.x0, hall.y1 - hall.y0) / 2 - 3;
    // Corridors: right along a room's top row, down along its right column. The hall is walled off, so that
    // nothing outside looks in at the hero's loop and no patrol leads in.
    for (int j = 0; j < R; ++j) {
        for (int i = 0; i < C; ++i) {
            const int index = j * C + i;
            const Room& a = rooms[size_t(index)];
            if (i + 1 < C && level.inHall(index) == level.inHall(index + 1)) {
                const Room& b = rooms[size_t(index + 1)];
                carve(a.x1, a.y0, b.x0, a.y0 + 1);
            }
            if (j + 1 < R && !level.inHall(index)) {
                const Room& b = rooms[size_t(index + C)];
                carve(a.x1 - 1, a.y1, a.x1, b.y0);
            }
        }
    }
    auto isFree = [&](int x, int y) {
        return x >= 1 && y >= 1 && x < W - 1 && y < H - 1 && tiles[size_t(y)][size_t(x)] == '.' &&
               codes[size_t(y)][size_t(x)] == 0;
    };
    auto freeCell = [&](const Room& r, int& x, int& y) {
        do {
            x = between(r.x0, r.x1 - 1);
            y = between(r.y0, r.y1 - 1);
        } while (!isFree(x, y));
    };
    std::vector<int> outside;  // the rooms out of the hall
    for (int r = 0; r < int(rooms.size()); ++r)
        if (!level.inHall(r)) outside.push_back(r);

    // The patrol graph: four points near the hall's centre, linked in a ring, and the others spread over the
    // other rooms, each linked to the next one of its room and the first ones of the rooms in a chain.
    struct Point {
        int x, y;
        std::vector<int> links;
    };
    const int cx = level.loopCentreX, cy = level.loopCentreY;
    std::vector<Point> points;
    for (int p = 0; p < 4; ++p)
        points.push_back({cx - 1 + p % 2 * 2, cy - 1 + p / 2 * 2, {}});
    for (int p = 4; p < spec.waypoints; ++p) {
        int x, y;
        freeCell(rooms[size_t(outside[size_t(p - 4) % outside.size()])], x, y);
        points.push_back({x, y, {}});
    }
    auto link = [&points](int a, int b) {
        points[size_t(a)].links.push_back(b);
        points[size_t(b)].links.push_back(a);
    };
    for (int p = 0; p < 4; ++p)
        link(p, (p + 1) % 4);
    const int rest = int(outside.size());
    for (int p = 4; p < spec.waypoints; ++p) {
        if (p + rest < spec.waypoints) link(p, p + rest);
        if (p + 1 < 4 + rest && p + 1 < spec.waypoints) link(p, p + 1);
    }

    // The hero on his loop; the walker at its centre, close to its waypoints, chases him from there.
    codes[size_t(cy)][size_t(cx + level.loopRadius)] = ObjectCode::HeroStart;
    if (spec.walkers > 0) codes[size_t(cy)][size_t(cx)] = ObjectCode::Mummy;
    codes[size_t(hall.y1 - 1)][size_t(hall.x0)] = ObjectCode::ExitDoor;
    // The other enemies stand a cell or two from a waypoint of their room, as on a patrol route.
    struct Kind {
        int code, count;
    };
    const Kind kinds[] = {{ObjectCode::Zombie, spec.insects},
                          {ObjectCode::Ghost, spec.ghosts},
                          {ObjectCode::Skeleton, spec.skeletons},
                          {ObjectCode::Mummy, spec.walkers > 0 ? spec.walkers - 1 : 0},
                          {ObjectCode::FireMummyFast, spec.fireEmitters}};
    int next = 0;
    for (const Kind& kind : kinds) {
        for (int n = 0; n < kind.count; ++n) {
            const int code =
                kind.code == ObjectCode::FireMummyFast && n % 2 ? ObjectCode::FireMummySlow : kind.code;
            const Point& w = points[size_t(4 + next++ % (spec.waypoints - 4))];
            int x, y;
            do {
                x = w.x + between(-2, 2);
                y = w.y + between(-2, 2);
            } while (!isFree(x, y));
            codes[size_t(y)][size_t(x)] = code;
        }
    }
    const int mix[] = {ObjectCode::Gem,
                       ObjectCode::Crystal,
                       ObjectCode::Barrel,
                       ObjectCode::TrapRising,
                       ObjectCode::Hole,
                       ObjectCode::Gas,
                       ObjectCode::ArrowDown,
                       ObjectCode::GreenDoor,
                       ObjectCode::Sandwich,
                       ObjectCode::Banana,
                       ObjectCode::EnergyBarrierOn,
                       ObjectCode::EnergySwitch,
                       ObjectCode::HungryDoorFront,
                       ObjectCode::TrapLowering,
                       ObjectCode::Gem};
    // Barriers and hungry doors wall in the 3 x 3 cells around them: they stand away from the corridors,
    // the waypoints and everything else, so that no one is shut in (as in a real level). Where a room has
    // no such place left, a gem takes the object's turn.
    auto clearOfEverything = [&](const Room& r, int x, int y) {
        if (y < r.y0 + 2 || x > r.x1 - 3) return false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (codes[size_t(y + dy)][size_t(x + dx)] != 0) return false;
        for (const Point& w : points)
            if (std::abs(w.x - x) <= 2 && std::abs(w.y - y) <= 2) return false;
        return true;
    };
    for (int n = 0; n < spec.objects - 1; ++n) {
        int code = n == 0 ? int(ObjectCode::Key) : mix[size_t(n) % (sizeof mix / sizeof mix[0])];
        const bool walls = code == ObjectCode::EnergyBarrierOn || code == ObjectCode::HungryDoorFront;
        const Room& r = rooms[size_t(outside[size_t(n) % outside.size()])];
        int x, y, tries = 0;
        do {
            freeCell(r, x, y);
        } while (walls && !clearOfEverything(r, x, y) && ++tries < 500);
        if (walls && tries == 500) code = ObjectCode::Gem;
        codes[size_t(y)][size_t(x)] = code;
    }

    std::vector<uint8_t>& out = level.bytes;
    out.assign(LevelFile::kLeadSize, 0);
    put(out, W);
    put(out, H);
    put(out, Level::kTile);
    put(out, W * H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            put(out, x);
            put(out, y);
            put(out, tiles[size_t(y)][size_t(x)] == '#' ? TileKind::Wall : TileKind::Floor);
            for (int u = 0; u < 3; ++u)
                put(out, 0);
            put(out, codes[size_t(y)][size_t(x)]);
        }
    }
    put(out, 1);
    out.insert(out.end(), LevelFile::kRouteNameSize, 0);
    put(out, spec.waypoints);
    for (const Point& p : points) {
        put(out, p.x);
        put(out, p.y);
        put(out, int32_t(p.links.size()));
        for (const int l : p.links) {
            put(out, points[size_t(l)].x);
            put(out, points[size_t(l)].y);
        }
    }
    for (int s = 0; s < LevelFile::kStringCount; ++s)
        put(out, 0);
    return level;
}

}  // namespace bench
