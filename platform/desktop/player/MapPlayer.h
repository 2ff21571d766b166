// The built-in player's hand on the world map: turns the map to the world of the level or boss it is
// after with the arrows, taps that button where no neighbour's touch square reaches, or leaves by the back
// button when its errand lies elsewhere. It does not tap what the map would refuse: a level whose previous
// level has no stars, the boss before the tenth level is won, anything in a closed world; it says why
// instead.
#pragma once

#include <optional>
#include <string>

#include "engine/Geometry.h"
#include "player/Aim.h"

class LevelSelectionScene;

namespace player {

class Finger;
class ScreenLog;

class MapPlayer {
  public:
    MapPlayer(Finger& finger, ScreenLog& log) : finger_(finger), log_(log) {}

    void frame(LevelSelectionScene* map, const Aim& aim, double shownFor);
    // Why the errand's button cannot be taken ("" while nothing stands in the way).
    const std::string& blocked() const { return blocked_; }
    void clearBlocked() { blocked_.clear(); }

    // A point on button `index` (0-9 the levels, 10 the boss) of the shown world that no other button's
    // touch square holds, nearest its middle; its middle when there is none.
    static eng::Vec2 buttonPoint(const LevelSelectionScene* map, int index);

  private:
    Finger& finger_;
    ScreenLog& log_;
    std::string blocked_;
};

}  // namespace player
