// The built-in player's hand in a fight: taps the falling bubbles as a quick player would. Swords of one
// colour in a row (the combo) fill the attack bar fastest, so it keeps to the colour it has and takes another
// only when a sword is about to fall out; it never taps the opponent's face, takes leaves, clocks and the
// companion, and lets fire and lightning go off only where no face or hidden bubble lies in their reach.
#pragma once

#include <vector>

#include "engine/Geometry.h"

class Bubble;
class FightScene;

namespace player {

class Finger;

class FightPlayer {
  public:
    explicit FightPlayer(Finger& finger) : finger_(finger) {}

    // One frame of the fight, before the engine steps it.
    void frame(FightScene* fight, double now);

  private:
    // The bubble to tap now, or nullptr to let them fall for the moment.
    Bubble* choose(const FightScene* fight, const std::vector<Bubble*>& bubbles) const;
    // Whether popping the fire or lightning bubble would reach a face or a hidden bubble.
    bool chainIsSafe(const Bubble* bomb, const std::vector<Bubble*>& bubbles) const;
    // A bubble lies over the pause button: a tap there would quit the fight.
    bool overPause(const FightScene* fight, const eng::Vec2& point) const;

    Finger& finger_;
    double lastTap_ = -1;
};

}  // namespace player
