// Where the fire emitters will burn. An emitter lights the cell it walks on and the four cells beside it
// (not the diagonal ones) as it goes; each fire burns on for three of the emitter's fire steps and goes
// out. The emitters walk on toward their targets at their pace, then along their patrol graph: on to the
// link they did not come from, back where a way ends, and every way on where it forks.
#pragma once

#include <cstdint>
#include <vector>

#include "player/RoutePlanner.h"

class GameScene;

namespace player {

// How long a lit cell burns at most, in seconds (the slow emitters' fire).
constexpr double kFireBurnSeconds = 1.5;

// The cell under a level point, as the game finds the hero's cell for its fire.
Cell fireCell(const TiledMap& map, const eng::Vec2& point);

// The cells an emitter lights between `from` and `to` seconds from now.
std::vector<Cell> litCells(const GameScene* g, double from, double to);

// The times the cells burn by the fires the emitters light in the next `seconds`, one entry per cell and
// stretch of burning, by column, then row, then time.
std::vector<RoutePlanner::Shut> fireTimes(const GameScene* g, double seconds);

// fireTimes, kept while every emitter stands, walks and burns as when it was last asked for (a plan asks
// for it several times). Owned by the level planner.
class FireTimesCache {
  public:
    const std::vector<RoutePlanner::Shut>& times(const GameScene* g, double seconds);

  private:
    std::vector<uint64_t> key_;  // what the forecast was made from
    std::vector<RoutePlanner::Shut> times_;
};

// The cell burns `when` seconds from now by a fire an emitter lights from now on (fire burning now is not
// counted: the map's cells tell it).
bool burnsAt(const GameScene* g, const Cell& cell, double when);

}  // namespace player
