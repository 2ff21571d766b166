#include "player/LevelPlanner.h"

#include <algorithm>

#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "player/LevelPlannerParts.h"
#include "player/LevelView.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/TiledMap.h"

namespace player::planning {

namespace {

// Taking a teleport door costs as much as a few steps more; chains of at most this many doors are tried.
constexpr int kDoorHops = 4;
constexpr float kDoorPrice = 4.f;
// A door chain that only leads to what opens a further way is worth less than one that leads to a goal.
constexpr float kOpenerPrice = 30.f;
// A fight costs more than a long walk.
constexpr float kFightPrice = 20.f;

// What can open a way that is shut: a barrier switch, a hungry door or its sandwich, the reaper.
bool opensAWay(int code) {
    return code == ObjectCode::Sandwich || code == ObjectCode::EnergySwitch || isHungryDoor(code) ||
           code == ObjectCode::Reaper;
}

// Takes the hops of a chain search cheapest first (equal ones in the order they were found) and hands each
// to `visit`, which may lower `bound` (the cheapest whole chain found so far) and add further hops; stops
// once the cheapest hop left costs no less than `bound`.
template <typename Hop, typename Visit>
void cheapestFirst(std::vector<Hop> frontier, const float& bound, Visit visit) {
    while (!frontier.empty()) {
        const auto cheapest = std::min_element(frontier.begin(), frontier.end(),
                                               [](const Hop& a, const Hop& b) { return a.cost < b.cost; });
        const Hop hop = *cheapest;
        frontier.erase(cheapest);
        if (hop.cost >= bound) break;
        visit(hop, frontier);
    }
}

// A chain of switches is at most this long.
constexpr int kSwitchHops = 8;

// Whether a way opened in `after` leads anywhere new: to a goal, or to what opens a further way (a sandwich,
// a hungry door, a barrier switch, a teleport door, the reaper) that cannot be reached now.
bool opensSomething(const Situation& s, const RoutePlanner& after) {
    if (!after.path(s.start, s.goalCells).empty()) return true;
    const std::vector<float> now = s.open.costsFrom(s.start);
    const std::vector<float> then = after.costsFrom(s.start);
    for (const Items* item : s.g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if (!opensAWay(code) && !isDoor(code)) continue;
        // Objects set in walls are reached from beside them.
        const Cell at = isDoor(code) ? entryCell(item, s.t) : cellOfObject(item, s.t);
        if (goalCost(after, then, at) != RoutePlanner::kUnreachable &&
            goalCost(s.open, now, at) == RoutePlanner::kUnreachable)
            return true;
    }
    return false;
}

}  // namespace

// The cost of reaching `goal` in `costs`: a goal set in a wall (the exit) is reached from the cell beside it.
float goalCost(const RoutePlanner& walk, const std::vector<float>& costs, const Cell& goal) {
    float cost = walk.costAt(costs, goal);
    for (const Cell side : {Cell{goal.x - 1, goal.y}, Cell{goal.x + 1, goal.y}, Cell{goal.x, goal.y - 1},
                            Cell{goal.x, goal.y + 1}})
        cost = std::min(cost, walk.costAt(costs, side) + 1.f);
    return cost;
}

// The plan of a way found to one of `targets` (standing on `cells`): it ends on the object.
Plan toTarget(std::vector<Cell> way, const std::vector<const Items*>& targets, const std::vector<Cell>& cells,
              const char* what) {
    Plan plan;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (cells[i] != way.back()) continue;
        plan.finish = targets[i]->getPosition();
        break;
    }
    plan.cells = std::move(way);
    plan.what = what;
    return plan;
}

