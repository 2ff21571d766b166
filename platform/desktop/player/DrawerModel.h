// What the level's route drawer will make of a stroke, worked out before the finger draws it: the drawer
// keeps a point off the walls beside its cell (a tile away), pulls a point whose way crosses a wall back
// to the last free cell, drops points too close to the last one, snaps points onto the pickups they reach
// and ends the stroke on the open exit or on a door or barrel reached from its open side. The hero then
// walks the kept points in turn. The model reads the level only, through the drawer's own rules.
#pragma once

#include <optional>
#include <vector>

#include "engine/Geometry.h"

class GameScene;
class Items;

namespace player {

class DrawerModel {
  public:
    // A stroke that starts where the hero stands.
    explicit DrawerModel(const GameScene* g);

    // The route point the drawer keeps for the finger at `point` (a level point), or nothing when it drops
    // it or the stroke has ended on an object.
    std::optional<eng::Vec2> add(const eng::Vec2& point);
    bool finished() const { return finished_; }

  private:
    const GameScene* g_;
    eng::Vec2 last_;
    bool snapped_ = false;
    bool finished_ = false;
    std::vector<const Items*> touched_;  // objects the stroke has snapped onto
};

}  // namespace player
