// The timing of a level's hazards that come and go: spike traps rise and fall on a fixed cycle, arrow
// launchers shoot now and then. Watched frame by frame, to tell when a trap is down and how long it stays
// down, and when an arrow has just flown so that its lane is clear for a while.
#pragma once

#include <map>

#include "engine/Geometry.h"

class GameScene;
class Items;

namespace player {

class HazardClock {
  public:
    // A new level: nothing is known of it yet.
    void reset();
    // One frame of `dt` seconds has passed on the level.
    void watch(const GameScene* g, double dt);

    // The trap is down all the time from `from` to `to` seconds from now.
    bool trapClear(const Items* trap, double from, double to) const;
    // The trap is down when the hero, walking from where he is, gets there and while he passes it.
    bool trapSafe(const Items* trap, const eng::Vec2& heroAt, float heroSpeed) const;
    // The launcher has just shot: its lane is clear for a while.
    bool laneClear(const Items* launcher) const;

    // A trap may be up until this long before the hero gets to it, and must stay down this long after.
    static constexpr double kTrapEarlySeconds = 0.3;
    static constexpr double kTrapCrossSeconds = 0.9;

  private:
    struct Watch {
        bool on = false;          // trap up / arrow in flight
        double changedAt = -1e9;  // when it last turned on or off; far back when never seen
        bool seenChange = false;
    };
    std::map<const Items*, Watch> watches_;
    double clock_ = 0;  // the clock of the level's objects: it stands still while they are paused
};

}  // namespace player
