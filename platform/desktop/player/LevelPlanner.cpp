#include "player/LevelPlanner.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "player/Chasers.h"
#include "player/FireAhead.h"
#include "player/HazardClock.h"
#include "player/LevelView.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/ConeView.h"
#include "world/EnemyKind.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/PngPath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// Room to spare around every contact, in points; around a hole or gas, whose place never changes, less.
constexpr float kMargin = 6.f;
constexpr float kStaticMargin = 2.f;
// Gems are collected on the way when they cost at most this much more than the way to the next key.
constexpr float kGemPrice = 5.f;
constexpr int kGemTimeReserve = 25;  // seconds left below which gems are left alone
// The open exit's price while gems are left: it is taken only when no gem can be reached.
constexpr float kExitAfterGems = 1000.f;
// The walk ahead is checked against the enemies' ways for this many seconds.
constexpr double kEnemyWalkAhead = 2.0;
// The walk ahead is checked against arrow lanes for this many seconds.
constexpr double kArrowLookAhead = 1.5;
// Taking a teleport door costs as much as a few steps more; chains of at most this many doors are tried.
constexpr int kDoorHops = 4;
constexpr float kDoorPrice = 4.f;
// A door chain that only leads to what opens a further way is worth less than one that leads to a goal.
constexpr float kOpenerPrice = 30.f;
// Enemies: how far ahead along its way an enemy makes cells dear, how far its sight is weighed and what
// a cell in its sight costs.
constexpr float kEnemyLookAhead = 4.f;
constexpr float kSightTiles = 9.f;
constexpr float kSeenCost = 3.f;
// In an insect's sight, nearer than this many tiles is shut, and farther very dear.
constexpr float kInsectSightTiles = 5.f;
constexpr float kInsectSeenCost = 20.f;
// A fire emitter's fire reaches this many tiles from it; his way is checked for fire this far ahead.
constexpr float kFireReachTiles = 1.8f;
constexpr double kFireLookAhead = 1.0;
constexpr float kFireWalkAhead = 2.f;   // seconds of an emitter's walk kept away from
constexpr double kFireWaitAhead = 4.0;  // a place to wait or flee to stays out of the fire this long
constexpr float kFirePassTiles = 0.8f;
// Immortality that has this many seconds left is worth counting on.
constexpr float kImmortalReserve = 3.f;
// A fight costs more than a long walk.
constexpr float kFightPrice = 20.f;
// An enemy this many tiles away makes a waiting hero step aside, at most this far.
constexpr float kFleeTiles = 3.5f;
constexpr float kFleeCost = 10.f;
// An insect leaps at a hero it sees within about this many points.
constexpr float kLeapReach = 85.f;
// An enemy that does not come for him weighs on a refuge as if it were this many tiles farther.
constexpr float kOtherEnemyTiles = 2.f;
// A ghost he watches within this many tiles may stand in his way: he turns from it to lure it out.
constexpr float kLureTiles = 8.f;
// Where a try ended is dear within this many tiles, the dearer the more tries ended there.
constexpr float kDeathTiles = 4.f;
constexpr float kDeathCost = 8.f;
// From this many failed tries on, gems are left alone: the level is what counts.
constexpr int kGemTries = 2;
// Seconds the hero may come late on his way against a chaser.
constexpr float kChaseSlack = 0.4f;

}  // namespace

