// Watches the screens frame by frame and keeps the record of every level played: which level came up,
// each death, the finish with its stars, time and gems, and when the level scene went away (a level left
// without a win comes up again as the next try of its record, until its tries are used up). It only
// looks; whoever plays decides what happens next.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Scene.h"
#include "level/LevelErrorLayer.h"
#include "player/Report.h"

class GameScene;

namespace player {

class LevelTracker {
  public:
    // A level left without a win after `attempts` failed tries is lost.
    explicit LevelTracker(int attempts) : attempts_(attempts) {}
    // The tries the level played next may take (a level played again for stars takes one).
    void setAttempts(int attempts) { attempts_ = attempts; }

    // Looks at the screens after a frame.
    void observe();
    // One line of the game's log: the reason a level cannot be built is taken from it, with the loader's
    // reason when it refused the level file.
    void noteLog(const std::string& line);
    // Whether noteLog needs the line of this format string (the others need not be formatted).
    static bool wantsLog(const char* fmt);

    // The tracked level scene's layer while its scene exists, also while another screen is pushed over it.
    GameScene* level() const { return layer_; }
    // The open record, or nullptr.
    LevelReport* open() { return open_ ? &reports_.back() : nullptr; }
    // The level of the open record was won.
    bool won() const { return open_ && won_; }
    // Deaths and give-ups in the open record.
    int failures() const { return failures_; }
    // Counts the level scenes followed so far: a new number is a new level scene (even at the address of
    // an old one).
    int levelSerial() const { return serial_; }
    // Set when the tracked level scene went away (popped or replaced) in the last observed frame.
    bool levelLeft() const { return left_; }

    // The player gave the running try up (it counts as a failed attempt).
    void countGiveUp(const std::string& why);
    // Closes the open record: as won when it was won, else with `result` and `note`.
    void close(LevelResult result, const std::string& note);
    // A record of a level the run never got to play.
    void addUnreached(const LevelRef& level, const std::string& note);
    // Called with every record as it closes.
    void setCloseListener(std::function<void(const LevelReport&)> listener) {
        onClose_ = std::move(listener);
    }

    const std::vector<LevelReport>& reports() const { return reports_; }

  private:
    void openRecord(const LevelRef& level);
    void follow(GameScene* layer);
    void update();
    void finishWon();
    // The level's scene went away without a win: a leave without a failure is a give-up, and the last
    // allowed failure loses the level.
    void leftUnwon();

    eng::RefPtr<eng::Scene> scene_;           // kept to tell when the director lets go of it
    GameScene* layer_ = nullptr;              // valid while scene_ is held
    eng::RefPtr<LevelErrorLayer> lastError_;  // held so that a later one is never taken for it
    std::vector<LevelReport> reports_;
    bool open_ = false;
    bool won_ = false;
    bool wasDying_ = false;
    bool left_ = false;
    int attempts_;
    int failures_ = 0;
    int failuresAtEntry_ = 0;  // failures when the level scene came up
    int serial_ = 0;
    std::string unplayableReason_;
    std::string loaderRefusal_;  // why the loader refused the level file, until the level scene says so
    std::function<void(const LevelReport&)> onClose_;
};

// The level named by Utils' selection (the level a new level scene is built for).
LevelRef selectedLevel();

}  // namespace player
