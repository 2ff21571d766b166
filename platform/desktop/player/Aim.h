// What the built-in player is after at a moment of the run, as the run's journey says: the screen players
// read it to choose where to touch.
#pragma once

#include "player/AutoPlayer.h"
#include "player/Journey.h"

namespace player {

struct Aim {
    const Errand* errand = nullptr;       // the errand under way; nullptr once the run has done them all
    int failures = 0;                     // failed tries of the level or fights of the boss under way
    FollowUp followUp = FollowUp::Leave;  // what the end panel of a won level leads to

    bool is(ErrandKind kind) const { return errand != nullptr && errand->kind == kind; }
};

}  // namespace player
