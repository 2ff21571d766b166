// The fight mini-game screen: the reaper fight that a level pushes when the hero touches the reaper, and the
// boss fight that ends each world. Bubbles fall from the top; tapping them fills the hero's attack bar and
// drains the opponent, while missed or wrong ones let the opponent strike. The screen runs a 1 s tick (clock,
// spawning, tutorial hints), the touch rules, the 4 s events with their bar drain, and the two ways out (the
// end of the fight and the pause button's quit), handing the result to the level through Utils. The class's
// code is split by concern into FightScene*.cpp beside this header.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Layer.h"

namespace eng {
class ClippingRectangleNode;
class Event;
class Label;
class Menu;
class MenuItemSprite;
class RandomSource;
class Scene;
class Sprite;
class Touch;
}  // namespace eng

class Bubble;
class BonusActivation;

class FightScene : public eng::Layer {
  public:
    // A new scene holding a new fight layer set up for the opponent (0 the reaper, 1-5 a world's boss), the
    // world counted from 1 and the fight level (bubble mix, 0 the tutorial); for the caller to push or
    // replace. When the layer cannot be built the fight counts as quit at once (logged) and the scene
    // leaves as soon as it shows: a pop back to the level, or the world map after a boss's story.
    static eng::Scene* scene(int opponent, int world, int level);
    // nullptr when the layer cannot be set up.
    static FightScene* create();
    // Builds the whole screen, seeds the fight's generator from the clock and schedules the 1 s tick.
    bool init() override;
    // Sets the fight parameters and dresses the screen for the opponent; sends "FightStart".
    void loadOpponent(int opponent, int world, int level);

    // --- Touches: the rules run on the end of a touch ---
    bool onTouchBegan(eng::Touch* touch, eng::Event* event);
    void onTouchMoved(eng::Touch* touch, eng::Event* event);
    void onTouchEnded(eng::Touch* touch, eng::Event* event);

    // The 1 s tick: holds a hint, or runs the clock and drops bubbles.
    void addBubble(float elapsed);
    // The tap rules for one bubble (from a touch, a chain reaction or the end of an uncovering).
    void bubbleTouched(Bubble* bubble);
    // The miss rule, at the end of a bubble's fall once it has left the screen.
    void bubbleOut(Bubble* bubble);

    // --- Bars (FightBar), events (FightEvent), animations (FightAnim) ---
    // The bar's value plus delta, limited to 0-100; the bar is not changed. 0 for an unknown bar.
    int checkBar(int bar, int delta) const;
    // setBar(bar, value + delta); 0 and no change for an unknown bar.
    int incBar(int bar, int delta);
    // Stores the value limited to 0-100, redraws the bar and answers the value asked for, unlimited.
    int setBar(int bar, int value);
    // Enters an event; nothing once an end event has been entered.
    void changeEvent(int event);
    // The 0.1 s drain tick of an event.
    void animEvent(float elapsed);
    // Plays an animation on the hero (who 0) or the opponent (any other who).
    void changeAnim(int who, int code);
    // Pulses the Vs/clock hexagon.
    void heartPulse();

    // --- The ways out ---
    // The fight is over (4 s after its end event): hands the outcome to Utils and leaves the screen (a boss
    // fight after storing the win and showing new trophies). Runs once.
    void closeFight(bool won);
    // The hand-over after a boss fight: the story after the boss, or the world map.
    void nextFight(bool won);
    // The pause button: quits the fight as lost; nothing once the win or the loss has begun.
    void pauseGame();

    // A random integer in [0, n) from the fight's generator (0 for n < 1).
    int randomInt(int n);

    std::string describe() const override;

    // --- Fight parameters ---
    int fightOpponent = 0;  // 0 the reaper, 1-5 the boss of that world
    int fightWorld = 0;     // counted from 1
    int fightLevel = 0;     // bubble mix; 0 the tutorial

