// The built-in player's hand in the trophy room: claims every trophy that shows its claim button, along
// the whole row, then leaves by the back button. Counts the claims the room paid.
#pragma once

#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "player/Aim.h"

class AchievementsScene;
class ScrollItem;

namespace player {

class Finger;
class ScreenLog;

class TrophyPlayer {
  public:
    TrophyPlayer(Finger& finger, ScreenLog& log) : finger_(finger), log_(log) {}

    void frame(AchievementsScene* room, const Aim& aim, double shownFor);
    // Trophies claimed so far in the run: the tiles that showed Claimed after the player's tap.
    int claimed() const { return claimed_; }
    // The room was left after every claim (the errand's part is done).
    bool done() const { return done_; }
    void reset() { done_ = false; }

  private:
    Finger& finger_;
    ScreenLog& log_;
    eng::RefPtr<eng::Node> room_;             // the room of this visit
    std::vector<const ScrollItem*> pressed_;  // claim buttons tapped, not yet seen claimed
    int claimed_ = 0;
    int claimedHere_ = 0;
    bool done_ = false;
};

}  // namespace player
