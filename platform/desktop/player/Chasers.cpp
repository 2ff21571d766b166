/*
 * Turns the enemies' positions and the hero's walking speeds into a deadline for each cell.
 * chaserDeadlines picks the enemies that count, asks WalkCache for their walked distances and
 * keeps the earliest arrival per cell. For enemies that merely lurk it also subtracts the hero's
 * way out of slow ground, which WalkCache works out from heroSpeeds. Both kinds of table come from
 * one shortest-path search and are reused until the walls or the question change. WalkCache::look
 * has to run before the tables are asked for, since it takes in the walls they rest on.
 */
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

// The four straight steps come first and the four diagonal ones after: spread tells them apart by
// k >= 4.
constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
constexpr int kDy[8] = {0, 0, 1, -1, 1, -1, -1, 1};
// A stunned enemy comes to and looks round before it could come for him.
constexpr float kStunnedDelay = 3.f;

// It comes for him now: it chases, sees him or leaps at him; a ghost always does while he looks away.
bool coming(const Actor* enemy) {
    // Being stunned outweighs an alert still set on the enemy; lurks may then pick it up, with
    // kStunnedDelay added to its time.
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

}  // namespace

// Reads the walls afresh on every call and compares them with the kept ones, so a door or block
// that changed is noticed without anyone reporting it.
void WalkCache::look(const TiledMap& map) {
    const size_t cells =
        static_cast<size_t>(std::max(map.width, 0)) * static_cast<size_t>(std::max(map.height, 0));
    std::vector<uint8_t> walls(cells);
    for (int y = 0; y < map.height; ++y)
        for (int x = 0; x < map.width; ++x)
            walls[static_cast<size_t>(y) * map.width + x] = wallAt(map, x, y) ? 1 : 0;
    // The tile size counts too, because the kept distances are in points, not in tiles.
    if (map.width == width_ && map.height == height_ && map.tileSize == tileSize_ && walls == walls_) return;
    width_ = map.width;
    height_ = map.height;
    tileSize_ = map.tileSize;
    walls_ = std::move(walls);
    kept_.clear();
    hasEscape_ = false;
}

bool WalkCache::wall(int x, int y) const {
    // Outside counts as wall, so the search needs no bounds check of its own and from never starts
    // on a cell beyond the arrays.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return true;
    return walls_[static_cast<size_t>(y) * width_ + x] != 0;
}