RoutePlanner LevelPlanner::buildPlanner(const GameScene* g, bool enemies, bool timed,
                                        const std::vector<const Items*>& exempt) const {
    const TiledMap& map = *g->tiledMap;
    RoutePlanner planner(map);
    const float t = static_cast<float>(map.tileSize);
    for (int x = 0; x < map.width; ++x) {
        for (int y = 0; y < map.height; ++y) {
            const AstarNode* cell = map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
            // Fire burns for a second or so behind its emitter: it comes and goes like a trap.
            if (cell->burnState == 4 && timed) planner.setBlocked({x, y}, true);
            if (cell->tileKind == TileKind::Slow) planner.addCost({x, y}, 1.5f);
        }
    }
    const MainActor* hero = g->hero.get();
    // With the gloves traps and arrows do him no harm.
    const bool gloves = Utils::sharedUtils()->bonusGloves;
    for (const Items* item : g->allItems) {
        if (!visible(item) || std::find(exempt.begin(), exempt.end(), item) != exempt.end()) continue;
        const eng::Vec2 at = item->getPosition();
        const int code = item->objectCode;
        if (code == ObjectCode::Hole || code == ObjectCode::Gas) {
            planner.keepAway(at, smallRadius(item) + kHeroContact + kMargin);
        } else if (isTrap(code)) {
            if (!timed || gloves) continue;
            if (hazards_.trapSafe(item, hero->getPosition(), hero->walkSpeed)) {
                planner.addDanger(at, 1.5f * t, 4.f);
            } else {
                planner.keepAway(at, smallRadius(item) + kHeroContact + kMargin);
            }
        } else if (isLauncher(code)) {
            if (!timed || gloves) continue;
            const eng::Vec2 step = launcherStep(item->arrowDirection);
            const bool clear = hazards_.laneClear(item);
            for (float d = 0; d <= kArrowFlight; d += 16.f) {
                if (clear) {
                    planner.addDanger(at + step * d, 0.9f * t, 3.f);
                } else {
                    planner.keepAway(at + step * d, 3.f * smallRadius(item) + kHeroContact + kMargin);
                }
            }
        } else if (code == ObjectCode::Reaper) {
            if (item->mainSprite != nullptr && item->mainSprite->isVisible())
                planner.keepAway(at, largeRadius(item) + kHeroContact + 2 * kMargin);
        } else if (code == ObjectCode::Banana || code == ObjectCode::EnergySwitch) {
            planner.keepAway(at, smallRadius(item) + kHeroContact + kMargin);
        } else if (code == ObjectCode::Barrel) {
            planner.keepAway(at, kSnapReach + smallRadius(item) + kMargin);
        } else if (isDoor(code)) {
            planner.keepAway(at, kSnapReach + smallRadius(item) + kMargin,
                             [item](const eng::Vec2& p) { return onOpenSide(item, p); });
        }
    }
    if (!enemies) return planner;
    // A fire emitter does not turn aside: its fire will be wherever it walks in the next seconds, on the
    // cell it walks and the four beside it.
    if (timed) {
        const std::vector<Cell> lit = litCells(g, 0.0, kFireWalkAhead);
        if (!lit.empty())
            for (int x = 0; x < planner.width(); ++x)
                for (int y = 0; y < planner.height(); ++y)
                    if (std::find(lit.begin(), lit.end(), fireCell(map, planner.walkedPoint({x, y}))) !=
                        lit.end())
                        planner.setBlocked({x, y}, true);
    }
    // The hero keeps ahead of every enemy that comes for him.
    planner.setDeadlines(chaserDeadlines(g), heroSpeeds(g), kChaseSlack);
    for (const eng::Vec2& at : deaths_)
        planner.addDanger(at, kDeathTiles * t, kDeathCost);
    TiledMap* grid = g->tiledMap.get();
    for (Actor* enemy : g->enemiesInOrder()) {
        // A stunned enemy catches nobody; fire emitters are invisible, but their fire is not.
        if (enemy->isStunned || enemy->rootNode == nullptr) continue;
        if (!enemy->rootNode->isVisible() && enemy->enemyKind != EnemyKind::FireMummy) continue;
        const eng::Vec2 at = enemy->getPosition();
        const float reach = enemy->radius + hero->radius;
        const bool hunting = enemy->isAlerted || enemy->seesHero || enemy->isJumping || enemy->jumpPending;
        planner.keepAway(at, reach + 2 * kMargin + (hunting ? t / 2 : 0.f));
        planner.addDanger(at, (hunting ? 7.f : 5.f) * t, hunting ? 14.f : 9.f);
        // Where it is going next.
        if (enemy->targetPoint) {
            const eng::Vec2 to = *enemy->targetPoint;
            const float length = at.distance(to);
            for (float d = t; d < std::min(length, kEnemyLookAhead * t); d += t)
                planner.addDanger(at + (to - at) * (d / length), 2.f * t, 5.f);
            planner.addDanger(to, 2.f * t, 4.f);
        }
        // What it sees: an enemy that sees the hero comes for him.
        if (enemy->coneView != nullptr && enemy->enemyKind != EnemyKind::FireMummy) {
            const Cell c = planner.cellOf(at);
            const int span = static_cast<int>(kSightTiles);
            for (int x = std::max(c.x - span, 0); x <= std::min(c.x + span, planner.width() - 1); ++x) {
                for (int y = std::max(c.y - span, 0); y <= std::min(c.y + span, planner.height() - 1); ++y) {
                    const eng::Vec2 p = planner.walkedPoint({x, y});
                    if (p.distance(at) > kSightTiles * t || planner.isBlocked({x, y})) continue;
                    if (!enemy->coneView->isInsideView(p, grid)) continue;
                    // An insect that sees him runs faster than he does and leaps: out of its sight.
                    if (enemy->enemyKind == EnemyKind::Zombie) {
                        if (p.distance(at) < kInsectSightTiles * t) planner.setBlocked({x, y}, true);
                        planner.addCost({x, y}, kInsectSeenCost);
                    } else {
                        planner.addCost({x, y}, kSeenCost);
                    }
                }
            }
        }
    }
    return planner;
}

