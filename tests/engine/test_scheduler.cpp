// Interval timers and per-frame updates: frame-exact firing, repeats, re-scheduling, pausing.
#include <gtest/gtest.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "scene_probes.h"
#include "tests/support/EngineFixture.h"

using namespace scenetest;

namespace {

// Checks on which frames timers and per-frame updates run. SetUp puts an empty node into a running
// scene; most tests hang their timers on it, step whole frames of 1/60 s and compare the frame
// numbers that the callbacks wrote into fired. The rest count calls or record names to check keys,
// priorities and cleanup.
class SchedulerTest : public EngineFixture {
  protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = runScene();
        node = eng::Node::create();
        scene->addChild(node);
    }
    // Frame numbers (counted from 1 after SetUp) on which the callback ran.
    std::function<void(float)> recorder() {
        // The counter does not yet include the frame in progress, hence the + 1: a callback in the
        // 30th frame reads 29 and records 30.
        return [this](float) { fired.push_back(framesStepped() + 1); };
    }
    eng::Scheduler* scheduler() { return eng::Director::getInstance()->getScheduler(); }

    eng::Scene* scene = nullptr;
    eng::Node* node = nullptr;
    std::vector<int> fired;
};

// A delay in seconds and the frame, counted from scheduling, on which it must fire: 0.5 s at 60
// frames a second is frame 30.
struct OnceCase {
    float delay;
    int frame;
};

TEST_F(SchedulerTest, OneShotDelaysFireOnTheExactFrame) {
    // 1/60 has no exact binary form, so summed steps can fall just short of a delay; none of these
    // may slip by a frame. A delay of 0 fires in the next frame, not inside scheduleOnce.
    const OnceCase cases[] = {{0.5f, 30}, {1.f, 60}, {0.1f, 6}, {1.f / 60.f, 1}, {2.f, 120}, {0.f, 1}};
    for (const OnceCase& c : cases) {
        SCOPED_TRACE(c.delay);
        fired.clear();
        // The frame counter runs on from case to case: the first one steps 40 frames, so the
        // second starts from a base of 40.
        const int base = framesStepped();
        node->scheduleOnce([this, base](float) { fired.push_back(framesStepped() + 1 - base); }, c.delay,
                           "once");
        // The ten extra frames would reveal a second or a late firing.
        step(c.frame + 10);
        EXPECT_EQ(fired, std::vector<int>{c.frame});
        EXPECT_FALSE(node->isScheduled("once"));
    }
}

TEST_F(SchedulerTest, RepeatingTimersKeepTheirPhase) {
    node->schedule(recorder(), 0.5f, "half");
    step(95);
    EXPECT_EQ(fired, (std::vector<int>{30, 60, 90}));
}

TEST_F(SchedulerTest, RepeatCountAndInitialDelay) {
    // repeat 2 -> three runs in all.
    node->schedule(recorder(), 0.1f, 2, 0.f, "three");
    // 0.1 s is 6 frames. Running on to frame 40 leaves room for firings at 24, 30 and 36, had the
    // timer not stopped after its third run.
    step(40);
    EXPECT_EQ(fired, (std::vector<int>{6, 12, 18}));
    EXPECT_FALSE(node->isScheduled("three"));

    fired.clear();
    const int base = framesStepped();
    node->schedule([this, base](float) { fired.push_back(framesStepped() + 1 - base); }, 1.f,
                   eng::kRepeatForever, 0.5f, "delayed");
    step(151);
    // The initial delay takes the place of the first interval: 0.5 s gives frame 30, then 1 s
    // steps give 90 and 150. Added to the interval, it would make the first firing frame 90.
    EXPECT_EQ(fired, (std::vector<int>{30, 90, 150}));
}

TEST_F(SchedulerTest, SchedulingTheSameKeyAgainUpdatesInsteadOfAddingASecondTimer) {
    int calls = 0;
    node->schedule([&calls](float) { calls += 1; }, 1.f, "tick");
    node->schedule([&calls](float) { calls += 100; }, 0.5f, "tick");
    EXPECT_EQ(scheduler()->timerCount(), 1u);
    // The replaced timer fires at frames 30 and 60, 100 each time. A surviving first timer would
    // add 1 at frame 60 and give 201.
    step(60);
    EXPECT_EQ(calls, 200) << "one timer, the new interval and callback";

    // Per-frame update likewise: a second scheduleUpdate does not double the calls.
    Ticker* ticker = Ticker::create();
    scene->addChild(ticker);
    ticker->scheduleUpdate();
    ticker->scheduleUpdate();
    step(5);
    EXPECT_EQ(ticker->updates, 5);
}

