// The state of an achievement, stored as one decimal digit under the achievement's id (a string key,
// default "0") and carried in its entry's "shop_item_active". Claimed is final.
#pragma once

#include <cstdint>
#include <string>

namespace AchievementState {
enum State : int32_t {
    Locked = 0,    // not earned yet; also what a missing key reads as
    Unlocked = 1,  // earned; the trophy room offers the reward
    Claimed = 2,   // the reward was paid
};

// The stored form: "0", "1" or "2".
inline std::string toText(State state) {
    return std::to_string(static_cast<int32_t>(state));
}
}  // namespace AchievementState
