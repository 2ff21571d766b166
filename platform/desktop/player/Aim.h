// What the built-in player is after at a moment of the run, as the run's journey says: the screen players
// read it to choose where to touch.
#pragma once

#include "player/Journey.h"

namespace player {

// What to do on the end panel of a won level.
enum class FollowUp {
    Next,   // the next-level button: what follows in the world (the next level, or the boss) comes next
    Leave,  // the exit button: something elsewhere comes next
};

struct Aim {
    const Errand* errand = nullptr;       // the errand under way; nullptr once the run has done them all
    int failures = 0;                     // failed tries of the level or fights of the boss under way
    int attempts = 8;                     // tries the level may take
    bool levelsAhead = false;             // new levels come after this errand: crystals are kept for them
    FollowUp followUp = FollowUp::Leave;  // what the end panel of a won level leads to

    bool is(ErrandKind kind) const { return errand != nullptr && errand->kind == kind; }
    // A level to play: a new one, or one won before played again for its stars.
    bool playsLevel() const { return is(ErrandKind::Level) || is(ErrandKind::Stars); }
};

}  // namespace player
