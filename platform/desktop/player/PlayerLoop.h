// The run: starts the game's application object on the headless engine the way a device does and steps
// the engine's frame loop, feeding it touches from the built-in player or from a touch script, from the
// splash to the end of the run's journey (or of the script). When the selection begins later in the game it
// first writes a saved game in which everything before it is done, and says so. It plays the device's part
// in the journey's nights: the game goes to the background, the clock moves on a day, the game comes back.
// One line per level and per boss goes to `out` as each one ends, one per screen passed with --screens,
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
    // A day of the device's clock: how far a night moves it.
    static constexpr int64_t kNightSeconds = 24 * 60 * 60;
    // A run whose screen shows no change for this long (the same screen, no errand done, no move in a
    // level) ends: something does not answer the player.
    static constexpr double kStandstillSeconds = 150.0;

    PlayerLoop(PlayerOptions options, std::ostream& out, std::ostream& err);
    ~PlayerLoop();

    // The whole run; returns the exit status (0 every level and boss won, 1 something not won, 2 bad
    // input, or output that could not be written: the recording, or the report, whose failure stops the
    // run at once). Sets up the engine's seams for the run (asset path, an in-memory saved game, a clock that
    // moves with the frames, the seeded random source, the log) and leaves the engine as the run ended.
    int run();

    const std::vector<LevelReport>& reports() const;
    const std::vector<BossReport>& bossReports() const;
    const RunTotals& totals() const;
    int64_t frames() const { return frames_; }

  private:
    struct Run;
    // Moves the journey on: done errands, errands the game will not let the player reach, the night.
    void followErrands();
    // A world that the stars do not open yet: puts errands to play won levels again for the stars they
    // lack before the level. False when none can make up for it.
    bool playForStars(const LevelRef& level);
    // One frame of each way of playing, before the engine steps it; true when the run is over.
    bool scriptFrame();
    bool playerFrame();
    // The device's night: background, a day later, foreground.
    void night();
    // Keeps the time of the run's last visible change, for the standstill watchdog.
    void noteActivity();
    // The wallet's moves since the last frame.
    void countCrystals();
    void printLines();
    bool allWon() const;

    PlayerOptions options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<Run> run_;
    int64_t frames_ = 0;
};

}  // namespace player
