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
// A stunned enemy comes to and looks round before it could come for him.
constexpr float kStunnedDelay = 3.f;

// The cheapest cost from the `sources` (cell indices, cost 0) to every cell, stepping to the eight
// neighbours round the walls, no corner cut; `stepCost(from, to, length)` prices a step of `length` tiles.
template <typename StepCost>
std::vector<float> spread(const TiledMap& map, const std::vector<size_t>& sources, StepCost stepCost) {
    const int width = map.width;
    const int height = map.height;
    std::vector<float> best(static_cast<size_t>(width) * height, RoutePlanner::kUnreachable);
    auto index = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };
    auto free = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < width && y < height && !wallAt(map, x, y);
    };
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (const size_t source : sources) {
        best[source] = 0;
        open.push({0.f, static_cast<uint32_t>(source)});
    }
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
            const size_t n = index(nx, ny);
            const float total = d + stepCost(static_cast<size_t>(at), n, diagonal ? 1.41421356f : 1.f);
            if (total < best[n]) {
                best[n] = total;
                open.push({total, static_cast<uint32_t>(n)});
            }
        }
    }
    return best;
}

// Walked distances in points from `from` to every cell, round the walls, no corner cut.
std::vector<float> walkDistances(const TiledMap& map, int fromX, int fromY) {
    const float t = static_cast<float>(map.tileSize);
    if (fromX < 0 || fromY < 0 || fromX >= map.width || fromY >= map.height || wallAt(map, fromX, fromY))
        return std::vector<float>(static_cast<size_t>(map.width) * map.height, RoutePlanner::kUnreachable);
    return spread(map, {static_cast<size_t>(fromY) * map.width + fromX},
                  [t](size_t, size_t, float length) { return length * t; });
}

// It comes for him now: it chases, sees him or leaps at him; a ghost always does while he looks away.
bool coming(const Actor* enemy) {
    if (enemy->isStunned || enemy->rootNode == nullptr) return false;
    if (enemy->enemyKind == EnemyKind::FireMummy) return false;  // it walks its way, it hunts nobody
    if (enemy->enemyKind == EnemyKind::Ghost) return false;      // it moves only while he looks away
    return enemy->isAlerted || enemy->seesHero || enemy->isJumping || enemy->jumpPending;
}

// It walks and could come for him, though it does not now: one that does not float, burn or stand watched.
bool lurks(const Actor* enemy) {
    if (enemy->rootNode == nullptr || coming(enemy)) return false;
    return enemy->enemyKind == EnemyKind::Mummy || enemy->enemyKind == EnemyKind::Skeleton ||
           enemy->enemyKind == EnemyKind::Zombie;
}

// Per cell, the seconds the hero needs from there to ground where he walks at his floor speed again
// (`floor`): 0 off slow ground, kUnreachable where no such ground can be reached.
std::vector<float> escapeSeconds(const TiledMap& map, const std::vector<float>& speeds, float floor) {
    const size_t cells = static_cast<size_t>(map.width) * map.height;
    if (speeds.size() != cells) return std::vector<float>(cells, 0.f);
    std::vector<size_t> firm;
    for (size_t i = 0; i < cells; ++i)
        if (speeds[i] >= floor &&
            !wallAt(map, static_cast<int>(i % map.width), static_cast<int>(i / map.width)))
            firm.push_back(i);
    const float half = 0.5f * static_cast<float>(map.tileSize);
    return spread(map, firm, [&](size_t from, size_t to, float length) {
        return length * half * (1.f / std::max(speeds[from], 1.f) + 1.f / std::max(speeds[to], 1.f));
    });
}

}  // namespace

