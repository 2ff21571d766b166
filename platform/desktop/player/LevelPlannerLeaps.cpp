#include <algorithm>
#include <cmath>

#include "level/GameScene.h"
#include "player/Chasers.h"
#include "player/LevelPlanner.h"
#include "player/LevelPlannerParts.h"
#include "player/LevelView.h"
#include "world/Actor.h"
#include "world/EnemyKind.h"
#include "world/MainActor.h"
#include "world/PngPath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

using namespace planning;

namespace {

// A leap catches him near its start and its end only, within its doubled reach: this far from where it
// lands he is clear, with room to spare.
constexpr float kLeapClear = 52.f;
// Out of a leap's way: at most this dear a walk, to a place at least this many tiles from the landing.
constexpr float kDodgeCost = 4.5f;
constexpr float kDodgeTiles = 2.2f;
constexpr float kDodgingTiles = 1.5f;
// Slow ground holds him back: a dodge onto it counts as this many tiles nearer the landing.
constexpr float kSlowDodgeTiles = 2.f;
// Room kept round the bodies of the other enemies on a dodge, when there is room for it.
constexpr float kEnemyRoom = 2 * kMargin + 12.f;

// Where the hero's walk has taken him `seconds` from now, at `speed` points a second.
eng::Vec2 walkedBy(const MainActor* hero, float seconds, float speed) {
    eng::Vec2 at = hero->getPosition();
    if (standing(hero) || !hero->targetPoint) return at;
    float left = seconds * speed;
    std::vector<eng::Vec2> corners{*hero->targetPoint};
    for (const PngPath* segment : hero->routeQueue)
        corners.push_back(segment->endPoint);
    for (const eng::Vec2& corner : corners) {
        const float length = at.distance(corner);
        if (length >= left) return length > 0 ? at + (corner - at) * (left / length) : at;
        left -= length;
        at = corner;
    }
    return at;
}

// The hero's pace on the cell he stands on.
float paceHere(const GameScene* g, const std::vector<float>& speeds) {
    const TiledMap& map = *g->tiledMap;
    const eng::Vec2 p = g->hero->getPositionTile();
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= map.width || y >= map.height || speeds.empty()) return g->hero->walkSpeed;
    return speeds[static_cast<size_t>(y) * map.width + x];
}

struct Leap {
    const Actor* insect;
    eng::Vec2 landing;
};

// The leaps under way or crouched for whose landing his walk does not take him clear of in time.
std::vector<Leap> leapsAtHim(const GameScene* g) {
    std::vector<Leap> leaps;
    const MainActor* hero = g->hero.get();
    if (hero == nullptr || g->tiledMap == nullptr || hero->isImmortal) return leaps;
    std::vector<float> speeds;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (enemy->enemyKind != EnemyKind::Zombie || enemy->isStunned || enemy->rootNode == nullptr) continue;
        if (!(enemy->jumpPending || enemy->isJumping) || !enemy->targetPoint) continue;
        const eng::Vec2 landing = *enemy->targetPoint;
        const float flight = enemy->getPosition().distance(landing) / std::max(enemy->jumpSpeed, 1.f);
        const float crouch = enemy->jumpPending ? std::max(0.f, kCrouchSeconds - enemy->jumpTimer) : 0.f;
        if (speeds.empty()) speeds = heroSpeeds(g);
        const eng::Vec2 then = walkedBy(hero, crouch + flight, paceHere(g, speeds));
        // A walk that ends well away from the landing is a dodge under way: a new stroke would only halt him.
        const eng::Vec2 end = walkedBy(hero, 1.f, 1e6f);  // where his walk ends
        const float t = static_cast<float>(g->tiledMap->tileSize);
        if (then.distance(landing) < kLeapClear && end.distance(landing) < kDodgingTiles * t)
            leaps.push_back({enemy, landing});
    }
    return leaps;
}

// The best place out of the leaps' landings by a short walk over `planner`, or nothing.
std::optional<Plan> dodgeOn(const RoutePlanner& planner, const GameScene* g, const std::vector<Leap>& leaps,
                            const Cell& start) {
    const TiledMap& map = *g->tiledMap;
    const float t = static_cast<float>(map.tileSize);
    const std::vector<float> costs = planner.costsFrom(start);
    Cell best = start;
    float bestScore = -RoutePlanner::kUnreachable;
    for (int x = 0; x < planner.width(); ++x) {
        for (int y = 0; y < planner.height(); ++y) {
            const float cost = planner.costAt(costs, {x, y});
            if (cost > kDodgeCost || planner.isBlocked({x, y})) continue;
            const eng::Vec2 p = planner.walkedPoint({x, y});
            float clear = RoutePlanner::kUnreachable;
            float fromInsect = RoutePlanner::kUnreachable;
            for (const Leap& leap : leaps) {
                clear = std::min(clear, p.distance(leap.landing));
                fromInsect = std::min(fromInsect, p.distance(leap.insect->getPosition()));
            }
            if (map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->tileKind == TileKind::Slow)
                clear -= kSlowDodgeTiles * t;
            if (clear < kDodgeTiles * t) continue;
            // Away from the landing and from the insect, by a short walk.
            const float score = clear + 0.5f * fromInsect - 0.5f * cost * t;
            if (score > bestScore) {
                bestScore = score;
                best = {x, y};
            }
        }
    }
    if (best == start) return std::nullopt;
    Plan plan;
    plan.cells = planner.path(start, {best});
    plan.what = "dodge";
    return plan;
}

}  // namespace

bool LevelPlanner::leapComing(const GameScene* g) const {
    return !leapsAtHim(g).empty();
}

std::optional<Plan> LevelPlanner::dodgePlan(const GameScene* g, const Cell& start) const {
    const std::vector<Leap> leaps = leapsAtHim(g);
    if (leaps.empty()) return std::nullopt;
    const MainActor* hero = g->hero.get();
    // Walls and what lies or comes and goes on the floor; of the enemies the bodies of those that do not
    // leap at him: with room to spare, or, when that leaves him no way out, only their touch.
    for (const float spare : {kEnemyRoom, 0.f}) {
        RoutePlanner planner = buildPlanner(g, false, true, {});
        for (const Actor* enemy : g->enemiesInOrder()) {
            if (enemy->isStunned || enemy->rootNode == nullptr) continue;
            // A leap rises only after its first steps: where it starts, it still catches him.
            const bool leaping =
                std::any_of(leaps.begin(), leaps.end(), [enemy](const Leap& l) { return l.insect == enemy; });
            if (leaping && !enemy->jumpPending) continue;
            planner.keepAway(enemy->getPosition(), catchReach(enemy, hero) + spare);
        }
        if (std::optional<Plan> plan = dodgeOn(planner, g, leaps, start)) return plan;
    }
    return std::nullopt;
}

}  // namespace player
