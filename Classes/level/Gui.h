// The heads-up display of a level: key slots, gem counter, countdown clock, bonus icons, sandwich icon, the
// pause button with its panel and the exit confirmation. A plain class, not an engine node: the level scene
// allocates one and owns it for the life of the scene; init() hangs every node of the display on the level
// scene layer (which then owns the nodes), so the display stays fixed while the level layer scrolls. The
// level scene reads and writes some fields directly (marked).
#pragma once

#include <map>
#include <string>
#include <vector>

namespace eng {
class Action;
class Label;
class Layer;
class LayerColor;
class Menu;
class MenuItemSprite;
class Sprite;
}  // namespace eng

class Gui {
  public:
    // Tags of the two actions the display runs on its timer label, so either can be found and dropped
    // without holding on to it.
    static constexpr int kTickTag = 7401;
    static constexpr int kBlinkTag = 7402;
    // The countdown blinks from this many seconds left and turns red at zero.
    static constexpr int kBlinkFrom = 30;

    Gui() = default;
    // Stops the timer chain (its callbacks point back here) and lets go of what the display retained.
    ~Gui();
    Gui(const Gui&) = delete;
    Gui& operator=(const Gui&) = delete;

    // Builds the display, the pause panel and the exit confirmation on `parent` for a level with `keys`
    // keys, `seconds` of time limit and `gemTotal` gem and crystal cells. Called once.
    void init(eng::Layer* parent, int keys, int seconds, int gemTotal);
    // Starts the timer chain: a tick one second from now, then one a second while not paused. A tick
    // still pending is dropped first, so there is never more than one chain.
    void StartTimer();
    // One tick of the timer chain.
    void UpdateTime();
    // Stops the countdown's blink if it still runs and forgets it; the label is left visible.
    void RemoveBlink();
    void AddScore(int points, int collected, int total);
    // Shows n keys held: key slots 1 to n (from the left) lit. Another n changes no icon.
    void refreshCheese(int n);
    void showSandwitch(bool show);
    // Up to three icons of the pre-level bonuses in use (the clock bonus has none).
    void ActivateBonusIcon(eng::Layer* parent);
    // Back to the start of the level for a replay: score, keys, gems, timer colour and seconds left.
    void refresh();

    // Whether the pause panel is open (the level behind it takes no touches then).
    bool panelOpen() const;

    // --- Pause panel buttons ---
    void Pause();
    // Un-pauses the display, restarts the clock and closes the panel (with the exit confirmation, if it is
    // up); the level scene calls it too.
    void ResumeGame();
    void gotoHelp();
    void openExit();
    void closeExit();
    void Exit();
    void SoundOff();
    void SoundOn();

    // The countdown as m:ss of its absolute value (180 -> "3:00", -65 -> "1:05").
    static std::string timeText(int seconds);

    std::vector<eng::Sprite*> keyLitIcons;   // first entry: the rightmost slot
    std::vector<eng::Sprite*> keyDarkIcons;  // same order
    eng::Sprite* gemIcon = nullptr;
    eng::Sprite* clockIcon = nullptr;
    eng::Sprite* sandwichIcon = nullptr;
    eng::Label* gemLabel = nullptr;
    eng::Label* timerLabel = nullptr;  // retained; the timer chain and the blink run on it
    eng::Menu* pauseMenu = nullptr;
    eng::MenuItemSprite* soundOffButton = nullptr;  // shown while sound is on
    eng::MenuItemSprite* soundOnButton = nullptr;   // shown while sound is off
    eng::LayerColor* pausePanel = nullptr;
    eng::Action* blinkAction = nullptr;  // retained while remembered; it may have been stopped already
    eng::Sprite* exitConfirmPanel = nullptr;
    int gemTotal = 0;
    int score = 0;  // read by the end of level
    int timeLimit = 0;
    eng::Menu* exitConfirmMenu = nullptr;
    eng::Menu* pauseButtonMenu = nullptr;  // level scene writes: enabled or disabled
    int keysShown = 0;                     // level scene reads
    bool paused = false;                   // level scene reads and writes
    int secondsLeft = 0;                   // level scene reads
    bool musicOn = false;                  // the sound switch at level start (level scene writes)

  private:
    void armTick();
    // The exit confirmation slides back above the screen and stops answering.
    void parkExitConfirmation();
    void buildPausePanel(eng::Layer* parent);
    // "crystals", "costume" and "world" of the panel's events.
    static std::map<std::string, std::string> eventParams();
};
