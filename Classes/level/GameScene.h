// The level play scene: builds one level from its file (objects, enemies, hero, camera, display), runs it
// frame by frame, turns touches into routes and camera moves, and hands the reaper fight over and back. At
// the hero's death it offers a revive, a replay or the way out; at the exit it scores and stores the run and
// goes on. One layer per level played; it lives until the player quits (pop) or goes on (replace).
//
// Ownership: the scene owns the TiledMap, every Items record, every enemy, the hero and the Gui through the
// owning fields below, so nothing is left to free by hand; characters get onDestroy before they are deleted
// (ActorDestroyer). Engine nodes (layers, sprites, labels, menus) belong to their parent node; the fields
// only point at them. The scene's code is split by concern into GameScene*.cpp beside this header.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Event;
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class Node;
class Scene;
class Sprite;
class Touch;
}  // namespace eng
class Actor;
class BonusActivation;
class FireMummy;
class Ghost;
class Gui;
class Items;
class MainActor;
class Mummy;
class TiledMap;
class Zombie;
class AstarNode;

// Deletes a character of the level after its onDestroy, which stops its pending actions and lets go of the
// engine nodes it retained (the destructor alone would run only the base class's part of it).
struct ActorDestroyer {
    void operator()(Actor* actor) const;
};
template <typename T>
using ActorPtr = std::unique_ptr<T, ActorDestroyer>;

class GameScene : public eng::Layer, public WrapperXDelegate {
  public:
    // Draw order on the level layer; every other child is drawn at -y (lower on screen = in front).
    static constexpr int kBackgroundZ = -99999;
    static constexpr int kRouteDotTag = -999;
    static constexpr int kRouteDotZ = -99998;
    static constexpr int kFloorTag = -998;
    static constexpr int kFloorZ = -99997;
    // A touch this close to the hero (in points) draws the route; farther away it drags the camera.
    static constexpr double kRouteTouchRadius = 100.0;
    static constexpr float kCameraMoveSeconds = 0.5f;

    // A new scene holding a new level layer, built at once for Utils' selectedWorld and selectedLevel and
    // the bonus flags as they stand. When the level cannot be built the scene shows a short message instead
    // and then leaves by a pop.
    static eng::Scene* scene();
    // The layer factory: null when the set-up fails (the reason is logged with the level's name).
    static GameScene* create();

    GameScene();
    ~GameScene() override;
    void onEnter() override;
    void update(float dt) override;
    bool init() override;
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    // --- Frame loop and level flow ---
    void goToFight();
    void UpdateActor(float dt, Actor* enemy);
    void waitSceneOff();
    void refreshGuiKey();
    // The start spotlight around a point in screen coordinates.
    void CreateShadow(eng::Vec2 point);
    void CloseShading();
    void StartExitAnim();
    void StopExitAnim();

    // --- World-1 tutorials ---
    // Close buttons of the first panel (every world-1 level) and of the second one (level indexes 0 and 3).
    void CloseTutorial();
    void CloseTutorial2();
    // The text key of a world-1 level's first panel: "020" followed by the level index ("0203").
    static std::string tutorialTextKey(int level);

    // --- Death and end of level (the frame loop's hand-overs) ---
    void performDeath();
    void showRevive();
    // The won level's end: fills and shows the level-complete panel, stores the run (the stars only when
    // higher) and asks the map for a star reveal only when the stars improved, clearing one asked before.
    void StartEndAnim();

    // --- Level-complete and revive panels (set-up, built parked off screen) ---
    void buildEndPanel();  // with the panel dimmer
    void buildRevivePanel();
    // The tile kinds as placed, so that a replay shows (and blocks) what the level showed at its start.
    void rememberStartCells();

    // --- Revive panel buttons ---
    // Revive paid with a token, else 100 crystals; with neither, the crystal store is pushed.
    void CheckRevive();
    void closeReviveExit();
    void closeRevivePlay();
    // Replay button of the level-complete panel.
    void closeGameOverPlay();
    // Plays the level again in place: characters, objects, counters and the display back to the start.
    void refreshGame(bool resetHud);

    // --- End of level ---
    // Reveals one star with its flash, burst and confetti.
    void showStar(eng::Sprite* star, eng::Sprite* impact, eng::Sprite* burst);
    // a + a random draw mod (b - a), in [a, b); a when b <= a.
    static int randomValueBetween(int a, int b);
    // The reveal is over: the panel's buttons answer and new trophies are announced.
    void canSkip();
    // Completion of the trophy popup: removes it. The argument is not used.
    void rewardCrystals(int unused);
    // Removes the trophy popup if one is up (at its completion, or when the level is replayed under it).
    void closeTrophyPopup();
    void nextLevel();
    void Exit();
    // 3 stars for all gems in time, 2 for one of the two, 1 otherwise (zero seconds left is in time).
    static int starsFor(int gemsTaken, int gemTotal, int secondsLeft);
    // (world + 1) * 100 + level of the selection, as the level events carry it.
    static int worldCode();

    // --- Camera ---
    // One step of the camera chase: the target re-aims at the hero every 0.5 s.
    void FollowMouse();
    static double getDistance(const eng::Vec2& a, const eng::Vec2& b);

