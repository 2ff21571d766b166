// Scene stack, transitions, frame order and the director's pause / stop / end.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/ActionInstant.h"
#include "engine/ActionInterval.h"
#include "engine/Director.h"
#include "engine/Scheduler.h"
#include "engine/Transition.h"
#include "scene_probes.h"
#include "tests/support/EngineFixture.h"

using namespace scenetest;

namespace {

// Steps the director frame by frame and compares the life-cycle events of its scenes with exact
// expected lists. The scenes write into one shared trace; take() hands it over and empties it, so
// a comparison covers just the events since the last call. Scene requests after the first are
// applied by step(), so checks are often made before and after it. Other tests count updates,
// timer ticks and queued work to see what a covered scene or a paused, stopped or ended director
// holds back.
class SceneStackTest : public EngineFixture {
  protected:
    eng::Director* director() { return eng::Director::getInstance(); }
    ProbeScene* scene(const std::string& name) { return ProbeScene::create(name, &trace); }
    // The trace since the last call.
    Trace take() {
        Trace t;
        t.swap(trace);
        return t;
    }
    Trace trace;
};

// The first scene is entered inside runWithScene itself. Push and pop are just noted until step(),
// so after pushScene the depth is still 1 and the trace is empty.
TEST_F(SceneStackTest, FirstSceneRunsAtOnceLaterChangesAtTheNextFrame) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(take(), (Trace{"A:enter", "A:shown"}));

    ProbeScene* b = scene("B");
    director()->pushScene(b);
    EXPECT_EQ(director()->getRunningScene(), a) << "a push takes effect at the next frame";
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
    EXPECT_TRUE(take().empty());
    step();
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getSceneStackDepth(), 2);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(take(), (Trace{"A:exit", "B:enter", "B:shown"})) << "a covered scene is not cleaned up";

    director()->popScene();
    EXPECT_EQ(director()->getRunningScene(), b);
    step();
    EXPECT_EQ(director()->getRunningScene(), a);
    // The popped scene exits first but is destroyed last, so B still exists while A enters.
    EXPECT_EQ(take(), (Trace{"B:exit", "A:enter", "A:shown", "B:cleanup", "B:destroyed"}));
}

TEST_F(SceneStackTest, ReplaceDropsTheRunningScene) {
    director()->runWithScene(scene("A"));
    director()->replaceScene(scene("B"));
    take();
    step();
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
    EXPECT_EQ(take(), (Trace{"A:exit", "B:enter", "B:shown", "A:cleanup", "A:destroyed"}));
}

TEST_F(SceneStackTest, SeveralRequestsInOneFrameApplyInOrderAndOnlyTheLastIsShown) {
    director()->runWithScene(scene("A"));
    director()->pushScene(scene("B"));
    // The replace acts on the stack as the push leaves it: A and B become A and C, hence depth 2.
    // B never gets on screen, so it is cleaned up with no enter or exit.
    director()->replaceScene(scene("C"));
    take();
    step();
    EXPECT_EQ(director()->getSceneStackDepth(), 2);
    EXPECT_EQ(take(), (Trace{"A:exit", "C:enter", "C:shown", "B:cleanup", "B:destroyed"}));
}

TEST_F(SceneStackTest, StackMoreThanThreeDeepPopsBackInOrder) {
    std::vector<ProbeScene*> scenes;
    scenes.push_back(scene("S0"));
    director()->runWithScene(scenes[0]);
    for (int i = 1; i <= 5; ++i) {
        scenes.push_back(scene("S" + std::to_string(i)));
        director()->pushScene(scenes.back());
        step();
    }
    EXPECT_EQ(director()->getSceneStackDepth(), 6);
    EXPECT_EQ(director()->getRunningScene(), scenes[5]);
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(scenes[i]->isRunning()) << i;
    take();
    // With i = 4, S5 goes and S4 is shown. Pointers above i dangle once their scene is destroyed,
    // so only scenes[i] may be used here.
    for (int i = 4; i >= 0; --i) {
        director()->popScene();
        step();
        EXPECT_EQ(director()->getRunningScene(), scenes[i]);
        const std::string n = "S" + std::to_string(i);
        const std::string gone = "S" + std::to_string(i + 1);
        EXPECT_EQ(take(), (Trace{gone + ":exit", n + ":enter", n + ":shown", gone + ":cleanup",
                                 gone + ":destroyed"}));
    }
}

