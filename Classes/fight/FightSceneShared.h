// What the fight screen's own files (FightScene*.cpp) share. Not for use outside the fight.
#pragma once

#include <string>

#include "fight/FightOpponent.h"

namespace fightscene {

constexpr const char* kTickKey = "addBubble";
constexpr const char* kDrainKey = "animEvent";
constexpr float kHintShownY = 320.0f;
constexpr float kHintHiddenY = -120.0f;

// The sprite sheet of an opponent ("fight_<word>"), loaded for the fight and dropped at its end.
inline std::string opponentSheet(int opponent) {
    return std::string("fight_") + FightOpponent::word(opponent);
}

}  // namespace fightscene
