// Watches the boss fights frame by frame and keeps the record of every boss fought: each fight of the
// boss, how it ended (the fight hands its result to Utils as it leaves) and the clock and energy at its end.
// It only looks; whoever plays decides what happens next.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Scene.h"
#include "player/Report.h"

class FightScene;

namespace player {

class BossTracker {
  public:
    explicit BossTracker(int attempts) : attempts_(attempts) {}

    // Looks at the screens after a frame.
    void observe();

    // The open record, or nullptr.
    const BossReport* open() const { return open_ ? &reports_.back() : nullptr; }
    // The boss fight on screen, while its scene exists.
    FightScene* fight() const { return layer_; }
    // Fights of the open record lost so far.
    int failures() const { return failures_; }
    // Closes the open record with `result` and `note` (a run that ends while the boss is still to beat).
    void close(LevelResult result, const std::string& note);
    // A record of a boss the run never got to fight.
    void addUnreached(int world, const std::string& note);
    // Called with every record as it closes.
    void setCloseListener(std::function<void(const BossReport&)> listener) { onClose_ = std::move(listener); }

    const std::vector<BossReport>& reports() const { return reports_; }

  private:
    void follow(FightScene* fight);
    void fightEnded();

    int attempts_;
    eng::RefPtr<eng::Scene> scene_;  // kept to tell when the director lets go of it
    FightScene* layer_ = nullptr;    // valid while scene_ is held
    std::vector<BossReport> reports_;
    bool open_ = false;
    int failures_ = 0;
    std::function<void(const BossReport&)> onClose_;
};

}  // namespace player