// Barrier switches that open the way. Every switch turns every barrier over, so the barriers stand one of
// two ways: the search runs over (place, barriers turned or not), from switch to switch, and the first
// switch of the cheapest chain that ends at a goal is the plan.
void switchWay(const LevelPlanner& self, const Situation& s, Best& best) {
    const std::vector<const Items*> switches =
        itemsWith(s.g, [](int code) { return code == ObjectCode::EnergySwitch; });
    if (switches.empty()) return;
    // The two ways the barriers stand, walls and lasting things only.
    const RoutePlanner asNow = self.buildPlanner(s.g, false, false, switches);
    RoutePlanner turned = asNow;
    for (const Items* barrier : s.g->allItems) {
        if (barrier->objectCode != ObjectCode::EnergyBarrierOn &&
            barrier->objectCode != ObjectCode::EnergyBarrierOff)
            continue;
        const Cell b = cellOfObject(barrier, s.t);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (turned.inside({b.x + dx, b.y + dy}))
                    turned.setBlocked({b.x + dx, b.y + dy}, !barrier->switchOn);
    }
    struct Hop {
        Cell at;
        bool isTurned;
        float cost;
        const Items* first;
        int depth;
    };
    std::vector<Hop> frontier{{s.start, false, 0.f, nullptr, 0}};
    std::vector<std::pair<const Items*, bool>> done;
    const Items* chosen = nullptr;
    float chainCost = RoutePlanner::kUnreachable;
    cheapestFirst(std::move(frontier), chainCost, [&](const Hop& hop, std::vector<Hop>& more) {
        const RoutePlanner& walk = hop.isTurned ? turned : asNow;
        const std::vector<float> costs = self.lastingCosts().costsFrom(walk, hop.at);
        if (hop.depth > 0) {
            for (const Cell& goal : s.goalCells) {
                const float cost = hop.cost + goalCost(walk, costs, goal);
                if (cost < chainCost) {
                    chainCost = cost;
                    chosen = hop.first;
                }
            }
        }
        if (hop.depth >= kSwitchHops) return;
        for (const Items* sw : switches) {
            const bool next = !hop.isTurned;
            if (std::find(done.begin(), done.end(), std::make_pair(sw, next)) != done.end()) continue;
            const float toSwitch = walk.costAt(costs, cellOfObject(sw, s.t));
            if (toSwitch == RoutePlanner::kUnreachable) continue;
            done.emplace_back(sw, next);
            more.push_back({cellOfObject(sw, s.t), next, hop.cost + toSwitch, hop.depth == 0 ? sw : hop.first,
                            hop.depth + 1});
        }
    });
    if (chosen == nullptr) return;
    // The way to the first switch as things stand now, enemies and all.
    const RoutePlanner toSwitch = self.buildPlanner(s.g, true, true, {chosen});
    std::vector<Cell> way = toSwitch.path(s.start, {cellOfObject(chosen, s.t)});
    if (way.empty()) return;
    Plan plan;
    plan.cells = std::move(way);
    plan.finish = chosen->getPosition();
    plan.overshoot = true;  // a walk stops short of its last point: walk over the switch instead
    plan.what = "switch";
    best.consider(std::move(plan), chainCost);
}

// A hungry door in the way: feed it, or fetch a sandwich for it first.
void hungryDoorWay(const Situation& s, Best& best) {
    for (const Items* door : itemsWith(s.g, isHungryDoor)) {
        RoutePlanner after = s.open;
        const Cell d = cellOfObject(door, s.t);
        // A fed door frees its whole block.
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                after.setBlocked({d.x + dx, d.y + dy}, false);
        if (!opensSomething(s, after)) continue;
        if (s.hero->sandwiches > 0) {
            // It eats from up to three tiles away.
            const float reach = smallRadius(door) + 3.f * static_cast<float>(s.t) + kHeroContact - kStopShort;
            std::vector<Cell> near;
            for (int x = d.x - 5; x <= d.x + 5; ++x)
                for (int y = d.y - 5; y <= d.y + 5; ++y)
                    if (s.planner.inside({x, y}) &&
                        s.planner.walkedPoint({x, y}).distance(door->getPosition()) < reach)
                        near.push_back({x, y});
            std::vector<Cell> way = s.planner.path(s.start, near);
            if (way.empty()) continue;
            Plan plan;
            plan.cells = std::move(way);
            plan.what = "hungry door";
            const float cost = s.planner.pathCost(plan.cells);
            best.consider(std::move(plan), cost);
            continue;
        }
        for (const Items* sandwich : itemsWith(s.g, [](int code) { return code == ObjectCode::Sandwich; })) {
            std::vector<Cell> way = s.planner.path(s.start, {cellOfObject(sandwich, s.t)});
            if (way.empty()) continue;
            Plan plan;
            plan.cells = std::move(way);
            plan.finish = sandwich->getPosition();
            plan.what = "sandwich";
            const float cost = s.planner.pathCost(plan.cells);
            best.consider(std::move(plan), cost);
        }
    }
}

