// The built-in player's hand in the pre-level shop: it switches on every bonus it owns that the shop
// offers, and when the level has failed before it first buys the one bonus that answers how the last try
// ended, if it can pay for it (see Spending), and switches that on too; then it presses PLAY. A shop of
// another level than the errand's is left by its back button. It remembers what the shop offered, for the
// level's revive panel.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "player/Aim.h"
#include "player/PlayerOptions.h"
#include "player/Spending.h"

class ScrollItem;
class ShopScene;

namespace player {

class Finger;
class ScreenLog;

class ShopPlayer {
  public:
    ShopPlayer(Finger& finger, ScreenLog& log) : finger_(finger), log_(log) {}

    // `traps`: the level has traps or arrows, as the player saw when it played it.
    void frame(ShopScene* shop, const Aim& aim, double shownFor, bool traps);
    // What the last shop of the level offered; nothing when the run has not seen it.
    std::vector<Offer> offersOf(const LevelRef& level) const;

  private:
    // A new visit: what to buy, if anything.
    void begin(ShopScene* shop, const Aim& aim, bool traps);
    // The next press of the visit; false once only PLAY is left.
    bool nextPress(ShopScene* shop);

    Finger& finger_;
    ScreenLog& log_;
    eng::RefPtr<eng::Node> shop_;           // the shop of this visit
    const ScrollItem* toBuy_ = nullptr;     // the tile to buy from, until bought
    std::set<const ScrollItem*> switched_;  // tiles whose USE was pressed
    std::vector<std::string> using_;        // the titles of the bonuses switched on
    bool played_ = false;
    LevelRef offered_;           // the level of the last shop seen
    std::vector<Offer> offers_;  // what it offered, in row order
};

}  // namespace player
