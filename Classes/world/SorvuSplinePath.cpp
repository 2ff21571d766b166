/*
 * Turns finger positions into points of the hero's route, one stroke at a time. A stroke begins
 * with start, which may refuse it; onMove then passes positions to operator+=, which drops those
 * too close in distance or time, has placed correct the rest against walls, lets checkItems snap
 * them onto objects and hands the result to the hero. lastPoint and lastTime carry over between
 * accepted points, while finished and startRefused_ shut out further moves. placed, snapOnto and
 * raytrace only decide; operator+= and checkItems change the state.
 */
#include "world/SorvuSplinePath.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/Node.h"
#include "engine/Platform.h"
#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/Items.h"
#include "world/ObjectCode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace {
// The drawer's reach around a point is the hero's radius times this.
constexpr float kReachFactor = 3.3f / 2.f;

// A cell coordinate from a point coordinate; -1 (outside) for values no grid can hold.
int cellIndex(float value, float tile) {
    const float v = std::trunc(value / tile);
    // The range test comes before the cast because converting a float that int cannot hold is
    // undefined; NaN fails both comparisons and gives -1 too.
    return (v > -1e6f && v < 1e6f) ? int(v) : -1;
}

bool isCell(const eng::Vec2& r) {
    // Testing x is enough: a real cell has a column of 0 or more, and both markers are negative.
    return r.x != SorvuSplinePath::kNoWall && r.x != SorvuSplinePath::kOutside;
}
}  // namespace

SorvuSplinePath::SorvuSplinePath(Actor* hero, TiledMap* levelMap, eng::Node* levelLayer)
    : owner(hero), map(levelMap), layer(levelLayer) {}

void SorvuSplinePath::setItems(const std::vector<Items*>& items) {
    levelItems = items;
}

eng::Vec2 SorvuSplinePath::cellOf(const eng::Vec2& p) const {
    if (!map || map->tileSize <= 0) return eng::Vec2(-1, -1);
    const float t = float(map->tileSize);
    return eng::Vec2(float(cellIndex(p.x, t)), float(cellIndex(p.y, t)));
}

bool SorvuSplinePath::inGrid(int column, int row) const {
    return map && column >= 0 && row >= 0 && size_t(column) < map->grid.size() &&
           size_t(row) < map->grid[size_t(column)].size() && map->grid[size_t(column)][size_t(row)];
}

bool SorvuSplinePath::isWall(int column, int row) const {
    return inGrid(column, row) && map->grid[size_t(column)][size_t(row)]->tileKind == TileKind::Wall;
}

void SorvuSplinePath::start(const eng::Vec2& /*touch*/, const eng::Vec2& startPoint) {
    if (!owner) return;
    const eng::Vec2 cell = owner->getPositionTile();
    // A hero outside the grid has no cell to draw from, like one on a wall.
    startRefused_ = !inGrid(int(cell.x), int(cell.y)) || isWall(int(cell.x), int(cell.y));
    // Returning before the resets leaves finished, lastPoint and snapped as the previous stroke
    // left them; onMove checks startRefused_, so they are not drawn from.
    if (startRefused_) return;
    finished = false;
    lastPoint = startPoint;
    lastTime = millisecondNow();
    snapped = false;
    if (!owner->isCaught && !owner->isDead && !owner->isSliding) owner->StopRoute();
}

void SorvuSplinePath::onMove(const eng::Vec2& point) {
    if (finished || startRefused_) return;
    *this += point;
}

void SorvuSplinePath::onEnd(const eng::Vec2& /*point*/) {
    if (owner) owner->onEndTouch();
}

