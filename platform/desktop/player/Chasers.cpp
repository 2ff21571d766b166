#include "player/Chasers.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <utility>

#include "engine/Node.h"
#include "level/GameScene.h"
#include "player/LevelView.h"
#include "player/RoutePlanner.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/EnemyKind.h"
#include "world/MainActor.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {

constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, -1, 1};

// Walked distances in points from `from` to every cell, round the walls, no corner cut.
std::vector<float> walkDistances(const TiledMap& map, int width, int height, int fromX, int fromY) {
    const float t = static_cast<float>(map.tileSize);
    std::vector<float> best(static_cast<size_t>(width) * height, RoutePlanner::kUnreachable);
    auto index = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };
    auto free = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && !wallAt(map, x, y);
    };
    if (!free(fromX, fromY)) return best;
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    best[index(fromX, fromY)] = 0;
    open.push({0.f, static_cast<uint32_t>(index(fromX, fromY))});
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        if (d > best[at]) continue;
        const int x = static_cast<int>(at % static_cast<uint32_t>(width));
        const int y = static_cast<int>(at / static_cast<uint32_t>(width));
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kDx[k];
            const int ny = y + kDy[k];
            if (!free(nx, ny)) continue;
            const bool diagonal = k >= 4;
            if (diagonal && (!free(nx, y) || !free(x, ny))) continue;
            const float total = d + (diagonal ? 1.41421356f : 1.f) * t;
            if (total < best[index(nx, ny)]) {
                best[index(nx, ny)] = total;
                open.push({total, static_cast<uint32_t>(index(nx, ny))});
            }
        }
    }
    return best;
}

// It comes for him now: it chases, sees him or leaps at him; a ghost always does while he looks away.
bool coming(const Actor* enemy) {
    if (enemy->isStunned || enemy->rootNode == nullptr) return false;
    if (enemy->enemyKind == EnemyKind::FireMummy) return false;  // it walks its way, it hunts nobody
    if (enemy->enemyKind == EnemyKind::Ghost) return false;      // it moves only while he looks away
    return enemy->isAlerted || enemy->seesHero || enemy->isJumping || enemy->jumpPending;
}

}  // namespace

std::vector<float> chaserDeadlines(const GameScene* g) {
    const TiledMap* map = g->tiledMap.get();
    const MainActor* hero = g->hero.get();
    if (map == nullptr || hero == nullptr) return {};
    const int width = map->width;
    const int height = map->height;
    const float t = static_cast<float>(map->tileSize);
    std::vector<float> deadlines;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (!coming(enemy)) continue;
        if (deadlines.empty())
            deadlines.assign(static_cast<size_t>(width) * height, RoutePlanner::kUnreachable);
        const float reach = enemy->radius + hero->radius;
        const float speed =
            std::max({enemy->walkSpeed, enemy->runSpeed, enemy->isJumping ? enemy->jumpSpeed : 0.f, 1.f});
        const eng::Vec2 at = enemy->getPosition();
        const bool floats = enemy->enemyKind == EnemyKind::Ghost;
        const std::vector<float> walked =
            floats ? std::vector<float>()
                   : walkDistances(*map, width, height, static_cast<int>(std::lround(at.x / t)),
                                   static_cast<int>(std::lround(at.y / t)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                const eng::Vec2 p(static_cast<float>(x) * t, static_cast<float>(y) * t);
                const float distance = floats ? p.distance(at) : walked[i];
                if (distance == RoutePlanner::kUnreachable) continue;
                deadlines[i] = std::min(deadlines[i], std::max(0.f, distance - reach) / speed);
            }
        }
    }
    return deadlines;
}

std::vector<float> heroSpeeds(const GameScene* g) {
    const TiledMap* map = g->tiledMap.get();
    const MainActor* hero = g->hero.get();
    if (map == nullptr || hero == nullptr) return {};
    const float floor = hero->isSkating                    ? hero->runSpeed
                        : Utils::sharedUtils()->bonusShoes ? hero->bonusWalkSpeed
                                                           : hero->walkSpeed;
    std::vector<float> speeds(static_cast<size_t>(map->width) * map->height, floor);
    for (int x = 0; x < map->width && x < static_cast<int>(map->grid.size()); ++x) {
        const auto& column = map->grid[static_cast<size_t>(x)];
        for (int y = 0; y < map->height && y < static_cast<int>(column.size()); ++y) {
            if (column[static_cast<size_t>(y)] == nullptr) continue;
            const int kind = column[static_cast<size_t>(y)]->tileKind;
            float& speed = speeds[static_cast<size_t>(y) * map->width + x];
            if (kind == TileKind::Slow) speed = hero->isSkating ? hero->skateSlowSpeed : hero->slowTileSpeed;
            if (kind == TileKind::Fast && !hero->isSkating) speed = hero->fastTileSpeed;
        }
    }
    return speeds;
}

}  // namespace player
