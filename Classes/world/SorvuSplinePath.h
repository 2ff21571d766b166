#pragma once

#include <optional>
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Node;
}
class Actor;
class Items;
class TiledMap;

// The hero's route drawer: turns the finger's movement into route points. It keeps only points far enough
// apart in space and time, keeps them off walls, snaps them onto pickups, and ends the stroke on the open
// exit or on a door or barrel reached from its open side; every accepted point becomes a route segment
// (Actor::AddWayPoint). Owned by the hero (MainActor::splinePath); the map, the layer and the objects are not
// owned.
class SorvuSplinePath {
  public:
    // Cell walk results that are not a cell.
    static constexpr float kNoWall = -10.f;
    static constexpr float kOutside = -5.f;
    static constexpr float kMinStep = 8.f;          // points between two accepted points
    static constexpr float kSnappedMinStep = 16.f;  // once the stroke has snapped onto an object
    static constexpr int kMinMillis = 10;           // milliseconds between two accepted points
    // The millisecond clock wraps after this many seconds.
    static constexpr int kClockSeconds = 1 << 20;

    SorvuSplinePath(Actor* hero, TiledMap* levelMap, eng::Node* levelLayer);

    bool lockPoint = false;  // the point being processed ends the route on an object
    Actor* owner = nullptr;
    std::vector<Items*> levelItems;  // copy of the level's object list; not owned
    TiledMap* map = nullptr;
    bool finished = false;  // the stroke ended on an object: its further moves are ignored
    bool snapped = false;   // the stroke snapped onto an object: the minimum step is 16
    eng::Node* layer = nullptr;
    eng::Vec2 lastPoint;  // last accepted point, wall-corrected, before snapping
    int lastTime = 0;     // millisecondNow() when lastPoint was accepted

    void setItems(const std::vector<Items*>& items);
    // Begins a stroke at the start point (the hero's position); the touch point is not used. While the hero
    // stands on a wall cell or outside the grid the drawer keeps its state and the touch draws nothing.
    void start(const eng::Vec2& touch, const eng::Vec2& startPoint);
    // Ignored once the stroke has finished on an object, or when its start was refused.
    void onMove(const eng::Vec2& point);
    // The finger was lifted (the position is not used).
    void onEnd(const eng::Vec2& point);
    // Processes one finger position.
    SorvuSplinePath& operator+=(const eng::Vec2& point);
    // The point after snapping onto the level's objects; the last matching object in the list wins.
    eng::Vec2 checkItems(eng::Vec2 point);

    // The rules of a stroke's points, which change nothing (a headless player works out with them what a
    // stroke will give):
    // Where the drawer puts the finger's point after the last accepted one: a tile away from the walls
    // beside its cell, or pulled back to the last free cell when a wall lies on the way; nothing when an
    // end lies outside the grid.
    std::optional<eng::Vec2> placed(const eng::Vec2& last, const eng::Vec2& finger) const;
    // A point that reaches a pickup snaps onto it; one that reaches the open exit, or a door or barrel
    // from its open side, snaps onto it and ends the stroke. Nothing when it does not snap onto the item.
    struct Snap {
        eng::Vec2 point;
        bool ends = false;
    };
    std::optional<Snap> snapOnto(const Items& item, const eng::Vec2& point) const;
    // Cell walk from (x0, y0) to (x1, y1): the last free cell before the first wall, (kNoWall, kNoWall) when
    // none lies on the way, (kOutside, kOutside) when an end lies outside the grid.
    eng::Vec2 raytrace(int x0, int y0, int x1, int y1) const;
    static bool isIntersectingCircle(const eng::Vec2& c1, const eng::Vec2& c2, float r1, float r2);
    // Wall-clock milliseconds, seconds taken modulo 2^20, from the engine's replaceable clock.
    static int millisecondNow();
    // Milliseconds since the clock read `since`, across one wrap.
    static int GetMilliSpan(int since);

  private:
    // The touch began on a wall: its moves would otherwise extend the previous stroke from its last point.
    bool startRefused_ = false;

    // The cell of a point: each coordinate over the tile size, truncated toward zero.
    eng::Vec2 cellOf(const eng::Vec2& p) const;
    bool inGrid(int column, int row) const;
    // A wall cell; a cell outside the grid is no wall.
    bool isWall(int column, int row) const;
};
