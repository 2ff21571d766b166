// The built-in player's plans in a level: where the next stroke should take the hero. The goals are the
// keys, then the open exit, with the gems that lie close to the way; around everything that kills or
// catches him. When the way is shut it looks for what opens it (a barrier switch, a hungry door and its
// sandwich, teleport doors, the reaper's fight); when something that moves is in the way it goes as far as
// is safe and waits; an enemy on his heels comes first.
// The class is spread over files beside this one: the level's costs and the plan (LevelPlanner.cpp), the
// ways that open a shut way (LevelPlannerWays.cpp), fleeing and luring (LevelPlannerFlight.cpp), and what
// comes and goes, traps, arrows and fire, along a walk (LevelPlannerHazards.cpp).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Geometry.h"
#include "player/Chasers.h"
#include "player/FireAhead.h"
#include "player/RoutePlanner.h"

class GameScene;
class Items;

namespace player {

class HazardClock;

struct Plan {
    std::vector<Cell> cells;           // the hero's cell first
    std::optional<eng::Vec2> finish;   // the object the route ends on (level point)
    std::vector<eng::Vec2> sweep;      // points past the end that the hero walks through (level points)
    bool overshoot = false;            // draw on past the end, so that the hero walks right over it
    const Items* enterDoor = nullptr;  // the route ends in this door...
    const Items* leaveDoor = nullptr;  // ...and the hero comes out of this one
    std::string what;                  // what the plan is for, for the log
};

class LevelPlanner {
  public:
    // One stroke covers at most this many cells of a plan; then the plan is made again from where the
    // hero is.
    static constexpr size_t kLegCells = 9;

    explicit LevelPlanner(const HazardClock& hazards) : hazards_(hazards) {}

    // A new level: nothing avoided, nothing learnt.
    void reset() {
        avoid_.clear();
        deaths_.clear();
        failures_ = 0;
        fireTimes_ = FireTimesCache();  // its emitters and waypoints belong to the level left
    }
    // Tries of this level that failed so far: later tries leave the gems alone.
    void setFailures(int failures) { failures_ = failures; }
    // The level is played for its stars: every gem is a goal, the keys no dearer.
    void setGemHunt(bool hunt) { gemHunt_ = hunt; }
    // He has waited long for a chance that does not come: slow ground is crossed while the enemies that could
    // come for him there do not.
    void setImpatient(bool impatient) { impatient_ = impatient; }
    // The hero was caught or killed here: later plans, this try and the next, give the place a wide berth,
    // so that a replay does not walk into the same end.
    void rememberDeath(const eng::Vec2& at) { deaths_.push_back(at); }
    // Strokes lately got the hero nowhere toward this cell: plans keep out of it until `until`.
    void avoid(const Cell& cell, double until) { avoid_.emplace_back(cell, until); }

    // The next plan at time `now`, or nothing (wait: the exit is opening, or nothing can be done now).
    std::optional<Plan> makePlan(const GameScene* g, double now) const;
    // Out of the way of the enemies near him (or the ghosts he watches), when the plan cannot be walked.
    std::optional<Plan> stepAside(const GameScene* g) const;
    // Out of harm's way when he stands where an arrow's lane or a trap may hit him, or where a fire is
    // about to burn: to the nearest place where he may stand for a while, walked there safely. Nothing when
    // he stands safely, or no such place is near.
    std::optional<Plan> outOfHarm(const GameScene* g) const;
    // The route the hero walks now meets no trap while it is up, no fire, and crosses no arrow lane while
    // an arrow may come.
    bool routeSafe(const GameScene* g) const;
    // An insect crouches or leaps at him, and his walk does not take him clear of where it lands.
    bool leapComing(const GameScene* g) const;
    // He may stand at the level point for as long as it takes: in no arrow's lane, on no trap.
    bool standSafe(const GameScene* g, const eng::Vec2& p) const;
    // How many of the corners (level points, walked in turn from where the hero stands) he can walk to
    // safely: no trap up and no arrow while he passes, no fire; with `lasting`, no hole or gas either.
    size_t safeCorners(const GameScene* g, const std::vector<eng::Vec2>& corners, bool lasting) const;

    // The level as the planner sees it now: walls, then what the hero must not touch and where it is
    // dangerous. Without `enemies` and `timed`, the enemies and what comes and goes (traps, arrows, fire)
    // are left out. Objects in `exempt` are the route's own goal and are not kept away from.
    RoutePlanner buildPlanner(const GameScene* g, bool enemies, bool timed,
                              const std::vector<const Items*>& exempt) const;
    // Costs on planners of what lasts (no enemies, nothing timed), kept from plan to plan.
    CostsCache& lastingCosts() const { return lasting_; }

  private:
    // Out of the place where an insect that leaps at him lands, away from it, by a short walk.
    std::optional<Plan> dodgePlan(const GameScene* g, const Cell& start) const;
    // A plan that takes him away from the enemies near him (only those that hunt him, if asked).
    std::optional<Plan> fleePlan(const GameScene* g, const Cell& start, bool huntersOnly) const;
    // Standing on slow ground, where any enemy that turns his way would catch him: the nearest way onto
    // ground where he walks at his own pace again, away from the enemies.
    std::optional<Plan> outOfTheMud(const GameScene* g, const Cell& start) const;
    // A plan that takes him away from the ghosts he watches nearby, so that they follow him.
    std::optional<Plan> lurePlan(const GameScene* g, const Cell& start) const;
    // The way to the cell nearby that lies farthest from the threats (more than a tile farther than
    // `nearest`, the nearest now), or nothing.
    std::optional<Plan> refugePlan(const GameScene* g, const Cell& start,
                                   const std::vector<eng::Vec2>& threats, float nearest,
                                   const char* what) const;
    // Out of the way of a fire about to burn where he stands: to the nearest place he gets to while no fire
    // burns on the way, and where none burns for a while; a place beside a wall counts at the wall's edge,
    // where the drawer puts him when the finger goes into the wall. Nothing when no fire comes.
    std::optional<Plan> fireDodgePlan(const GameScene* g, const Cell& start) const;
    // The fire dodge's place and way, found in `planner`.
    std::optional<Plan> fireDodgeWith(const GameScene* g, const Cell& start,
                                      const RoutePlanner& planner) const;
    // A cell where the hero may stand and wait: clear of every trap, arrow lane, enemy and fire.
    bool safeToWait(const GameScene* g, const RoutePlanner& planner, const Cell& cell) const;

    const HazardClock& hazards_;
    std::vector<std::pair<Cell, double>> avoid_;  // cells avoided, until when
    std::vector<eng::Vec2> deaths_;               // level points where tries ended
    int failures_ = 0;
    bool gemHunt_ = false;
    bool impatient_ = false;
    mutable WalkCache walks_;           // the chasers' walked distances, kept from plan to plan
    mutable FireTimesCache fireTimes_;  // the emitters' fire ahead, kept while they walk as they did
    mutable CostsCache lasting_;        // costs on the planners of what lasts, for the door and switch chains
};

}  // namespace player
