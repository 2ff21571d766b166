#include "player/FireAhead.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "level/GameScene.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/EnemyKind.h"
#include "world/TiledMap.h"
#include "world/Waypoint.h"

namespace player {

namespace {

// The emitters' ways are followed in steps of this many seconds, this far ahead at most.
constexpr double kStepSeconds = 0.1;
constexpr double kLongestLook = 12.0;
// An emitter takes the cell of its point moved by this much (the game's rule).
constexpr float kCellOffset = 0.5f;
// A fire burns for this many of its emitter's fire steps.
constexpr float kBurnSteps = 3.f;
// At most this many ways are followed for one emitter where its graph forks.
constexpr size_t kMostWays = 8;

bool isEmitter(const Actor* enemy) {
    return enemy->enemyKind == EnemyKind::FireMummy && enemy->rootNode != nullptr;
}

// The corners an emitter may walk through, one list per way it may take: where it stands, its target, the
// cells of the path it walks back to its patrol, then the waypoints on, as far as it walks in `seconds`.
std::vector<std::vector<eng::Vec2>> waysOf(const Actor* emitter, double seconds) {
    const eng::Vec2 at = emitter->getPosition();
    if (!emitter->targetPoint || emitter->isStunned || emitter->walkSpeed <= 0) return {{at}};
    const float reach = emitter->walkSpeed * static_cast<float>(seconds);
    std::vector<eng::Vec2> start{at, *emitter->targetPoint};
    const float tile =
        emitter->currentMap != nullptr ? static_cast<float>(emitter->currentMap->tileSize) : 0.f;
    for (const AstarNode* cell : emitter->astarPath)
        if (cell != nullptr) start.push_back(cell->tilePosition * tile);
    float walked = 0;
    for (size_t i = 1; i < start.size(); ++i)
        walked += start[i - 1].distance(start[i]);
    // A way so far, how long it is, and the waypoint it heads for and the one before.
    struct Way {
        std::vector<eng::Vec2> corners;
        float length;
        const Waypoint* to;
        const Waypoint* from;
    };
    std::vector<Way> open{{start, walked, emitter->currentWaypoint, emitter->previousWaypoint}};
    std::vector<std::vector<eng::Vec2>> done;
    while (!open.empty()) {
        Way way = std::move(open.back());
        open.pop_back();
        if (way.length >= reach || way.to == nullptr || done.size() + open.size() >= kMostWays) {
            done.push_back(std::move(way.corners));
            continue;
        }
        std::vector<const Waypoint*> next;
        for (const Waypoint* w : way.to->links)
            if (w != nullptr && w != way.from) next.push_back(w);
        if (next.empty() && way.from != nullptr) next.push_back(way.from);  // the end of a way: back
        if (next.empty()) {
            done.push_back(std::move(way.corners));
            continue;
        }
        for (const Waypoint* w : next) {
            Way on = way;
            on.length += on.corners.back().distance(w->position);
            on.corners.push_back(w->position);
            on.from = way.to;
            on.to = w;
            open.push_back(std::move(on));
        }
    }
    return done;
}

// The point `distance` along the corners (the last corner past their end).
eng::Vec2 along(const std::vector<eng::Vec2>& corners, float distance) {
    for (size_t i = 1; i < corners.size(); ++i) {
        const float length = corners[i - 1].distance(corners[i]);
        if (distance <= length && length > 0)
            return corners[i - 1] + (corners[i] - corners[i - 1]) * (distance / length);
        distance -= length;
    }
    return corners.back();
}

// Calls `lit(cell, when, burns)` for every cell an emitter lights from `from` to `to` seconds from now, with
// the time it is lit and how long its fire burns (a cell may come more than once).
template <typename Lit>
void forEachLit(const GameScene* g, double from, double to, Lit lit) {
    const TiledMap& map = *g->tiledMap;
    to = std::min(to, kLongestLook);
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (!isEmitter(enemy)) continue;
        const double burns = kBurnSteps * enemy->fireStepDelay;
        const auto light = [&](const eng::Vec2& at, double when) {
            const Cell c = fireCell(map, at + eng::Vec2(kCellOffset, kCellOffset));
            for (const Cell& cell :
                 {c, Cell{c.x - 1, c.y}, Cell{c.x + 1, c.y}, Cell{c.x, c.y - 1}, Cell{c.x, c.y + 1}})
                lit(cell, when, burns);
        };
        for (const std::vector<eng::Vec2>& way : waysOf(enemy, to)) {
            for (double when = std::max(from, 0.0); when <= to + 1e-9; when += kStepSeconds)
                light(along(way, enemy->walkSpeed * static_cast<float>(when)), when);
            // It stands on every corner of its way for a frame: the cell there burns too, though a step
            // cuts across its corner only.
            double when = 0;
            for (size_t i = 1; i < way.size() && when <= to; ++i) {
                when += way[i - 1].distance(way[i]) / std::max(enemy->walkSpeed, 1.f);
                if (when >= from && when <= to) light(way[i], when);
            }
        }
    }
}

}  // namespace

