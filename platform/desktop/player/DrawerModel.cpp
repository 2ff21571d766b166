#include "player/DrawerModel.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "level/GameScene.h"
#include "world/DoorSide.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"
#include "world/SorvuSplinePath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace player {

namespace {

// The drawer's reach around a point is the hero's radius times this.
constexpr float kReachFactor = 3.3f / 2.f;

bool wall(const TiledMap& map, int x, int y) {
    if (x < 0 || y < 0 || x >= static_cast<int>(map.grid.size())) return false;
    const auto& column = map.grid[static_cast<size_t>(x)];
    if (y >= static_cast<int>(column.size()) || column[static_cast<size_t>(y)] == nullptr) return false;
    return column[static_cast<size_t>(y)]->tileKind == TileKind::Wall;
}

int cellIndex(float value, float tile) {
    const float v = std::trunc(value / tile);
    return (v > -1e6f && v < 1e6f) ? static_cast<int>(v) : -1;
}

}  // namespace

DrawerModel::DrawerModel(const GameScene* g) : g_(g) {
    if (g->hero != nullptr) last_ = g->hero->getPosition();
}

std::optional<eng::Vec2> DrawerModel::add(const eng::Vec2& finger) {
    const MainActor* hero = g_->hero.get();
    const TiledMap* map = g_->tiledMap.get();
    if (finished_ || hero == nullptr || map == nullptr || map->tileSize <= 0 || hero->splinePath == nullptr)
        return std::nullopt;
    const float minStep = snapped_ ? SorvuSplinePath::kSnappedMinStep : SorvuSplinePath::kMinStep;
    if (last_.distance(finger) <= minStep) return std::nullopt;
    const float t = static_cast<float>(map->tileSize);
    eng::Vec2 point = finger;
    const int x0 = cellIndex(last_.x, t);
    const int y0 = cellIndex(last_.y, t);
    const eng::Vec2 r = hero->splinePath->raytrace(x0, y0, cellIndex(point.x, t), cellIndex(point.y, t));
    if (r.x == SorvuSplinePath::kOutside) return std::nullopt;
    if (r.x == SorvuSplinePath::kNoWall) {
        const int x = cellIndex(point.x, t);
        const int y = cellIndex(point.y, t);
        if (wall(*map, x, y + 1)) point.y -= t;
        if (wall(*map, x, y - 1)) point.y += t;
        if (wall(*map, x - 1, y)) point.x += t;
        if (wall(*map, x + 1, y)) point.x -= t;
    } else {
        const int x = static_cast<int>(r.x);
        const int y = static_cast<int>(r.y);
        const eng::Vec2 k(r.x * t, r.y * t);
        if (point.y < k.y && wall(*map, x, y - 1)) point.y = k.y;
        if (point.y > k.y && wall(*map, x, y + 1)) point.y = k.y;
        if (point.x < k.x && wall(*map, x - 1, y)) point.x = k.x;
        if (point.x > k.x && wall(*map, x + 1, y)) point.x = k.x;
        const eng::Vec2 r2 = hero->splinePath->raytrace(x0, y0, cellIndex(point.x, t), cellIndex(point.y, t));
        const bool cell = r2.x != SorvuSplinePath::kNoWall && r2.x != SorvuSplinePath::kOutside;
        if (cell && (r2.x > 0 || wall(*map, static_cast<int>(r2.x), static_cast<int>(r2.y))))
            point = eng::Vec2(r2.x * t, r2.y * t);
    }
    last_ = point;
    return snap(point);
}

eng::Vec2 DrawerModel::snap(eng::Vec2 point) {
    const MainActor* hero = g_->hero.get();
    const float reach = hero->radius * kReachFactor;
    for (const Items* item : g_->allItems) {
        if (item == nullptr || item->rootNode == nullptr || !item->rootNode->isVisible() ||
            item->routeTouched)
            continue;
        if (std::find(touched_.begin(), touched_.end(), item) != touched_.end()) continue;
        const eng::Size size = item->getSize();
        const float itemRadius = std::min(size.width, size.height) / 2.f;
        const eng::Vec2 at = item->getPosition();
        if (!SorvuSplinePath::isIntersectingCircle(point, at, reach, itemRadius)) continue;
        switch (item->objectCode) {
            case ObjectCode::Gem:
            case ObjectCode::Key:
            case ObjectCode::Crystal:
            case ObjectCode::Sandwich:
            case ObjectCode::Skate:
            case ObjectCode::Cloak:
            case ObjectCode::Rod:
                snapped_ = true;
                touched_.push_back(item);
                point = at;
                break;
            case ObjectCode::ExitDoor:
                if (!hero->exitOpen) break;
                snapped_ = finished_ = true;
                touched_.push_back(item);
                point = at;
                break;
            case ObjectCode::GreenDoor:
            case ObjectCode::BlueDoor:
            case ObjectCode::RedDoor:
            case ObjectCode::YellowDoor:
            case ObjectCode::HiddenDoor:
            case ObjectCode::Barrel: {
                if (hero->barrelSerial == item->serial) break;
                bool open = true;
                switch (item->entrySide) {
                    case DoorSide::Front:
                        open = at.y >= point.y;
                        break;
                    case DoorSide::Back:
                        open = at.y <= point.y;
                        break;
                    case DoorSide::Right:
                        open = at.x >= point.x;
                        break;
                    case DoorSide::Left:
                        open = at.x <= point.x;
                        break;
                    default:
                        break;
                }
                if (!open) break;
                snapped_ = finished_ = true;
                touched_.push_back(item);
                point = at;
                break;
            }
            default:
                break;
        }
    }
    return point;
}

}  // namespace player