// Needs a map with a positive tile size, which operator+= checks before calling.
std::optional<eng::Vec2> SorvuSplinePath::placed(const eng::Vec2& last, const eng::Vec2& finger) const {
    eng::Vec2 point = finger;
    const eng::Vec2 c0 = cellOf(last);
    const eng::Vec2 c1 = cellOf(point);
    const float t = float(map->tileSize);
    const eng::Vec2 r = raytrace(int(c0.x), int(c0.y), int(c1.x), int(c1.y));
    if (r.x == kOutside) return std::nullopt;
    if (r.x == kNoWall) {
        // Clear line: keep the point a tile away from the walls beside its cell.
        const int x = int(c1.x), y = int(c1.y);
        // Walls on opposite sides cancel out: with walls above and below, y changes by -t and then
        // +t, so in a corridor one cell wide the point stays where it was.
        if (isWall(x, y + 1)) point.y -= t;
        if (isWall(x, y - 1)) point.y += t;
        if (isWall(x - 1, y)) point.x += t;
        if (isWall(x + 1, y)) point.x -= t;
    } else {
        // A wall on the way: pull the point back onto the edge of the last free cell.
        const int x = int(r.x), y = int(r.y);
        // k is the low corner of the last free cell. With 32-point tiles, last free cell (3, 2)
        // and a wall at (4, 2), k is (96, 64) and a finger at (150, 70) becomes (96, 70), y
        // staying because (3, 3) is no wall.
        const eng::Vec2 k(r.x * t, r.y * t);
        if (point.y < k.y && isWall(x, y - 1)) point.y = k.y;
        if (point.y > k.y && isWall(x, y + 1)) point.y = k.y;
        if (point.x < k.x && isWall(x - 1, y)) point.x = k.x;
        if (point.x > k.x && isWall(x + 1, y)) point.x = k.x;
        const eng::Vec2 c2 = cellOf(point);
        // Only the axes that face a wall were pulled back, so the moved point can still lie behind
        // another wall; a second walk to its new cell finds that out.
        const eng::Vec2 r2 = raytrace(int(c0.x), int(c0.y), int(c2.x), int(c2.y));
        if (isCell(r2) && (r2.x > 0 || isWall(int(r2.x), int(r2.y)))) point = eng::Vec2(r2.x * t, r2.y * t);
    }
    return point;
}

SorvuSplinePath& SorvuSplinePath::operator+=(const eng::Vec2& finger) {
    lockPoint = false;
    if (!owner || !map || map->tileSize <= 0) return *this;
    const float minStep = snapped ? kSnappedMinStep : kMinStep;
    // A rejected position leaves lastPoint and lastTime alone, so slow movement adds up: steps of
    // 3 points along a line give 3, 6, then 9, and the third passes the minimum of 8. Exactly 8
    // points or 10 milliseconds is not enough.
    if (!(Actor::getDistance(lastPoint, finger) > minStep && GetMilliSpan(lastTime) > kMinMillis))
        return *this;
    const std::optional<eng::Vec2> kept = placed(lastPoint, finger);
    if (!kept) return *this;
    eng::Vec2 point = *kept;

    lastTime = millisecondNow();
    // Stored before snapping, so the next step is measured from the corrected finger point and not
    // from the object's centre.
    lastPoint = point;
    point = checkItems(point);
    owner->AddWayPoint(point, layer, lockPoint);
    return *this;
}

