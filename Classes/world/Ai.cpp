#include "world/Ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Animation.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "services/Utils.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/ConeView.h"
#include "world/DeathCause.h"
#include "world/EnemyKind.h"
#include "world/FireTrail.h"
#include "world/PngPath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace {

// Cells whose score reaches this are never expanded: the wall doubling makes long hugging paths hit it.
constexpr float kCutOff = 999999.0f;

// The cell holding a pixel point (division in floating point, truncated toward zero); null outside the grid.
AstarNode* cellAt(TiledMap* map, const eng::Vec2& p) {
    const int tx = int(p.x / float(map->tileSize));
    const int ty = int(p.y / float(map->tileSize));
    if (tx < 0 || tx >= map->width || ty < 0 || ty >= map->height) return nullptr;
    return map->grid[size_t(tx)][size_t(ty)];
}

// The cost of reaching `candidate` through `from`: 10 along a column or row, 14 diagonally.
inline float costThrough(const AstarNode* candidate, const AstarNode* from) {
    const bool straight = candidate->tilePosition.x == from->tilePosition.x ||
                          candidate->tilePosition.y == from->tilePosition.y;
    return from->gValue + (straight ? 10.f : 14.f);
}

// The octile estimate from a cell to the goal's column and row.
inline float octile(const AstarNode* node, int goalColumn, int goalRow) {
    const int dx = std::abs(int(node->tilePosition.x) - goalColumn);
    const int dy = std::abs(int(node->tilePosition.y) - goalRow);
    return float(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
}

}  // namespace

Ai::Ai(Actor* o) : owner(o) {}

bool c1_ptr_less(const Waypoint* a, const Waypoint* b) {
    return a->distance < b->distance;
}

float Ai::getGValue(AstarNode* candidate, AstarNode* from) {
    return costThrough(candidate, from);
}

void Ai::setHValue(AstarNode* node, AstarNode* goal) {
    node->hValue = octile(node, int(goal->tilePosition.x), int(goal->tilePosition.y));
}

AstarNode* Ai::getBestFValue(std::vector<AstarNode*> /*list*/) {
    float best = kCutOff;
    size_t chosen = openList.size();
    for (size_t i = 0; i < openList.size(); ++i) {
        if (openList[i]->fValue < best) {
            best = openList[i]->fValue;
            chosen = i;
        }
    }
    if (chosen == openList.size()) return nullptr;
    AstarNode* cell = openList[chosen];
    openList.erase(openList.begin() + std::ptrdiff_t(chosen));
    return cell;
}

// ---------------------------------------------------------------- the fast search's grid