TEST_F(SceneStackTest, CoveredSceneHoldsActionsTimersAndUpdatesUntilItComesBack) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    Ticker* ticker = Ticker::create();
    a->addChild(ticker);
    ticker->scheduleUpdate();
    int ticks = 0;
    ticker->schedule([&ticks](float) { ++ticks; }, "tick");
    // 600 units in 10 s far outlasts the 29 frames stepped here, so the move is still under way
    // when the scene is covered and when it returns.
    ticker->runAction(eng::MoveBy::create(10.f, eng::Vec2{600.f, 0.f}));
    step(6);
    EXPECT_EQ(ticker->updates, 6);
    EXPECT_EQ(ticks, 6);
    const float x = ticker->getPositionX();
    EXPECT_GT(x, 0.f);

    director()->pushScene(scene("B"));
    step(20);
    EXPECT_EQ(ticker->updates, 6);
    EXPECT_EQ(ticks, 6);
    EXPECT_FLOAT_EQ(ticker->getPositionX(), x);
    EXPECT_EQ(ticker->getParent(), a) << "a covered scene keeps its nodes";

    director()->popScene();
    // The first of these frames applies the pop and already updates the returning scene, so the
    // counts go from 6 to 9, not 8.
    step(3);
    EXPECT_EQ(ticker->updates, 9);
    EXPECT_EQ(ticks, 9);
    EXPECT_GT(ticker->getPositionX(), x);
}

TEST_F(SceneStackTest, PushTransitionLastsHalfASecondPausesTheCoveredSceneAndBlocksTouches) {
    ProbeScene* a = scene("A");
    director()->runWithScene(a);
    Ticker* ticker = Ticker::create();
    a->addChild(ticker);
    ticker->scheduleUpdate();

    ProbeScene* b = scene("B");
    TouchLayer* layer = TouchLayer::create("L", &trace);
    b->addChild(layer);
    director()->pushScene(eng::TransitionMoveInR::create(0.5f, b));
    take();
    step();  // the transition starts
    EXPECT_TRUE(director()->isInTransition());
    EXPECT_TRUE(b->isRunning()) << "the incoming scene runs while it slides in";
    EXPECT_FALSE(a->isRunning());
    // A transition splits a scene's arrival: enter comes in its first frame, shown when it ends.
    EXPECT_EQ(take(), (Trace{"A:exit", "B:enter"}));
    EXPECT_GT(b->getPositionX(), 0.f);
    const int updatesAtStart = ticker->updates;

    step(29);
    EXPECT_TRUE(director()->isInTransition());
    // The layer does cover this point, as the same tap after the transition shows, so an empty
    // trace means blocking and not a miss.
    tap({480.f, 320.f});
    EXPECT_TRUE(take().empty()) << "no touches while a transition runs";
    EXPECT_EQ(ticker->updates, updatesAtStart) << "the covered scene is paused";

    step();  // 30 frames of 1/60 s after the start: 0.5 s
    EXPECT_FALSE(director()->isInTransition());
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(director()->getSceneStackDepth(), 2);
    EXPECT_FLOAT_EQ(b->getPositionX(), 0.f);
    EXPECT_EQ(take(), (Trace{"B:shown"}));
    tap({480.f, 320.f});
    EXPECT_EQ(take(), (Trace{"L:began", "L:ended"}));

    director()->popScene();
    step();
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(take(), (Trace{"B:exit", "A:enter", "A:shown", "B:cleanup", "B:destroyed"}));
    step();
    // The frame that applied the pop and this one both update A's ticker, hence 2.
    EXPECT_EQ(ticker->updates, updatesAtStart + 2);
}

