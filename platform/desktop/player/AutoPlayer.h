// The built-in player: looks at the screen and plays with the finger, like a person would. In a level it
// closes the tutorial panels, draws the hero's route in short strokes (planned on the loaded map: to each
// key, then to the exit, around hazards and enemies; through a barrier switch, a hungry door or a teleport
// door when the way is shut), taps the door to leave by, revives or replays after a death, and presses the
// end panel's next or exit button; in the pre-level shop it presses PLAY. A try that gets nowhere for a
// long time is given up through the pause panel's exit.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Geometry.h"
#include "player/RoutePlanner.h"

namespace eng {
class MenuItem;
}
class GameScene;
class Items;

namespace player {

class TouchInput;

// What to do on the end panel of a won level.
enum class FollowUp {
    Next,   // the next-level button: the next level in the world is the next one to play
    Leave,  // the exit button: another level comes next
    Stay,   // nothing: the run is over
};

class AutoPlayer {
  public:
    // Seconds without progress after which a try is given up.
    static constexpr double kStallSeconds = 60.0;

    AutoPlayer(TouchInput& input, int attempts);

    // One frame of play, before the engine steps it. `failures` is how many tries of the level have
    // failed so far (the death on the revive panel included).
    void frame(double now, int failures, FollowUp followUp);
    // A new level scene is up (possibly at the address of the last one): what was known of it is dropped.
    void levelStarted() { level_ = nullptr; }
    // Called when the player gives a try up (with the reason), before it leaves the level.
    void setGiveUpListener(std::function<void(const std::string&)> listener) {
        onGiveUp_ = std::move(listener);
    }

  private:
    struct Stroke {
        std::vector<eng::Vec2>
            points;  // screen points: down at the first, one move per frame, up at the last
        size_t next = 0;
        bool active() const { return next > 0 && next <= points.size(); }
    };
    struct Plan {
        std::vector<Cell> cells;          // the hero's cell first
        std::optional<eng::Vec2> finish;  // the object the route ends on (level point)
        std::vector<eng::Vec2> sweep;     // points past the end that the hero walks through (level points)
        bool overshoot = false;           // draw on past the end, so that the hero walks right over it
        Items* enterDoor = nullptr;       // the route ends in this door...
        Items* leaveDoor = nullptr;       // ...and the hero comes out of this one
        std::string what;
    };

    void playLevel(GameScene* g, int failures, FollowUp followUp);
    bool press(const eng::MenuItem* item);
    void startStroke(std::vector<eng::Vec2> points);
    void continueStroke();

    void handleRevive(GameScene* g, int failures);
    void leaveDoor(GameScene* g);
    void drawRoute(GameScene* g);
    bool routeDue(const GameScene* g) const;
    std::optional<Plan> makePlan(GameScene* g);
    // The level as the planner sees it now: walls, then what the hero must not touch and where it is
    // dangerous. Without `enemies` and `timed`, the enemies and the traps and arrows (which come and go)
    // are left out. Objects in `exempt` are the route's own goal and are not kept away from.
    RoutePlanner buildPlanner(const GameScene* g, bool enemies, bool timed,
                              const std::vector<const Items*>& exempt) const;
    // A plan that takes him away from the enemies near him (only those that hunt him, if asked).
    std::optional<Plan> fleePlan(const GameScene* g, const RoutePlanner& planner, const Cell& start,
                                 bool huntersOnly) const;
    // Keeps the times at which the traps and the arrows last changed, to know when they are safe.
    void watchTimedHazards(const GameScene* g, double dt);
    // The trap is down all the time from `from` to `to` seconds from now.
    bool trapClear(const Items* trap, double from, double to) const;
    // The trap is down when the hero, walking from where he is, gets there and while he passes it.
    bool trapSafe(const Items* trap, const eng::Vec2& heroAt, float heroSpeed) const;
    // The route the hero walks now meets no trap while it is up and crosses no arrow lane while an arrow
    // may come.
    bool routeSafe(const GameScene* g) const;
    // An arrow launcher that has just shot: its lane is clear for a while.
    bool laneClear(const Items* launcher) const;
    // A cell where the hero may stand and wait: clear of every trap, arrow lane and enemy.
    bool safeToWait(const GameScene* g, const RoutePlanner& planner, const Cell& cell) const;
    std::vector<eng::Vec2> strokeFor(const GameScene* g, const Plan& plan, const RoutePlanner& planner) const;
    void watchProgress(const GameScene* g);
    void giveUp(GameScene* g);

    TouchInput& input_;
    int attempts_;
    std::function<void(const std::string&)> onGiveUp_;
    double now_ = 0;
    double lastPress_ = -1;
    Stroke stroke_;
    double strokeEnded_ = -1;
    double nextPlan_ = 0;  // no planning before this time
    bool debugDying_ = false;
    // Strokes that did not move him: where the last one started and the cell it went for first.
    eng::Vec2 strokeFrom_;
    std::optional<Cell> strokeTo_;
    int idleStrokes_ = 0;
    std::vector<std::pair<Cell, double>> avoid_;  // cells avoided, until when

    // The level being played, to notice a new one.
    const GameScene* level_ = nullptr;
    Items* plannedExit_ = nullptr;  // the door to leave by once the hero is inside the planned door
    double lastProgress_ = 0;       // when the hero last got anywhere
    eng::Vec2 progressPoint_;
    int progressItems_ = 0;
    bool givingUp_ = false;
    double givingUpSince_ = 0;

    // Timed hazards, on the clock of the level's objects (it stands still while they are paused).
    struct Watch {
        bool on = false;          // trap armed / arrow in flight
        double changedAt = -1e9;  // when it last turned on or off; far back when never seen
        bool seenChange = false;
    };
    std::map<const Items*, Watch> watches_;
    double itemClock_ = 0;
};

}  // namespace player
