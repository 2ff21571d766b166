#pragma once

#include "engine/Geometry.h"

class Actor;
class TiledMap;

// The vision cone of one enemy: a triangle with its apex at the enemy and two sides of 1500 px at 60 degrees
// to each side of the facing direction, cut by walls. Created with the enemy and owned by it.
class ConeView {
  public:
    explicit ConeView(Actor* owner);

    Actor* owner = nullptr;  // the apex is the owner's current position
    eng::Vec2 leftCorner;    // apex to the far corner left of the facing direction
    eng::Vec2 rightCorner;   // apex to the far corner right of it

    // Turns the cone to face `degrees` (clockwise from straight up).
    void angleIsChanged(float degrees);
    // The pixel point lies strictly inside the cone and no wall hides it.
    bool isInsideView(const eng::Vec2& point, TiledMap* map);
    // The triangle test alone; points on an edge are outside.
    bool PointInTriangle(const eng::Vec2& point);
    float sign(const eng::Vec2& p1, const eng::Vec2& p2, const eng::Vec2& p3);
    // True when a wall lies between the owner's tile and the point's tile (despite the name).
    bool canActorSeeIt(const eng::Vec2& point, TiledMap* map);
    // True when a wall cell other than the end cell lies on the grid line from (x0, y0) to (x1, y1). A cell
    // outside the grid hides the end too.
    bool raytrace(int x0, int y0, int x1, int y1, TiledMap* map);
};
