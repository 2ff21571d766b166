// What Utils::collectObject counts for the level being played. Plain ints in their own namespace so that
// `Gem` or `Key` never clash with the level file's object codes; 72 and every other value name nothing.
#pragma once

#include <cstdint>

namespace CollectCode {
enum Code : int32_t {
    Crystal = 71,
    Minion = 73,
    MysteryBox = 74,
    Gem = 75,
    Key = 76,
    Rod = 77,
    Cloak = 78,
    Sandwich = 79,
    Skate = 80,
};
}  // namespace CollectCode
