#include "world/Ai.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace {

// Cells whose score reaches this are never expanded: the wall doubling makes long hugging paths hit it.
constexpr float kCutOff = 999999.0f;
constexpr uint32_t kNotQueued = UINT32_MAX;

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

// A cell scored at the cut-off or more can never be chosen (see getBestFValue), so it is not queued; it
// still counts as open, and gets queued if a later step brings its score under the cut-off.
void Ai::queue(AstarNode* node) {
    if (!(node->fValue < kCutOff)) return;
    uint32_t bits;
    std::memcpy(&bits, &node->fValue, sizeof bits);
    const OpenEntry entry{uint64_t(bits) << 32 | node->openOrder, node};
    if (node->heapIndex == kNotQueued) {
        heap_.push_back(entry);
        siftUp(heap_.size() - 1, entry);
    } else {
        siftUp(node->heapIndex, entry);
    }
}

void Ai::siftUp(size_t at, OpenEntry entry) {
    while (at > 0) {
        const size_t up = (at - 1) / 2;
        if (heap_[up].key <= entry.key) break;
        heap_[at] = heap_[up];
        heap_[at].node->heapIndex = uint32_t(at);
        at = up;
    }
    heap_[at] = entry;
    entry.node->heapIndex = uint32_t(at);
}

void Ai::siftDown(size_t at, OpenEntry entry) {
    const size_t n = heap_.size();
    for (;;) {
        size_t down = 2 * at + 1;
        if (down >= n) break;
        if (down + 1 < n && heap_[down + 1].key < heap_[down].key) ++down;
        if (entry.key <= heap_[down].key) break;
        heap_[at] = heap_[down];
        heap_[at].node->heapIndex = uint32_t(at);
        at = down;
    }
    heap_[at] = entry;
    entry.node->heapIndex = uint32_t(at);
}

AstarNode* Ai::popBest() {
    if (heap_.empty()) return nullptr;
    AstarNode* best = heap_.front().node;
    best->heapIndex = kNotQueued;
    const OpenEntry last = heap_.back();
    heap_.pop_back();
    if (!heap_.empty()) siftDown(0, last);
    return best;
}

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

    const uint32_t mark = map->beginSearch();
    const int goalColumn = int(goalNode->tilePosition.x);
    const int goalRow = int(goalNode->tilePosition.y);
    heap_.clear();
    touched_.clear();
    uint32_t entries = 0;

    start->parent = nullptr;
    start->gValue = start->fValue = start->hValue = 0;
    start->openOrder = entries++;
    touched_.push_back(start);
    queue(start);

    for (;;) {
        currentNode = popBest();
        if (!currentNode || currentNode == goalNode) break;
        currentNode->inOpenList = false;
        currentNode->inClosedList = true;
        closedList.push_back(currentNode);

        for (AstarNode* n : currentNode->neighbours) {
            if (n->inClosedList || n->tileKind == TileKind::Wall) continue;
            float g = costThrough(n, currentNode);
            if (n->searchMark != mark) {
                n->searchMark = mark;
                n->nextToWall = false;
                for (const AstarNode* m : n->neighbours) {
                    if (m->tileKind == TileKind::Wall) {
                        n->nextToWall = true;
                        break;
                    }
                }
            }
            // The whole tentative cost doubles next to a wall, not only the step: paths keep off the walls.
            if (n->nextToWall) g = g + g;
            if (n->inOpenList) {
                if (n->gValue > g) {
                    n->gValue = g;
                    n->fValue = n->gValue + n->hValue;
                    n->parent = currentNode;
                    queue(n);
                }
            } else {
                n->parent = currentNode;
                n->hValue = octile(n, goalColumn, goalRow);
                n->gValue = g;
                n->fValue = g + n->hValue;
                n->inOpenList = true;
                n->openOrder = entries++;
                touched_.push_back(n);
                queue(n);
            }
        }
    }

    // Leave openList as the plain search would (still-open cells in entry order, the goal taken out), then
    // clear the flags of the cells this search touched; no other cell carries any.
    for (const OpenEntry& e : heap_)
        e.node->heapIndex = kNotQueued;
    const bool found = currentNode && currentNode == goalNode;
    for (AstarNode* cell : touched_) {
        if (cell->inOpenList && !(found && cell == goalNode)) openList.push_back(cell);
        cell->inOpenList = false;
        cell->inClosedList = false;
    }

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