bool LevelPlanner::safeToWait(const GameScene* g, const RoutePlanner& planner, const Cell& cell) const {
    const eng::Vec2 p = planner.walkedPoint(cell);
    const float t = static_cast<float>(planner.tileSize());
    const bool gloves = Utils::sharedUtils()->bonusGloves;
    for (const Items* item : g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if ((isTrap(code) || isLauncher(code)) && gloves) continue;
        if (isTrap(code)) {
            if (p.distance(item->getPosition()) < smallRadius(item) + kHeroContact + kMargin) return false;
        } else if (isLauncher(code)) {
            const eng::Vec2 a = item->getPosition();
            const eng::Vec2 b = a + launcherStep(item->arrowDirection) * kArrowFlight;
            const eng::Vec2 ab = b - a;
            const float along = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
            if (p.distance(a + ab * along) < 3.f * smallRadius(item) + kHeroContact + kMargin) return false;
        }
    }
    for (const Actor* enemy : g->enemiesInOrder())
        if (!enemy->isStunned && p.distance(enemy->getPosition()) < 3.f * t) return false;
    // Not where an emitter is about to light its fire, nor beside a fire: it spreads to the side cells of
    // wherever its emitter goes.
    const std::vector<Cell> lit = litCells(g, 0.0, kFireWaitAhead);
    if (std::find(lit.begin(), lit.end(), fireCell(*g->tiledMap, p)) != lit.end()) return false;
    const TiledMap& map = *g->tiledMap;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
            const int x = cell.x + dx;
            const int y = cell.y + dy;
            if (x >= 0 && y >= 0 && x < map.width && y < map.height &&
                map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->burnState == 4)
                return false;
        }
    return true;
}

