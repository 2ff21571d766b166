// What the level planner's parts share: the room kept around what the hero must not touch, how far ahead
// fire is watched, and the situation one plan is made in. Only the planner's own files include this.
#pragma once

#include <optional>
#include <vector>

#include "player/LevelPlanner.h"
#include "player/RoutePlanner.h"

class GameScene;
class Items;
class MainActor;
class TiledMap;

namespace player::planning {

// Room to spare around every contact, in points; how long fire ahead is watched for.
inline constexpr float kMargin = 6.f;
inline constexpr float kFireWalkAhead = 2.f;   // seconds of an emitter's walk kept away from
inline constexpr double kFireWaitAhead = 4.0;  // a place to wait or flee to stays out of the fire this long
// An insect crouches this long before it leaps (the game's figure); the leap catches him where it lands,
// within this long of its landing.
inline constexpr float kCrouchSeconds = 0.2f;
inline constexpr double kLandingWindow = 0.15;

// What every part of a plan looks at: the level, the hero's cell, the goals and two views of the level. The
// scene, the map and the hero are borrowed for the one plan.
struct Situation {
    const GameScene* g;
    const TiledMap& map;
    int t;  // tile size
    const MainActor* hero;
    RoutePlanner planner;  // everything in: where he may walk now
    Cell start;
    std::vector<const Items*> goals;
    std::vector<Cell> goalCells;
    RoutePlanner open;  // without the enemies and what comes and goes: whether the way is shut for good
};

// The cheapest of several ways that open a shut way.
struct Best {
    std::optional<Plan> plan;
    float cost = RoutePlanner::kUnreachable;
    void consider(Plan candidate, float candidateCost) {
        if (candidateCost >= cost) return;
        cost = candidateCost;
        plan = std::move(candidate);
    }
};

// The cost of reaching `goal` in `costs`: a goal set in a wall (the exit) is reached from the cell beside it.
float goalCost(const RoutePlanner& walk, const std::vector<float>& costs, const Cell& goal);

// The plan of a way found to one of `targets` (standing on `cells`): it ends on the object.
Plan toTarget(std::vector<Cell> way, const std::vector<const Items*>& targets, const std::vector<Cell>& cells,
              const char* what);

// The ways that open a shut way; each offers its plan to `best`.
// Barrier switches turned, in the cheapest order, until a goal is open.
void switchWay(const LevelPlanner& self, const Situation& s, Best& best);
// A hungry door fed, or its sandwich fetched first.
void hungryDoorWay(const Situation& s, Best& best);
// Teleport doors taken, maybe several in turn.
void teleportWay(const LevelPlanner& self, const Situation& s, Best& best);
// The reaper fought, so that his row opens.
void reaperWay(const LevelPlanner& self, const Situation& s, Best& best);

}  // namespace player::planning