    // --- Play state ---
    int fightEvent = 0;  // a FightEvent; Play once the screen is built
    int clockSeconds = 0;
    int heroEnergy = 0;  // the four bars, 0-100
    int opponentEnergy = 0;
    int heroAttack = 0;
    int opponentAttack = 0;
    int heroEnergyTarget = 0;  // where the energy bars drain to during an event
    int opponentEnergyTarget = 0;
    int lastSwordKind = 0;  // the sword combo
    int comboCount = 0;
    int bubbleSerial = 0;   // one more per bubble; its z-order
    int tutorialTicks = 0;  // spawning ticks of a tutorial fight
    int hintPause = 0;      // ticks a hint still holds the game (touches refused above 1)
    int lastHintStage = -1;
    std::string pendingHint;
    BonusActivation* trophyPopup = nullptr;  // owned by this layer once added

    // The generator every random integer of the fight comes from: seeded with the clock's seconds when the
    // screen is built, so a run under a fixed clock repeats; tests put a scripted source in its place.
    std::shared_ptr<eng::RandomSource> fightRandom;

    // --- Layout (design points, set by init) ---
    int hudWidth = 0;
    int energyBarWidth = 0;
    int attackBarWidth = 0;

    // --- Nodes: owned by their parent nodes, kept here for the life of the screen ---
    eng::Layer* hudLayer = nullptr;
    eng::Layer* hexagonLayer = nullptr;
    eng::Layer* eventLayer = nullptr;
    eng::ClippingRectangleNode* heroEnergyClip = nullptr;
    eng::ClippingRectangleNode* opponentEnergyClip = nullptr;
    eng::ClippingRectangleNode* heroAttackClip = nullptr;
    eng::ClippingRectangleNode* opponentAttackClip = nullptr;
    eng::Sprite* heroEnergyFill = nullptr;
    eng::Sprite* opponentEnergyFill = nullptr;
    eng::Sprite* heroAttackFill = nullptr;
    eng::Sprite* opponentAttackFill = nullptr;
    eng::Sprite* fightBackground = nullptr;
    eng::Sprite* eventBackground = nullptr;
    eng::Sprite* heroSprite = nullptr;
    eng::Sprite* opponentSprite = nullptr;
    eng::Sprite* boltHorizontal = nullptr;
    eng::Sprite* boltVertical = nullptr;
    eng::Sprite* comboSprite = nullptr;
    eng::Sprite* fireExplosion = nullptr;
    eng::Sprite* hexagonSprite = nullptr;
    eng::Sprite* hintBalloon = nullptr;
    eng::Label* heroNameLabel = nullptr;
    eng::Label* opponentNameLabel = nullptr;
    eng::Label* clockLabel = nullptr;
    eng::Label* heroAttackLabel = nullptr;
    eng::Label* opponentAttackLabel = nullptr;
    eng::Label* hintLabel = nullptr;
    eng::Menu* pauseMenu = nullptr;
    eng::MenuItemSprite* pauseItem = nullptr;

  private:
    // --- Set-up steps of init, in order (FightScene.cpp) ---
    void resetPlayState();
    void buildBackground();
    // The HUD layer and everything on it: the bars' frames and name plates, the four bars, the labels and
    // the hexagon with the clock.
    void buildHud();
    void buildHudFrames();
    void buildBars();
    void buildHudLabels();
    void buildHexagon();
    void buildPauseButton();
    void buildEventLayer();
    void buildFighters();
    void buildEffects();
    void buildHintBalloon();
    void listenToTouches();
    // Play begins: the fight's generator seeded from the clock and the 1 s tick scheduled.
    void startPlay();

    // The bubble children of this layer that are still in play (and, when asked, visible).
    std::vector<Bubble*> activeBubbles(bool visibleOnly) const;
    // The parameters every analytics event of the fight carries: the wallet, the costume and the fight's
    // opponent, world and level.
    std::map<std::string, std::string> eventParams(int wallet) const;
    // The way out of a quit fight: a reaper fight pops back to its level (whose world's track plays again),
    // a boss fight gives way to the world map.
    static void leaveAsQuit(int opponent, int world);
    // A later bubbleTouched on `bubble` run by this layer after `delay`; dropped when the bubble has left.
    void chainTouch(Bubble* bubble, float delay);

    // closeFight ran; a second end (the 4 s action and a direct call) does nothing.
    bool fightClosed = false;
    // The fight has asked the director to leave the screen; every later way out does nothing, so a quit
    // racing the end never pops or replaces twice.
    bool handedOver = false;
};
