/*
 * Decides by fixed rules, tried in order, what follows a death and which bonus to buy. Both
 * functions work on their arguments alone and keep no state. They share byTrap and find, so a
 * bonus counts as on offer only if the purse can pay for it.
 */
#include "player/Spending.h"

#include <algorithm>

#include "world/DeathCause.h"

namespace player {

namespace {

constexpr const char* kGloves = "shop_item_gloves";
constexpr const char* kBubble = "shop_item_bubble";

bool byTrap(int cause) {
    return cause == DeathCause::Spikes || cause == DeathCause::Arrow;
}

std::optional<size_t> find(const std::vector<Offer>& offers, const char* value, int wallet) {
    for (size_t i = 0; i < offers.size(); ++i)
        if (offers[i].value == value && offers[i].cost <= wallet) return i;
    return std::nullopt;
}

}  // namespace

AfterDeath afterDeath(const DeathSituation& s) {
    if (s.token) return AfterDeath::TokenRevive;
    if ((byTrap(s.cause) || s.traps) && !s.gloves && find(s.offers, kGloves, s.wallet))
        return AfterDeath::Shop;
    // Doubling avoids the rounding of a halved odd total: of 3 keys, 1 held gives 2 >= 3, not far,
    // and 2 held give 4 >= 3, far.
    const bool far = s.keepReserve ? 2 * s.keysHeld >= s.keyTotal : true;
    // While levels follow, a revive waits for the last tries: a free replay does as well before.
    const bool lastChance = !s.keepReserve || s.replaysLeft <= 1;
    // The purse must hold 150 crystals while levels follow, and 100 otherwise.
    if (s.keysHeld > 0 && far && lastChance && s.wallet >= kRevivePrice + (s.keepReserve ? kReserve : 0))
        return AfterDeath::BuyRevive;
    return AfterDeath::Replay;
}

std::optional<size_t> offerToBuy(const std::vector<Offer>& offers, int cause, bool traps, int wallet,
                                 const std::vector<std::string>& owned) {
    auto fresh = [&owned](const char* value) {
        return std::find(owned.begin(), owned.end(), value) == owned.end();
    };
    if ((byTrap(cause) || traps) && fresh(kGloves))
        if (std::optional<size_t> i = find(offers, kGloves, wallet)) return i;
    // The revive's price is taken off first: with 130 crystals, only a bubble of at most 30 is
    // bought.
    if (cause != 0 && !byTrap(cause) && fresh(kBubble))
        if (std::optional<size_t> i = find(offers, kBubble, wallet - kRevivePrice)) return i;
    return std::nullopt;
}

}  // namespace player
