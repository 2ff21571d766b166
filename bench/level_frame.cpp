// The level scene's cost on levels of shipped size and more (see tests/support/BenchLevel.h): whole engine
// frames (actions, the scene's frame step, the autorelease pool) through the same director the game runs
// on, with the fixed clock and random source of the tests. Each figure is printed beside its goal, or
// beside a phone's whole frame budget (16.7 ms, on a phone several times slower than this machine) where
// there is no goal of its own.
//   (a) a median frame with one enemy chasing the hero and the others patrolling;
//   (b) the frame in which every enemy a rod strike stunned looks for its way back to its route, all of
//       them in that one frame (their look-arounds, which last as long as each one's walking animation,
//       are made to end together): median and worst over the repetitions;
//   (c) the level set-up and (d) its teardown.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "support/LevelHarness.h"
#include "world/Actor.h"
#include "world/Ai.h"
#include "world/EnemyKind.h"
#include "world/MainActor.h"

namespace {

using bench::LevelSpec;

constexpr double kPhoneBudgetMs = 16.7;
constexpr float kRodStunSeconds = 15.f;

struct Variant {
    const char* name;
    LevelSpec spec;
    double goalMs;  // 0: no goal of its own
};

const Variant& variant(int i) {
    static const Variant variants[] = {{"16 enemies, 64 x 48", LevelSpec::stunnable16(), 2.0},
                                       {"80 enemies, 64 x 48", LevelSpec::mix80(), 0},
                                       {"64 enemies, 128 x 96", LevelSpec::large64(), 8.0}};
    return variants[i];
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The variant's goal for the frame of the returns; every other figure stands beside a phone's frame budget.
void printGoal(benchmark::State& state, const Variant& v, bool returns = false) {
    state.SetLabel(v.name);
    if (returns && v.goalMs > 0)
        state.counters["goal_ms"] = v.goalMs;
    else
        state.counters["budget_ms"] = kPhoneBudgetMs;
}

void BM_FrameOneChasing(benchmark::State& state) {
    const Variant& v = variant(int(state.range(0)));
    bench::LevelHarness harness(bench::makeLevel(v.spec));
    GameScene* level = harness.startLevel();
    std::vector<double> times, oneChasing;
    int restarts = 0;
    for (auto _ : state) {
        // Sooner or later someone catches the hero; the level then starts again (untimed).
        if (level->hero->isOutOfPlay()) {
            level = harness.startLevel();
            ++restarts;
        }
        harness.keepHeroWalking();
        const bool one = harness.alerted() == 1;
        const double t = harness.timedFrame();
        state.SetIterationTime(t);
        times.push_back(t);
        if (one) oneChasing.push_back(t);
    }
    // The median of the frames in which exactly one enemy chased, their share, and the median of all.
    state.counters["median_ms"] = median(oneChasing) * 1e3;
    state.counters["one_chasing_share"] = double(oneChasing.size()) / double(times.size());
    state.counters["median_all_ms"] = median(times) * 1e3;
    state.counters["restarts"] = restarts;
    state.counters["enemies"] = double(level->enemiesInOrder().size());
    state.counters["layer_children"] = double(level->levelLayer->getChildrenCount());
    printGoal(state, v);
}
BENCHMARK(BM_FrameOneChasing)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3000);

// What a rod strike does to one enemy.
void strike(Actor* enemy) {
    enemy->lastPosition = enemy->getPosition();
    enemy->stunTile = enemy->getPositionTile();
    enemy->ai->hasBeenStunned(kRodStunSeconds);
}

std::vector<Actor*> stunnable(const GameScene* level) {
    std::vector<Actor*> out;
    for (Actor* enemy : level->enemiesInOrder())
        if (enemy->enemyKind != EnemyKind::FireMummy) out.push_back(enemy);
    return out;
}

// Steps one frame (timed when `time` is given) and counts the enemies that set off back to their routes in
// it: looking around before, neither looking around nor chasing nor stunned after.
int returnsInFrame(bench::LevelHarness& harness, const std::vector<Actor*>& enemies, double* time = nullptr) {
    std::vector<bool> looking;
    for (const Actor* e : enemies)
        looking.push_back(e->isLookingAround);
    if (time)
        *time = harness.timedFrame();
    else
        harness.frame();
    int n = 0;
    for (size_t i = 0; i < enemies.size(); ++i) {
        const Actor* e = enemies[i];
        n += looking[i] && !e->isLookingAround && !e->isAlerted && !e->isStunned;
    }
    return n;
}

void BM_FrameAllReturnFromStun(benchmark::State& state) {
    const Variant& v = variant(int(state.range(0)));
    bench::LevelHarness harness(bench::makeLevel(v.spec));
    GameScene* level = harness.startLevel();
    std::vector<double> times, returned;
    size_t stunned = 0;
    for (auto _ : state) {
        if (level->hero->isOutOfPlay()) level = harness.startLevel();
        const std::vector<Actor*> enemies = stunnable(level);
        stunned = enemies.size();
        for (Actor* e : enemies)
            strike(e);
        // Untimed: the stun (the same for all), up to the look-around that follows it.
        for (int frame = 0; frame < 30 * 60; ++frame) {
            harness.keepHeroWalking();
            harness.frame();
            if (std::none_of(enemies.begin(), enemies.end(), [](const Actor* e) { return e->isStunned; }))
                break;
        }
        // The look-arounds end for all at once (one that sighted the hero chases him instead): the step that
        // ends them, run by the engine's actions in one frame as when a look-around ends of itself.
        for (Actor* e : enemies) {
            if (!e->isLookingAround) continue;
            e->bodySprite->stopAllActions();
            Ai* ai = e->ai.get();
            e->bodySprite->runAction(
                eng::Sequence::create(eng::DelayTime::create(0.5f),
                                      eng::CallFunc::create([ai] { ai->ComeBackToRoute(); }), nullptr));
        }
        double t = 0;
        int back = 0;
        for (int frame = 0; frame < 40 && back == 0; ++frame) {
            harness.keepHeroWalking();
            back = returnsInFrame(harness, enemies, &t);
        }
        state.SetIterationTime(t);
        times.push_back(t);
        returned.push_back(back);
        // Back on their routes before the next strike.
        for (int frame = 0; frame < 5 * 60; ++frame) {
            harness.keepHeroWalking();
            harness.frame();
        }
    }
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["worst_ms"] = *std::max_element(times.begin(), times.end()) * 1e3;
    state.counters["returned"] = median(returned);
    state.counters["stunned"] = double(stunned);
    printGoal(state, v, true);
}
BENCHMARK(BM_FrameAllReturnFromStun)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

void BM_LevelSetUp(benchmark::State& state) {
    const Variant& v = variant(int(state.range(0)));
    bench::LevelHarness harness(bench::makeLevel(v.spec));
    std::vector<double> times;
    for (auto _ : state) {
        eng::Scene* scene = nullptr;
        const double t = bench::seconds([&scene] { scene = GameScene::scene(); });
        state.SetIterationTime(t);
        times.push_back(t);
        if (dynamic_cast<GameScene*>(scene->getChildren().back()) == nullptr) std::abort();
        eng::PoolManager::drain();  // the scene goes, and the level with it
    }
    state.counters["median_ms"] = median(times) * 1e3;
    printGoal(state, v);
}
BENCHMARK(BM_LevelSetUp)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

// A level scene that has run goes: every node of it (the route pool's 9,000 dots and everything else) is
// taken apart. Linear in the nodes: the time per node is printed for a level of each size.
void BM_LevelTeardown(benchmark::State& state) {
    const Variant& v = variant(int(state.range(0)));
    bench::LevelHarness harness(bench::makeLevel(v.spec));
    std::vector<double> times;
    int nodes = 0;
    for (auto _ : state) {
        GameScene* level = harness.startLevel();
        nodes = level->levelLayer->getChildrenCount();
        eng::Director* director = eng::Director::getInstance();
        const double t = bench::seconds([director] {
            director->replaceScene(eng::Scene::create());
            director->stepMicros(bench::kFrameMicros);  // the old scene leaves
            eng::PoolManager::drain();
        });
        state.SetIterationTime(t);
        times.push_back(t);
    }
    state.counters["median_ms"] = median(times) * 1e3;
    state.counters["layer_children"] = nodes;
    state.counters["per_child_us"] = median(times) * 1e6 / nodes;
    printGoal(state, v);
}
BENCHMARK(BM_LevelTeardown)->Arg(1)->Arg(2)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
