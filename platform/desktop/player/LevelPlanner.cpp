#include "player/LevelPlanner.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "player/Chasers.h"
#include "player/FireAhead.h"
#include "player/HazardClock.h"
#include "player/LevelPlannerParts.h"
#include "player/LevelView.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/ConeView.h"
#include "world/EnemyKind.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

using namespace planning;

namespace {

// Gems are collected on the way when they cost at most this much more than the way to the next key.
constexpr float kGemPrice = 5.f;
constexpr int kGemTimeReserve = 25;  // seconds left below which gems are left alone
// The open exit's price while gems are left: it is taken only when no gem can be reached.
constexpr float kExitAfterGems = 1000.f;
// Enemies: how far ahead along its way an enemy makes cells dear, how far its sight is weighed and what
// a cell in its sight costs.
constexpr float kEnemyLookAhead = 4.f;
constexpr float kSightTiles = 9.f;
constexpr float kSeenCost = 3.f;
// In an insect's sight, nearer than this many tiles is shut, and farther very dear.
constexpr float kInsectSightTiles = 5.f;
constexpr float kInsectSeenCost = 20.f;
// Immortality that has this many seconds left is worth counting on.
constexpr float kImmortalReserve = 3.f;
// Where a try ended is dear within this many tiles, the dearer the more tries ended there.
constexpr float kDeathTiles = 4.f;
constexpr float kDeathCost = 8.f;
// From this many failed tries on, gems are left alone: the level is what counts.
constexpr int kGemTries = 2;
// Fire is foreseen this many seconds ahead; the hero keeps out of a cell from this long before it burns
// until this long after (he stands in a cell for a step after he gets to its point).
constexpr double kFireTimesAhead = 8.0;
constexpr float kFireBefore = 0.3f;
constexpr float kFireAfter = 0.6f;
// Seconds the hero may come late on his way against a chaser.
constexpr float kChaseSlack = 0.4f;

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
    // A fire emitter does not turn aside: its fire will be wherever it walks in the next seconds, on the
    // cell it walks and the four beside it, for as long as it burns. He passes each cell while no fire
    // burns it.
    const float heroSpeed = Utils::sharedUtils()->bonusShoes ? hero->bonusWalkSpeed : hero->walkSpeed;
    if (timed) {
        const std::vector<RoutePlanner::Shut>& fire = fireTimes_.times(g, kFireTimesAhead);
        // The planner's cells are where the drawer puts him, which the fire counts by its own cells.
        std::vector<RoutePlanner::Shut> shut;
        const auto before = [](const Cell& a, const Cell& b) { return a.x != b.x ? a.x < b.x : a.y < b.y; };
        for (int x = 0; x < planner.width() && !fire.empty(); ++x) {
            for (int y = 0; y < planner.height(); ++y) {
                const Cell burnt = fireCell(map, planner.walkedPoint({x, y}));
                auto s = std::lower_bound(
                    fire.begin(), fire.end(), burnt,
                    [&](const RoutePlanner::Shut& a, const Cell& c) { return before(a.cell, c); });
                for (; s != fire.end() && s->cell == burnt; ++s)
                    shut.push_back({{x, y}, s->from, s->to});
            }
        }
        planner.setShutTimes(shut, heroSpeed, kFireBefore, kFireAfter);
        planner.setTilePaces(hero->slowTileSpeed, hero->fastTileSpeed);
    }
    if (!enemies) return planner;
    // The hero keeps ahead of every enemy that comes for him.
    planner.setDeadlines(chaserDeadlines(g, !impatient_, walks_), heroSpeeds(g), kChaseSlack);
    for (const eng::Vec2& at : deaths_)
        planner.addDanger(at, kDeathTiles * t, kDeathCost);
    TiledMap* grid = g->tiledMap.get();
    for (Actor* enemy : g->enemiesInOrder()) {
        // A stunned enemy catches nobody; fire emitters are invisible, but their fire is not.
        if (enemy->isStunned || enemy->rootNode == nullptr) continue;
        if (!enemy->rootNode->isVisible() && enemy->enemyKind != EnemyKind::FireMummy) continue;
        const eng::Vec2 at = enemy->getPosition();
        const float reach = catchReach(enemy, hero);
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

    // An insect's leap comes first, then an enemy on his heels.
    if (!immortal) {
        if (std::optional<Plan> away = dodgePlan(g, s.start)) return away;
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
    // No way on that keeps out of the fire: at least out of a fire about to burn where he stands.
    if (!immortal) {
        if (std::optional<Plan> away = fireDodgePlan(g, s.start)) return away;
    }

    // The way shut for good is judged without the enemies and what comes and goes, which move on.
    if (s.open.path(s.start, s.goalCells).empty()) {
        Best best;
        switchWay(*this, s, best);
        hungryDoorWay(s, best);
        teleportWay(*this, s, best);
        reaperWay(*this, s, best);
        if (best.plan) return best.plan;
        if (std::optional<Plan> away = fleePlan(g, s.start, false)) return away;
        return outOfTheMud(g, s.start);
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
    if (std::optional<Plan> out = outOfTheMud(g, s.start)) return out;
    return lurePlan(g, s.start);
}

}  // namespace player
