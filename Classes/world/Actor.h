#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
}
class Ai;
class AstarNode;
class ConeView;
class TiledMap;
class Waypoint;

// Base of every moving character of a level. A plain class with public fields that the movement code, the
// enemy brain, the cone, the level objects and the level scene read and write directly. The level scene owns
// its actors; an actor owns its brain and its cone, not the map, the waypoints or the cells it points at.
class Actor {
  public:
    Actor();
    virtual ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    float radius = 0;                       // contact radius in points (hero 10, enemies 12)
    std::unique_ptr<ConeView> coneView;     // the enemy's vision cone; a new one replaces and frees the old
    TiledMap* currentMap = nullptr;         // the level's map; not owned
    std::unique_ptr<Ai> ai;                 // the brain; a new one replaces and frees the old
    std::optional<eng::Vec2> searchOrigin;  // when set, path searches start here instead of at the actor
    eng::Node* rootNode = nullptr;          // carries the position; the actor holds a reference (onDestroy)
    std::vector<Waypoint*> patrolRoute;     // the enemy's own copy of the level's patrol graph
    std::vector<AstarNode*> astarPath;  // the path being walked: the actor's cell first, the target's last

    // Position of the root node, in points of the level layer ((0, 0) before there is one).
    eng::Vec2 getPosition() const;
    // The actor's cell: each coordinate of the position over the tile size, truncated toward zero.
    eng::Vec2 getPositionTile() const;
    // Compass direction of v in degrees, in [0, 360): 0 up the screen (+y), 90 right (+x).
    static float getAngle(const eng::Vec2& v);
    // radians * 180 / pi, plus 360 when negative.
    static double degrees(double radians);
    static double getDistance(const eng::Vec2& a, const eng::Vec2& b);
    // a + r mod (b - a) with r a 32-bit draw of the engine's random source; callers pass b > a.
    static int randomValueBetween(int a, int b);
    // The two actors touch: (r + s)^2 >= d^2 with r the other's radius and s this one's, doubled if asked.
    bool IsCollidedPlayer(Actor* other, bool doubled) const;
    // The straight line of cells between the two cells meets a wall, both ends included; a cell outside the
    // grid counts as a wall.
    bool raytrace(int column0, int row0, int column1, int row1) const;
};