std::vector<float> chaserDeadlines(const GameScene* g, bool lurkers) {
    const TiledMap* map = g->tiledMap.get();
    const MainActor* hero = g->hero.get();
    if (map == nullptr || hero == nullptr) return {};
    const int width = map->width;
    const int height = map->height;
    const float t = static_cast<float>(map->tileSize);
    std::vector<float> deadlines;
    // Slow ground holds him long: there every enemy that walks counts, as if it came for him now, with the
    // time he needs to get out of the mud again.
    std::vector<float> escape;
    for (const Actor* enemy : g->enemiesInOrder()) {
        const bool comes = coming(enemy);
        if (!comes && !(lurkers && lurks(enemy))) continue;
        if (deadlines.empty())
            deadlines.assign(static_cast<size_t>(width) * height, RoutePlanner::kUnreachable);
        if (!comes && escape.empty()) escape = escapeSeconds(*map, heroSpeeds(g), hero->walkSpeed);
        const float reach = catchReach(enemy, hero);
        const float speed =
            std::max({enemy->walkSpeed, enemy->runSpeed, enemy->isJumping ? enemy->jumpSpeed : 0.f, 1.f});
        const float delay = enemy->isStunned ? kStunnedDelay : 0.f;
        const eng::Vec2 at = enemy->getPosition();
        const bool floats = enemy->enemyKind == EnemyKind::Ghost;
        const std::vector<float> walked = floats
                                              ? std::vector<float>()
                                              : walkDistances(*map, static_cast<int>(std::lround(at.x / t)),
                                                              static_cast<int>(std::lround(at.y / t)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                if (!comes && escape[i] <= 0) continue;
                const eng::Vec2 p(static_cast<float>(x) * t, static_cast<float>(y) * t);
                const float distance = floats ? p.distance(at) : walked[i];
                if (distance == RoutePlanner::kUnreachable) continue;
                float due = std::max(0.f, distance - reach) / speed;
                if (!comes) due += delay - escape[i];
                deadlines[i] = std::min(deadlines[i], due);
            }
        }
    }
    return deadlines;
}

bool slowUnderfoot(const TiledMap& map, int x, int y) {
    for (int dx = -1; dx <= 0; ++dx) {
        for (int dy = -1; dy <= 0; ++dy) {
            const int cx = x + dx;
            const int cy = y + dy;
            if (cx < 0 || cy < 0 || cx >= map.width || cy >= map.height) continue;
            const AstarNode* cell = map.grid[static_cast<size_t>(cx)][static_cast<size_t>(cy)];
            if (cell != nullptr && cell->tileKind == TileKind::Slow) return true;
        }
    }
    return false;
}

std::vector<float> heroSpeeds(const GameScene* g) {
    const TiledMap* map = g->tiledMap.get();
    const MainActor* hero = g->hero.get();
    if (map == nullptr || hero == nullptr) return {};
    const int width = map->width;
    const int height = map->height;
    const float floor = hero->isSkating                    ? hero->runSpeed
                        : Utils::sharedUtils()->bonusShoes ? hero->bonusWalkSpeed
                                                           : hero->walkSpeed;
    // Coming from fast ground he may keep its speed over slow ground until plain floor ends it; counted on
    // it is not, for the first such floor (a key in the mud) leaves him in the mud at its own pace.
    const float slow = hero->isSkating ? hero->skateSlowSpeed : hero->slowTileSpeed;
    const float fast = hero->isSkating ? hero->runSpeed : hero->fastTileSpeed;
    auto speedOf = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= static_cast<int>(map->grid.size())) return floor;
        const auto& column = map->grid[static_cast<size_t>(x)];
        if (y >= static_cast<int>(column.size()) || column[static_cast<size_t>(y)] == nullptr) return floor;
        const int kind = column[static_cast<size_t>(y)]->tileKind;
        return kind == TileKind::Slow ? slow : kind == TileKind::Fast ? fast : floor;
    };
    // A cell's point is the corner of four tiles, and the hero walking there may tread on any of them: the
    // slowest counts.
    std::vector<float> speeds(static_cast<size_t>(width) * height, floor);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            speeds[static_cast<size_t>(y) * width + x] =
                std::min({speedOf(x, y), speedOf(x - 1, y), speedOf(x, y - 1), speedOf(x - 1, y - 1)});
    return speeds;
}

}  // namespace player
