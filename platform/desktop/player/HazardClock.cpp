#include "player/HazardClock.h"

#include <algorithm>

#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "player/LevelView.h"
#include "world/Items.h"
#include "world/ObjectCode.h"

namespace player {

namespace {

// A trap's cycle: down for 4 s, then 0.5 s of warning blinks and 0.45 s of rising before it is up; up for
// as long. A new rising trap is up within half a second; one that starts by lowering stays down a phase.
constexpr double kTrapPhaseSeconds = 4.95;
constexpr double kTrapRisingStart = 4.5;  // it behaves as if it went down this long ago
constexpr double kTrapLoweringStart = 0.45;
// The next arrow leaves no sooner than 2.6 s after the last one set off, 1.9 s after it was put away.
// Crossing its lane takes well under a second.
constexpr double kArrowQuietSeconds = 1.2;

}  // namespace

void HazardClock::reset() {
    watches_.clear();
    clock_ = 0;
}

void HazardClock::watch(const GameScene* g, double dt) {
    // The objects' cycles stand still while the scene holds them paused.
    if (!g->scenePaused && !g->tutorialPause && !g->levelFinished) clock_ += dt;
    for (const Items* item : g->allItems) {
        const int code = item->objectCode;
        bool on = false;
        if (isTrap(code)) {
            on = item->armed;
        } else if (isLauncher(code)) {
            on = item->secondarySprite != nullptr && item->secondarySprite->isVisible();
        } else {
            continue;
        }
        auto [it, added] = watches_.try_emplace(item);
        Watch& w = it->second;
        if (added) {
            w.on = on;
            // A trap that starts by rising is up within half a second; one that starts by lowering stays
            // down for a whole phase first.
            if (code == ObjectCode::TrapRising) w.changedAt = clock_ - kTrapRisingStart;
            if (code == ObjectCode::TrapLowering) w.changedAt = clock_ - kTrapLoweringStart;
            continue;
        }
        if (w.on != on) {
            w.on = on;
            w.changedAt = clock_;
            w.seenChange = true;
        }
    }
}

bool HazardClock::trapClear(const Items* trap, double from, double to) const {
    const auto it = watches_.find(trap);
    if (it == watches_.end()) return false;
    const Watch& w = it->second;
    // Up and down take as long: armed for one phase, then safe for one.
    const double change = w.changedAt + kTrapPhaseSeconds - clock_;  // seconds to its next change
    if (!w.on) return change > to;
    return change <= from && change + kTrapPhaseSeconds > to;
}

bool HazardClock::trapSafe(const Items* trap, const eng::Vec2& heroAt, float heroSpeed) const {
    const double reachIn = heroAt.distance(trap->getPosition()) / std::max(heroSpeed, 1.f);
    return trapClear(trap, reachIn - kTrapEarlySeconds, reachIn + kTrapCrossSeconds);
}

bool HazardClock::laneClear(const Items* launcher) const {
    const auto it = watches_.find(launcher);
    if (it == watches_.end() || it->second.on || !it->second.seenChange) return false;
    // The arrow was put away `since` seconds ago; the next one flies no sooner than the quiet time after.
    const double since = clock_ - it->second.changedAt;
    return since < kArrowQuietSeconds;
}

}  // namespace player
