// A plain, line-by-line implementation of the level's path search, kept as the yardstick for Ai's fast one
// (tests compare paths cell for cell, the benchmark compares speed): the best open cell is taken by a full
// scan of the open list, which is handed over by value as the original interface has it, and every search
// ends by clearing the flags of the whole grid.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/Geometry.h"
#include "world/AstarNode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace reference {

class Search {
  public:
    std::vector<AstarNode*> openList;
    std::vector<AstarNode*> closedList;
    AstarNode* goalNode = nullptr;
    AstarNode* currentNode = nullptr;

    static AstarNode* cellAt(TiledMap& map, const eng::Vec2& p) {
        const int x = int(p.x / float(map.tileSize));
        const int y = int(p.y / float(map.tileSize));
        if (x < 0 || x >= map.width || y < 0 || y >= map.height) return nullptr;
        return map.grid[size_t(x)][size_t(y)];
    }

    AstarNode* getBestFValue(std::vector<AstarNode*> /*copy of openList*/) {
        AstarNode* best = nullptr;
        float bestF = 999999.0f;
        size_t at = 0;
        for (size_t i = 0; i < openList.size(); ++i) {
            if (openList[i]->fValue < bestF) {
                bestF = openList[i]->fValue;
                best = openList[i];
                at = i;
            }
        }
        if (best) openList.erase(openList.begin() + std::ptrdiff_t(at));
        return best;
    }

    static float getGValue(AstarNode* candidate, AstarNode* from) {
        if (candidate->tilePosition.x == from->tilePosition.x ||
            candidate->tilePosition.y == from->tilePosition.y)
            return from->gValue + 10;
        return from->gValue + 14;
    }

    static void setHValue(AstarNode* node, AstarNode* goal) {
        const int dx = std::abs(int(node->tilePosition.x) - int(goal->tilePosition.x));
        const int dy = std::abs(int(node->tilePosition.y) - int(goal->tilePosition.y));
        node->hValue = float(10 * std::max(dx, dy) + 4 * std::min(dx, dy));
    }

    // The path from the origin's cell (first) to the target's cell (last); empty when there is none.
    std::vector<AstarNode*> findBestWay(TiledMap& map, const eng::Vec2& origin, const eng::Vec2& target) {
        std::vector<AstarNode*> path;
        AstarNode* start = cellAt(map, target);
        goalNode = cellAt(map, origin);
        openList.clear();
        closedList.clear();
        currentNode = nullptr;
        if (!start || !goalNode) return path;
        start->parent = nullptr;
        start->gValue = start->fValue = start->hValue = 0;
        openList.push_back(start);
        for (;;) {
            currentNode = getBestFValue(openList);
            if (!currentNode || currentNode == goalNode) break;
            currentNode->inOpenList = false;
            currentNode->inClosedList = true;
            closedList.push_back(currentNode);
            for (AstarNode* n : currentNode->neighbours) {
                float g = getGValue(n, currentNode);
                for (AstarNode* m : n->neighbours) {
                    if (m->tileKind == TileKind::Wall) {
                        g = g + g;
                        break;
                    }
                }
                if (n->inClosedList || n->tileKind == TileKind::Wall) continue;
                if (n->inOpenList) {
                    if (n->gValue > g) {
                        n->gValue = g;
                        n->fValue = n->gValue + n->hValue;
                        n->parent = currentNode;
                    }
                } else {
                    n->parent = currentNode;
                    setHValue(n, goalNode);
                    n->gValue = g;
                    n->fValue = g + n->hValue;
                    openList.push_back(n);
                    n->inOpenList = true;
                }
            }
        }
        for (auto& column : map.grid) {
            for (AstarNode* cell : column) {
                cell->inOpenList = false;
                cell->inClosedList = false;
            }
        }
        if (currentNode && currentNode == goalNode) {
            path.push_back(goalNode);
            while (currentNode->parent) {
                currentNode = currentNode->parent;
                path.push_back(currentNode);
            }
        }
        return path;
    }

    // The waypoint to head for from `here`, the searches starting from `origin` (the owner's searchOrigin)
    // when given; `route` is sorted as the game sorts it and `path` left as it would be in the actor.
    Waypoint* findNearestNode(TiledMap& map, const eng::Vec2& here, std::vector<Waypoint*>& route,
                              std::vector<AstarNode*>& path, const eng::Vec2* origin = nullptr) {
        const eng::Vec2 from = origin ? *origin : here;
        Waypoint* result = route.front();
        float best = 999999.0f;
        const float t = float(map.tileSize);
        for (Waypoint* w : route) {
            if (std::trunc(w->position.x / t) == std::trunc(here.x / t) &&
                std::trunc(w->position.y / t) == std::trunc(here.y / t)) {
                path.assign(1, cellAt(map, here));
                return w;
            }
        }
        for (Waypoint* w : route) {
            const float dx = here.x - w->position.x;
            const float dy = here.y - w->position.y;
            w->distance = float(std::sqrt(double(dx) * dx + double(dy) * dy));
        }
        std::stable_sort(route.begin(), route.end(),
                         [](const Waypoint* a, const Waypoint* b) { return a->distance < b->distance; });
        for (Waypoint* w : route) {
            path = findBestWay(map, from, w->position);
            const float n = float(path.size());
            if (n >= 2 && n < best) {
                result = w;
                best = n;
                if (best <= 35) break;
            }
        }
        path = findBestWay(map, from, result->position);
        return result;
    }
};

}  // namespace reference