Cell fireCell(const TiledMap& map, const eng::Vec2& point) {
    const float t = static_cast<float>(map.tileSize);
    return {static_cast<int>(std::floor(point.x / t)), static_cast<int>(std::floor(point.y / t))};
}

std::vector<Cell> litCells(const GameScene* g, double from, double to) {
    std::vector<Cell> cells;
    forEachLit(g, from, to, [&cells](const Cell& cell, double, double) {
        if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
    });
    return cells;
}

std::vector<RoutePlanner::Shut> fireTimes(const GameScene* g, double seconds) {
    std::vector<RoutePlanner::Shut> lit;
    forEachLit(g, 0.0, seconds, [&lit](const Cell& cell, double when, double burns) {
        lit.push_back({cell, static_cast<float>(when), static_cast<float>(when + burns)});
    });
    // One entry per stretch: a cell lit again while it burns burns on.
    const auto order = [](const RoutePlanner::Shut& a, const RoutePlanner::Shut& b) {
        if (a.cell.x != b.cell.x) return a.cell.x < b.cell.x;
        if (a.cell.y != b.cell.y) return a.cell.y < b.cell.y;
        return a.from < b.from;
    };
    std::sort(lit.begin(), lit.end(), order);
    std::vector<RoutePlanner::Shut> merged;
    for (const RoutePlanner::Shut& s : lit) {
        if (!merged.empty() && merged.back().cell == s.cell && s.from <= merged.back().to) {
            merged.back().to = std::max(merged.back().to, s.to);
        } else {
            merged.push_back(s);
        }
    }
    return merged;
}

const std::vector<RoutePlanner::Shut>& FireTimesCache::times(const GameScene* g, double seconds) {
    // Everything forEachLit reads: the map's tile size, and of every emitter its place, its way and pace.
    std::vector<uint64_t> key;
    const auto add = [&key](auto value) {
        uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof value);
        key.push_back(bits);
    };
    add(seconds);
    add(g->tiledMap->tileSize);
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (!isEmitter(enemy)) continue;
        add(enemy);
        add(enemy->getPosition().x);
        add(enemy->getPosition().y);
        add(enemy->targetPoint.has_value());
        if (enemy->targetPoint) {
            add(enemy->targetPoint->x);
            add(enemy->targetPoint->y);
        }
        add(enemy->isStunned);
        add(enemy->walkSpeed);
        add(enemy->fireStepDelay);
        add(enemy->currentWaypoint);
        add(enemy->previousWaypoint);
        add(enemy->currentMap != nullptr ? enemy->currentMap->tileSize : 0);
        add(enemy->astarPath.size());
        for (const AstarNode* cell : enemy->astarPath)
            add(cell);
    }
    if (key != key_) {
        key_ = std::move(key);
        times_ = fireTimes(g, seconds);
    }
    return times_;
}

bool burnsAt(const GameScene* g, const Cell& cell, double when) {
    bool burns = false;
    forEachLit(g, when - kFireBurnSeconds, when, [&](const Cell& lit, double at, double lasts) {
        if (lit == cell && at + lasts >= when) burns = true;
    });
    return burns;
}

}  // namespace player
