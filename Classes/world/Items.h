#pragma once

#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "world/DoorSide.h"
#include "world/ObjectCode.h"

namespace eng {
class Animation;
class Node;
class Sprite;
}  // namespace eng
class Actor;
class TiledMap;

// Every level object that is not a character (pickups, the exit, doors, barriers and switches, traps, gas,
// holes, barrels, hungry doors, arrow launchers, bananas, the reaper), one plain class for all, told apart by
// the level file's ObjectCode. The level scene creates the objects, adds `rootNode` (and a launcher's flying
// arrow) to its level layer and owns the records for the life of the scene. An object keeps its own nodes
// and animations alive while it lives; its timed cycles are actions bound to it, stopped when it goes.
class Items {
  public:
    Items();
    ~Items();
    Items(const Items&) = delete;
    Items& operator=(const Items&) = delete;

    eng::Vec2 position;                       // where it was placed; the root node sits there
    eng::Sprite* mainSprite = nullptr;        // closed door, pickup, trap, launcher, barrier on, switch on
    eng::Sprite* secondarySprite = nullptr;   // hidden second look; a launcher's flying arrow (on the layer)
    Actor* touchingActor = nullptr;           // who stands on the switch or touches the reaper; not owned
    eng::Sprite* exitEffect = nullptr;        // the exit's opening effect, under the door
    int objectCode = 0;                       // ObjectCode
    int entrySide = DoorSide::None;           // DoorSide; set by the level scene for doors
    int serial = -1;                          // running number from the level scene, -1 not numbered
    bool switchOn = false;                    // barrier or switch is on
    int tileSize = 0;                         // copy of the map's tile edge
    eng::Node* rootNode = nullptr;            // holds the sprites; hidden when a pickup is taken
    int blinkLevel = 255;                     // a door's blink counter
    bool mainShown = true;                    // the main sprite is the visible look
    bool blinkFading = false;                 // the blink counter counts down
    bool armed = false;                       // spikes up / launcher armed
    bool routeTouched = false;                // the drawn route snapped to it in this stroke
    int arrowDirection = 0;                   // 0 down, 1 up, 2 right, 3 left
    eng::Animation* mainAnimation = nullptr;  // a launcher's flash or a trap's rise; owned
    eng::Animation* reverseAnimation = nullptr;  // a trap's lowering; owned

    // Result codes of update.
    static constexpr int kNothing = -1;
    static constexpr int kHeroKilled = 0;  // Utils::deathCause holds the cause
    static constexpr int kReaperFight = 1;

    // --- Creation and looks ---
    // Frame name, position, object code, tile size. A missing frame leaves an empty sprite (logged).
    void createItemWithSprite(const std::string& frameName, const eng::Vec2& at, int code, int tileEdge);
    void secondaryItemSprite(const std::string& frameName);
    void exitAnim(const std::string& frameName);
    // The reaper blocks (true) or frees (false) the five cells of his row that lie inside the grid.
    void setRiper(TiledMap* map, bool blocking);
    // Replay: shows the object again and puts a barrier back into its starting state.
    void refresh(TiledMap* map);
    // The main sprite's content size x 0.66, whatever its current scale.
    eng::Size getSize() const;
    eng::Vec2 getPosition() const;
    // Position over the tile size, not rounded.
    eng::Vec2 getPositionTile() const;
    static bool isIntersectingCircle(const eng::Vec2& c1, const eng::Vec2& c2, float r1, float r2);
    static double getDistance(const eng::Vec2& a, const eng::Vec2& b);
    // a + (a 32-bit draw of the engine's random source) mod (b - a); callers pass b > a.
    static int randomValueBetween(int a, int b);
    // Whether the hero is inside a door of the colour `code` (a door code; false for any other).
    static bool heroInDoorOf(const Actor* hero, int code);
    // Swaps the visible look between the main and the second sprite.
    void SwitchSprite();

    // --- Per-frame contact of one character with this object, plus the doors' looks ---
    // The flag is the level scene's door tutorial; it is cleared when the hero enters a green or red door.
    int update(float dt, Actor* character, TiledMap* map, bool& doorTutorial,
               const std::vector<Items*>& allItems);
    int update(float dt, Actor* character, TiledMap* map, const std::vector<Items*>& allItems);
    // The energy switch is the only object an enemy acts on.
    bool reactsToEnemies() const { return objectCode == ObjectCode::EnergySwitch; }

    // --- Doors ---
    // A tap while the hero is inside a door: 1 when this door took him out.
    int TouchedEnd(const eng::Vec2& tap, Actor* hero, TiledMap* map);
    // Puts the hero three tiles out of this door on its open side (or leaves him inside, see the .cpp).
    void performTubeExit(TiledMap* map, Actor* hero);
    void performBlinkTube();

    // --- Spike traps: true starts by lowering (TrapLowering), false by rising (TrapRising) ---
    void TrapAnim(bool startLowering);
    void TrapAnimationUP();
    void TrapAnimationDOWN();
    void TrapIsUp();
    void TrapIsDown();

    // --- Arrow launchers ---
    // Direction (0 down, 1 up, 2 right, 3 left) and the launcher's position, where the arrow rests.
    void ArrowAnim(int direction, const eng::Vec2& launcherPosition);
    void ArrowsAnimStart();
    void ArrowsFire();
    void comeBackToPos(const eng::Vec2& rest);

    // --- Energy barriers and switches ---
    void isOn(bool on, TiledMap* map);
    void switchStateOn(TiledMap* map);
    void resetSwitchState(TiledMap* map);

  private:
    // Contact radius and centre of this object for the contact test.
    float contactRadius(const TiledMap* map) const;
    eng::Vec2 contactPosition() const;
    // Sets the 3 x 3 block centred on this object's cell (inside the grid) to a tile kind.
    void setBlock(TiledMap* map, int tileKind) const;
    // Trap, arrow, gas or hole: pops the bubble or kills the hero.
    int hit(Actor* hero, const char* sound, int cause);
    // Swallows the hero when he comes from the door's open side.
    void enterDoor(Actor* hero, bool& doorTutorial);
    // Door look step of the hero's call.
    void updateDoorLook(const Actor* hero);
    void startPulse(eng::Sprite* sprite, float rest);
    void hideRoot();
};
