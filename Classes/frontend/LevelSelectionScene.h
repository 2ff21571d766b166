// The world map: one of the five worlds at a time, with its ten level buttons and the boss button joined by
// white bands, each level's best stars, the world's banner, arrows to change the world and a back button.
// It opens the worlds the stars and the previous world's results allow, leads into a level (world 1
// directly, worlds 2 to 5 through the pre-level shop) or into the pre-boss story, fades in the stars a won
// level improved, and shows the stored results again whenever a screen pushed over it pops.
//
// Construction, layout, the star reveal and the refresh live in LevelSelectionScene.cpp; world switching,
// the unlock rules, touches and the ways out in LevelSelectionSceneNavigation.cpp.
//
// Ownership: every node is an engine node owned by its parent node; the fields only point at them.
// `levelButtons` does not own its sprites (children of `mapLayer`).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class DrawNode;
class Event;
class Label;
class Menu;
class MenuItemSprite;
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class LevelSelectionScene : public eng::Layer, public WrapperXDelegate {
  public:
    static constexpr int kWorldCount = 5;
    static constexpr int kLevelCount = 10;  // per world; index 10 is the boss
    static constexpr int kBossIndex = 10;
    static constexpr int kMapZ = 1500;
    static constexpr int kAlertZ = 2000;
    static constexpr float kButtonScale = 0.7f;

    // Design positions of levels 1 to 10 and the boss, per world; x is scaled by window width / 960.
    static constexpr std::array<std::array<eng::Vec2, 11>, kWorldCount> worldLevelPositions{{
        {{{150, 100},
          {220, 300},
          {300, 150},
          {360, 400},
          {480, 320},
          {420, 160},
          {550, 250},
          {680, 290},
          {730, 430},
          {800, 350},
          {820, 100}}},
        {{{130, 90},
          {160, 310},
          {260, 420},
          {300, 300},
          {360, 150},
          {410, 430},
          {510, 330},
          {630, 210},
          {700, 430},
          {750, 320},
          {830, 90}}},
        {{{130, 90},
          {206, 232},
          {328, 425},
          {444, 333},
          {384, 234},
          {509, 188},
          {580, 372},
          {705, 466},
          {780, 361},
          {723, 207},
          {830, 90}}},
        {{{128, 280},
          {222, 153},
          {319, 239},
          {391, 122},
          {502, 192},
          {504, 339},
          {585, 432},
          {699, 401},
          {642, 257},
          {748, 155},
          {813, 280}}},
        {{{128, 280},
          {206, 400},
          {305, 478},
          {455, 454},
          {384, 284},
          {465, 167},
          {570, 78},
          {678, 204},
          {609, 335},
          {749, 436},
          {813, 280}}},
    }};
    // Total stars that open each world.
    static constexpr std::array<int, kWorldCount> worldStarThresholds{0, 10, 40, 70, 100};
    static constexpr std::array<const char*, kWorldCount> worldNameKeys{"0401", "0402", "0403", "0404",
                                                                        "0405"};
    // The boss button's frame: "%s" is ".png" once the boss is beaten, "_Grey.png" before.
    static constexpr std::array<const char*, kWorldCount> bossImageFormats{
        "Boss_Murrvex%s", "Boss_Klanghelm%s", "Boss_Murrvex%s", "Boss_Solviane%s", "Boss_Quorrith%s"};

    // A new scene holding a new map; callers push or replace it.
    static eng::Scene* scene();
    // Null when the layer cannot be initialised.
    static LevelSelectionScene* create();
    bool init() override;
    // Shown, the first time and after every pop above it: the stored stars and boss state of the shown
    // world, and the map answers again.
    void onEnter() override;

    // --- Layout of the shown world ---
    void setLevel();
    void PlaceLines();
    void ReplaceBg();
    // The banner's new text, parked just outside the window: left of it when `flag`, else right of it.
    void ChangeSwordName(bool flag);
    // The star's picture for a level with `stars`, by its tag 1 to 3; other tags are left alone.
    void setStar(int stars, eng::Sprite* star);

    // --- World switching and unlock rules ---
    void leftWorld();
    void rightWorld();
    void animateLevel(bool leftwards, int starMargin, bool previousWorldComplete);
    // a + a random draw mod (b - a); a when b <= a.
    static int randomValueBetween(int a, int b);
    // Total stars less the world's threshold; the world needs 0 or more.
    static int starMargin(int world);
    // Every level of the world before starred and its boss beaten; always true for world 0.
    static bool previousWorldComplete(int world);
    static bool worldIsOpen(int world);
    // "world1.png" ... "world5.png".
    static std::string worldPictureName(int world);
    // The boss button's frame for the world's stored boss state.
    static std::string bossPictureName(int world);
    // "%d. %s": the world's number from 1 and its localised name.
    static std::string worldTitle(int world);

    // --- Touches and the ways out ---
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);
    void goToLevel(int level);
    void fightLevel();
    void closePage();

    std::string describe() const override;

    // --- The map, in this order ---
    eng::Sprite* mapBackground =
        nullptr;                         // the world's picture stretched over the window; parent of mapLayer
    eng::Layer* mapLayer = nullptr;      // every other node; one point is one window point
    eng::Sprite* swordBanner = nullptr;  // parent of worldNameLabel
    eng::Label* worldNameLabel = nullptr;
    eng::Label* lockMessageLabel = nullptr;  // the closed world's message; transparent otherwise
    int currentWorld = 0;                    // shown world, 0-4
    int starRevealLevel = -1;                // level whose stars fade in when the map is built, -1 none
    eng::DrawNode* linesNode = nullptr;      // the white bands
    float buttonWidth = 0.f;  // unscaled width of the boss button; half of it is the touch reach
    std::vector<eng::Sprite*> levelButtons;  // levels 1 to 10, then the boss; children of mapLayer

    eng::Menu* mapMenu = nullptr;  // back and the two arrows
    eng::MenuItemSprite* backButton = nullptr;
    eng::MenuItemSprite* leftArrow = nullptr;
    eng::MenuItemSprite* rightArrow = nullptr;
    // A navigation has started: touches are ignored and the menu is off until the map is shown again.
    bool navigating = false;

  private:
    // One arrow: the next world that way, animated.
    void changeWorld(bool leftwards);
    // The stored reveal: the won level's world to open, and its level when its stars improved.
    void readStarReveal();
    // Marks a way out taken, so that nothing else leaves before the scene changes.
    void startNavigation();
    void showNotYet();
    bool shownBefore = false;  // the music rule applies from the second showing on
};