// The old scene goes in two stages: it exits and is cleaned up in the transition's first frame,
// but the object lives until the slide ends, 30 frames later.
TEST_F(SceneStackTest, ReplaceTransitionReleasesTheOldSceneWhenItEnds) {
    director()->runWithScene(scene("A"));
    director()->replaceScene(eng::TransitionMoveInR::create(0.5f, scene("B")));
    take();
    step();
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
    EXPECT_EQ(take(), (Trace{"A:exit", "B:enter", "A:cleanup"}));
    step(30);
    EXPECT_EQ(take(), (Trace{"B:shown", "A:destroyed"}));
    EXPECT_EQ(director()->getSceneStackDepth(), 1);
}

TEST_F(SceneStackTest, RequestsDuringATransitionWaitForItsEnd) {
    director()->runWithScene(scene("A"));
    director()->pushScene(eng::TransitionMoveInR::create(0.5f, scene("B")));
    step();
    director()->popScene();
    step(10);
    EXPECT_TRUE(director()->isInTransition());
    take();
    // Ten frames and these twenty make 30 after the start. The last of them ends the slide and
    // also applies the waiting pop, so B is shown and leaves in the same frame.
    step(20);
    EXPECT_EQ(take(), (Trace{"B:shown", "B:exit", "A:enter", "A:shown", "B:cleanup", "B:destroyed"}));
}

// The transition's create answers null, and the director logs and drops null requests, so no scene
// runs after the step.
TEST_F(SceneStackTest, NullScenesAndMissingTransitionScenesAreRefusedWithALogLine) {
    EXPECT_EQ(eng::TransitionMoveInR::create(0.5f, nullptr), nullptr);
    director()->pushScene(nullptr);
    director()->runWithScene(nullptr);
    step();
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_TRUE(logContains("null scene"));
}

TEST_F(SceneStackTest, EndAndPoppingTheLastSceneTearEverythingDown) {
    for (bool byPop : {false, true}) {
        SCOPED_TRACE(byPop ? "pop" : "end");
        // Both passes share one fixture, and the first leaves an ended director that steps no
        // more, so the second needs a new engine and an empty trace.
        resetEngine();
        trace.clear();
        director()->runWithScene(scene("A"));
        director()->pushScene(scene("B"));
        step();
        if (byPop) {
            director()->popScene();
            step();
            director()->popScene();
        } else {
            director()->end();
        }
        step();
        if (byPop) step();  // the pop of the last scene asks for the end; it is applied next frame
        EXPECT_TRUE(director()->isEnded());
        EXPECT_EQ(director()->getRunningScene(), nullptr);
        EXPECT_EQ(director()->getSceneStackDepth(), 0);
        EXPECT_NE(std::find(trace.begin(), trace.end(), "A:destroyed"), trace.end());
        EXPECT_NE(std::find(trace.begin(), trace.end(), "B:destroyed"), trace.end());
        const auto frames = director()->getTotalFrames();
        step(3);
        EXPECT_EQ(director()->getTotalFrames(), frames) << "an ended director steps no more";
    }
}

// Work handed over from another thread (a paid purchase) before the end is applied still runs, and runs while
// the scenes it may touch are still up.
TEST_F(SceneStackTest, TheEndRunsTheHandOverQueueBeforeTheScenesGo) {
    for (bool byPop : {false, true}) {
        SCOPED_TRACE(byPop ? "pop" : "end");
        resetEngine();
        trace.clear();
        director()->runWithScene(scene("A"));
        step();
        // Both branches stop where the end is asked for but not yet applied and A is still
        // running. A pop needs one frame to get there, end() none.
        if (byPop) {
            director()->popScene();
            step();
        } else {
            director()->end();
        }
        take();
        std::thread worker([this] {
            director()->getScheduler()->performFunctionInEngineThread([this] {
                trace.push_back(director()->getRunningScene() != nullptr ? "queue:A up" : "queue:no scene");
            });
        });
        // Joining first puts the work in the queue before the ending frame begins; otherwise the
        // result would depend on thread timing.
        worker.join();
        step();
        EXPECT_TRUE(director()->isSceneStackEmpty());
        EXPECT_EQ(take(), (Trace{"queue:A up", "A:exit", "A:cleanup", "A:destroyed"}));
    }
}