namespace {

// What every part of a plan looks at: the level, the hero's cell, the goals and two views of the level.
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

// What can open a way that is shut: a barrier switch, a hungry door or its sandwich, the reaper.
bool opensAWay(int code) {
    return code == ObjectCode::Sandwich || code == ObjectCode::EnergySwitch || isHungryDoor(code) ||
           code == ObjectCode::Reaper;
}

// The cost of reaching `goal` in `costs`: a goal set in a wall (the exit) is reached from the cell beside it.
float goalCost(const RoutePlanner& walk, const std::vector<float>& costs, const Cell& goal) {
    float cost = walk.costAt(costs, goal);
    for (const Cell side : {Cell{goal.x - 1, goal.y}, Cell{goal.x + 1, goal.y}, Cell{goal.x, goal.y - 1},
                            Cell{goal.x, goal.y + 1}})
        cost = std::min(cost, walk.costAt(costs, side) + 1.f);
    return cost;
}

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

// The way to the nearest goal, taking gems that lie close to it.
std::optional<Plan> mainWay(const Situation& s, bool gems, bool hunt) {
    std::vector<const Items*> targets = s.goals;
    std::vector<Cell> cells = s.goalCells;
    // Played for the stars, with the keys held the exit waits while gems are left to take in time.
    const bool exitOnly = hunt && s.goals.size() == 1 && s.goals.front() == s.g->exitDoor;
    std::vector<float> prices(s.goals.size(), 0.f);
    bool gemLeft = false;
    if (gems && (s.g->gui == nullptr || s.g->gui->secondsLeft > kGemTimeReserve)) {
        for (const Items* item : s.g->allItems) {
            if (!visible(item) ||
                (item->objectCode != ObjectCode::Gem && item->objectCode != ObjectCode::Crystal))
                continue;
            // A gem in reach of something to keep away from (a door beside it) is not worth it.
            if (s.planner.isBlocked(cellOfObject(item, s.t))) continue;
            targets.push_back(item);
            cells.push_back(cellOfObject(item, s.t));
            prices.push_back(hunt || exitOnly ? 0.f : kGemPrice);
            gemLeft = true;
        }
    }
    if (gemLeft && exitOnly) prices.front() = kExitAfterGems;
    std::vector<Cell> way = s.planner.path(s.start, cells, prices);
    if (way.empty()) return std::nullopt;
    return toTarget(std::move(way), targets, cells, "goal");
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

// Barrier switches that open the way. Every switch turns every barrier over, so the barriers stand one of
// two ways: the search runs over (place, barriers turned or not), from switch to switch, and the first
// switch of the cheapest chain that ends at a goal is the plan.
constexpr int kSwitchHops = 8;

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
        const std::vector<float> costs = walk.costsFrom(hop.at);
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
    const std::vector<float> fromHere = walk.costsFrom(s.start);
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
        const std::vector<float> costs = walk.costsFrom(hop.at);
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

}  // namespace

std::optional<Plan> LevelPlanner::makePlan(const GameScene* g, double now) const {
    const TiledMap& map = *g->tiledMap;
    const MainActor* hero = g->hero.get();
    // While immortal (a revive, the cloak) nothing but walls holds him: hurry.
    const bool immortal = hero->isImmortal && hero->immortalDuration - hero->immortalTime > kImmortalReserve;
    Situation s{g,
                map,
                map.tileSize,
                hero,
                buildPlanner(g, !immortal, !immortal, {}),
                {},
                {},
                {},
                buildPlanner(g, false, false, {})};
    // Plan from the cell he stands on; the drawer's own cell of him may be a wall beside it.
    s.start = s.planner.nearestCell(hero->getPosition());
    if (wallAt(map, s.start.x, s.start.y)) s.start = s.planner.cellOf(hero->getPosition());

    // An enemy on his heels comes first.
    if (!immortal) {
        if (std::optional<Plan> away = fleePlan(g, s.start, true)) return away;
    }
    // Cells where strokes lately got him nowhere.
    for (const auto& [cell, until] : avoid_)
        if (until > now && cell != s.start) s.planner.setBlocked(cell, true);

    // The goals: every key left, or the open exit once they are all held.
    for (const Items* item : g->allItems)
        if (visible(item) && item->objectCode == ObjectCode::Key) s.goals.push_back(item);
    if (s.goals.empty()) {
        if (!hero->exitOpen || g->exitDoor == nullptr) return std::nullopt;  // the exit is opening
        s.goals.push_back(g->exitDoor);
    }
    for (const Items* goal : s.goals)
        s.goalCells.push_back(cellOfObject(goal, s.t));

    if (std::optional<Plan> plan = mainWay(s, failures_ < kGemTries, gemHunt_)) return plan;

    // The way shut for good is judged without the enemies and what comes and goes, which move on.
    if (s.open.path(s.start, s.goalCells).empty()) {
        Best best;
        switchWay(*this, s, best);
        hungryDoorWay(s, best);
        teleportWay(*this, s, best);
        reaperWay(*this, s, best);
        if (best.plan) return best.plan;
        return fleePlan(g, s.start, false);
    }

    // The way is open but something that moves is in it: go as far along it as is safe now and wait there.
    const std::vector<Cell> ahead = s.open.path(s.start, s.goalCells);
    const std::vector<float> costs = s.planner.costsFrom(s.start);
    for (size_t i = ahead.size(); i-- > 1;) {
        if (s.planner.costAt(costs, ahead[i]) == RoutePlanner::kUnreachable) continue;
        if (i + 1 < ahead.size() && !safeToWait(g, s.planner, ahead[i])) continue;
        std::vector<Cell> way = s.planner.path(s.start, {ahead[i]});
        if (way.size() < 2) break;
        if (i + 1 == ahead.size()) return toTarget(std::move(way), s.goals, s.goalCells, "goal");
        Plan plan;
        plan.cells = std::move(way);
        plan.what = "ahead";
        return plan;
    }
    // Nowhere to go on: stand, or step out of the way of an enemy that comes for him. A ghost he watches
    // stands in the way for ever: turn from it, so that it follows him out of the way.
    if (std::optional<Plan> away = fleePlan(g, s.start, false)) return away;
    return lurePlan(g, s.start);
}

std::optional<Plan> LevelPlanner::stepAside(const GameScene* g) const {
    const TiledMap& map = *g->tiledMap;
    const RoutePlanner cells(map.width, map.height, map.tileSize);
    Cell start = cells.nearestCell(g->hero->getPosition());
    if (wallAt(map, start.x, start.y)) start = cells.cellOf(g->hero->getPosition());
    if (std::optional<Plan> away = fleePlan(g, start, false)) return away;
    return lurePlan(g, start);
}

std::optional<Plan> LevelPlanner::fleePlan(const GameScene* g, const Cell& start, bool huntersOnly) const {
    const MainActor* hero = g->hero.get();
    const float t = static_cast<float>(g->tiledMap->tileSize);
    std::vector<eng::Vec2> threats;
    float nearest = RoutePlanner::kUnreachable;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->isStunned) continue;
        // A fire emitter hunts nobody, but one that walks his way burns him all the same.
        const bool fire = enemy->enemyKind == EnemyKind::FireMummy;
        bool coming = false;
        if (fire && enemy->targetPoint) {
            // Only when he stands in the way it walks, within the next seconds.
            const eng::Vec2 a = enemy->getPosition();
            const eng::Vec2 to = *enemy->targetPoint;
            const float length = a.distance(to);
            if (length > 0) {
                const eng::Vec2 b =
                    a + (to - a) * (std::min(length, enemy->walkSpeed * kFireWalkAhead) / length);
                const eng::Vec2 ab = b - a;
                const float along = std::clamp((hero->getPosition() - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
                coming = along > 0 && hero->getPosition().distance(a + ab * along) <
                                          (kFireReachTiles + kFirePassTiles) * t;
            }
        }
        if (fire && !coming) continue;
        if (huntersOnly && !fire && !enemy->isAlerted && !enemy->seesHero && !enemy->isJumping &&
            !enemy->jumpPending)
            continue;
        threats.push_back(enemy->getPosition());
        nearest = std::min(nearest, enemy->getPosition().distance(hero->getPosition()));
    }
    if (nearest > kFleeTiles * t) return std::nullopt;
    return refugePlan(g, start, threats, nearest, "flee");
}

std::optional<Plan> LevelPlanner::lurePlan(const GameScene* g, const Cell& start) const {
    const MainActor* hero = g->hero.get();
    const float t = static_cast<float>(g->tiledMap->tileSize);
    std::vector<eng::Vec2> threats;
    float nearest = RoutePlanner::kUnreachable;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->isStunned || enemy->enemyKind != EnemyKind::Ghost || !enemy->isWatched) continue;
        const float d = enemy->getPosition().distance(hero->getPosition());
        if (d > kLureTiles * t) continue;
        threats.push_back(enemy->getPosition());
        nearest = std::min(nearest, d);
    }
    if (threats.empty()) return std::nullopt;
    return refugePlan(g, start, threats, nearest, "lure");
}

