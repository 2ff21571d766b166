/*
 * Decides whether a pixel point is in an enemy's sight. angleIsChanged stores the two far corners
 * as offsets from the owner, so the cone follows him without being recomputed; isInsideView then
 * runs the triangle test and, for points that pass it, the walk over the tile grid.
 */
#include "world/ConeView.h"

#include <cmath>
#include <cstdlib>

#include "world/Actor.h"
#include "world/AstarNode.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace {
constexpr float kSideLength = 1500.f;
}

ConeView::ConeView(Actor* o) : owner(o) {}

void ConeView::angleIsChanged(float degrees) {
    const float r = float(double(degrees) * M_PI / 180.0);
    const float rl = float(r - M_PI / 3);
    const float rr = float(r + M_PI / 3);
    // Sine gives x and cosine y because the angle starts at straight up: facing 0 degrees, the
    // corners are about (-1299, 750) and (1299, 750).
    leftCorner = eng::Vec2(std::sin(rl) * kSideLength, std::cos(rl) * kSideLength);
    rightCorner = eng::Vec2(std::sin(rr) * kSideLength, std::cos(rr) * kSideLength);
}

float ConeView::sign(const eng::Vec2& p1, const eng::Vec2& p2, const eng::Vec2& p3) {
    return (p1.x - p3.x) * (p2.y - p3.y) - (p2.x - p3.x) * (p1.y - p3.y);
}

bool ConeView::PointInTriangle(const eng::Vec2& point) {
    const eng::Vec2 o = owner ? owner->getPosition() : eng::Vec2();
    const eng::Vec2 a = o + leftCorner;
    const eng::Vec2 b = o + rightCorner;
    const bool b1 = sign(point, o, a) < 0.f;
    const bool b2 = sign(point, a, b) < 0.f;
    const bool b3 = sign(point, b, o) < 0.f;
    // The three signs agree inside the triangle; on an edge one of them is 0, which is not below
    // zero, so the match breaks.
    return b1 == b2 && b2 == b3;
}

bool ConeView::canActorSeeIt(const eng::Vec2& point, TiledMap* map) {
    if (!map || map->tileSize <= 0) return true;
    const eng::Vec2 o = owner ? owner->getPosition() : eng::Vec2();
    const float t = float(map->tileSize);
    return raytrace(int(o.x / t), int(o.y / t), int(point.x / t), int(point.y / t), map);
}

bool ConeView::isInsideView(const eng::Vec2& point, TiledMap* map) {
    return PointInTriangle(point) && !canActorSeeIt(point, map);
}

bool ConeView::raytrace(int x0, int y0, int x1, int y1, TiledMap* map) {
    if (!map) return true;
    int dx = std::abs(x1 - x0);
    int dy = std::abs(y1 - y0);
    int x = x0;
    int y = y0;
    // Each step moves along one axis, so dx + dy + 1 cells are tested: (0,0) to (2,1) visits
    // (0,0), (1,0), (1,1), (2,1).
    int n = 1 + dx + dy;
    const int stepX = x1 > x0 ? 1 : -1;
    const int stepY = y1 > y0 ? 1 : -1;
    int error = dx - dy;
    dx *= 2;
    dy *= 2;
    while (n > 0) {
        if (x < 0 || x >= map->width || y < 0 || y >= map->height) return true;
        if (map->grid[size_t(x)][size_t(y)]->tileKind == TileKind::Wall) {
            // The hero's own cell never hides him.
            return !(x == x1 && y == y1);
        }
        if (error > 0) {
            x += stepX;
            error -= dy;
        } else {
            y += stepY;
            error += dx;
        }
        --n;
    }
    return false;
}
