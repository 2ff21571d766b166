#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"

namespace eng {
class Animation;
class FiniteTimeAction;
class Node;
class Sprite;
}  // namespace eng
class Ai;
class AstarNode;
class ConeView;
class FireTrail;
class PngPath;
class TiledMap;
class Waypoint;

// Base of every moving character of a level: the hero and the four enemy classes. A plain class with
// public fields that the movement code, the enemy brain, the cone, the drawn route, the level objects and
// the level scene read and write directly.
//
// Ownership: the level scene owns its actors and calls onDestroy before deleting them (the destructor does
// it too when it was not called). An actor owns its brain, its cone, its fire trail, the hero's route
// segments, its optional points and the engine objects it retains (root node, body, shadow, animations);
// it does not own the map, the waypoints, the cells or the sprites it only points at (lastKeySprite).
//
// The class lives in three files: Actor.cpp (building, looks, life cycle and the frame's walk),
// ActorRoute.cpp (the patrol route and the drawn route) and ActorGeometry.cpp (positions, contact, sight
// and the banana's slide).
class Actor {
  public:
    Actor();
    virtual ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    // --- Virtual operations, in this order. ---
    // The per-frame step: timers, the brain, the walk, then the facing. `hero` is the level's hero (also
    // when the hero himself is updated); `layer` is the level layer that takes the fire sprites.
    virtual void update(float dt, Actor* hero, eng::Node* layer);
    // Pause / resume the actions of the body, then of the root node.
    virtual void Pause();
    virtual void Resume();
    // Releases the engine objects the actor holds; stops every pending callback that points at it.
    virtual void onDestroy();
    // Stores the animation (retained) and its sound name under the id; a previous entry is released.
    virtual void setAnimation(eng::Animation* animation, int id, const std::string& sound);
    // Makes the actor an enemy with a fresh brain and cone, and heads it for the nearest waypoint.
    virtual void setRoute(std::vector<Waypoint*> route);
    // Brain and cone without a route (a replayed ghost): the patrol route is emptied.
    virtual void setEmptyRoute();