    // The level file's base name for a world counted from 1 and a level counted from 0 ("lev2-7").
    static std::string levelName(int world, int level);
    // The time limit in seconds: the first level string read as a decimal number (0 when it is none),
    // 60 more with the clock bonus; without level strings 180, or 240 with the clock bonus.
    static int timeLimitFor(const std::vector<std::string>& levelStrings, bool clockBonus);
    // The side a coloured door at (column, row) is entered from: the last of Back, Right, Left, Front
    // whose neighbour test passes.
    static int doorSideAt(const TiledMap& map, int column, int row);

    // Every enemy in the fixed order in which the scene visits them: ghosts, zombies, mummies, fire mummies,
    // each list in spawn order.
    std::vector<Actor*> enemiesInOrder() const;
    void pauseEverything();
    void resumeEverything();

    // --- What the scene owns ---
    // Members are destroyed in the reverse of this order: the characters first (they point at the map, at
    // the objects and at nodes of the level layer), then the objects, then the map they all point at, and
    // the display last.
    std::unique_ptr<Gui> gui;
    std::unique_ptr<TiledMap> tiledMap;

  private:
    std::vector<std::unique_ptr<Items>> ownedItems;  // the records behind allItems, in the same order

  public:
    // Every object of the level in creation order, exit door last: the records of ownedItems, as the
    // level world's code takes them.
    std::vector<Items*> allItems;
    ActorPtr<MainActor> hero;
    std::vector<ActorPtr<FireMummy>> fireMummies;
    std::vector<ActorPtr<Mummy>> mummies;
    std::vector<ActorPtr<Zombie>> zombies;
    std::vector<ActorPtr<Ghost>> ghosts;

    // --- The record ---
    eng::Layer* levelLayer = nullptr;
    bool fightPending = false;
    eng::Layer* spotlightLayer = nullptr;
    int keysInLevel = 0;
    float levelWidth = 0;
    float levelHeight = 0;
    eng::Vec2 dragStart;
    bool touchInTube = false;
    bool drawingRoute = false;
    bool levelFinished = false;
    bool draggingCamera = false;
    bool tutorialPause = false;
    eng::Layer* endPanel = nullptr;
    eng::Sprite* endPanelSkin = nullptr;
    std::array<eng::Sprite*, 3> starImpacts{};
    std::array<eng::Sprite*, 3> endStars{};
    std::array<eng::Sprite*, 3> starBursts{};
    eng::Label* endTimeLabel = nullptr;
    eng::Label* endGemLabel = nullptr;
    eng::Label* endKeyLabel = nullptr;
    std::vector<eng::Sprite*> collectedIcons;
    eng::Sprite* flyingKey = nullptr;
    eng::Sprite* background = nullptr;
    eng::Sprite* tutorialPanel = nullptr;
    eng::Sprite* tutorialPanel2 = nullptr;
    eng::Sprite* tutorialArrow = nullptr;
    eng::Sprite* tutorialArrow2 = nullptr;
    bool redDoorTutorialPending = false;
    std::vector<Items*> tutorialDoors;
    std::vector<eng::Sprite*> confetti;
    eng::LayerColor* panelDimmer = nullptr;
    Items* exitDoor = nullptr;
    Items* reaperItem = nullptr;  // the last reaper placed; null when the level has none
    bool scenePaused = false;
    bool musicOn = false;
    bool endPanelReady = false;
    bool tutorialActive = false;
    bool spotlightPending = false;
    bool spotlightShown = false;
    bool reviveShown = false;
    eng::Sprite* revivePanel = nullptr;
    eng::Label* reviveTitleLabel = nullptr;
    eng::Label* reviveTextLabel = nullptr;
    eng::Label* reviveBadgeLabel = nullptr;
    eng::Label* revivePriceLabel = nullptr;
    eng::Label* tokenReviveLabel = nullptr;
    eng::Label* reviveCrystalLabel = nullptr;
    eng::Sprite* reviveIcon = nullptr;
    eng::Sprite* reviveBadge = nullptr;
    eng::Sprite* buyReviveSprite = nullptr;
    eng::Sprite* tokenReviveSprite = nullptr;
    eng::Sprite* reviveExitSprite = nullptr;
    eng::Sprite* reviveReplaySprite = nullptr;
    eng::Sprite* reviveWalletIcon = nullptr;
    eng::Sprite* endKeyIcon = nullptr;
    eng::Sprite* endClockIcon = nullptr;
    eng::Sprite* endGemIcon = nullptr;
    eng::MenuItemSprite* buyReviveItem = nullptr;
    eng::MenuItemSprite* tokenReviveItem = nullptr;
    eng::MenuItemSprite* reviveExitItem = nullptr;
    eng::MenuItemSprite* reviveReplayItem = nullptr;
    BonusActivation* trophyPopup = nullptr;
    eng::Menu* reviveMenu = nullptr;
    eng::Node* cameraTarget = nullptr;  // null when the level fits the screen
    eng::Menu* tutorialMenu = nullptr;
    eng::Menu* endPanelMenu = nullptr;
    eng::Menu* tutorialMenu2 = nullptr;
    bool levelFitsScreen = false;
    bool startWaiting = false;
    // The reaper the hero touched for the fight now pending: the one that goes after a won fight.
    Items* fightReaper = nullptr;
    // The map's tile kinds right after placing, column by column (see rememberStartCells).
    std::vector<int> startTileKinds;
    static constexpr int kTrophyPopupZ = 100;  // above every panel

