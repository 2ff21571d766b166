/*
 * Turns a selection of levels into a list of errands and the saved game that must precede it. The
 * constructor builds both from the sorted selection; afterwards only the errands change, through
 * insert(), which works at the position that advance() moves.
 */
#include "player/Journey.h"

#include <algorithm>

namespace player {

namespace {

constexpr int kLevelsPerWorld = 10;

bool before(const LevelRef& a, const LevelRef& b) {
    return a.world != b.world ? a.world < b.world : a.level < b.level;
}

}  // namespace

std::string Errand::name() const {
    switch (kind) {
        case ErrandKind::Level:
            return "level " + level.name();
        case ErrandKind::Stars:
            return "level " + level.name() + " again";
        case ErrandKind::Boss:
            return "boss " + std::to_string(level.world);
        case ErrandKind::Night:
            return "night";
        case ErrandKind::TrophyRoom:
            break;
    }
    return "trophy room";
}

Journey::Journey(const std::vector<LevelRef>& selection) : levels_(selection) {
    std::sort(levels_.begin(), levels_.end(), before);
    // unique() drops only neighbouring duplicates, so the sort has to come first.
    levels_.erase(std::unique(levels_.begin(), levels_.end()), levels_.end());
    for (const LevelRef& level : levels_) {
        errands_.push_back({ErrandKind::Level, level});
        if (level.level == kLevelsPerWorld) {
            errands_.push_back({ErrandKind::Boss, level});
            errands_.push_back({ErrandKind::Night, level});
        }
    }
    errands_.push_back({ErrandKind::TrophyRoom, {}});
    // An empty selection leaves just the trophy room and a fresh save; back() below needs at least
    // one level.
    if (levels_.empty()) return;

    // Everything before the last level played that the run does not play itself is done already.
    const LevelRef last = levels_.back();
    auto played = [this](const LevelRef& level) {
        return std::find(levels_.begin(), levels_.end(), level) != levels_.end();
    };
    for (int world = 1; world <= last.world; ++world) {
        for (int level = 1; level <= kLevelsPerWorld; ++level) {
            const LevelRef ref{world, level};
            if (!before(ref, last)) break;
            if (!played(ref)) saved_.levels.push_back(ref);
        }
        // A boss whose tenth level is played is an errand, not saved. For 1-10 and 3-2, the save
        // holds 1-1 to 1-9, all of world 2 with its boss, and 3-1.
        if (world < last.world && !played({world, kLevelsPerWorld})) saved_.bosses.push_back(world);
    }
}

// May reallocate errands_, so Errand pointers obtained earlier must be fetched again. The clamp
// appends when next_ has run past the end.
void Journey::insert(const std::vector<Errand>& errands) {
    errands_.insert(errands_.begin() + static_cast<std::ptrdiff_t>(std::min(next_, errands_.size())),
                    errands.begin(), errands.end());
}

int Journey::bossCount() const {
    return static_cast<int>(std::count_if(errands_.begin(), errands_.end(),
                                          [](const Errand& e) { return e.kind == ErrandKind::Boss; }));
}

}  // namespace player
