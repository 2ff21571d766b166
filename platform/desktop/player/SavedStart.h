// The saved game a run starts from when its selection begins later in the game: what a player would have
// done before it, written with the game's own keys before the launch.
#pragma once

#include <string>
#include <vector>

#include "player/PlayerOptions.h"

namespace player {

// Levels won (three stars each) and bosses beaten.
struct SavedStart {
    std::vector<LevelRef> levels;  // in game order
    std::vector<int> bosses;       // worlds, counted from 1, in order
    bool empty() const { return levels.empty() && bosses.empty(); }
    // What it holds, for the run's report: "world 1 and levels 2-1..2-3 done", "levels 1-1..1-4 done".
    std::string describe() const;
};

// Writes it into the game's store: three stars per level, the boss beaten, and the stories of what is done
// seen (the opening, and those before and after each beaten boss).
void writeSavedStart(const SavedStart& saved);

}  // namespace player
