// The enemies that come for the hero, as a race: for every cell of the level, how many seconds from now
// the first of them could be there to catch him. A hero who passes every cell of his way before that can
// never be caught on it. Walkers and insects go round walls, cell by cell; ghosts float straight at him.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class GameScene;
class TiledMap;

namespace player {

// Walked distances from a cell to every cell of the level, kept for the cells lately asked for while no
// wall comes or goes: an enemy stands on one cell for several plans, and each plan asks for it more than
// once. Likewise the hero's way out of slow ground. Owned by the level planner.
class WalkCache {
  public:
    // Takes the level's walls as they are now; what was kept for other walls (or another level) is dropped.
    void look(const TiledMap& map);
    // Whether (x, y) lies outside the level or is a wall, as `look` saw it.
    bool wall(int x, int y) const;
    // Walked distances in points from (x, y) to every cell (index y * width + x), round the walls, no corner
    // cut; RoutePlanner's kUnreachable where no way leads.
    const std::vector<float>& from(int x, int y);
    // Per cell, the seconds the hero walking at `speeds` (per cell) needs from there to ground where he
    // walks at `floor` again: 0 off slow ground, kUnreachable where no such ground can be reached.
    const std::vector<float>& escape(const std::vector<float>& speeds, float floor);

  private:
    // The cheapest cost from the `sources` (cell indices, cost 0) to every cell, stepping to the eight
    // neighbours round the walls, no corner cut; `stepCost(from, to, length)` prices a step of `length`
    // tiles.
    template <typename StepCost>
    std::vector<float> spread(const std::vector<size_t>& sources, StepCost stepCost) const;

    static constexpr size_t kKept = 32;
    struct Walks {
        int x, y;
        std::vector<float> distances;
    };
    int width_ = 0, height_ = 0, tileSize_ = 0;
    std::vector<uint8_t> walls_;
    std::vector<Walks> kept_;  // the latest last
    std::vector<float> escapeSpeeds_, escape_;
    float escapeFloor_ = 0;
    bool hasEscape_ = false;
};

// Per cell (index y * width + x), the seconds before a chaser can catch the hero there; RoutePlanner's
// kUnreachable where none can come. With `lurkers`, on slow ground every enemy that walks counts too, less
// the time he needs to get out of it. Empty when no enemy is coming for him (or could).
std::vector<float> chaserDeadlines(const GameScene* g, bool lurkers, WalkCache& walks);

// Per cell, how fast the hero walks through its point, in points a second: slow ground holds him back,
// fast ground and his skateboard speed him up, the shoes only on plain floor.
std::vector<float> heroSpeeds(const GameScene* g);
// The point of cell (x, y) touches slow ground: walking or standing there, he may be held back.
bool slowUnderfoot(const TiledMap& map, int x, int y);

}  // namespace player
