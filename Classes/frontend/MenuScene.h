// The main menu, the hub of the game: built once per process by the splash, it stays at the bottom of the
// scene stack and every screen it opens is pushed over it. Five drifting keys (the locked-world teaser, the
// collection, the help pages, the trophy room, the dungeon), four corner buttons (settings, crystal store,
// rewarded video, quit) and the settings and quit panels that slide up over it. It is also the receiver of
// the activity side's price list and rewarded-video answers while it is the registered WrapperXDelegate.
//
// The class lives in three files: MenuScene.cpp (screen, keys, navigation, prices), MenuSceneSettings.cpp
// (the two panels and the sound switch) and MenuSceneVideo.cpp (the rewarded video).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "services/WrapperXDelegate.h"

namespace eng {
class Event;
class Label;
class Menu;
class MenuItem;
class MenuItemSprite;
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class MenuScene : public eng::Layer, public WrapperXDelegate {
  public:
    // A key's home point in the background's coordinates and how far it drifts from it.
    struct DriftHome {
        float x = 0;
        float y = 0;
        float d = 0;
    };

    // A new scene holding a new menu layer; the splash replaces itself by it.
    static eng::Scene* scene();
    // Null (with a log line) when the layer cannot be built.
    static MenuScene* create();
    // Clears the bridge's registration when it still names this menu.
    ~MenuScene() override;
    // The shown step: each time the menu becomes the running screen, first and after every pop back.
    void onEnter() override;
    bool init() override;
    // The layer's own listener claims every touch and does nothing with it.
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    // --- Activity side answers (only while registered) ---
    void videoCallBack(int code) override;
    void addPriceInfo(const std::string& productId, const std::string& priceText) override;
    void clearPriceInfos() override;

    // --- Keys and corner buttons ---
    void gotoNotAvailable(const std::string& title);
    void gotoCollection();
    void gotoHelp();
    void gotoAchievements();
    void goToDungeonLvl();
    void gotoCrystals();

    // --- Key drift ---
    void NextPosMenu(eng::MenuItem* item, DriftHome home);
    // The home point moved by `distance` in one of eight directions (0 down, then counter-clockwise).
    static eng::Vec2 getPositionRand(int direction, eng::Vec2 point, int distance);
    // a + (a random 32-bit value mod (b - a)); a itself when b <= a.
    static int randomValueBetween(int a, int b);

    // --- Settings and quit panels (MenuSceneSettings.cpp) ---
    void createSettings();
    void createExit();
    // Shows the sound button that matches the stored sound switch.
    void updateSettings();
    void openOption();
    void closeOption();
    void SoundOff();
    void SoundOn();
    void gotoMoreApps();
    void gotoInvite();
    void gotoPolicy();
    void gotoTerms();
    void openExitGame();
    void closeExitGame();
    void exitGame();
    // The panels' two resting places, in the layer's coordinates.
    static eng::Vec2 panelHiddenPlace(const eng::Sprite* panel);
    static eng::Vec2 panelOpenPlace();

    // --- Rewarded video (MenuSceneVideo.cpp) ---
    void gotoVideo();
    // Every second: recomputes the wait from the stored start and writes the button's label.
    void videoCountdown(float dt);

    // Pushes `scene` with the slide from the right; a null scene is logged, nothing is pushed, false.
    static bool pushScreen(eng::Scene* scene, const char* what);
    // Adds a popup as a child above everything; a null one is logged and not added, false.
    bool addPopup(eng::Node* popup, const char* what);

    std::string describe() const override;

    // Every node below is owned by the engine's node tree through its parent; the fields are plain
    // pointers, valid for the life of the menu.
    eng::Sprite* quitPanel = nullptr;
    eng::Sprite* settingsPanel = nullptr;
    eng::Sprite* menuBackground = nullptr;  // parent of the logo and of keysMenu
    eng::MenuItemSprite* optionsButton = nullptr;
    eng::MenuItemSprite* crystalsButton = nullptr;
    eng::MenuItemSprite* videoButton = nullptr;
    eng::MenuItemSprite* exitButton = nullptr;
    eng::Label* crystalsLabel = nullptr;  // the wallet; the daily-login popup writes it too
    eng::Label* videoLabel = nullptr;     // the video countdown or its caption
    int32_t videoWaitSeconds = 0;         // seconds left before the next video; <= 0 means none
    int32_t videoState = 0;               // last availability answer: 1 available, -1 none, 0 unknown
    eng::MenuItemSprite* soundOffButton = nullptr;
    eng::MenuItemSprite* soundOnButton = nullptr;
    eng::Menu* keysMenu = nullptr;
    eng::Menu* cornerMenu = nullptr;
    eng::Menu* quitMenu = nullptr;
    eng::Menu* settingsMenu = nullptr;
    // A video the menu started and whose result (watched or failed) has not come yet: only then does a
    // "watched" answer pay.
    bool videoPending = false;

    static constexpr int32_t kVideoWaitSeconds = 300;
    static constexpr int32_t kVideoReward = 5;
    static constexpr int32_t kVideoRecheckAt = 10;  // seconds left when an unknown video is asked for again
    static constexpr float kDriftSeconds = 4.0f;
    static constexpr int kDriftDistance = 6;
    static constexpr float kPanelMoveSeconds = 0.5f;
    static constexpr float kPushSeconds = 0.5f;
    static constexpr float kCornerScale = 0.7f;
    static constexpr float kPressedScale = 0.75f;
    static constexpr const char* kVideoStartKey = "video_reward_start_date";
    static constexpr const char* kGotReviveKey = "saved_got_revive";

  private:
    MenuScene() = default;
    void createKeys(int halfW, int halfH);
    void createCornerButtons();
    // A key that opens a screen: the debouncer, the event with the wallet, the push and its sound.
    void enterScreen(const char* event, eng::Scene* (*screen)(), const char* what);
    // Slides a panel to its open or its parking place and swaps which menus take taps.
    void slidePanel(eng::Sprite* panel, eng::Menu* panelMenu, bool open);
    // Recomputes videoWaitSeconds from the stored start (capped at the full wait) and writes the label.
    void refreshVideoWait();

    // Shared by the three files.
    // A frame of the sheets the splash loaded, or an empty sprite when they lack it (the engine logs it).
    static eng::Sprite* framePicture(const char* name);
    // A panel button: the picture, and a copy at 0.75 centred on it as its pressed look.
    static eng::MenuItemSprite* pressedLookButton(const char* picture, const std::function<void()>& handler);
    // {"crystals": the wallet} for the analytics events.
    static std::map<std::string, std::string> walletParams();

    bool shownBefore = false;  // the shown step has run once: later ones are returns
};
