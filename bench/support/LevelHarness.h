// The engine as the game runs a level, for the benchmarks: a benchmark level file and its picture in a
// scratch directory, the fixed clock and random source of the tests, an in-memory saved game, every frame
// the level's code looks up (as an atlas would register them), and a level scene run through the director.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Platform.h"
#include "tests/support/BenchLevel.h"

class GameScene;

namespace bench {

constexpr int64_t kFrameMicros = 16667;

class LevelHarness {
  public:
    explicit LevelHarness(const Level& level);
    ~LevelHarness();
    LevelHarness(const LevelHarness&) = delete;
    LevelHarness& operator=(const LevelHarness&) = delete;

    // Runs a fresh level scene and steps it past the start (0.5 s wait, 2.5 s spotlight).
    GameScene* startLevel();
    GameScene* level() const { return level_; }
    // The hero walks round and round his loop in the hall: whenever little of his route is left, a new loop
    // is drawn from where he stands, point by point as a finger would.
    void keepHeroWalking();
    void frame();
    // Seconds one frame takes.
    double timedFrame();
    int alerted() const;

  private:
    Level spec_;
    std::filesystem::path dir_;
    std::shared_ptr<eng::FixedClock> clock_ = std::make_shared<eng::FixedClock>();
    GameScene* level_ = nullptr;
};

// Seconds that `fn` takes.
template <typename Fn>
double seconds(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