std::optional<Plan> LevelPlanner::refugePlan(const GameScene* g, const Cell& start,
                                             const std::vector<eng::Vec2>& threats, float nearest,
                                             const char* what) const {
    const MainActor* hero = g->hero.get();
    const float t = static_cast<float>(g->tiledMap->tileSize);
    // Only the bodies of the enemies are kept away from: the room that the planner keeps around their ways
    // may hold him already, and then nothing would take him out of it.
    // An insect leaps at him from its close range as soon as it sees him: its whole reach is kept away from.
    RoutePlanner planner = buildPlanner(g, false, true, {});
    std::vector<eng::Vec2> others;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->isStunned) continue;
        const bool leaps = enemy->enemyKind == EnemyKind::Zombie;
        planner.keepAway(enemy->getPosition(), leaps ? kLeapReach : enemy->radius + hero->radius + kMargin);
        if (std::find(threats.begin(), threats.end(), enemy->getPosition()) == threats.end())
            others.push_back(enemy->getPosition());
    }
    const std::vector<float> costs = planner.costsFrom(start);
    // No refuge where an emitter is about to light its fire.
    const std::vector<Cell> lit = litCells(g, 0.0, kFireWaitAhead);
    Cell refuge = start;
    float bestScore = nearest;
    for (int x = 0; x < planner.width(); ++x) {
        for (int y = 0; y < planner.height(); ++y) {
            const float cost = planner.costAt(costs, {x, y});
            if (cost > kFleeCost) continue;
            const eng::Vec2 p = planner.walkedPoint({x, y});
            if (std::find(lit.begin(), lit.end(), fireCell(*g->tiledMap, p)) != lit.end()) continue;
            float away = RoutePlanner::kUnreachable;
            for (const eng::Vec2& threat : threats)
                away = std::min(away, threat.distance(p));
            // The other enemies matter too, only less: a refuge beside one is no refuge.
            for (const eng::Vec2& other : others)
                away = std::min(away, other.distance(p) + kOtherEnemyTiles * t);
            const float score = away - cost;
            if (score > bestScore + t) {
                bestScore = score;
                refuge = {x, y};
            }
        }
    }
    if (refuge == start) return std::nullopt;
    Plan plan;
    plan.cells = planner.path(start, {refuge});
    plan.what = what;
    return plan;
}

