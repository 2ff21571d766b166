// The built-in player: looks at the screen that is up and plays it with one finger, like a person would,
// toward the errand the run is on: the splash is watched, the menu, map, shop, stories and trophy room are
// tapped through (FrontPlayer, MapPlayer, ShopPlayer, TrophyPlayer), a level is played by the AutoPlayer
// and every fight, the reaper's and the bosses', by the FightPlayer. It reads the scenes only to decide
// where to touch.
#pragma once

#include <string>
#include <vector>

#include "engine/Ref.h"
#include "player/Aim.h"
#include "player/AutoPlayer.h"
#include "player/FightPlayer.h"
#include "player/Finger.h"
#include "player/FrontPlayer.h"
#include "player/MapPlayer.h"
#include "player/ShopPlayer.h"
#include "player/TrophyPlayer.h"

namespace eng {
class Node;
}

namespace player {

class ScreenLog;
class TouchInput;

class GamePlayer {
  public:
    // A fight that has run this long is quit by its pause button: the opponent has won it.
    static constexpr double kFightSeconds = 240.0;

    GamePlayer(TouchInput& input, ScreenLog& log);

    // Looks at the screen before the frame is played: `now` is the run's time in seconds.
    void observe(double now);
    // One frame, before the engine steps it.
    void frame(const Aim& aim);

    AutoPlayer& levelPlayer() { return level_; }
    // A new level scene is up, for `level`.
    void levelStarted(const LevelRef& level) { level_.levelStarted(shop_.offersOf(level)); }
    const TrophyPlayer& trophies() const { return trophies_; }
    TrophyPlayer& trophies() { return trophies_; }
    MapPlayer& map() { return map_; }
    // How long the screen now up has been shown, in seconds.
    double shownFor() const { return now_ - shownSince_; }

  private:
    void playFight(FightScene* fight);

    std::vector<LevelRef> trapLevels_;  // levels seen with traps or arrows
    Finger finger_;
    AutoPlayer level_;
    FightPlayer fight_;
    FrontPlayer front_;
    MapPlayer map_;
    ShopPlayer shop_;
    TrophyPlayer trophies_;
    double now_ = 0;
    eng::RefPtr<eng::Node> screen_;  // the layer of the screen up
    double shownSince_ = 0;
    eng::RefPtr<eng::Node> fightSeen_;
    double fightSince_ = 0;
};

}  // namespace player
