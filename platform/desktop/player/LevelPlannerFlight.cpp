#include "player/LevelPlanner.h"

#include <algorithm>

#include "level/GameScene.h"
#include "player/Chasers.h"
#include "player/FireAhead.h"
#include "player/LevelPlannerParts.h"
#include "player/LevelView.h"
#include "world/Actor.h"
#include "world/EnemyKind.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace player {

using namespace planning;

namespace {

// An enemy this many tiles away makes a waiting hero step aside, at most this far.
constexpr float kFleeTiles = 3.5f;
constexpr float kFleeCost = 10.f;
// An insect leaps at a hero it sees within about this many points; one this near is fled from even while
// it looks elsewhere, for it leaps the moment it turns and sees him.
constexpr float kLeapReach = 85.f;
constexpr float kLeaperNear = 100.f;
// A ghost he does not watch is fled from this near.
constexpr float kGhostNear = 80.f;
// An enemy that does not come for him weighs on a refuge as if it were this many tiles farther.
constexpr float kOtherEnemyTiles = 2.f;
// A ghost he watches within this many tiles may stand in his way: he turns from it to lure it out.
constexpr float kLureTiles = 8.f;

// The way to the cell nearby over `planner` that lies farthest from the threats (and, less, from the other
// enemies), more than a tile farther than `nearest`; nothing when there is none.
std::optional<Plan> refugeOn(const RoutePlanner& planner, const GameScene* g, const Cell& start,
                             const std::vector<eng::Vec2>& threats, const std::vector<eng::Vec2>& others,
                             float nearest, const char* what) {
    const float t = static_cast<float>(g->tiledMap->tileSize);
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

}  // namespace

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
        // A fire emitter hunts nobody: its fire is dodged by its own plan.
        if (enemy->isStunned || enemy->enemyKind == EnemyKind::FireMummy) continue;
        const float d = enemy->getPosition().distance(hero->getPosition());
        const bool leaper = enemy->enemyKind == EnemyKind::Zombie && d < kLeaperNear;
        // A ghost behind his back floats at him while he does not look.
        const bool ghost = enemy->enemyKind == EnemyKind::Ghost && !enemy->isWatched && d < kGhostNear;
        if (huntersOnly && !leaper && !ghost && !enemy->isAlerted && !enemy->seesHero && !enemy->isJumping &&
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
    // Only the bodies of the enemies are kept away from: the room that the planner keeps around their ways
    // may hold him already, and then nothing would take him out of it.
    // An insect leaps at him from its close range as soon as it sees him: its whole reach is kept away from.
    RoutePlanner planner = buildPlanner(g, false, true, {});
    std::vector<eng::Vec2> others;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->isStunned) continue;
        const bool leaps = enemy->enemyKind == EnemyKind::Zombie;
        planner.keepAway(enemy->getPosition(), leaps ? kLeapReach : catchReach(enemy, hero) + kMargin);
        if (std::find(threats.begin(), threats.end(), enemy->getPosition()) == threats.end())
            others.push_back(enemy->getPosition());
    }
    // A refuge is only one if he gets there before the chasers could: slow ground near them is none. When
    // every way is theirs already, the nearest way out is still better than standing.
    RoutePlanner raced = planner;
    raced.setDeadlines(chaserDeadlines(g, !impatient_, walks_), heroSpeeds(g), 0.f);
    if (std::optional<Plan> plan = refugeOn(raced, g, start, threats, others, nearest, what)) return plan;
    return refugeOn(planner, g, start, threats, others, nearest, what);
}

std::optional<Plan> LevelPlanner::outOfTheMud(const GameScene* g, const Cell& start) const {
    const MainActor* hero = g->hero.get();
    const std::vector<float> speeds = heroSpeeds(g);
    const RoutePlanner planner = buildPlanner(g, false, true, {});
    if (!planner.inside(start) || speeds.size() != static_cast<size_t>(planner.width()) * planner.height())
        return std::nullopt;
    const auto speedAt = [&](const Cell& c) {
        return speeds[static_cast<size_t>(c.y) * planner.width() + c.x];
    };
    if (speedAt(start) >= hero->walkSpeed) return std::nullopt;
    const float t = static_cast<float>(g->tiledMap->tileSize);
    std::vector<eng::Vec2> enemies;
    for (const Actor* enemy : g->enemiesInOrder())
        if (enemy->rootNode != nullptr && enemy->enemyKind != EnemyKind::FireMummy)
            enemies.push_back(enemy->getPosition());
    const std::vector<float> costs = planner.costsFrom(start);
    Cell out = start;
    float bestScore = RoutePlanner::kUnreachable;
    for (int x = 0; x < planner.width(); ++x) {
        for (int y = 0; y < planner.height(); ++y) {
            const float cost = planner.costAt(costs, {x, y});
            if (cost == RoutePlanner::kUnreachable || planner.isBlocked({x, y}) ||
                speedAt({x, y}) < hero->walkSpeed)
                continue;
            // Nearer is better; beside an enemy is no way out.
            float near = 0;
            for (const eng::Vec2& at : enemies)
                near = std::max(near, kOtherEnemyTiles * t - at.distance(planner.walkedPoint({x, y})));
            const float score = cost + near;
            if (score < bestScore) {
                bestScore = score;
                out = {x, y};
            }
        }
    }
    if (out == start) return std::nullopt;
    Plan plan;
    plan.cells = planner.path(start, {out});
    plan.what = "out of the mud";
    return plan;
}

}  // namespace player