bool LevelPlanner::standSafe(const GameScene* g, const eng::Vec2& p) const {
    if (Utils::sharedUtils()->bonusGloves) return true;
    for (const Items* item : g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if (isLauncher(code)) {
            const eng::Vec2 a = item->getPosition();
            const eng::Vec2 ab = launcherStep(item->arrowDirection) * kArrowFlight;
            const float along = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
            if (p.distance(a + ab * along) < 3.f * smallRadius(item) + kHeroContact + kMargin) return false;
        } else if (isTrap(code)) {
            if (p.distance(item->getPosition()) < smallRadius(item) + kHeroContact + kMargin) return false;
        }
    }
    return true;
}

bool LevelPlanner::routeSafe(const GameScene* g) const {
    const MainActor* hero = g->hero.get();
    std::vector<eng::Vec2> corners;
    if (hero->targetPoint) corners.push_back(*hero->targetPoint);
    for (const PngPath* segment : hero->routeQueue) {
        if (corners.size() >= LevelPlanner::kLegCells + 1) break;
        corners.push_back(segment->endPoint);
    }
    return safeCorners(g, corners, false) == corners.size();
}

size_t LevelPlanner::safeCorners(const GameScene* g, const std::vector<eng::Vec2>& corners,
                                 bool lasting) const {
    const MainActor* hero = g->hero.get();
    // The points to walk, every half tile along the way so that nothing between two corners is missed,
    // with the time he needs to get to each and the corner they lead to.
    struct Sample {
        eng::Vec2 p;
        double when;
        size_t corner;
    };
    std::vector<Sample> ahead;
    eng::Vec2 at = hero->getPosition();
    double seconds = 0;
    const float speed = std::max(hero->walkSpeed, 1.f);
    ahead.push_back({at, 0.0, 0});
    for (size_t i = 0; i < corners.size(); ++i) {
        const eng::Vec2& corner = corners[i];
        const float length = at.distance(corner);
        for (float s = 16.f; s < length; s += 16.f)
            ahead.push_back({at + (corner - at) * (s / length), seconds + s / speed, i});
        seconds += length / speed;
        at = corner;
        ahead.push_back({at, seconds, i});
    }
    // The first sample that is not safe cuts the walk before its corner.
    size_t safe = corners.size();
    auto cut = [&safe](const Sample& sample) { safe = std::min(safe, sample.corner); };
    // Fire where he is about to walk: burning now, or lit by an emitter by the time he is there.
    const TiledMap& map = *g->tiledMap;
    for (const Sample& sample : ahead) {
        if (sample.when > kFireWalkAhead) break;
        const Cell c = fireCell(map, sample.p);
        if (sample.when < kFireLookAhead && c.x >= 0 && c.y >= 0 && c.x < map.width && c.y < map.height &&
            map.grid[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)]->burnState == 4)
            cut(sample);
        if (burnsAt(g, c, sample.when)) cut(sample);
    }
    const bool gloves = Utils::sharedUtils()->bonusGloves;
    for (const Items* item : g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if ((isTrap(code) || isLauncher(code)) && gloves) continue;
        if (isTrap(code)) {
            const float reach = smallRadius(item) + kHeroContact + kMargin;
            for (const Sample& sample : ahead)
                if (sample.p.distance(item->getPosition()) < reach &&
                    !hazards_.trapClear(item, sample.when - HazardClock::kTrapEarlySeconds,
                                        sample.when + 0.5))
                    cut(sample);
        } else if (isLauncher(code) && !hazards_.laneClear(item)) {
            const eng::Vec2 a = item->getPosition();
            const eng::Vec2 b = a + launcherStep(item->arrowDirection) * kArrowFlight;
            const float reach = 3.f * smallRadius(item) + kHeroContact + kMargin;
            for (const Sample& sample : ahead) {
                if (sample.when > kArrowLookAhead) break;
                const eng::Vec2 ab = b - a;
                const float along = std::clamp((sample.p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
                if (sample.p.distance(a + ab * along) < reach) cut(sample);
            }
        } else if (lasting && (code == ObjectCode::Hole || code == ObjectCode::Gas)) {
            const float reach = smallRadius(item) + kHeroContact + kStaticMargin;
            for (const Sample& sample : ahead)
                if (sample.p.distance(item->getPosition()) < reach) cut(sample);
        }
    }
    if (!lasting || hero->isImmortal) return safe;
    // No enemy where he passes: each goes on toward its target at its pace; a ghost he watches stands.
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->isStunned || enemy->rootNode == nullptr || enemy->enemyKind == EnemyKind::FireMummy)
            continue;
        const float reach = enemy->radius + hero->radius + kMargin;
        const eng::Vec2 from = enemy->getPosition();
        const float pace = enemy->isAlerted ? enemy->runSpeed : enemy->walkSpeed;
        for (const Sample& sample : ahead) {
            if (sample.when > kEnemyWalkAhead) break;
            eng::Vec2 at = from;
            if (enemy->targetPoint && enemy->enemyKind != EnemyKind::Ghost) {
                const eng::Vec2 to = *enemy->targetPoint;
                const float length = from.distance(to);
                if (length > 0)
                    at = from +
                         (to - from) * (std::min(length, pace * static_cast<float>(sample.when)) / length);
            }
            if (sample.p.distance(at) < reach) cut(sample);
        }
    }
    return safe;
}

}  // namespace player