  private:
    // --- Set-up steps (GameScene.cpp, GameScenePlacing.cpp) ---
    // The backdrop, the level picture on the level layer, and the touch listener; false (logged) without
    // the picture.
    bool buildLevelLayer(const std::string& name);
    // Reads the level file into the map; false (logged) when the level cannot be played.
    bool loadMap(const std::string& name);
    // The objects in list order (each list in file order), counting the keys.
    void placeLevelObjects();
    // One object by its code's look (null when the code has none, or for a hidden door without the
    // monocle): its record, its node on the level layer and what its kind starts with.
    Items* placeObject(const AstarNode* cell);
    void placeEnemies();
    void placeExitDoor();
    void placeHero();
    // A level that fits the screen is centred; a bigger one gets the camera that follows the hero.
    void setUpCamera();
    // The flying key and the display.
    void buildDisplay();
    // The set-up's tutorial panel, the start spotlight's dimming, and the world-1 tutorial content or, in the
    // other worlds, the spotlight timer.
    void buildTutorials();
    // An "arrowLt.png" pointer on this layer, 64 points right of the lower-left corner of the door's picture.
    eng::Sprite* tutorialPointer(const Items* door, int z);
    // Counters, the "Start" event and the short wait before play.
    void startLevel();
    void sendStartEvent() const;
    eng::Vec2 cellPosition(const AstarNode* cell) const;
    bool fail(const std::string& level, const std::string& reason) const;

    // --- Frame steps (GameSceneFrame.cpp); those returning bool end the frame when true ---
    // Calls fn for every enemy in the visiting order (defined in GameSceneShared.h).
    template <typename Fn>
    void forEachEnemy(Fn&& fn) const;
    bool waitForFight();
    bool holdStart();
    void sortByDepth();
    void unmarkRouteTouches();
    void finishAtExit();
    bool followDisplayPause();
    void flyPickedKey();
    void showScoreAndSandwich();
    void stunEveryEnemy();
    bool openExitOnceAllKeysHeld();
    // Runs the object tests of one frame.
    void testObjects(float dt);
    // Acts on one result of Items::update: death, the reaper fight, or nothing.
    void actOnContact(int result, Items* item);
    // The red-door panel of world 1, level index 3, when the hero first meets a red door.
    void showRedDoorTutorial();
    // Play goes on after a scripted pause (the exit opening, a tutorial panel): display, characters,
    // objects and the camera's chase.
    void resumePlay();
    void setPauseButtonEnabled(bool enabled);

    // --- Camera and touches (GameSceneTouch.cpp) ---
    // The camera helpers: the level layer follows the camera target; the target moves to a point after
    // dropping whatever chase it was running.
    void followCameraTarget();
    void moveCameraTarget(const eng::Vec2& to);
    // Unless the level fits the screen: the layer follows the camera target, which moves to the hero.
    void chaseHeroWithCamera();
    // The touch point in the hero's root node space (its position plus this is the level-layer point).
    eng::Vec2 touchOffset(const eng::Touch* touch) const;
    bool touchesBlocked() const;

    // --- Death, replay and end (GameSceneDeath.cpp, GameSceneReplay.cpp, GameSceneEnd.cpp) ---
    // The level events' parameters: crystals (the wallet given), costume, world, keys, gems, time.
    std::map<std::string, std::string> levelEventParams(int wallet) const;
    // The same with the wallet now and the death cause ("id"), for the game-over events.
    std::map<std::string, std::string> gameOverParams() const;
    // The revive panel slides back above the screen and stops answering.
    void parkRevivePanel();
    // Both panels' replay: the panels go and the level starts again.
    void replayFromStart();
    // The exit door shows its closed look again.
    void closeExitDoorLook();
    void restoreStartCells();
    // A beaten reaper stands and blocks again; energy switches show their starting (on) look.
    void restoreStartLooks();
    // The steps of StartEndAnim: the bonuses end and the level's crystal is paid once (the wallet after
    // it); the goals' labels; the stars hidden; the collected counts; the score and stars stored (the
    // run's stars); the stars revealed in turn.
    // The end panel's buttons answer once, when the reveal is over and the tap debouncer agrees: false
    // otherwise; true disables the panel's menu.
    bool answerEndPanel();
    // "EndLevelNext" or "EndLevelQuit" with the level events' parameters and the run's stars.
    void sendEndLevelEvent(const char* name) const;
    int payLevelCrystal(int wallet);
    void fillEndGoals();
    void hideEndStars();
    void showCollectedCounts();
    int storeScoreAndStars();
    void revealStars(int stars);

    int serialCounter = 0;  // the next object serial while placing
};