// Dijkstra's search from all sources at once, so each cell gets the cost to its cheapest source.
// Step costs must not be negative.
template <typename StepCost>
std::vector<float> WalkCache::spread(const std::vector<size_t>& sources, StepCost stepCost) const {
    const int width = width_;
    const int height = height_;
    std::vector<float> best(static_cast<size_t>(width) * height, RoutePlanner::kUnreachable);
    auto index = [width](int x, int y) { return static_cast<size_t>(y) * width + x; };
    auto free = [this](int x, int y) { return !wall(x, y); };
    using Entry = std::pair<float, uint32_t>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
    for (const size_t source : sources) {
        best[source] = 0;
        open.push({0.f, static_cast<uint32_t>(source)});
    }
    while (!open.empty()) {
        const auto [d, at] = open.top();
        open.pop();
        // A cell is pushed again whenever a cheaper way to it turns up; the older, dearer entries
        // stay queued and are skipped here.
        if (d > best[at]) continue;
        const int x = static_cast<int>(at % static_cast<uint32_t>(width));
        const int y = static_cast<int>(at / static_cast<uint32_t>(width));
        for (int k = 0; k < 8; ++k) {
            const int nx = x + kDx[k];
            const int ny = y + kDy[k];
            if (!free(nx, ny)) continue;
            const bool diagonal = k >= 4;
            // A diagonal step needs both cells beside it free, or the way would cut a wall's
            // corner.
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

// The reference holds only until the next call of from or look, which may move or drop the kept
// tables.
const std::vector<float>& WalkCache::from(int x, int y) {
    for (size_t i = kept_.size(); i-- > 0;) {
        if (kept_[i].x != x || kept_[i].y != y) continue;
        // Moves the table found to the end, so that the front one is the longest unused and goes
        // first when kKept is reached.
        std::rotate(kept_.begin() + static_cast<std::ptrdiff_t>(i),
                    kept_.begin() + static_cast<std::ptrdiff_t>(i) + 1, kept_.end());
        return kept_.back().distances;
    }
    if (kept_.size() == kKept) kept_.erase(kept_.begin());
    const float t = static_cast<float>(tileSize_);
    std::vector<float> distances =
        wall(x, y) ? std::vector<float>(static_cast<size_t>(width_) * height_, RoutePlanner::kUnreachable)
                   : spread({static_cast<size_t>(y) * width_ + x},
                            [t](size_t, size_t, float length) { return length * t; });
    kept_.push_back({x, y, std::move(distances)});
    return kept_.back().distances;
}

const std::vector<float>& WalkCache::escape(const std::vector<float>& speeds, float floor) {
    if (hasEscape_ && floor == escapeFloor_ && speeds == escapeSpeeds_) return escape_;
    hasEscape_ = true;
    escapeFloor_ = floor;
    escapeSpeeds_ = speeds;
    const size_t cells = static_cast<size_t>(width_) * height_;
    // heroSpeeds gives an empty list without a map or hero. All zeros then mean no slow ground
    // anywhere, so no lurker counts.
    if (speeds.size() != cells) {
        escape_.assign(cells, 0.f);
        return escape_;
    }
    std::vector<size_t> firm;
    for (size_t i = 0; i < cells; ++i)
        if (speeds[i] >= floor && walls_[i] == 0) firm.push_back(i);
    const float half = 0.5f * static_cast<float>(tileSize_);
    // Half of each step is walked at the speed of either cell: with tiles of 32 points, a straight
    // step between speeds 50 and 100 takes 16/50 + 16/100 = 0.48 seconds. The price is the same
    // both ways, so searching outward from firm ground gives the time to reach it. The lower bound
    // of 1 avoids dividing by zero.
    escape_ = spread(firm, [&](size_t from, size_t to, float length) {
        return length * half * (1.f / std::max(speeds[from], 1.f) + 1.f / std::max(speeds[to], 1.f));
    });
    return escape_;
}

std::vector<float> chaserDeadlines(const GameScene* g, bool lurkers, WalkCache& walks) {
    const TiledMap* map = g->tiledMap.get();
    const MainActor* hero = g->hero.get();
    if (map == nullptr || hero == nullptr) return {};
    const int width = map->width;
    const int height = map->height;
    const float t = static_cast<float>(map->tileSize);
    std::vector<float> deadlines;
    // Slow ground holds him long: there every enemy that walks counts, as if it came for him now, with the
    // time he needs to get out of the mud again.
    const std::vector<float>* escape = nullptr;
    walks.look(*map);
    for (const Actor* enemy : g->enemiesInOrder()) {
        const bool comes = coming(enemy);
        // An enemy coming for him counts on every cell it can reach, a lurking one only if asked
        // for and only on slow ground.
        if (!comes && !(lurkers && lurks(enemy))) continue;
        if (deadlines.empty())
            deadlines.assign(static_cast<size_t>(width) * height, RoutePlanner::kUnreachable);
        // Worked out at the first lurker and shared by the rest, as it depends on the hero and the
        // ground alone.
        if (!comes && escape == nullptr) escape = &walks.escape(heroSpeeds(g), hero->walkSpeed);
        const float reach = catchReach(enemy, hero);
        // The fastest pace it may take is assumed, so the deadline errs on the early side; at
        // least 1, to divide by.
        const float speed =
            std::max({enemy->walkSpeed, enemy->runSpeed, enemy->isJumping ? enemy->jumpSpeed : 0.f, 1.f});
        const float delay = enemy->isStunned ? kStunnedDelay : 0.f;
        const eng::Vec2 at = enemy->getPosition();
        const bool floats = enemy->enemyKind == EnemyKind::Ghost;
        static const std::vector<float> kNone;
        // Cell points lie at whole multiples of the tile size, so rounding gives the nearest: with
        // tiles of 32, x = 50 belongs to cell 2.
        const std::vector<float>& walked = floats ? kNone
                                                  : walks.from(static_cast<int>(std::lround(at.x / t)),
                                                               static_cast<int>(std::lround(at.y / t)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const size_t i = static_cast<size_t>(y) * width + x;
                if (!comes && (*escape)[i] <= 0) continue;
                const eng::Vec2 p(static_cast<float>(x) * t, static_cast<float>(y) * t);
                const float distance = floats ? p.distance(at) : walked[i];
                if (distance == RoutePlanner::kUnreachable) continue;
                // It need only come within reach: 320 points away with a reach of 20 and a speed
                // of 100, it is due in 3 seconds.
                float due = std::max(0.f, distance - reach) / speed;
                // If he needs 2 seconds to get out of the mud, those 3 seconds shrink to 1. The
                // result may fall below zero: there he would be caught even if he stood on the
                // cell now.
                if (!comes) due += delay - (*escape)[i];
                deadlines[i] = std::min(deadlines[i], due);
            }
        }
    }
    return deadlines;
}

// The point of cell (5, 3) is shared by tiles 4 and 5 across and 2 and 3 down; one slow tile among
// them is enough. Tiles off the map or missing are passed over.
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
    // The skateboard goes before the shoes: while he skates, their bonus pace is not used.
    const float floor = hero->isSkating                    ? hero->runSpeed
                        : Utils::sharedUtils()->bonusShoes ? hero->bonusWalkSpeed
                                                           : hero->walkSpeed;
    // Coming from fast ground he may keep its speed over slow ground until plain floor ends it; counted on
    // it is not, for the first such floor (a key in the mud) leaves him in the mud at its own pace.
    const float slow = hero->isSkating ? hero->skateSlowSpeed : hero->slowTileSpeed;
    const float fast = hero->isSkating ? hero->runSpeed : hero->fastTileSpeed;
    // Tiles off the grid or missing count as plain floor.
    auto speedOf = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= static_cast<int>(map->grid.size())) return floor;
        const auto& column = map->grid[static_cast<size_t>(x)];
        if (y >= static_cast<int>(column.size()) || column[static_cast<size_t>(y)] == nullptr) return floor;
        const int kind = column[static_cast<size_t>(y)]->tileKind;
        return kind == TileKind::Slow ? slow : kind == TileKind::Fast ? fast : floor;
    };
    // A cell's point is the corner of four tiles, and the hero walking there may tread on any of them: the
    // slowest counts.
    std::vector<float> tiles(static_cast<size_t>(width) * height);
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            tiles[static_cast<size_t>(y) * width + x] = speedOf(x, y);
    // Only the left and upper neighbours can fall outside, so the far edges need no check.
    auto tile = [&](int x, int y) {
        return x < 0 || y < 0 ? floor : tiles[static_cast<size_t>(y) * width + x];
    };
    std::vector<float> speeds(static_cast<size_t>(width) * height, floor);
    // With tiles of speed 100, 100, 160 and 40 around it, a point gets 40.
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            speeds[static_cast<size_t>(y) * width + x] =
                std::min({tile(x, y), tile(x - 1, y), tile(x, y - 1), tile(x - 1, y - 1)});
    return speeds;
}

}  // namespace player
