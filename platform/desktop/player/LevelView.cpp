#include "player/LevelView.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "level/GameScene.h"
#include "world/Actor.h"
#include "world/DoorSide.h"
#include "world/EnemyKind.h"
#include "world/Items.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {
// How far into a wall beside an object its last point is drawn.
constexpr float kIntoWall = 3.f;
}  // namespace

bool visible(const Items* item) {
    return item->rootNode != nullptr && item->rootNode->isVisible();
}

float smallRadius(const Items* item) {
    const eng::Size size = item->getSize();
    return std::trunc(std::min(size.width, size.height) / 2.f);
}

float largeRadius(const Items* item) {
    const eng::Size size = item->getSize();
    return std::trunc(std::max(size.width, size.height) / 2.f);
}

bool isDoor(int code) {
    return code >= ObjectCode::GreenDoor && code <= ObjectCode::HiddenDoor;
}

bool isHungryDoor(int code) {
    return code >= ObjectCode::HungryDoorBack && code <= ObjectCode::HungryDoorFront;
}

bool isLauncher(int code) {
    return code >= ObjectCode::ArrowUp && code <= ObjectCode::ArrowDown;
}

bool isTrap(int code) {
    return code == ObjectCode::TrapRising || code == ObjectCode::TrapLowering;
}

Cell cellOfObject(const Items* item, int tileSize) {
    const eng::Vec2 p = item->getPosition();
    const float t = static_cast<float>(tileSize);
    return {static_cast<int>(std::lround(p.x / t)), static_cast<int>(std::lround(p.y / t))};
}

bool wallAt(const TiledMap& map, int x, int y) {
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return true;
    return map.grid[static_cast<size_t>(x)][static_cast<size_t>(y)]->tileKind == TileKind::Wall;
}

bool onOpenSide(const Items* door, const eng::Vec2& p) {
    const eng::Vec2 o = door->getPosition();
    switch (door->entrySide) {
        case DoorSide::Front:
            return p.y <= o.y;
        case DoorSide::Back:
            return p.y >= o.y;
        case DoorSide::Left:
            return p.x >= o.x;
        case DoorSide::Right:
            return p.x <= o.x;
        default:
            return true;
    }
}

Cell entryCell(const Items* door, int tileSize) {
    Cell c = cellOfObject(door, tileSize);
    switch (door->entrySide) {
        case DoorSide::Front:
            --c.y;
            break;
        case DoorSide::Back:
            ++c.y;
            break;
        case DoorSide::Left:
            ++c.x;
            break;
        case DoorSide::Right:
            --c.x;
            break;
        default:
            break;
    }
    return c;
}

std::optional<Cell> tubeExitCell(const Items* door, const TiledMap& map) {
    const Cell c = cellOfObject(door, map.tileSize);
    if (wallAt(map, c.x - 1, c.y) && wallAt(map, c.x + 1, c.y))
        return Cell{c.x, wallAt(map, c.x, c.y - 1) ? c.y + 3 : c.y - 3};
    if (wallAt(map, c.x, c.y - 1) && wallAt(map, c.x, c.y + 1))
        return Cell{wallAt(map, c.x - 1, c.y) ? c.x + 3 : c.x - 3, c.y};
    return std::nullopt;
}

// Where to draw the last point of a route that ends on an object at `at` (a tile point). The drawer pushes
// a point off the walls beside its cell, which would move it off the object; a point just inside such a
// wall is instead pulled back to the edge of the free cell, which is the object's own line.
eng::Vec2 finishPoint(const TiledMap& map, const eng::Vec2& at) {
    const float t = static_cast<float>(map.tileSize);
    const int x = static_cast<int>(std::lround(at.x / t));
    const int y = static_cast<int>(std::lround(at.y / t));
    if (wallAt(map, x, y)) return at;  // a door or an exit set in a wall: the drawer pulls it back itself
    const bool below = y > 0 && wallAt(map, x, y - 1);
    const bool above = y + 1 < map.height && wallAt(map, x, y + 1);
    const bool left = x > 0 && wallAt(map, x - 1, y);
    const bool right = x + 1 < map.width && wallAt(map, x + 1, y);
    eng::Vec2 p = at;
    // Walls on both sides of an axis push both ways and leave the point where it is.
    if (below && !above) p.y -= kIntoWall;
    if (above && !below) p.y += t + kIntoWall;
    if (left && !right) p.x -= kIntoWall;
    if (right && !left) p.x += t + kIntoWall;
    return p;
}

float catchReach(const Actor* enemy, const Actor* hero) {
    return (enemy->enemyKind == EnemyKind::Zombie ? 2.f : 1.f) * enemy->radius + hero->radius;
}

bool standing(const Actor* hero) {
    return !hero->isMoving || !hero->targetPoint ||
           (hero->routeQueue.empty() && hero->getPosition() == *hero->targetPoint);
}

eng::Vec2 launcherStep(int direction) {
    switch (direction) {
        case 0:
            return {0, -1};
        case 1:
            return {0, 1};
        case 2:
            return {1, 0};
        default:
            return {-1, 0};
    }
}

std::vector<const Items*> itemsWith(const GameScene* g, bool (*match)(int)) {
    std::vector<const Items*> out;
    for (const Items* item : g->allItems)
        if (visible(item) && match(item->objectCode)) out.push_back(item);
    return out;
}

}  // namespace player
