// What the built-in player spends its crystals on. A revive keeps what the try has taken and is dear (100
// crystals); a bonus helps every try of the level it is switched on for. So after a death it revives with a
// token when it has one; in a level with traps or arrows whose shop offers the gloves it can pay for, it
// goes back to the shop and buys them (traps and arrows do the gloved hero no harm, and a trap that bars
// the way keeps him waiting where enemies find him); it pays for a revive only when the try had got far
// (half the keys taken), the purse keeps the price of the gloves for a later level after it and at most
// one more try of the level is left (while more are, a free replay does as well and the crystals buy the
// gloves of later levels); with no level after it, any key taken is worth a revive at any try. Else it
// plays the level again. In the shop, after a
// failed try, it buys the bonus that answers how the try ended: the gloves for traps, else the bubble while a
// revive's price stays in the purse.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace player {

// A bonus the level's shop offers.
struct Offer {
    std::string value;  // "shop_item_gloves", ...
    int cost = 0;       // crystals
};

// What to do on the revive panel.
enum class AfterDeath {
    TokenRevive,  // a free revive
    BuyRevive,    // a revive for crystals
    Replay,       // the level again, from its start
    Shop,         // leave it, to come back through the shop with a bonus
};

struct DeathSituation {
    int cause = 0;              // a DeathCause
    bool token = false;         // a revive token is left
    int wallet = 0;             // crystals
    int keysHeld = 0;           // keys the try has taken
    int keyTotal = 0;           // keys of the level
    bool keepReserve = true;    // levels follow that may need the gloves
    int replaysLeft = 0;        // tries of the level left after this one
    bool gloves = false;        // the gloves are on already
    bool traps = false;         // the level has traps or arrows
    std::vector<Offer> offers;  // the level's shop; empty in a level without one
};

AfterDeath afterDeath(const DeathSituation& situation);

// The offer to buy after a try that ended by `cause` in a level with or without `traps`, with `wallet`
// crystals, when the bonuses `owned` (values) are already there: its index, or nothing.
std::optional<size_t> offerToBuy(const std::vector<Offer>& offers, int cause, bool traps, int wallet,
                                 const std::vector<std::string>& owned);

// The crystals a revive costs, and what the purse keeps after paying one.
constexpr int kRevivePrice = 100;
constexpr int kReserve = 50;

}  // namespace player
