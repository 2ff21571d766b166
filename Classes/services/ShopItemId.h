// The ids of the shop-item catalogue (Utils::getShopItem): the six pre-level bonuses, the revive offer and
// the four crystal prizes. Plain ints in their own namespace: callers compute ids (501 + k) and compare them.
#pragma once

#include <cstdint>

namespace ShopItemId {
enum Id : int32_t {
    Shoes = 501,
    Bubble = 502,
    Sphere = 503,
    Gloves = 504,
    Monocle = 505,
    Clock = 506,
    Revive = 507,
    // 508 and 509 name nothing. The prize ids do not run in the order of their amounts.
    Crystals20 = 510,
    Crystals500 = 511,
    Crystals100 = 512,
    Crystals50 = 513,
};
}  // namespace ShopItemId
