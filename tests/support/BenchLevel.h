// The benchmarks' level: rooms in a grid joined by corridors one cell wide, a hall of four rooms in the top
// left corner walled off from the rest (where the hero walks his loop and one walker chases him), and the
// patrol graph, the other enemies and the objects spread over the other rooms, as in a shipped level but of
// any size. Made as the bytes of a level file; the same spec gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

struct Room {
    int x0, y0, x1, y1;  // floor cells [x0, x1) x [y0, y1), file rows (from the top)
    int midX() const { return (x0 + x1) / 2; }
    int midY() const { return (y0 + y1) / 2; }
};

struct LevelSpec {
    int width = 64;
    int height = 48;
    int roomColumns = 6;
    int roomRows = 4;
    // Enemies by kind. One of the walkers (when there is one) is the hall's chaser.
    int walkers = 16;
    int insects = 16;
    int ghosts = 16;
    int skeletons = 16;
    int fireEmitters = 16;  // fast and slow in turn
    int waypoints = 60;     // four in the hall, the others over the other rooms
    int objects = 150;      // a key first (so the exit stays shut), then a mix of everything else
    uint32_t seed = 7;

    // 64 x 48 with 16 enemies of each of the five kinds (80).
    static LevelSpec mix80() { return {}; }
    // 64 x 48 with 16 enemies: four of each kind a rod strike stuns.
    static LevelSpec stunnable16();
    // 128 x 96, twice as many rooms each way, with 64 enemies: sixteen of each kind a rod strike stuns.
    static LevelSpec large64();
};

struct Level {
    static constexpr int kTile = 32;
    LevelSpec spec;
    std::vector<uint8_t> bytes;
    std::vector<Room> rooms;  // rooms[j * roomColumns + i]
    Room hall{};
    int loopCentreX = 0, loopCentreY = 0, loopRadius = 0;  // the hero's loop in the hall, file cells

    const Room& room(int i, int j) const { return rooms[size_t(j * spec.roomColumns + i)]; }
    bool inHall(int roomIndex) const;
    // The pixel centre of a file cell (map rows count from the bottom).
    float pixelX(int fileX) const { return (float(fileX) + 0.5f) * kTile; }
    float pixelY(int fileY) const { return (float(spec.height - 1 - fileY) + 0.5f) * kTile; }
};

Level makeLevel(const LevelSpec& spec);

}  // namespace bench
