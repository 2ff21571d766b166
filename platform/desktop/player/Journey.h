// The road a run takes through the game for a selection of levels: the errands in playing order (each
// level, the world's boss after its tenth level, a night after each boss, the trophy room at the end) and
// the saved game it starts from, in which everything before the selection that it does not play is done.
//
//   --levels 3-4   saved game: worlds 1-2 and levels 3-1..3-3 done; errands: level 3-4, trophy room
//   --world 1      fresh game; errands: 1-1 .. 1-10, boss 1, night, trophy room
#pragma once

#include <string>
#include <vector>

#include "player/PlayerOptions.h"
#include "player/SavedStart.h"

namespace player {

enum class ErrandKind {
    Level,       // win the level, reached through the map (and the shop in worlds 2 to 5)
    Stars,       // play a level won before once more, for the stars it lacks (a world opens by stars)
    Boss,        // beat the world's boss, reached through its pre-boss story
    Night,       // the game rests overnight, then the player goes back to the main menu
    TrophyRoom,  // claim every trophy earned, then back to the main menu
};

struct Errand {
    ErrandKind kind = ErrandKind::Level;
    LevelRef level;            // the level; for a boss, its world (and level 10)
    std::string name() const;  // "level 2-3", "boss 2", "night", "trophy room"
};

class Journey {
  public:
    // The selection is played in the game's order, each level once.
    explicit Journey(const std::vector<LevelRef>& selection);

    const std::vector<Errand>& errands() const { return errands_; }
    const SavedStart& savedStart() const { return saved_; }
    // The selection in playing order.
    const std::vector<LevelRef>& levels() const { return levels_; }
    // Bosses among the errands.
    int bossCount() const;

    // The errand under way and the one after it; nullptr past the end.
    const Errand* current() const { return at(next_); }
    const Errand* following() const { return at(next_ + 1); }
    // The errand after `errand` (one of this journey's); nullptr past the end.
    const Errand* after(const Errand* errand) const {
        return at(static_cast<size_t>(errand - errands_.data()) + 1);
    }
    void advance() { ++next_; }
    // Puts errands before the current one, which then comes after them.
    void insert(const std::vector<Errand>& errands);
    bool finished() const { return next_ >= errands_.size(); }

  private:
    const Errand* at(size_t i) const { return i < errands_.size() ? &errands_[i] : nullptr; }

    std::vector<LevelRef> levels_;
    std::vector<Errand> errands_;
    SavedStart saved_;
    size_t next_ = 0;
};

}  // namespace player
