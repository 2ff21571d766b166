// The built-in player's hand in a level: looks at the screen and plays with the finger, like a person would.
// It closes the tutorial panels, draws the hero's route in short strokes as its LevelPlanner plans them,
// taps the door to leave by, revives or replays after a death (or, out of tries, leaves), skips the trophy
// popup and presses the end panel's next or exit button. A try that gets nowhere for a long time is given
// up through the pause panel's exit.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "player/Aim.h"
#include "player/HazardClock.h"
#include "player/LevelPlanner.h"
#include "player/RoutePlanner.h"
#include "player/Spending.h"

namespace eng {
class MenuItem;
}
class GameScene;
class Items;

namespace player {

class Finger;

class AutoPlayer {
  public:
    // Seconds without progress after which a try is given up.
    static constexpr double kStallSeconds = 60.0;
    // Seconds without taking a key, gem or sandwich after which a try is given up.
    static constexpr double kNoItemSeconds = 120.0;
    // Seconds without progress after which the planner takes chances it waited for in vain.
    static constexpr double kPatienceSeconds = 20.0;
    static constexpr double kItemPatienceSeconds = 40.0;  // or without taking anything

    explicit AutoPlayer(Finger& finger);

    // Watches the level `g` for a frame: every frame the level is up, also while the finger is busy.
    void watch(GameScene* g);
    // One frame of play of the level, with the finger free: `aim` tells how many tries of the level have
    // failed so far (the death on the revive panel included), how many it may take, and what follows.
    void play(GameScene* g, const Aim& aim);
    // A fight pushed over the level is on: the level waits on it, which is no lack of progress.
    void waitOnFight();
    // A new level scene is up (possibly at the address of the last one): what was known of it is dropped.
    // `offers` are the bonuses its shop offered (none in a level without a shop).
    void levelStarted(std::vector<Offer> offers) {
        level_ = nullptr;
        offers_ = std::move(offers);
    }
    // Called when the player gives a try up (with the reason), before it leaves the level.
    void setGiveUpListener(std::function<void(const std::string&)> listener) {
        onGiveUp_ = std::move(listener);
    }

  private:
    // Taps the item when it can be pressed now; false when it cannot.
    bool press(const eng::MenuItem* item);
    // A stroke whose first point is moved off any button it would press.
    void startStroke(std::vector<eng::Vec2> points);

    void handleRevive(GameScene* g, const Aim& aim);
    void leaveDoor(GameScene* g);
    void drawRoute(GameScene* g);
    bool routeDue(const GameScene* g) const;
    // The level points of a stroke along the plan's first leg.
    std::vector<eng::Vec2> strokeFor(const GameScene* g, const Plan& plan, const RoutePlanner& planner) const;
    // How many of the stroke's points to draw: all, or those before the first the hero could not walk
    // safely as the drawer lays them (1 when not even the first); a stroke that `stands` (ends on no
    // object) also not where he could not stand.
    size_t safeLength(const GameScene* g, const std::vector<eng::Vec2>& points, bool stands) const;
    void watchProgress(const GameScene* g);
    void giveUp(GameScene* g);

    Finger& finger_;
    HazardClock hazards_;
    LevelPlanner planner_;
    std::function<void(const std::string&)> onGiveUp_;
    double now_ = 0;
    double nextPlan_ = 0;        // no planning before this time
    std::vector<Offer> offers_;  // what the level's shop offered

    // The level being played, to notice a new one.
    const GameScene* level_ = nullptr;
    const Items* plannedExit_ = nullptr;  // the door to leave by once the hero is inside the planned door
    double lastProgress_ = 0;             // when the hero last got anywhere
    double lastItem_ = 0;                 // when he last took something
    eng::Vec2 progressPoint_;
    int progressItems_ = 0;
    bool givingUp_ = false;
    bool downNoted_ = false;  // the hero's end of this try has been told to the planner
    // Strokes that did not move him: where the last one started and the cell it went for first.
    eng::Vec2 strokeFrom_;
    std::optional<Cell> strokeTo_;
    int idleStrokes_ = 0;
};

}  // namespace player