// Teleport doors: in by one door, out of a door of the same colour, maybe again and again, until the goal
// is open. The first door of the cheapest chain is the plan.
void teleportWay(const LevelPlanner& self, const Situation& s, Best& best) {
    std::vector<const Items*> doors;
    for (const Items* item : s.g->allItems)
        if (visible(item) && isDoor(item->objectCode)) doors.push_back(item);
    if (doors.empty()) return;
    // What opens a way further on: a switch, a hungry door or its sandwich, the reaper (the last two set in
    // walls,
    // reached from beside them).
    std::vector<const Items*> openerItems;
    for (const Items* item : s.g->allItems) {
        if (visible(item) && opensAWay(item->objectCode)) openerItems.push_back(item);
    }
    // The rooms as they are joined on foot, the doors and openers themselves not in the way.
    std::vector<const Items*> exempt = doors;
    exempt.insert(exempt.end(), openerItems.begin(), openerItems.end());
    const RoutePlanner walk = self.buildPlanner(s.g, false, false, exempt);
    // The openers that cannot be reached on foot from here.
    std::vector<Cell> openers;
    const std::vector<float> fromHere = self.lastingCosts().costsFrom(walk, s.start);
    for (const Items* item : openerItems) {
        const Cell at = cellOfObject(item, s.t);
        if (goalCost(walk, fromHere, at) == RoutePlanner::kUnreachable) openers.push_back(at);
    }
    struct Hop {
        Cell at;
        float cost;
        const Items* firstIn;
        const Items* firstOut;
        int depth;
    };
    std::vector<Hop> frontier{{s.start, 0.f, nullptr, nullptr, 0}};
    std::vector<Cell> reached{s.start};
    std::optional<Hop> chosen;
    float chainCost = RoutePlanner::kUnreachable;
    cheapestFirst(std::move(frontier), chainCost, [&](const Hop& hop, std::vector<Hop>& more) {
        const std::vector<float> costs = self.lastingCosts().costsFrom(walk, hop.at);
        if (hop.depth > 0) {
            // Out there something may open the way further on: a switch, a hungry door or its sandwich, the
            // reaper, none of which can be reached from here.
            for (const Cell& opener : openers) {
                const float cost = hop.cost + goalCost(walk, costs, opener) + kOpenerPrice;
                if (cost < chainCost) {
                    chainCost = cost;
                    chosen = hop;
                }
            }
            for (const Cell& goal : s.goalCells) {
                const float cost = goalCost(walk, costs, goal);
                if (hop.cost + cost < chainCost) {
                    chainCost = hop.cost + cost;
                    chosen = hop;
                }
            }
        }
        if (hop.depth >= kDoorHops) return;
        for (const Items* in : doors) {
            const float toDoor = walk.costAt(costs, entryCell(in, s.t));
            if (toDoor == RoutePlanner::kUnreachable) continue;
            for (const Items* out : doors) {
                if (out->objectCode != in->objectCode) continue;
                const std::optional<Cell> exit = tubeExitCell(out, s.map);
                // Something kept away from beside the exit (a barrel) does not shut it: he walks on from
                // there.
                if (!exit || !walk.inside(*exit) || wallAt(s.map, exit->x, exit->y)) continue;
                if (std::find(reached.begin(), reached.end(), *exit) != reached.end()) continue;
                reached.push_back(*exit);
                more.push_back({*exit, hop.cost + toDoor + kDoorPrice, hop.depth == 0 ? in : hop.firstIn,
                                hop.depth == 0 ? out : hop.firstOut, hop.depth + 1});
            }
        }
    });
    if (!chosen) return;
    const RoutePlanner toDoor = self.buildPlanner(s.g, true, true, {chosen->firstIn});
    std::vector<Cell> way = toDoor.path(s.start, {entryCell(chosen->firstIn, s.t)});
    if (way.empty()) return;
    Plan plan;
    plan.cells = std::move(way);
    plan.cells.push_back(cellOfObject(chosen->firstIn, s.t));
    plan.finish = chosen->firstIn->getPosition();
    plan.enterDoor = chosen->firstIn;
    plan.leaveDoor = chosen->firstOut;
    plan.what = "door";
    best.consider(std::move(plan), chainCost);
}

// The reaper bars the way: touch him, and the fight that follows frees his row once won.
void reaperWay(const LevelPlanner& self, const Situation& s, Best& best) {
    for (const Items* reaper : itemsWith(s.g, [](int code) { return code == ObjectCode::Reaper; })) {
        if (reaper->mainSprite == nullptr || !reaper->mainSprite->isVisible()) continue;
        RoutePlanner after = self.buildPlanner(s.g, false, false, {reaper});
        const Cell r = cellOfObject(reaper, s.t);
        for (int dx = -2; dx <= 2; ++dx)
            after.setBlocked({r.x + dx, r.y}, false);  // a won fight turns the five cells to floor
        if (!opensSomething(s, after)) continue;
        const RoutePlanner toReaper = self.buildPlanner(s.g, true, true, {reaper});
        const float touch = largeRadius(reaper) + kHeroContact - 2.f;
        std::vector<Cell> near;
        for (int x = r.x - 3; x <= r.x + 3; ++x)
            for (int y = r.y - 3; y <= r.y + 3; ++y)
                if (!toReaper.isBlocked({x, y}) &&
                    toReaper.pointOf({x, y}).distance(reaper->getPosition()) < touch)
                    near.push_back({x, y});
        std::vector<Cell> way = toReaper.path(s.start, near);
        if (way.empty()) continue;
        Plan plan;
        plan.cells = std::move(way);
        // The drawer keeps the route out of his row, at its edge, and a walk stops short of its last point:
        // sweep along the row's edge past him instead.
        const eng::Vec2 at = reaper->getPosition();
        const float tile = static_cast<float>(s.t);
        const float side = s.planner.pointOf(plan.cells.back()).x < at.x ? 1.f : -1.f;
        plan.sweep = {at - eng::Vec2(side * tile, 0), at + eng::Vec2(side * tile, 0)};
        plan.what = "reaper";
        const float cost = toReaper.pathCost(plan.cells) + kFightPrice;
        best.consider(std::move(plan), cost);
    }
}

}  // namespace player::planning
