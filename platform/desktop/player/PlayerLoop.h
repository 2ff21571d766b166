// The run: starts the game's application object on the headless engine, steps the engine's frame loop
// and feeds it touches, from the built-in player or from a touch script, until the chosen levels are
// played. It also plays the part of the world map, which the game does not have yet: it selects a level
// and starts the level scene, the way the map would. One line per level goes to `out` as each one ends,
// then a summary.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "player/PlayerOptions.h"
#include "player/Report.h"

namespace player {

class PlayerLoop {
  public:
    PlayerLoop(PlayerOptions options, std::ostream& out, std::ostream& err);
    ~PlayerLoop();

    // The whole run; returns the exit status (0 every level won, 1 some level not won, 2 bad input).
    // Sets up the engine's seams for the run (asset path, an in-memory saved game, a clock that moves with
    // the frames, the seeded random source, the log) and leaves the engine as the run ended.
    int run();

    const std::vector<LevelReport>& reports() const;
    int64_t frames() const { return frames_; }

  private:
    struct Run;
    // Selects a level and shows its level scene over the running screen, as the map would.
    void startLevel(const LevelRef& level);
    // One frame of each way of playing, before the engine steps it; true when the run is over.
    bool scriptFrame();
    bool playerFrame();
    // Keeps the time of the level's last visible change, for the watchdog.
    void noteActivity();
    void printReports(bool all);
    // No screen change is under way and neither a level nor the shop is up.
    bool screenSettled() const;

    PlayerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<Run> run_;
    int64_t frames_ = 0;
};

}  // namespace player