    // --- Record ---
    float immortalDuration = 15;  // seconds of the current immortality
    float blinkStart = 10;        // immortality time after which the body blinks
    float fireStepDelay = 0;      // seconds between two steps of a dying fire (fire emitters)
    float jumpTimer = 0;          // time crouched before a leap
    bool seesHero = false;        // the hero is inside this enemy's cone
    bool isEnemy = false;         // set by setRoute / setEmptyRoute
    bool onSlowTile = false;      // the hero stands on a slow cell
    bool onFastTile = false;      // the hero stands on a fast cell
    bool isAlerted = false;       // the enemy chases the hero
    bool leapTileSet = false;     // a leap of the jumping insect is under way; it ends with a landing stun
    bool isLookingAround = false;
    bool isRebreathing = false;  // the enemy pauses after a chase
    bool isStunned = false;
    bool isJumping = false;                      // a leap is in progress
    bool isMoving = false;                       // the actor has a target point and walks
    bool jumpPending = false;                    // the crouch before a leap runs
    bool isWatched = false;                      // the ghost is frozen because the hero faces it
    eng::Vec2 stunTile;                          // cell where a stunned enemy is held
    eng::Sprite* lastKeySprite = nullptr;        // sprite of the key picked up last; not owned
    float radius = 0;                            // contact radius in points (hero 10, enemies 12)
    float facingAngle = 0;                       // direction index times 45
    float jumpY = 0;                             // height of the body above the root during a leap
    int jumpStepIndex = 0;                       // step 0 to 12 of the running leap
    float jumpStep = 0;                          // one twelfth of the leap's length
    std::map<int, eng::Animation*> animations;   // by animation id; each retained
    std::map<int, std::string> animationSounds;  // sound name stored beside each animation
    int currentAnimation = -1;                   // id running on the body; -1 none
    float slideTimer = 0;                        // time since the slide speed last dropped
    Waypoint* currentWaypoint = nullptr;         // patrol waypoint the enemy walks to
    Waypoint* previousWaypoint = nullptr;        // patrol waypoint it came from
    std::unique_ptr<ConeView> coneView;  // the enemy's vision cone; a new one replaces and frees the old
    Actor* opponent = nullptr;           // enemy: the hero; hero: the enemy chasing him
    TiledMap* currentMap = nullptr;      // the level's map; not owned
    bool madeNoise = false;              // the hero stepped on an energy switch
    float slideStartSpeed = 0;           // speeds in points per second
    float walkSpeed = 0;
    float bonusWalkSpeed = 0;  // the hero with the shoes bonus
    float skateSlowSpeed = 0;  // the hero's skateboard on a slow cell
    float runSpeed = 0;        // the hero's skateboard; an enemy's chase
    float fastTileSpeed = 0;
    float jumpHeight = 0;  // peak of a leap's arc, points
    float jumpSpeed = 0;   // ground speed during a leap
    float slowTileSpeed = 0;
    int enemyKind = -1;  // EnemyKind; -1 for the hero
    int pendingScore = 0;
    int sandwiches = 0;
    int keysCollected = 0;
    bool inGreenDoor = false;
    bool inRedDoor = false;
    bool inYellowDoor = false;
    bool inHiddenDoor = false;
    bool inBlueDoor = false;
    bool isInTube = false;  // the hero is inside a door waiting to come out
    bool isImmortal = false;
    bool isHiding = false;  // the hero hides in a barrel
    bool reachedExit = false;
    int gemsCollected = 0;
    bool leftBarrel = false;      // the hero has just left a barrel
    float leftBarrelTimer = 0;    // time since he left it
    bool isCaught = false;        // hero: caught; enemy: it caught him and stands still
    bool blinkFadingOut = false;  // direction of the immortality blink
    int blinkOpacity = 255;       // body opacity driven by immortality
    bool isDead = false;          // the hero's death animation has ended
    float immortalTime = 0;       // time since becomeImmortal
    bool isSkating = false;
    bool routeRestarted = true;                  // the drawn route was stopped or reset
    bool isSliding = false;                      // the hero slides after a banana
    bool rodStrike = false;                      // a rod of lightning strike is due
    bool exitOpen = false;                       // all keys are held and the exit is open
    float skateTime = 0;                         // time since becomeFaster
    bool isDying = false;                        // the hero's death animation runs
    eng::Animation* hitAnimation = nullptr;      // stun stars, retained
    eng::Sprite* hitSprite = nullptr;            // stun stars, child of the root node
    std::unique_ptr<Ai> ai;                      // the brain; a new one replaces and frees the old
    std::optional<eng::Vec2> nextTile;           // next step of the chase path, tile coordinates
    std::optional<eng::Vec2> searchOrigin;       // when set, path searches start here instead of at the actor
    std::optional<eng::Vec2> chaseTile;          // hero cell the chase path was computed for
    PngPath* currentSegment = nullptr;           // drawn segment the hero walks; one of routePool
    std::optional<eng::Vec2> leapStartPosition;  // where the running leap began
    eng::Sprite* bodySprite = nullptr;           // the body; retained
    eng::Sprite* shieldSprite = nullptr;         // the hero's bubble shield, child of the root node
    eng::Sprite* shadowSprite = nullptr;         // optional shadow under the body; retained
    int barrelSerial = -1;                       // serial of the barrel the hero hides in; -1 none
    eng::Node* rootNode = nullptr;               // carries the actor's position; retained
    std::vector<Waypoint*> patrolRoute;          // the enemy's own copy of the level's patrol graph
    std::vector<PngPath*> routeQueue;            // drawn segments still to walk, in order
    std::vector<PngPath*> routePool;             // the hero's reusable route segments; owned
    std::vector<AstarNode*> astarPath;           // the path being walked: next cell first
    std::optional<eng::Vec2> lastPosition;       // position at the start of the frame
    std::optional<eng::Vec2> targetPoint;        // point the actor walks to; absent: it stands
    float slideSpeed = 0;                        // current banana slide speed
    PngPath* trailSegment = nullptr;             // segment whose dots vanish as the hero passes
    int routeCursor = 0;                         // next segment of routePool to hand out
    // The burning cells a fire emitter left behind, with their sprites. Shared with the sprites' timed
    // steps, so those never reach back into a brain that a replay has replaced.
    std::shared_ptr<FireTrail> fireTrail;

