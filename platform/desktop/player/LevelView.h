// What the built-in player knows of a level's objects and characters, as read off the level scene: which
// objects count, how near the hero must come to touch them, where doors take him in and let him out, and
// where the route drawer wants a route's last point for it to land on an object.
#pragma once

#include <optional>
#include <vector>

#include "engine/Geometry.h"
#include "player/RoutePlanner.h"

class Actor;
class GameScene;
class Items;
class TiledMap;

namespace player {

// The hero's side of every object contact (half his radius), and how near a drawn point snaps onto an
// object (the drawer's reach for the hero), in points.
constexpr float kHeroContact = 5.f;
constexpr float kSnapReach = 16.5f;
// A walk ends 10 to 20 points short of the last drawn point; this much makes up for it.
constexpr float kStopShort = 24.f;
// An arrow flies this far from its launcher.
constexpr float kArrowFlight = 112.f;

// Shown on the level: taken pickups and fed hungry doors are hidden.
bool visible(const Items* item);
// Half the smaller and half the larger side of the object, as its contact tests take them.
float smallRadius(const Items* item);
float largeRadius(const Items* item);
bool isDoor(int code);
bool isHungryDoor(int code);
bool isLauncher(int code);
bool isTrap(int code);
// The cell the object stands on.
Cell cellOfObject(const Items* item, int tileSize);
// A wall, or outside the grid.
bool wallAt(const TiledMap& map, int x, int y);
// A door takes the hero, and the drawer stops on it, only from its open side.
bool onOpenSide(const Items* door, const eng::Vec2& p);
// The cell in front of a door's open side.
Cell entryCell(const Items* door, int tileSize);
// Where a door lets the hero out: three tiles out on its open side (the door's own rule); nothing when it
// keeps him in.
std::optional<Cell> tubeExitCell(const Items* door, const TiledMap& map);
// Where to draw the last point of a route that ends on an object at `at` (see the .cpp).
eng::Vec2 finishPoint(const TiledMap& map, const eng::Vec2& at);
// How near an enemy catches the hero, centre to centre: an insect's reach is twice its body, on the ground
// as in a leap.
float catchReach(const Actor* enemy, const Actor* hero);
// The hero stands: no walk, or his walk has come to its end (he keeps the last point as his target).
bool standing(const Actor* hero);
// The unit step of a launcher's arrow.
eng::Vec2 launcherStep(int direction);
// The visible objects whose code matches.
std::vector<const Items*> itemsWith(const GameScene* g, bool (*match)(int));

}  // namespace player
