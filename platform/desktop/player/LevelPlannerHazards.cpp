#include "player/LevelPlanner.h"

#include <algorithm>

#include "level/GameScene.h"
#include "player/Chasers.h"
#include "player/FireAhead.h"
#include "player/HazardClock.h"
#include "player/LevelPlannerParts.h"
#include "player/LevelView.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/EnemyKind.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/PngPath.h"
#include "world/TiledMap.h"

namespace player {

using namespace planning;

namespace {

// Room to spare around a hole or gas, whose place never changes, in points.
constexpr float kStaticMargin = 2.f;
// The walk ahead is checked against the enemies' ways for this many seconds.
constexpr double kEnemyWalkAhead = 2.0;
// The walk ahead is checked against arrow lanes for this many seconds.
constexpr double kArrowLookAhead = 1.5;
// His way is checked for burning fire this many seconds ahead.
constexpr double kFireLookAhead = 1.0;
// A fire that comes where he stands within this many seconds makes him dodge, to a place at most this dear
// (of the cheapest this many are weighed), where he gets this long before the fire.
constexpr double kDodgeAhead = 2.0;
constexpr float kDodgeCost = 14.f;
constexpr size_t kDodgeTries = 24;
constexpr double kDodgeEarly = 0.3;
constexpr double kHarmAhead = 2.0;
constexpr float kHarmCost = 12.f;
constexpr size_t kHarmTries = 24;

// The cells to weigh as places to go to, cheapest first: the `most` cheapest reached from `start` for at
// most `maxCost`.
std::vector<Cell> placesNear(const RoutePlanner& planner, const Cell& start, float maxCost, size_t most) {
    const std::vector<float> costs = planner.costsFrom(start);
    std::vector<std::pair<float, Cell>> places;
    for (int x = 0; x < planner.width(); ++x)
        for (int y = 0; y < planner.height(); ++y) {
            const float cost = planner.costAt(costs, {x, y});
            if (cost <= maxCost && Cell{x, y} != start) places.push_back({cost, {x, y}});
        }
    std::stable_sort(places.begin(), places.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Cell> cells;
    for (size_t i = 0; i < places.size() && i < most; ++i)
        cells.push_back(places[i].second);
    return cells;
}

// How far the point is from the lane an arrow launcher shoots along, and how near it is dangerous.
float laneDistance(const Items* launcher, const eng::Vec2& p) {
    const eng::Vec2 a = launcher->getPosition();
    const eng::Vec2 b = a + launcherStep(launcher->arrowDirection) * kArrowFlight;
    const eng::Vec2 ab = b - a;
    const float along = std::clamp((p - a).dot(ab) / ab.dot(ab), 0.f, 1.f);
    return p.distance(a + ab * along);
}
float laneReach(const Items* launcher) {
    return 3.f * smallRadius(launcher) + kHeroContact + kMargin;
}

// A fire trail burns the cell now (false for a cell outside the map).
bool burningNow(const TiledMap& map, const Cell& c) {
    return c.x >= 0 && c.y >= 0 && c.x < map.width && c.y < map.height &&
           map.grid[static_cast<size_t>(c.x)][static_cast<size_t>(c.y)]->burnState == 4;
}

// Keeps the route off the bodies of the enemies that catch him (only they: the room kept around their ways
// may hold him already).
void keepOffBodies(RoutePlanner& planner, const GameScene* g) {
    const MainActor* hero = g->hero.get();
    for (const Actor* enemy : g->enemiesInOrder())
        if (!enemy->isStunned && enemy->enemyKind != EnemyKind::FireMummy)
            planner.keepAway(enemy->getPosition(), enemy->radius + hero->radius + kMargin);
}

}  // namespace

bool LevelPlanner::safeToWait(const GameScene* g, const RoutePlanner& planner, const Cell& cell) const {
    // Slow ground is crossed, never waited on: whatever turns up there catches him.
    if (slowUnderfoot(*g->tiledMap, cell.x, cell.y)) return false;
    const eng::Vec2 p = planner.walkedPoint(cell);
    const float t = static_cast<float>(planner.tileSize());
    if (!standSafe(g, p)) return false;
    for (const Actor* enemy : g->enemiesInOrder())
        // A stunned insect wakes, looks round and leaps at once at a hero beside it.
        if ((!enemy->isStunned || enemy->enemyKind == EnemyKind::Zombie) &&
            p.distance(enemy->getPosition()) < 3.f * t)
            return false;
    // Not where an emitter is about to light its fire, nor beside a fire: it spreads to the side cells of
    // wherever its emitter goes.
    const std::vector<Cell> lit = litCells(g, 0.0, kFireWaitAhead);
    if (std::find(lit.begin(), lit.end(), fireCell(*g->tiledMap, p)) != lit.end()) return false;
    const TiledMap& map = *g->tiledMap;
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (burningNow(map, {cell.x + dx, cell.y + dy})) return false;
    return true;
}

std::optional<Plan> LevelPlanner::fireDodgePlan(const GameScene* g, const Cell& start) const {
    const TiledMap& map = *g->tiledMap;
    const MainActor* hero = g->hero.get();
    const std::vector<Cell> coming = litCells(g, 0.0, kDodgeAhead);
    const Cell under = fireCell(map, hero->getPosition());
    if (std::find(coming.begin(), coming.end(), under) == coming.end()) return std::nullopt;
    // Not into the arms of an enemy: his ways and sight weigh as on any walk, as long as that leaves a
    // place to go to.
    if (std::optional<Plan> plan = fireDodgeWith(g, start, buildPlanner(g, true, true, {}))) return plan;
    RoutePlanner planner = buildPlanner(g, false, true, {});
    keepOffBodies(planner, g);
    return fireDodgeWith(g, start, planner);
}

std::optional<Plan> LevelPlanner::fireDodgeWith(const GameScene* g, const Cell& start,
                                                const RoutePlanner& planner) const {
    const TiledMap& map = *g->tiledMap;
    const MainActor* hero = g->hero.get();
    const float t = static_cast<float>(map.tileSize);
    const float speed =
        std::max(Utils::sharedUtils()->bonusShoes ? hero->bonusWalkSpeed : hero->walkSpeed, 1.f);
    const std::vector<Cell> later = litCells(g, 0.0, kDodgeAhead + kFireWaitAhead);
    // Each cell where the drawer puts him, and each cell beside one wall at the wall's edge.
    for (const Cell& c : placesNear(planner, start, kDodgeCost, kDodgeTries)) {
        const bool below = wallAt(map, c.x, c.y - 1), above = wallAt(map, c.x, c.y + 1);
        const bool left = wallAt(map, c.x - 1, c.y), right = wallAt(map, c.x + 1, c.y);
        const bool edge = (below != above) != (left != right);  // a wall on one side only
        const eng::Vec2 tilePoint(static_cast<float>(c.x) * t, static_cast<float>(c.y) * t);
        const eng::Vec2 stand = edge ? tilePoint : planner.walkedPoint(c);
        // The way in: to the cell the drawer puts him on first, then, for an edge, on to it.
        const Cell in = planner.cellOf(planner.walkedPoint(c));
        std::vector<Cell> way = planner.path(start, {in});
        if (way.empty()) continue;
        if (edge && way.back() != c) way.push_back(c);
        float length = hero->getPosition().distance(planner.walkedPoint(way.size() > 1 ? way[1] : way[0]));
        for (size_t i = 2; i < way.size(); ++i)
            length += planner.walkedPoint(way[i - 1]).distance(planner.walkedPoint(way[i]));
        const double arrive = length / speed;
        // No fire there from a little before he gets there for a good while after.
        const Cell burnt = fireCell(map, stand);
        if (std::find(later.begin(), later.end(), burnt) != later.end()) {
            bool burns = false;
            for (double when = std::max(0.0, arrive - kDodgeEarly); when <= arrive + kFireWaitAhead && !burns;
                 when += 0.1)
                burns = burnsAt(g, burnt, when);
            if (burns) continue;
        }
        if (burningNow(map, burnt)) continue;
        if (!standSafe(g, stand)) continue;
        // The walk there as the stroke will check it: no fire on the way by the time he passes.
        std::vector<eng::Vec2> corners;
        for (size_t i = 1; i < way.size(); ++i)
            corners.push_back(edge && i + 1 == way.size() ? stand : planner.walkedPoint(way[i]));
        if (safeCorners(g, corners, false) < corners.size()) continue;
        Plan plan;
        plan.cells = std::move(way);
        if (edge) plan.finish = tilePoint;  // the finger goes into the wall, the drawer puts him at its edge
        plan.what = edge ? "dodge fire at a wall" : "dodge fire";
        return plan;
    }
    return std::nullopt;
}

std::optional<Plan> LevelPlanner::outOfHarm(const GameScene* g) const {
    const TiledMap& map = *g->tiledMap;
    const MainActor* hero = g->hero.get();
    if (hero->isImmortal) return std::nullopt;
    const std::vector<Cell> coming = litCells(g, 0.0, kHarmAhead);
    const bool fire =
        std::find(coming.begin(), coming.end(), fireCell(map, hero->getPosition())) != coming.end();
    if (!fire && standSafe(g, hero->getPosition())) return std::nullopt;
    RoutePlanner planner = buildPlanner(g, false, true, {});
    keepOffBodies(planner, g);
    Cell start = planner.nearestCell(hero->getPosition());
    if (wallAt(map, start.x, start.y)) start = planner.cellOf(hero->getPosition());
    for (const Cell& place : placesNear(planner, start, kHarmCost, kHarmTries)) {
        // Where the drawer puts him for the cell: clear of traps, lanes, enemies and fire for a while.
        if (!safeToWait(g, planner, place)) continue;
        std::vector<Cell> way = planner.path(start, {place});
        if (way.size() < 2) continue;
        // The walk there as the stroke will check it.
        std::vector<eng::Vec2> corners;
        for (size_t i = 1; i < way.size(); ++i)
            corners.push_back(planner.walkedPoint(way[i]));
        if (safeCorners(g, corners, true) < corners.size()) continue;
        Plan plan;
        plan.cells = std::move(way);
        plan.what = "out of harm";
        return plan;
    }
    return std::nullopt;
}

bool LevelPlanner::standSafe(const GameScene* g, const eng::Vec2& p) const {
    if (Utils::sharedUtils()->bonusGloves) return true;
    for (const Items* item : g->allItems) {
        if (!visible(item)) continue;
        const int code = item->objectCode;
        if (isLauncher(code)) {
            if (laneDistance(item, p) < laneReach(item)) return false;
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
        if (sample.when < kFireLookAhead && burningNow(map, c)) cut(sample);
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
            const float reach = laneReach(item);
            for (const Sample& sample : ahead) {
                if (sample.when > kArrowLookAhead) break;
                if (laneDistance(item, sample.p) < reach) cut(sample);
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
        const eng::Vec2 from = enemy->getPosition();
        if (enemy->enemyKind == EnemyKind::Zombie && (enemy->isJumping || enemy->jumpPending) &&
            enemy->targetPoint) {
            // A leap flies over him and catches him only where it lands, with its reach doubled.
            const eng::Vec2 landing = *enemy->targetPoint;
            const float reach = catchReach(enemy, hero) + kMargin;
            const double lands = (enemy->jumpPending ? kCrouchSeconds : 0.0) +
                                 from.distance(landing) / std::max(enemy->jumpSpeed, 1.f);
            for (const Sample& sample : ahead)
                if (sample.when > lands - kLandingWindow && sample.when < lands + kLandingWindow &&
                    sample.p.distance(landing) < reach)
                    cut(sample);
            continue;
        }
        const float reach = catchReach(enemy, hero) + kMargin;
        const float pace = enemy->isAlerted ? enemy->runSpeed : enemy->walkSpeed;
        // One that looks round or catches its breath stands; one he is already that near he may leave.
        const bool stands = enemy->isLookingAround || enemy->isRebreathing;
        const float already = hero->getPosition().distance(from);
        for (const Sample& sample : ahead) {
            if (sample.when > kEnemyWalkAhead) break;
            eng::Vec2 at = from;
            if (stands && already < reach && sample.p.distance(from) >= already) continue;
            if (enemy->targetPoint && enemy->enemyKind != EnemyKind::Ghost && !stands) {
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