namespace {

constexpr uint8_t kBlocked = 1;   // a Wall, or the frame around the grid: never a step
constexpr uint8_t kNearWall = 2;  // a Wall among the cell's own neighbours: the cost doubles
constexpr uint32_t kNoEntry = UINT32_MAX;

// Column and row steps of the eight neighbours in the loader's order, and what each step costs.
constexpr int kStepColumn[8] = {-1, -1, -1, 1, 1, 1, 0, 0};
constexpr int kStepRow[8] = {0, -1, 1, 0, -1, 1, -1, 1};
constexpr float kStepCost[8] = {10.f, 14.f, 14.f, 10.f, 14.f, 14.f, 10.f, 10.f};

inline float octileTo(int column, int row, int goalColumn, int goalRow) {
    const int dx = std::abs(column - goalColumn);
    const int dy = std::abs(row - goalRow);
    return float(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
}

}  // namespace

void Ai::rebuildGrid(TiledMap* map) {
    gridMap_ = map;
    gridWidth_ = map->width;
    gridHeight_ = map->height;
    stride_ = gridHeight_ + 2;
    for (int k = 0; k < 8; ++k)
        offsets_[k] = kStepColumn[k] * stride_ + kStepRow[k];
    const size_t count = size_t(gridWidth_ + 2) * size_t(stride_);
    nodes_.assign(count, nullptr);
    wall_.assign(count, 0);
    bits_.assign(count, kBlocked);
    cells_.assign(count, Scratch{0, 0, 0, -1, 0, 0, 0});
    searchNumber_ = 0;

    gridUsable_ = map->grid.size() == size_t(gridWidth_);
    for (int c = 0; gridUsable_ && c < gridWidth_; ++c) {
        const std::vector<AstarNode*>& column = map->grid[size_t(c)];
        if (column.size() != size_t(gridHeight_)) gridUsable_ = false;
        for (int r = 0; gridUsable_ && r < gridHeight_; ++r) {
            const int32_t i = (c + 1) * stride_ + r + 1;
            nodes_[size_t(i)] = column[size_t(r)];
            if (!column[size_t(r)]) gridUsable_ = false;
        }
    }
    // The neighbour lists must be the loader's: those cells, in that order.
    for (int c = 0; gridUsable_ && c < gridWidth_; ++c) {
        for (int r = 0; gridUsable_ && r < gridHeight_; ++r) {
            const int32_t i = (c + 1) * stride_ + r + 1;
            const std::vector<AstarNode*>& listed = nodes_[size_t(i)]->neighbours;
            size_t at = 0;
            for (int k = 0; k < 8 && gridUsable_; ++k) {
                AstarNode* expected = nodes_[size_t(i + offsets_[k])];
                if (!expected) continue;
                if (at >= listed.size() || listed[at] != expected) gridUsable_ = false;
                ++at;
            }
            if (at != listed.size()) gridUsable_ = false;
        }
    }
    if (!gridUsable_) {
        eng::log("path search: the grid of the map is not laid out as the loader lays it out");
        return;
    }
    for (int c = 0; c < gridWidth_; ++c)
        for (int r = 0; r < gridHeight_; ++r) {
            const size_t i = size_t((c + 1) * stride_ + r + 1);
            wall_[i] = nodes_[i]->tileKind == TileKind::Wall;
        }
    refreshCellBits();
}

void Ai::refreshCellBits() {
    for (int c = 0; c < gridWidth_; ++c) {
        for (int r = 0; r < gridHeight_; ++r) {
            const int32_t i = (c + 1) * stride_ + r + 1;
            bool near = false;
            for (int32_t off : offsets_)
                near = near || wall_[size_t(i + off)];
            bits_[size_t(i)] = uint8_t((wall_[size_t(i)] ? kBlocked : 0) | (near ? kNearWall : 0));
        }
    }
}

// Reads the live tile kinds (and checks the cells are still the ones numbered) before a search.
bool Ai::syncGrid(TiledMap* map) {
    if (map != gridMap_ || map->width != gridWidth_ || map->height != gridHeight_ ||
        map->grid.size() != size_t(gridWidth_)) {
        rebuildGrid(map);
        return gridUsable_;
    }
    if (!gridUsable_) return false;
    bool changed = false;
    for (int c = 0; c < gridWidth_; ++c) {
        const std::vector<AstarNode*>& column = map->grid[size_t(c)];
        if (column.size() != size_t(gridHeight_)) {
            rebuildGrid(map);
            return gridUsable_;
        }
        const size_t first = size_t((c + 1) * stride_ + 1);
        AstarNode* const* numbered = &nodes_[first];
        uint8_t* walls = &wall_[first];
        for (int r = 0; r < gridHeight_; ++r) {
            const AstarNode* cell = column[size_t(r)];
            if (cell != numbered[r]) {
                rebuildGrid(map);
                return gridUsable_;
            }
            const uint8_t wall = cell->tileKind == TileKind::Wall;
            changed |= wall != walls[r];
            walls[r] = wall;
        }
    }
    if (changed) refreshCellBits();
    return true;
}

// ---------------------------------------------------------------- the fast search's open list

inline void Ai::queue(uint32_t order, float f) {
    static_assert(double(kWindow) * kCoarse > double(kCutOff), "every score below the cut-off has a stretch");
    const uint32_t score = uint32_t(f);  // a whole number below the cut-off: exact
    const uint32_t e = uint32_t(entries_.size());
    entries_.push_back({order, score, kNoEntry});
    const uint32_t coarse = score / kWindow;
    if (coarse == coarse_) {
        place(e);
        return;
    }
    // A later stretch of scores: kept in arrival order until the search gets there.
    if (coarseOccupied_[coarse / 64] >> (coarse % 64) & 1) {
        entries_[coarseTail_[coarse]].next = e;
    } else {
        coarseOccupied_[coarse / 64] |= uint64_t(1) << (coarse % 64);
        coarseHead_[coarse] = e;
    }
    coarseTail_[coarse] = e;
}

inline void Ai::place(uint32_t e) {
    BucketEntry* entries = entries_.data();
    const uint32_t order = entries[e].order;
    const uint32_t b = entries[e].score % kWindow;
    entries[e].next = kNoEntry;
    if (!(occupied_[b / 64] >> (b % 64) & 1)) {
        occupied_[b / 64] |= uint64_t(1) << (b % 64);
        head_[b] = tail_[b] = e;
    } else if (entries[tail_[b]].order < order) {  // the usual case: a newcomer goes last
        entries[tail_[b]].next = e;
        tail_[b] = e;
    } else if (entries[head_[b]].order > order) {
        entries[e].next = head_[b];
        head_[b] = e;
    } else {
        // A cell that entered earlier and whose score just fell: its place is by entry order.
        uint32_t before = head_[b];
        while (entries[entries[before].next].order < order)
            before = entries[before].next;
        entries[e].next = entries[before].next;
        entries[before].next = e;
    }
}

inline int32_t Ai::popBest() {
    const uint32_t openMark = 2 * searchNumber_;
    const Scratch* const cells = cells_.data();
    for (;;) {
        uint32_t word = cursor_ / 64;
        uint64_t bits = occupied_[word] & (~uint64_t(0) << (cursor_ % 64));
        while (!bits && ++word < kWindow / 64)
            bits = occupied_[word];
        if (!bits) {
            // This stretch of scores is spent: sort the next one into buckets.
            uint32_t c = coarse_ + 1;
            uint32_t cword = c / 64;
            uint64_t cbits = cword < kCoarse / 64 ? coarseOccupied_[cword] & (~uint64_t(0) << (c % 64)) : 0;
            while (!cbits && ++cword < kCoarse / 64)
                cbits = coarseOccupied_[cword];
            if (!cbits) return -1;
            c = cword * 64 + uint32_t(__builtin_ctzll(cbits));
            coarseOccupied_[cword] &= ~(uint64_t(1) << (c % 64));
            coarse_ = c;
            cursor_ = 0;
            for (uint32_t e = coarseHead_[c]; e != kNoEntry;) {
                const uint32_t next = entries_[e].next;
                const Scratch& cell = cells[touched_[entries_[e].order]];
                if (cell.mark == openMark && cell.g + cell.h == float(entries_[e].score)) place(e);
                e = next;
            }
            continue;
        }
        const uint32_t b = word * 64 + uint32_t(__builtin_ctzll(bits));
        cursor_ = b;
        const BucketEntry& entry = entries_[head_[b]];
        const uint32_t order = entry.order;
        if (entry.next == kNoEntry) {
            occupied_[word] &= ~(uint64_t(1) << (b % 64));
        } else {
            head_[b] = entry.next;
        }
        const int32_t i = touched_[order];
        const Scratch& cell = cells[i];
        if (cell.mark == openMark && cell.g + cell.h == float(entry.score)) return i;
    }
}

// ---------------------------------------------------------------- the search

void Ai::findBestWay(const eng::Vec2& target) {
    openList.clear();
    closedList.clear();
    goalNode = currentNode = nullptr;
    if (!owner) return;
    owner->astarPath.clear();
    TiledMap* map = owner->currentMap;
    if (!map || map->tileSize <= 0) return;

    const eng::Vec2 origin = owner->searchOrigin ? *owner->searchOrigin : owner->getPosition();
    AstarNode* start = cellAt(map, target);
    goalNode = cellAt(map, origin);
    if (!start || !goalNode) {
        eng::log("path search outside the map: from (%.1f, %.1f) to (%.1f, %.1f)", double(origin.x),
                 double(origin.y), double(target.x), double(target.y));
        goalNode = nullptr;
        return;
    }
    if (!syncGrid(map)) {
        goalNode = nullptr;
        return;
    }

    if (++searchNumber_ >= UINT32_MAX / 2) {
        // Wrapped: forget every old mark so none can pass for the new number.
        for (Scratch& cell : cells_)
            cell.mark = 0;
        searchNumber_ = 1;
    }
    const uint32_t openMark = 2 * searchNumber_;
    const uint32_t closedMark = openMark + 1;
    const int goalColumn = int(goalNode->tilePosition.x);
    const int goalRow = int(goalNode->tilePosition.y);
    const int32_t goal = (goalColumn + 1) * stride_ + goalRow + 1;
    const int startColumn = int(start->tilePosition.x);
    const int startRow = int(start->tilePosition.y);
    const int32_t first = (startColumn + 1) * stride_ + startRow + 1;

    touched_.clear();
    entries_.clear();
    std::memset(occupied_, 0, sizeof occupied_);
    std::memset(coarseOccupied_, 0, sizeof coarseOccupied_);
    coarse_ = cursor_ = 0;

    Scratch* const cells = cells_.data();
    const uint8_t* const bits = bits_.data();
    cells[first] = Scratch{openMark, 0, 0, -1, 0, int16_t(startColumn), int16_t(startRow)};
    touched_.push_back(first);
    queue(0, 0);

    int32_t current;
    for (;;) {
        current = popBest();
        if (current < 0 || current == goal) break;
        Scratch& from = cells[current];
        from.mark = closedMark;
        closedList.push_back(nodes_[size_t(current)]);
        const float fromG = from.g;
        const int fromColumn = from.column;
        const int fromRow = from.row;

        for (int k = 0; k < 8; ++k) {
            const int32_t i = current + offsets_[k];
            const uint8_t kind = bits[i];
            if (kind & kBlocked) continue;
            Scratch& n = cells[i];
            if (n.mark == closedMark) continue;
            float g = fromG + kStepCost[k];
            // The whole tentative cost doubles next to a wall, not only the step: paths keep off the walls.
            if (kind & kNearWall) g = g + g;
            if (n.mark == openMark) {
                if (n.g > g) {
                    n.g = g;
                    n.parent = current;
                    const float f = g + n.h;
                    if (f < kCutOff) queue(n.order, f);
                }
            } else {
                const int column = fromColumn + kStepColumn[k];
                const int row = fromRow + kStepRow[k];
                const float h = octileTo(column, row, goalColumn, goalRow);
                const uint32_t order = uint32_t(touched_.size());
                n = Scratch{openMark, g, h, current, order, int16_t(column), int16_t(row)};
                touched_.push_back(i);
                const float f = g + h;
                // A cell at the cut-off or more can never be chosen, so it is not queued; it still counts
                // as open and gets queued if a later step brings it under the cut-off.
                if (f < kCutOff) queue(order, f);
            }
        }
    }

    // Hand the scores to the cells, and leave openList as the plain search would: still-open cells in
    // entry order, the goal taken out.
    const bool found = current >= 0;
    for (const int32_t i : touched_) {
        const Scratch& cell = cells[i];
        AstarNode* node = nodes_[size_t(i)];
        node->gValue = cell.g;
        node->hValue = cell.h;
        node->fValue = cell.g + cell.h;
        node->parent = cell.parent < 0 ? nullptr : nodes_[size_t(cell.parent)];
        node->inOpenList = false;
        node->inClosedList = false;
        if (cell.mark == openMark && !(found && i == goal)) openList.push_back(node);
    }

    currentNode = found ? goalNode : nullptr;
    if (found) {
        owner->astarPath.push_back(goalNode);
        while (currentNode->parent) {
            currentNode = currentNode->parent;
            owner->astarPath.push_back(currentNode);
        }
    }
}

Waypoint* Ai::findNearestNode() {
    if (!owner || owner->patrolRoute.empty() || !owner->currentMap || owner->currentMap->tileSize <= 0) {
        eng::log("nearest waypoint asked without a patrol route or a map");
        return nullptr;
    }
    std::vector<Waypoint*>& route = owner->patrolRoute;
    TiledMap* map = owner->currentMap;
    Waypoint* result = route.front();
    float best = kCutOff;

    const eng::Vec2 here = owner->getPosition();
    const eng::Vec2 tile = owner->getPositionTile();
    for (Waypoint* w : route) {
        const float t = float(map->tileSize);
        if (std::trunc(w->position.x / t) == tile.x && std::trunc(w->position.y / t) == tile.y) {
            owner->astarPath.clear();
            if (AstarNode* own = cellAt(map, here)) owner->astarPath.push_back(own);
            return w;
        }
    }

    for (Waypoint* w : route)
        w->distance = float(Actor::getDistance(here, w->position));
    // Stable, so waypoints at equal distance keep their order and every run picks the same one.
    std::stable_sort(route.begin(), route.end(), c1_ptr_less);

    for (Waypoint* w : route) {
        findBestWay(w->position);
        const float n = float(owner->astarPath.size());
        if (n >= 2 && n < best) {
            result = w;
            best = n;
            eng::log("SORVU dist %f ", double(best));
            if (best <= 35) break;
        }
    }
    findBestWay(result->position);
    return result;
}

// ---------------------------------------------------------------- the brain

namespace {

constexpr float kCloseRange = 75.f;
constexpr float kSkeletonRange = 150.f;
constexpr float kTileOffset = 0.5f;  // skeletons and fire emitters take the tile of their point plus this
constexpr float kBarrelGrace = 1.5f;
constexpr float kPauseSeconds = 2.f;
constexpr float kLookSeconds = 2.f;
constexpr float kStarSpinSeconds = 1.5f;

eng::Vec2 tileOf(const eng::Vec2& p, float tileSize) {
    return eng::Vec2(std::trunc(p.x / tileSize), std::trunc(p.y / tileSize));
}

bool insideGrid(const TiledMap* map, int column, int row) {
    return column >= 0 && column < map->width && row >= 0 && row < map->height;
}

}  // namespace

bool Ai::hasReachedPoint(const eng::Vec2& a, const eng::Vec2& b) {
    return std::fabs(a.x - b.x) <= 0 && std::fabs(a.y - b.y) <= 0;
}

void Ai::update(float dt, Actor* hero, eng::Node* layer) {
    if (!owner) return;
    if (!owner->isEnemy) {
        heroBranch(dt);
        return;
    }
    if (!owner->currentMap || owner->currentMap->tileSize <= 0) return;
    if (owner->enemyKind == EnemyKind::FireMummy) {  // it minds no one
        fireBranch(layer);
        return;
    }
    if (!hero) return;
    const bool cone = owner->coneView != nullptr;
    switch (owner->enemyKind) {
        case EnemyKind::Mummy:
            if (cone) walkerBranch(hero, false);
            break;
        case EnemyKind::Zombie:
            if (cone) insectBranch(hero);
            break;
        case EnemyKind::Skeleton: {
            const double d = Actor::getDistance(owner->getPosition(), hero->getPosition());
            if (cone && (d < kCloseRange || (owner->isAlerted && d < kSkeletonRange)))
                walkerBranch(hero, true);
            break;
        }
        case EnemyKind::Ghost:
            ghostBranch(hero);
            break;
        default:
            break;
    }
}

bool Ai::freeToAct(const Actor* hero) const {
    return !owner->isRebreathing && !owner->isStunned && !hero->isHiding && !hero->isInTube &&
           !hero->isImmortal && (!hero->opponent || hero->opponent == owner);
}

void Ai::alert(Actor* hero) {
    owner->isLookingAround = false;
    if (owner->isAlerted) {
        // The chase goes on from the point the enemy is already walking to.
        owner->searchOrigin = owner->targetPoint;
    } else {
        Utils::sharedUtils()->playSound("alarm.mp3");
        owner->searchOrigin.reset();
    }
    hero->opponent = owner;
    owner->isAlerted = true;
}

void Ai::pathStep(const eng::Vec2& heroTile) {
    if (owner->chaseTile && *owner->chaseTile == heroTile) return;  // the last path still holds
    owner->chaseTile = heroTile;
    const float t = float(owner->currentMap->tileSize);
    findBestWay(heroTile * t);
    if (!owner->astarPath.empty()) {
        owner->nextTile = owner->astarPath.front()->tilePosition;
        owner->astarPath.erase(owner->astarPath.begin());
    }
    if (owner->nextTile) owner->targetPoint = *owner->nextTile * t;
}

void Ai::walkerBranch(Actor* hero, bool skeleton) {
    if (!freeToAct(hero)) return;
    const eng::Vec2 heroAt = hero->getPosition();
    owner->seesHero = owner->coneView->isInsideView(heroAt, owner->currentMap);
    const double d = Actor::getDistance(owner->getPosition(), heroAt);
    if (owner->seesHero || (owner->isAlerted && d < kCloseRange)) {
        alert(hero);
        const float t = float(owner->currentMap->tileSize);
        const eng::Vec2 at = skeleton ? heroAt + eng::Vec2(kTileOffset, kTileOffset) : heroAt;
        pathStep(tileOf(at, t));
    }
}

void Ai::insectBranch(Actor* hero) {
    if (owner->isJumping && owner->leapStartPosition) owner->leapTileSet = true;
    if (!freeToAct(hero)) return;
    const eng::Vec2 heroAt = hero->getPosition();
    owner->seesHero = owner->coneView->isInsideView(heroAt, owner->currentMap);
    if (!owner->seesHero || owner->isJumping) return;
    alert(hero);
    const float t = float(owner->currentMap->tileSize);
    if (Actor::getDistance(owner->getPosition(), heroAt) < kCloseRange) {
        owner->isMoving = false;
        owner->astarPath.clear();
        owner->jumpPending = true;  // the movement crouches first
        owner->chaseTile.reset();
        owner->isJumping = true;
        owner->leapStartPosition = owner->getPosition();
        owner->nextTile = tileOf(heroAt, t);
        owner->targetPoint = heroAt;
    } else {
        pathStep(tileOf(heroAt, t));
    }
}

void Ai::ghostBranch(Actor* hero) {
    const eng::Vec2 g = owner->getPosition();
    const eng::Vec2 h = hero->getPosition();
    if (owner->isStunned || hero->isInTube || hero->isImmortal || hero->isHiding) {
        owner->isWatched = true;
    } else {
        // The hero's animation tells where he looks: walking 0-7, standing 8-15, skating 20-27.
        switch (hero->currentAnimation) {
            case 0:
            case 7:
            case 8:
            case 15:
            case 20:
            case 27:  // up or up-left
                owner->isWatched = g.y >= h.y;
                break;
            case 5:
            case 6:
            case 13:
            case 14:
            case 25:
            case 26:  // left or down-left
                owner->isWatched = g.x < h.x;
                break;
            case 3:
            case 4:
            case 11:
            case 12:
            case 23:
            case 24:  // down or down-right
                owner->isWatched = g.y <= h.y;
                break;
            case 1:
            case 2:
            case 9:
            case 10:
            case 21:
            case 22:  // right or up-right
                owner->isWatched = g.x > h.x;
                break;
            default:
                break;
        }
    }
    owner->targetPoint = h;
}

void Ai::fireBranch(eng::Node* layer) {
    TiledMap* map = owner->currentMap;
    const float t = float(map->tileSize);
    const eng::Vec2 at = owner->getPosition() + eng::Vec2(kTileOffset, kTileOffset);
    const int c = int(at.x / t);
    const int r = int(at.y / t);
    if (!insideGrid(map, c, r)) return;
    const AstarNode* cell = map->grid[size_t(c)][size_t(r)];
    if (cell->burnState == 4 && cell->fireCentre) return;
    if (!layer) {
        eng::log("fire emitter without a layer to burn on");
        return;
    }
    if (!owner->fireTrail) owner->fireTrail = std::make_shared<FireTrail>(map);
    owner->fireTrail->map = map;
    owner->fireTrail->stepDelay = owner->fireStepDelay;
    owner->fireTrail->light(c, r, layer);
}

void Ai::fireSeq(int step, eng::Sprite* fire) {
    if (!owner || !owner->fireTrail) return;
    owner->fireTrail->stepDelay = owner->fireStepDelay;
    owner->fireTrail->advance(step, fire);
}

void Ai::heroBranch(float dt) {
    Actor* me = owner;
    if (!me->isHiding && me->leftBarrel && me->leftBarrelTimer > kBarrelGrace) me->leftBarrel = false;
    me->leftBarrelTimer += dt;

    TiledMap* map = me->currentMap;
    if (!map || map->tileSize <= 0) return;
    const eng::Vec2 tile = me->getPositionTile();
    const int c = int(tile.x);
    const int r = int(tile.y);
    if (!insideGrid(map, c, r)) return;
    const AstarNode* cell = map->grid[size_t(c)][size_t(r)];
    if (cell->tileKind == TileKind::Floor && me->onSlowTile && me->currentSegment) {
        me->onSlowTile = false;
        me->onFastTile = false;
        retarget();
    }
    if (cell->tileKind == TileKind::Slow && me->currentSegment && !me->onSlowTile) {
        me->onSlowTile = true;
        retarget();
    }
    if (cell->tileKind == TileKind::Fast && me->currentSegment && !me->onFastTile) {
        me->onFastTile = true;
        retarget();
    }
    if (cell->burnState == 4 && !me->isDying && !me->isImmortal && !me->isInTube && !me->isCaught) {
        Utils* utils = Utils::sharedUtils();
        if (utils->bonusBubble) {
            utils->bonusBubble = false;
            me->bubbleRemove();
        } else {
            utils->deathCause = DeathCause::Fire;
            utils->playSound("ouch.mp3");
            me->mouseIsDeath();
        }
    }
}

void Ai::retarget() {
    if (owner->trailSegment) owner->trailSegment->clean();
    owner->trailSegment = owner->currentSegment;
    owner->targetPoint = owner->currentSegment->endPoint;
}

// ---------------------------------------------------------------- after a chase

int Ai::lookDirection(float a) {
    if (a < 0) {
        a += 360.f;
    } else if (a > 360.f) {
        a -= 360.f;
    }
    a -= 22.4f;
    if (a < 0) a += 360.f;
    const int k = int(a / 45.f + 0.5f);
    return k >= 8 ? 0 : k;
}

void Ai::hasBeenStunned(float seconds) {
    if (!owner) return;
    Actor* me = owner;
    if (me->enemyKind == EnemyKind::FireMummy) {  // never stunned: it simply heads back
        ComeBackToRoute();
        return;
    }
    me->targetPoint.reset();
    me->searchOrigin.reset();
    me->chaseTile.reset();
    me->nextTile.reset();
    me->leapStartPosition.reset();
    me->isCaught = me->isJumping = me->jumpPending = me->isAlerted = me->leapTileSet = false;
    if (me->opponent) me->opponent->opponent = nullptr;
    me->astarPath.clear();
    me->isStunned = true;

    if (me->rootNode) me->rootNode->stopAllActions();
    if (me->bodySprite) me->bodySprite->stopAllActions();
    if (me->enemyKind == EnemyKind::Zombie) {
        if (me->bodySprite) {
            if (eng::FiniteTimeAction* a = me->animate(16, -1, 0.1f)) me->bodySprite->runAction(a);
            me->bodySprite->setPosition(eng::Vec2(0.f, 0.f));
        }
        me->jumpY = 0;
    } else if (me->hitSprite && me->hitAnimation) {
        me->hitSprite->stopAllActions();  // a stun of a stunned enemy starts the spin afresh
        me->hitSprite->setVisible(true);
        me->hitAnimation->setDelayPerUnit(0.1f);
        me->hitAnimation->setLoops(eng::Animation::kLoopForever);
        me->hitSprite->runAction(eng::Animate::create(me->hitAnimation));
        me->hitSprite->runAction(eng::RepeatForever::create(eng::RotateBy::create(kStarSpinSeconds, 360.f)));
    }
    if (me->rootNode) {
        const float t = me->currentMap ? float(me->currentMap->tileSize) : 0.f;
        me->rootNode->setPosition(me->stunTile * t);
        me->rootNode->runAction(eng::Sequence::create(eng::ScaleTo::create(0.f, 1.f),
                                                      eng::DelayTime::create(seconds),
                                                      eng::CallFunc::create([this] { LookAroundLeft(); })));
    }
}

void Ai::Rebreath() {
    if (!owner) return;
    Actor* me = owner;
    me->searchOrigin.reset();
    me->chaseTile.reset();
    me->nextTile.reset();
    me->leapStartPosition.reset();
    me->leapTileSet = me->isAlerted = me->isJumping = me->jumpPending = false;
    if (me->opponent) me->opponent->opponent = nullptr;
    me->astarPath.clear();
    me->isRebreathing = true;
    if (me->bodySprite) me->bodySprite->stopAllActions();
    if (me->rootNode) {
        me->rootNode->stopAllActions();
        me->rootNode->runAction(eng::Sequence::create(eng::DelayTime::create(kPauseSeconds),
                                                      eng::CallFunc::create([this] { LookAroundLeft(); })));
    }
}

void Ai::look(int direction, void (Ai::*next)()) {
    Actor* me = owner;
    if (me->isEnemy && me->coneView) me->coneView->angleIsChanged(float(direction * 45));
    if (me->bodySprite) me->bodySprite->stopAllActions();
    if (me->rootNode) me->rootNode->stopAllActions();
    if (me->bodySprite) {
        // The walking animation of that side, once (the table's animation keeps the single loop).
        eng::FiniteTimeAction* turn = nullptr;
        auto it = me->animations.find(direction);
        if (it != me->animations.end()) {
            it->second->setLoops(1);
            turn = eng::Animate::create(it->second);
        } else {
            eng::log("actor of kind %d has no animation %d", me->enemyKind, direction);
        }
        me->bodySprite->runAction(
            eng::Sequence::create(turn, eng::DelayTime::create(kLookSeconds),
                                  eng::CallFunc::create([this, next] { (this->*next)(); })));
    }
}

void Ai::LookAroundLeft() {
    if (!owner) return;
    Actor* me = owner;
    if (me->enemyKind != EnemyKind::Zombie && me->hitSprite) {
        me->hitSprite->stopAllActions();
        me->hitSprite->setVisible(false);
    }
    me->isLookingAround = true;
    me->isJumping = false;
    me->searchOrigin.reset();
    me->chaseTile.reset();
    me->isAlerted = me->isRebreathing = me->isStunned = false;
    look(lookDirection(me->facingAngle - 90.f), &Ai::LookAroundRight);
}

void Ai::LookAroundRight() {
    if (!owner) return;
    owner->isLookingAround = true;
    look(lookDirection(owner->facingAngle + 90.f), &Ai::ComeBackToRoute);
}

void Ai::ComeBackToRoute() {
    if (!owner) return;
    Actor* me = owner;
    me->isLookingAround = false;
    me->searchOrigin.reset();
    me->isAlerted = false;
    me->nextTile.reset();
    if (me->patrolRoute.empty() || !me->currentMap || me->currentMap->tileSize <= 0) return;
    const float t = float(me->currentMap->tileSize);
    me->currentWaypoint = findNearestNode();
    if (!me->astarPath.empty()) {
        me->nextTile = me->astarPath.front()->tilePosition;
        me->astarPath.erase(me->astarPath.begin());
    }
    if (!me->nextTile) {
        // No way there: head straight for the nearest waypoint, walls or not.
        const eng::Vec2 here = me->getPosition();
        float best = 999999.0f;
        for (const Waypoint* w : me->patrolRoute) {
            const float d = float(Actor::getDistance(here, w->position));
            if (d < best) {
                best = d;
                me->nextTile = w->position / t;
            }
        }
    }
    if (me->nextTile) me->targetPoint = *me->nextTile * t;
}