TEST_F(SceneStackTest, FrameOrderIsScenesQueueActionsUpdatesTimers) {
    director()->runWithScene(scene("A"));
    Trace order;
    ProbeScene* b = scene("B");
    Ticker* node = Ticker::create();
    b->addChild(node);
    struct Recorder : eng::Node {
        Trace* out = nullptr;
        void update(float) override { out->push_back("update"); }
    };
    auto* rec = new Recorder();
    rec->out = &order;
    rec->autorelease();
    b->addChild(rec);
    // Registered as update, timer, action and then queued work, an order other than the one
    // expected below, so the result shows the frame's order and not that of registration.
    rec->scheduleUpdate();
    rec->schedule([&order](float) { order.push_back("timer"); }, "timer");
    rec->runAction(eng::CallFunc::create([&order] { order.push_back("action"); }));
    director()->pushScene(b);
    std::thread worker([&order] {
        eng::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
            [&order] { order.push_back("queue"); });
    });
    worker.join();
    EXPECT_TRUE(order.empty()) << "queued work waits for the frame";
    trace.clear();
    step();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.front(), "A:exit") << "scene change first";
    // rec sits in B, which enters in this very frame, so its action, update and timer having run
    // shows that the scene change came before them.
    EXPECT_EQ(order, (Trace{"queue", "action", "update", "timer"}));
}

TEST_F(SceneStackTest, HandOverQueueTakesWorkFromManyThreads) {
    runScene();
    std::atomic<int> queued{0};
    // A plain int is enough: the queued functions run inside step() on the test's thread, after
    // the workers are joined. 4 threads with 500 calls each give 2000.
    int ran = 0;
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([&queued, &ran] {
            for (int i = 0; i < 500; ++i) {
                eng::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
                    [&ran] { ++ran; });
                ++queued;
            }
        });
    }
    for (auto& w : workers)
        w.join();
    EXPECT_EQ(ran, 0);
    step();
    EXPECT_EQ(ran, 2000);
    // Work queued by queued work goes to the next frame.
    auto* scheduler = eng::Director::getInstance()->getScheduler();
    scheduler->performFunctionInEngineThread(
        [&ran, scheduler] { scheduler->performFunctionInEngineThread([&ran] { ran += 10; }); });
    step();
    EXPECT_EQ(ran, 2000);
    step();
    EXPECT_EQ(ran, 2010);
}

TEST_F(SceneStackTest, PausedDirectorHoldsActionsAndTimersStoppedAnimationHoldsEverything) {
    eng::Scene* s = runScene();
    Ticker* ticker = Ticker::create();
    s->addChild(ticker);
    ticker->scheduleUpdate();
    int ticks = 0;
    ticker->schedule([&ticks](float) { ++ticks; }, "tick");
    int queued = 0;

    director()->pause();
    director()->getScheduler()->performFunctionInEngineThread([&queued] { ++queued; });
    step(5);
    EXPECT_EQ(ticker->updates, 0);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(queued, 1) << "the hand-over queue still drains while paused";
    director()->resume();
    step();
    // The five paused frames are not made up: one step gives one update, not six.
    EXPECT_EQ(ticker->updates, 1);

    director()->stopAnimation();
    const auto frames = director()->getTotalFrames();
    // Accepted while nothing steps, the push stays pending and is applied by the first step after
    // startAnimation.
    director()->pushScene(scene("B"));
    step(5);
    EXPECT_EQ(director()->getTotalFrames(), frames);
    EXPECT_EQ(director()->getRunningScene(), s);
    director()->startAnimation();
    step();
    EXPECT_NE(director()->getRunningScene(), s);
}

}  // namespace