TEST_F(SchedulerTest, CallbacksMayUnscheduleOrRescheduleThemselves) {
    int a = 0;
    node->schedule(
        [this, &a](float) {
            if (++a == 3) node->unschedule("a");
        },
        "a");
    int b = 0;
    node->schedule(
        [this, &b](float) {
            ++b;
            // Same key from inside: the timer is updated in place, still once per 0.5 s.
            node->schedule([&b](float) { b += 10; }, 0.5f, "b");
        },
        0.5f, "b");
    step(90);
    EXPECT_EQ(a, 3);
    // Frame 30 runs the first callback, which adds 1 and swaps in the second; frames 60 and 90
    // then add 10 each.
    EXPECT_EQ(b, 1 + 10 + 10);
    EXPECT_EQ(scheduler()->timerCount(), 1u);
}

TEST_F(SchedulerTest, TimersMadeDuringAFrameCountFromTheNextFrame) {
    struct Starter : eng::Node {
        std::function<void()> atFrame5;
        int frames = 0;
        void update(float) override {
            if (++frames == 5) atFrame5();
        }
    };
    auto* starter = new Starter();
    starter->autorelease();
    scene->addChild(starter);
    starter->atFrame5 = [this] { node->scheduleOnce(recorder(), 0.5f, "late"); };
    starter->scheduleUpdate();
    step(60);
    // The timer is made in frame 5 and counts its 30 frames from frame 6. Timers run after
    // updates, so counting frame 5 as well would give 34.
    EXPECT_EQ(fired, std::vector<int>{35});
}

TEST_F(SchedulerTest, PausedTargetsStandStillAndNodesOffTheStageWait) {
    node->schedule(recorder(), 0.5f, "t");
    step(20);
    node->pause();
    step(100);
    EXPECT_TRUE(fired.empty());
    node->resume();
    step(10);
    // 20 frames had passed before the pause and 10 were left; the 100 paused frames count for
    // nothing, so 20 + 100 + 10 = 130.
    EXPECT_EQ(fired, std::vector<int>{130});
    node->unschedule("t");

    // A node that is not in the running scene: its timers wait until it enters.
    fired.clear();
    eng::Node* loose = eng::Node::create();
    // Nothing else holds the node during the 40 frames it spends outside the scene. Once addChild
    // has given it a parent, the extra reference is released.
    loose->retain();
    loose->scheduleOnce(recorder(), 0.5f, "wait");
    step(40);
    EXPECT_TRUE(fired.empty());
    scene->addChild(loose);
    loose->release();
    const int entered = framesStepped();
    step(30);
    // The full delay runs from entering the scene; the 40 frames before that do not shorten it.
    EXPECT_EQ(fired, std::vector<int>{entered + 30});
}

TEST_F(SchedulerTest, UpdatesRunByPriorityThenSchedulingOrder) {
    std::vector<std::string> order;
    // Targets here are plain tokens: the scheduler only compares them.
    std::vector<std::unique_ptr<std::string>> tokens;
    // Each string sits in its own allocation, so a token's address stays valid as the vector
    // grows.
    auto token = [&tokens](const char* s) {
        tokens.push_back(std::make_unique<std::string>(s));
        return tokens.back().get();
    };
    scheduler()->scheduleUpdate(token("a"), 0, false, [&order](float) { order.push_back("a"); });
    scheduler()->scheduleUpdate(token("b"), -1, false, [&order](float) { order.push_back("b"); });
    scheduler()->scheduleUpdate(token("c"), 0, false, [&order](float) { order.push_back("c"); });
    scheduler()->scheduleUpdate(token("d"), 5, false, [&order](float) { order.push_back("d"); });
    step();
    // Lower priority numbers run first: b at -1, then a and c at 0 in the order they were
    // scheduled, then d at 5.
    EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "c", "d"}));
    // The tokens and the order vector end with this test, so no update that refers to them may
    // stay scheduled.
    for (auto& t : tokens)
        scheduler()->unscheduleAllForTarget(t.get());
}

TEST_F(SchedulerTest, CleanupOnRemovalStopsTimersOfTheSubtree) {
    // This reference keeps the child alive after its parent is removed, so it can still be asked
    // about its timer.
    eng::RefPtr<eng::Node> child = eng::Node::create();
    node->addChild(child.get());
    int ticks = 0;
    child->schedule([&ticks](float) { ++ticks; }, "t");
    step(2);
    node->removeFromParent();
    step(5);
    // The count stays at the two frames before the removal, although it was the parent that was
    // removed and not the child.
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(child->isScheduled("t")) << "removal with cleanup unschedules the children's timers too";
}

}  // namespace
