// Cost of making the end of a level durable in the saved-game store: its ~20 writes (stars, score, the
// level's crystal and the wallet, the star-reveal keys, the nine lifetime counters, a trophy) in one write
// group, against one commit per write (the reference: every write its own durable transaction).
// Times are wall-clock (the commit waits for the disk), one end of level per repetition, so the median
// reported is the median end of level. The store lives in a fresh folder under the working directory,
// on the disk the build is on; run from a release build.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/UserDefault.h"

namespace {

const char* const kLevelEndKeys[] = {
    "costume_0_world_1_level_4_saved_stars",
    "costume_0_world_1_level_4_saved_scores",
    "costume_0_world_1_level_4_saved_crystals",
    "saved_my_crystals",
    "MustShowStarWorld",
    "MustShowStarLevel",
    "MustShowStar",
    "MustShowStarStars",
    "saved_crystals",
    "saved_minions",
    "saved_mystery",
    "saved_gems",
    "saved_keys",
    "saved_rod",
    "saved_cloak",
    "saved_sandwitch",
    "saved_skate",
    "achievement_crystal_explorer",
    "saved_revive",
    "saved_my_clocks",
};

// A store file in a folder of its own under the working directory, removed at the end.
class BenchStore {
  public:
    BenchStore() {
        char pattern[] = "store-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) dir_ = std::filesystem::absolute(pattern).string();
        eng::UserDefault::openFile(dir_ + "/saved_game.db");
        // A saved game already holds these keys: the timed writes update rows, as at a real level end.
        eng::UserDefault::Transaction group;
        for (const char* key : kLevelEndKeys)
            eng::UserDefault::getInstance()->setIntegerForKey(key, 0);
    }
    ~BenchStore() {
        eng::UserDefault::close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

  private:
    std::string dir_;
};

void writeLevelEnd(int run) {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    int i = 0;
    for (const char* key : kLevelEndKeys)
        store->setIntegerForKey(key, run * 31 + i++);
}

void BM_LevelEndOneGroup(benchmark::State& state) {
    BenchStore store;
    int run = 0;
    for (auto _ : state) {
        eng::UserDefault::Transaction group;
        writeLevelEnd(++run);
    }
    if (eng::UserDefault::getInstance()->hasUnsavedValues()) state.SkipWithError("the store could not save");
    state.counters["writes"] = static_cast<double>(std::size(kLevelEndKeys));
}

void BM_LevelEndOneCommitPerWrite(benchmark::State& state) {
    BenchStore store;
    int run = 0;
    for (auto _ : state)
        writeLevelEnd(++run);
    if (eng::UserDefault::getInstance()->hasUnsavedValues()) state.SkipWithError("the store could not save");
    state.counters["writes"] = static_cast<double>(std::size(kLevelEndKeys));
}

BENCHMARK(BM_LevelEndOneGroup)
    ->Iterations(1)
    ->Repetitions(200)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelEndOneCommitPerWrite)
    ->Iterations(1)
    ->Repetitions(200)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