std::optional<SorvuSplinePath::Snap> SorvuSplinePath::snapOnto(const Items& item,
                                                               const eng::Vec2& point) const {
    if (!owner || !item.rootNode || !item.rootNode->isVisible() || item.routeTouched) return std::nullopt;
    const eng::Size size = item.getSize();
    const float itemRadius = std::min(size.width, size.height) / 2.f;
    const eng::Vec2 at = item.getPosition();
    // With a hero radius of 10 and an item of 40 x 30, the reach is 16.5 + 15 = 31.5 points.
    if (!isIntersectingCircle(point, at, owner->radius * kReachFactor, itemRadius)) return std::nullopt;
    switch (item.objectCode) {
        case ObjectCode::Gem:
        case ObjectCode::Key:
        case ObjectCode::Crystal:
        case ObjectCode::Sandwich:
        case ObjectCode::Skate:
        case ObjectCode::Cloak:
        case ObjectCode::Rod:
            return Snap{at, false};
        case ObjectCode::ExitDoor:
            if (!owner->exitOpen) return std::nullopt;
            return Snap{at, true};
        case ObjectCode::GreenDoor:
        case ObjectCode::BlueDoor:
        case ObjectCode::RedDoor:
        case ObjectCode::YellowDoor:
        case ObjectCode::HiddenDoor:
        case ObjectCode::Barrel: {
            if (owner->barrelSerial == item.serial) return std::nullopt;  // the barrel he hides in
            bool open = true;
            switch (item.entrySide) {
                case DoorSide::Front:
                    // The point must lie on the entry side of the object's centre; being level
                    // with it counts as open. An entry side outside these four cases leaves the
                    // object open from anywhere.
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
            if (!open) return std::nullopt;
            return Snap{at, true};
        }
        default:
            return std::nullopt;
    }
}

eng::Vec2 SorvuSplinePath::checkItems(eng::Vec2 point) {
    if (!owner) return point;
    for (Items* item : levelItems) {
        if (!item) continue;
        const std::optional<Snap> snap = snapOnto(*item, point);
        if (!snap) continue;
        snapped = true;
        // snapOnto skips touched items, so later points of the stroke are not pulled back onto
        // this one.
        item->routeTouched = true;
        // The items after this one in the list are tested from the snapped position, not from the
        // finger's.
        point = snap->point;
        if (snap->ends) {
            lockPoint = true;
            finished = true;
        }
    }
    return point;
}

// Steps along one axis at a time, so a wall cannot be passed through a corner. From (0, 0) to (2,
// 1), n is 4 and e starts at 1: the walk visits (0, 0), (1, 0), (1, 1), (2, 1). When e is 0 the
// row moves first. A wall under the start returns the start cell itself.
eng::Vec2 SorvuSplinePath::raytrace(int x0, int y0, int x1, int y1) const {
    if (!inGrid(x0, y0) || !inGrid(x1, y1)) return eng::Vec2(kOutside, kOutside);
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int n = 1 + dx + dy;
    const int sx = x1 > x0 ? 1 : -1;
    const int sy = y1 > y0 ? 1 : -1;
    int e = dx - dy;
    dx *= 2;
    dy *= 2;
    int x = x0, y = y0;
    eng::Vec2 last{float(x0), float(y0)};
    // Both ends lie in the grid and every step moves toward the far end, so the walk never leaves it.
    for (; n > 0; --n) {
        if (isWall(x, y)) return last;
        last = eng::Vec2(float(x), float(y));
        if (e > 0) {
            x += sx;
            e -= dy;
        } else {
            y += sy;
            e += dx;
        }
    }
    return eng::Vec2(kNoWall, kNoWall);
}

bool SorvuSplinePath::isIntersectingCircle(const eng::Vec2& c1, const eng::Vec2& c2, float r1, float r2) {
    const float dx = c1.x - c2.x;
    const float dy = c1.y - c2.y;
    // Compares squares to avoid a root; circles that just touch count as intersecting.
    return (r1 + r2) * (r1 + r2) >= dx * dx + dy * dy;
}

int SorvuSplinePath::millisecondNow() {
    const eng::WallTime now = eng::clock().now();
    int64_t seconds = now.seconds % kClockSeconds;
    // The remainder of a negative number is negative in C++, so it is shifted into 0 to 2^20 - 1.
    // The largest result, 1048575999, still fits an int.
    if (seconds < 0) seconds += kClockSeconds;
    return int(seconds * 1000 + now.micros / 1000);
}

int SorvuSplinePath::GetMilliSpan(int since) {
    int span = millisecondNow() - since;
    // A negative span means the clock wrapped: from 1048575990 to 5 the difference is -1048575985,
    // and adding 1048576000 gives 15.
    if (span < 0) span += kClockSeconds * 1000;
    return span;
}
