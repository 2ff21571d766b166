// What the player prints: one line per level played, one per boss fought and a summary at the end.
//
//   level 1-1   won          stars 3  time left 1:02  gems 6/6  keys 2/2  attempts 1
//   level 1-2   lost         stars 0  time left 0:41  gems 2/6  keys 1/2  attempts 5  (out of attempts: fire)
//   level 3-4   not playable  (level lev3-3 cannot be played: ...)
//   level 1-4   replayed     stars 3  time left 0:50  gems 6/6  keys 2/2  attempts 1  (replay for stars: ...)
//   boss 1      won          time left 1:12  energy 64  attempts 1
//   summary: 3 levels, 1 won, 1 lost, 1 not playable, 0 unfinished; bosses 1 of 1 won; stars 3/9; attempts 6;
//   crystals 25 earned, 100 spent; trophies 2 claimed; 9000 frames, 150.0 s
//
// A replay's note says whether it raised the level's stars: "(replay for stars: up from 2 to 3)" or
// "(replay for stars: not improved, best 3)".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/PlayerOptions.h"

namespace player {

enum class LevelResult {
    Won,
    Lost,         // every attempt ended in death, or the player gave the level up
    NotPlayable,  // the level scene could not be built or run
    Unfinished,   // the run ended (frame limit, end of the script) while the level was still on
};

struct LevelReport {
    LevelRef level;
    LevelResult result = LevelResult::Unfinished;
    int stars = 0;
    int secondsLeft = 0;  // at the finish, or when the level was left; negative past the time limit
    int gems = 0;
    int gemTotal = 0;
    int keys = 0;
    int keyTotal = 0;
    int attempts = 0;     // tries: the first one plus each retry after a death or a give-up
    bool again = false;   // the level was won before: played again for its stars
    int starsBefore = 0;  // with `again`: the best stars of the level's earlier plays
    std::string note;     // why it was lost, not playable or unfinished; or what did not work as it should
};

struct BossReport {
    int world = 1;  // counted from 1
    LevelResult result = LevelResult::Unfinished;
    int secondsLeft = 0;  // on the fight's clock, at the end of the last fight
    int energy = 0;       // the hero's energy then
    int attempts = 0;     // fights
    std::string note;
};

// What the run did besides the levels and bosses.
struct RunTotals {
    int bosses = 0;  // bosses the selection leads to
    int crystalsEarned = 0;
    int crystalsSpent = 0;
    int trophiesClaimed = 0;
};

const char* resultName(LevelResult result);
std::string formatLevelLine(const LevelReport& report);
std::string formatBossLine(const BossReport& report);
std::string formatSummary(const std::vector<LevelReport>& reports, const std::vector<BossReport>& bosses,
                          const RunTotals& totals, int64_t frames, double gameSeconds);
// The level's time as the end panel shows it: minutes and seconds of the absolute value, with a minus
// sign past the limit ("-0:05").
std::string formatTime(int seconds);

}  // namespace player