    // --- Building ---
    // Body sprite (scale 0.66, anchor at its feet, 8 points below the root), optional hidden shadow under
    // it, the root node, and the contact radius. A frame missing from the atlas leaves an empty sprite.
    void createActor(const std::string& bodyFrame, const std::string& shadowFrame, float contactRadius);
    // One animation under `id`: the single frame prefix + ".png" when `first` is -1, else the frames
    // prefix + number + ".png" for first <= number < end (numbers below 10 get a leading "0" with
    // `zeroPadding`; without it the frame of number 1 lasts four frames). `loops` -1 is endless.
    void LoadAnim(const std::string& prefix, int loops, float delay, bool restore, int first, int end, int id,
                  const std::string& sound, bool zeroPadding);
    // The stun stars: a hidden sprite 30 points above the root and their animation, built from the frame
    // range as LoadAnim does (id and sound are not used).
    void LoadHitAnim(const std::string& frameName, const std::string& prefix, int loops, float delay,
                     bool restore, int first, int end, int id, const std::string& sound, bool zeroPadding);
    // The frame names LoadAnim builds for these arguments.
    static std::vector<std::string> animationFrameNames(const std::string& prefix, int first, int end,
                                                        bool zeroPadding);
    void setCurrentMap(TiledMap* map);
    eng::Node* getMainActor() const { return rootNode; }

    // --- Movement ---
    // One straight step toward targetPoint at the speed the state selects, arrival, leap and contact.
    void updateWalk(float dt, Actor* hero);
    // The step length of this frame (the speed rules; a slide also decays its speed here).
    float stepLength(float dt);
    // Drops targetPoint and takes the next patrol waypoint from currentWaypoint's links.
    void chooseNextWaypoint(const eng::Vec2& position);

    // --- Looks and life cycle ---
    // Standing facing up, for a replay.
    void setIdle();
    // A walking direction turns into standing in the same direction.
    void stopIdle();
    void becomeImmortal(float seconds);
    void becomeFaster();
    // The bubble shield pops: it blinks away and the hero is immortal for 3 s.
    void bubbleRemove();
    void bubbleHide();
    // The hero is caught by an enemy: crushed look, death 4 s later.
    void caught();
    // Enemy: stands still and drops its target. Hero: the death animation, then prepareNewGame. A hero
    // already dying or dead is left alone.
    void mouseIsDeath();
    void prepareNewGame();
    void Revive();
    // The hero enters a door / leaves it at a cell.
    void TubeHim();
    void exitTube(int column, int row);
    // The hero hides in a barrel.
    void HideHim();
    // Back to the start state for a replay of the level.
    void refresh();
    // Caught, dying or dead: nothing may catch or kill the actor again, and update does nothing.
    bool isOutOfPlay() const { return isCaught || isDying || isDead; }

    // --- Drawn route (the hero) ---
    // Segments in the hero's pool. The queue holds at most one less, so the segment he walks is never
    // handed out again while he walks it.
    static constexpr int kRoutePoolSize = 300;
    // The hero's brain and his pool of segments, their dots hidden on the level layer. A second call
    // replaces the pool and drops the route.
    void createPathRoute(eng::Node* layer);
    // One drawn point becomes a segment: a standing hero walks it at once, a walking or hiding one queues
    // it behind the last. `lockEnd` keeps the segment's end on the point (an exit, door or barrel).
    void AddWayPoint(eng::Vec2 point, eng::Node* layer, bool lockEnd);
    // End of a stroke: a hero hiding in a barrel with a route queued leaves the barrel to walk it.
    void onEndTouch();
    // Drops the current route: no target, every segment cleaned; an enemy loses its patrol route.
    void StopRoute();

    // --- Geometry ---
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
    // The hero steps on a banana: he slides 3 tiles in a random direction free of walls for 4 tiles. A
    // bounded number of directions is tried; when none is free he does not slide.
    void isInOil();

    // The animation of `id` played `loops` times (-1 endless) at `delay` seconds per frame. The table's
    // animation is shared, so the new delay and loop count stay with it. An id never loaded gives a log
    // line and nullptr (sequences skip it).
    eng::FiniteTimeAction* animate(int id, int loops, float delay);

  protected:
    // The enemy catches the hero (or pops his bubble); `hideSelf` for a ghost.
    void catchHero(Actor* hero, bool hideSelf);
    // The steps of updateWalk; those returning bool end the step when false (losesHero when true).
    void catchWhileWatched(Actor* hero);
    bool losesHero(Actor* hero);
    bool takeNextTarget(const eng::Vec2& p);
    bool crouchForLeap(float dt, const eng::Vec2& p);
    bool stepToTarget(float dt, Actor* hero, const eng::Vec2& p, eng::Vec2& moved);
    void updateLeapHeight(double distanceLeft);
    // Stops every action of the root node and the body, and the stun stars' spin.
    void stopAllOwnActions();
};
