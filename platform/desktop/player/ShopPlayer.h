// The built-in player's hand in the pre-level shop: it switches on every bonus it owns that the shop
// offers, and when the level has failed before it first buys one bonus that it can pay for (the shop's
// top suggestion first) and switches that on too; then it presses PLAY. A shop of another level than the
// errand's is left by its back button.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "engine/Ref.h"
#include "player/Aim.h"

class ScrollItem;
class ShopScene;

namespace player {

class Finger;
class ScreenLog;

class ShopPlayer {
  public:
    ShopPlayer(Finger& finger, ScreenLog& log) : finger_(finger), log_(log) {}

    void frame(ShopScene* shop, const Aim& aim, double shownFor);

  private:
    // A new visit: what to buy, if anything.
    void begin(ShopScene* shop, const Aim& aim);
    // The next press of the visit; false once only PLAY is left.
    bool nextPress(ShopScene* shop);

    Finger& finger_;
    ScreenLog& log_;
    eng::RefPtr<eng::Node> shop_;           // the shop of this visit
    const ScrollItem* toBuy_ = nullptr;     // the tile to buy from, until bought
    std::set<const ScrollItem*> switched_;  // tiles whose USE was pressed
    std::vector<std::string> using_;        // the titles of the bonuses switched on
    bool played_ = false;
};

}  // namespace player
