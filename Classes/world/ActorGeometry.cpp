// Actor: positions, angles and distances, contact between characters, sight through the walls, and the
// banana's slide, which looks for a way free of walls.
#include "world/Actor.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Sprite.h"
#include "world/Ai.h"
#include "world/ConeView.h"
#include "world/PngPath.h"
#include "world/TileKind.h"
#include "world/TiledMap.h"

namespace {

constexpr int kSlideAttempts = 64;  // directions a banana tries before it gives up

}  // namespace

eng::Vec2 Actor::getPosition() const {
    return rootNode ? rootNode->getPosition() : eng::Vec2();
}

// Truncation goes toward zero, so a point less than one tile below zero still reports tile 0.
// Without a usable map the result is also (0, 0), which a caller cannot tell from the real first
// tile.
eng::Vec2 Actor::getPositionTile() const {
    if (!currentMap || currentMap->tileSize <= 0) return eng::Vec2();
    const eng::Vec2 p = getPosition();
    const float t = float(currentMap->tileSize);
    return eng::Vec2(std::trunc(p.x / t), std::trunc(p.y / t));
}

float Actor::getAngle(const eng::Vec2& v) {
    // Passing x before y puts 0 along +y and makes the angle grow toward +x: (1, 0) gives 90,
    // while (-1, 0) gives -90, which degrees turns into 270.
    const double d = degrees(std::atan2(double(v.x), double(v.y)));
    // A tiny negative angle plus 360 rounds to 360 itself; that direction is 0.
    return d >= 360.0 ? 0.f : float(d);
}

double Actor::degrees(double radians) {
    const double d = radians * 180.0 / M_PI;
    return d < 0 ? d + 360.0 : d;
}

double Actor::getDistance(const eng::Vec2& a, const eng::Vec2& b) {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(double(dx) * double(dx) + double(dy) * double(dy));
}

int Actor::randomValueBetween(int a, int b) {
    if (b <= a) return a;
    const uint32_t r = eng::randomSource().next();
    // The lower bound is included and the upper one is not: 0 and 360 give 0 to 359. The span is
    // taken in 64 bits because b - a can overflow an int.
    return int(int64_t(a) + int64_t(r % uint32_t(int64_t(b) - int64_t(a))));
}

bool Actor::IsCollidedPlayer(Actor* other, bool doubled) const {
    if (!other) return false;
    const eng::Vec2 a = getPosition();
    const eng::Vec2 b = other->getPosition();
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    // Doubling widens this actor's radius only: 10 against 5 reaches 15, or 25 when doubled.
    // Circles that just touch count as contact.
    const float reach = other->radius + (doubled ? 2 * radius : radius);
    return reach * reach >= dx * dx + dy * dy;
}

// Returns true when the way is blocked, testing both end cells too. From (0, 0) to (2, 1), n is 4
// and error starts at 1, so the cells tested are (0, 0), (1, 0), (1, 1) and (2, 1).
bool Actor::raytrace(int column0, int row0, int column1, int row1) const {
    int dx = std::abs(column1 - column0);
    int dy = std::abs(row1 - row0);
    int x = column0;
    int y = row0;
    int n = 1 + dx + dy;
    const int sx = column1 > column0 ? 1 : -1;
    const int sy = row1 > row0 ? 1 : -1;
    int error = dx - dy;
    dx *= 2;
    dy *= 2;
    for (; n > 0; --n) {
        const bool outside =
            !currentMap || x < 0 || x >= currentMap->width || y < 0 || y >= currentMap->height;
        if (outside || currentMap->grid[size_t(x)][size_t(y)]->tileKind == TileKind::Wall) return true;
        // A tie steps the row first: (0, 0) to (1, 1) passes (0, 1), never both corner cells.
        if (error > 0) {
            x += sx;
            error -= dy;
        } else {
            y += sy;
            error += dx;
        }
    }
    return false;
}

void Actor::isInOil() {
    if (!currentMap || currentMap->tileSize <= 0) return;
    const eng::Vec2 p = getPosition();
    const double t = double(currentMap->tileSize);
    const float mapWidth = float(double(currentMap->width) * t);
    const float mapHeight = float(double(currentMap->height) * t);
    for (int attempt = 0; attempt < kSlideAttempts; ++attempt) {
        const double a = double(randomValueBetween(0, 360)) * M_PI / 180.0;
        // The slide ends 3 tiles away but the way is tested for 4, which keeps a tile of clearance
        // behind the end point.
        const eng::Vec2 end(float(p.x + std::sin(a) * 3 * t), float(p.y + std::cos(a) * 3 * t));
        const eng::Vec2 probe(float(p.x + std::sin(a) * 4 * t), float(p.y + std::cos(a) * 4 * t));
        // Beyond the map's edge counts as a wall, however the cell index truncates.
        if (probe.x < 0 || probe.y < 0 || probe.x >= mapWidth || probe.y >= mapHeight) continue;
        if (raytrace(int(p.x / float(t)), int(p.y / float(t)), int(probe.x / float(t)),
                     int(probe.y / float(t))))
            continue;
        // State changes only once a free direction is found, so when every attempt fails the actor
        // keeps its route and its running actions.
        if (bodySprite) bodySprite->stopAllActions();
        if (rootNode) rootNode->stopAllActions();
        targetPoint = end;
        for (PngPath* segment : routeQueue)
            segment->clean();
        for (PngPath* segment : routePool)
            segment->clean();
        routeQueue.clear();
        slideTimer = 0;
        slideSpeed = slideStartSpeed;
        isSliding = true;
        return;
    }
    eng::log("banana: no direction free of walls within 4 tiles, no slide");
}
