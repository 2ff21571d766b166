// The headless player's frame: the built-in player plays the ten levels of world 4 (the sample levels with
// the most on their level layers: route dots, objects, enemies) the way CI does, and the whole run is timed
// and divided by its frames: the game's frame (actions, the level scene, the depth pass and the engine's
// re-sort, touches) and the player's own planning on top.
//
// Printed beside it: the goal, half the frame of the same run before the depth pass looked at the changed
// children only and touch dispatch stopped mapping every visible node (measured on this machine on the
// commit before those changes: 79 us per frame over 180,337 frames).
#include <benchmark/benchmark.h>

#include <sstream>

#include "player/PlayerLoop.h"
#include "player/PlayerOptions.h"
#include "services/LocalizedString.h"
#include "services/Utils.h"
#include "support/LevelHarness.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr double kBeforeUs = 79.0;

// EngineFixture's engine set-up (fresh singletons, fixed clock, in-memory store), outside a test.
class Engine : public EngineFixture {
  public:
    void TestBody() override {}
    void up() {
        SetUp();
        Utils::resetSharedUtils();
        resetLocalizedStrings();
    }
    void down() {
        Utils::resetSharedUtils();
        resetLocalizedStrings();
        TearDown();
    }
};

void BM_PlayerFrameWorld4(benchmark::State& state) {
    player::PlayerOptions options;
    std::string error;
    if (!player::parsePlayerOptions({"--levels", "4-1..4-10", "--no-progress"}, options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        Engine engine;
        engine.up();
        std::ostringstream out, err;
        player::PlayerLoop loop(options, out, err);
        const double t = bench::seconds([&loop] { loop.run(); });
        state.SetIterationTime(t);
        frames = loop.frames();
        seconds += t;
        engine.down();
    }
    const double frameUs = seconds / double(state.iterations()) / double(frames) * 1e6;
    state.counters["frame_us"] = frameUs;
    state.counters["frames"] = double(frames);
    state.counters["goal_us"] = kBeforeUs / 2;
}
BENCHMARK(BM_PlayerFrameWorld4)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace
