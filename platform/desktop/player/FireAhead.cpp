#include "player/FireAhead.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "level/GameScene.h"
#include "world/Actor.h"
#include "world/EnemyKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// The emitters' ways are followed in steps of this many seconds.
constexpr double kStepSeconds = 0.1;
// An emitter takes the cell of its point moved by this much (the game's rule).
constexpr float kCellOffset = 0.5f;

// Where the emitter stands `when` seconds from now.
eng::Vec2 emitterAt(const Actor* emitter, double when) {
    const eng::Vec2 at = emitter->getPosition();
    if (!emitter->targetPoint || emitter->isStunned) return at;
    const eng::Vec2 to = *emitter->targetPoint;
    const float length = at.distance(to);
    if (length <= 0) return at;
    return at + (to - at) * (emitter->walkSpeed * static_cast<float>(when) / length);
}

bool isEmitter(const Actor* enemy) {
    return enemy->enemyKind == EnemyKind::FireMummy && enemy->rootNode != nullptr;
}

}  // namespace

Cell fireCell(const TiledMap& map, const eng::Vec2& point) {
    const float t = static_cast<float>(map.tileSize);
    return {static_cast<int>(std::floor(point.x / t)), static_cast<int>(std::floor(point.y / t))};
}

std::vector<Cell> litCells(const GameScene* g, double from, double to) {
    std::vector<Cell> cells;
    const TiledMap& map = *g->tiledMap;
    for (const Actor* enemy : g->enemiesInOrder()) {
        if (!isEmitter(enemy)) continue;
        for (double when = std::max(from, 0.0); when <= to + 1e-9; when += kStepSeconds) {
            const Cell c = fireCell(map, emitterAt(enemy, when) + eng::Vec2(kCellOffset, kCellOffset));
            for (const Cell& lit :
                 {c, Cell{c.x - 1, c.y}, Cell{c.x + 1, c.y}, Cell{c.x, c.y - 1}, Cell{c.x, c.y + 1}})
                if (std::find(cells.begin(), cells.end(), lit) == cells.end()) cells.push_back(lit);
        }
    }
    return cells;
}

bool burnsAt(const GameScene* g, const Cell& cell, double when) {
    const std::vector<Cell> lit = litCells(g, when - kFireBurnSeconds, when);
    return std::find(lit.begin(), lit.end(), cell) != lit.end();
}

}  // namespace player
