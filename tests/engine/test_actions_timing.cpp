// Timing of the action system: frame-exact delays, sequences, spawns, repeats and zero-duration parts.
#include <gtest/gtest.h>

#include "actions_fixture.h"

using namespace eng;
using actiontest::ActionsTest;
using actiontest::kFrame;

namespace {

struct DelayCase {
    float seconds;
    int frame;  // first frame (1/60 s each) at which the delay has passed
};
void PrintTo(const DelayCase& c, std::ostream* out) {
    *out << c.seconds << " s, frame " << c.frame;
}

class DelayFrames : public ActionsTest, public ::testing::WithParamInterface<DelayCase> {};

// Checks both sides of the boundary: nothing has fired one frame before the expected frame, and
// the callback fires on it.
TEST_P(DelayFrames, CallbackAfterDelayFiresOnTheExactFrame) {
    Node* node = addNode();
    int firedAt = -1;
    node->runAction(Sequence::create(DelayTime::create(GetParam().seconds), markFrame(&firedAt), nullptr));
    // For the 1/60 s case this is step(0), since a single frame of 16667 us already covers 16666.7
    // us.
    step(GetParam().frame - 1);
    EXPECT_EQ(firedAt, -1) << "fired a frame early";
    step();
    EXPECT_EQ(firedAt, GetParam().frame);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// 16667 us per frame: 0.5 s is 500010 us after 30 frames, 483343 after 29.
INSTANTIATE_TEST_SUITE_P(Seconds, DelayFrames,
                         ::testing::Values(DelayCase{0.5f, 30}, DelayCase{1.0f, 60}, DelayCase{0.1f, 6},
                                           DelayCase{0.25f, 15}, DelayCase{4.0f, 240}, DelayCase{0.2f, 12},
                                           DelayCase{1.0f / 60.0f, 1}),
                         [](const auto& info) { return "Frame" + std::to_string(info.param.frame); });

TEST_F(ActionsTest, SequenceCarriesTheRestOfAFrameIntoTheNextPart) {
    // 0.21 s ends inside frame 13; the next 0.29 s must count from there (frame 30 in all), not from the
    // start of frame 14 (frame 31).
    Node* node = addNode();
    int first = -1, second = -1;
    // After 12 frames 200004 us have passed, after 13 frames 216671, so 6671 us are left over when
    // the first delay ends. Carried on, they put the second mark at 210000 + 290000 = 500000 us,
    // which frame 30 (500010 us) passes.
    node->runAction(Sequence::create(DelayTime::create(0.21f), markFrame(&first), DelayTime::create(0.29f),
                                     markFrame(&second), nullptr));
    step(40);
    EXPECT_EQ(first, 13);
    EXPECT_EQ(second, 30);
}

// Parts without duration must not cost a frame each, not even a delay of 0 or a nested sequence.
TEST_F(ActionsTest, ZeroDurationPartsAllApplyInTheFirstFrameInOrder) {
    Node* node = addNode();
    node->setVisible(false);
    // The last two visibility parts make the order visible: Hide and then Toggle leaves the node
    // shown, while Toggle after Show and then Hide would leave it hidden.
    node->runAction(Sequence::create(Place::create(Vec2(5, 6)), note("a"), Show::create(),
                                     DelayTime::create(0), note("b"), Sequence::create(note("c"), nullptr),
                                     Hide::create(), ToggleVisibility::create(), note("d"), nullptr));
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 6));
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, OneLongStepAppliesEveryPartInOrder) {
    Node* node = addNode();
    std::vector<Vec2> seen;
    auto record = CallFuncN::create([&](Node* n) { seen.push_back(n->getPosition()); });
    auto record2 = CallFuncN::create([&](Node* n) { seen.push_back(n->getPosition()); });
    node->runAction(Sequence::create(MoveTo::create(0.2f, Vec2(100, 0)), record,
                                     MoveTo::create(0.2f, Vec2(100, 50)), record2, FadeOut::create(0.1f),
                                     nullptr));
    // One step of 2 s is far more than the 0.5 s of the whole sequence. Each move must be brought
    // to its end value before the callback behind it runs, or the recorded positions would be
    // wrong.
    Director::getInstance()->stepMicros(toMicros(2.0));
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], Vec2(100, 0));
    EXPECT_EQ(seen[1], Vec2(100, 50));
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, SequenceDurationIsTheSumAndNullPartsAreSkipped) {
    auto seq = Sequence::create(DelayTime::create(0.5f), nullptr);
    EXPECT_EQ(seq->getDurationMicros(), 500000);
    // In a list of arguments null marks the end, but in a vector it is an entry to be skipped:
    // 250000 + 500000 = 750000 us, with the part behind the null still counted.
    std::vector<FiniteTimeAction*> parts{DelayTime::create(0.25f), nullptr, MoveBy::create(0.5f, Vec2(1, 1))};
    EXPECT_EQ(Sequence::create(parts)->getDurationMicros(), 750000);
    // Null as the first argument gives a valid sequence without parts, not a null pointer.
    EXPECT_EQ(Sequence::create(nullptr)->getDurationMicros(), 0);
}

// Having no part to wait for, it must end in its first frame and not stay registered.
TEST_F(ActionsTest, EmptySequenceEndsAtOnce) {
    Node* node = addNode();
    node->runAction(Sequence::create(std::vector<FiniteTimeAction*>{}));
    step();
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, SpawnLastsItsLongestPartAndEachPartEndsOnTime) {
    Node* node = addNode();
    int after = -1;
    node->runAction(
        Sequence::create(Spawn::create(MoveTo::create(0.5f, Vec2(30, 0)), FadeOut::create(1.0f), nullptr),
                         markFrame(&after), nullptr));
    // The shorter move is at its end while the fade is about half done, so each part runs on its
    // own duration and is not stretched to the longest.
    step(30);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_GT(node->getOpacity(), 100);
    // Frame 59 is at 983353 us, still short of the 1 s fade, so the part after the spawn must wait
    // one more frame.
    step(29);
    EXPECT_EQ(after, -1);
    step();
    EXPECT_EQ(after, 60);
    EXPECT_EQ(node->getOpacity(), 0);
    // The longest part is in the middle, so taking the first or the last duration would fail.
    EXPECT_EQ(
        Spawn::create(DelayTime::create(0.3f), DelayTime::create(1.5f), DelayTime::create(0.1f), nullptr)
            ->getDurationMicros(),
        1500000);
}

TEST_F(ActionsTest, SpawnOfInstantPartsAppliesThemAtOnce) {
    Node* node = addNode();
    node->runAction(Spawn::create(note("a"), Place::create(Vec2(3, 3)), note("b"), nullptr));
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(node->getPosition(), Vec2(3, 3));
}

struct RepeatCase {
    unsigned times;
    float period;
    // Equals times x period in frames, and is 0 when there are no runs.
    int lastFrame;  // frame of the last callback
};
void PrintTo(const RepeatCase& c, std::ostream* out) {
    *out << c.times << " times every " << c.period << " s";
}

class RepeatCounts : public ActionsTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatCounts, RunsExactlyNTimesOnTime) {
    Node* node = addNode();
    std::vector<int> frames;
    auto tick = CallFunc::create([&] { frames.push_back(frame()); });
    int done = -1;
    node->runAction(
        Sequence::create(Repeat::create(Sequence::create(DelayTime::create(GetParam().period), tick, nullptr),
                                        GetParam().times),
                         markFrame(&done), nullptr));
    // The 120 frames beyond the last expected callback would catch a run too many.
    step(GetParam().lastFrame + 120);
    ASSERT_EQ(frames.size(), GetParam().times);
    if (GetParam().times > 0) {
        EXPECT_EQ(frames.back(), GetParam().lastFrame);
    }
    // The part after the repeat follows in the frame of the last callback. With zero repeats there
    // is nothing to wait for and it comes in frame 1.
    EXPECT_EQ(done, GetParam().times > 0 ? GetParam().lastFrame : 1);
}

// The last frame follows from the total time: 30 x 0.1 s = 3 s is 180 frames (3000060 us). The row
// with 0 times checks that the action is not run even once.
INSTANTIATE_TEST_SUITE_P(Times, RepeatCounts,
                         ::testing::Values(RepeatCase{3, 0.1f, 18}, RepeatCase{1, 0.5f, 30},
                                           RepeatCase{5, 0.5f, 150}, RepeatCase{0, 0.5f, 0},
                                           RepeatCase{30, 0.1f, 180}),
                         [](const auto& info) {
                             return std::to_string(info.param.times) + "TimesToFrame" +
                                    std::to_string(info.param.lastFrame);
                         });

// A counted repeat can finish a part without duration at once: four calls in the first frame and
// none in the three after it.
TEST_F(ActionsTest, RepeatOfAZeroDurationActionRunsAllTimesInOneFrame) {
    Node* node = addNode();
    int count = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++count; }), 4));
    step();
    EXPECT_EQ(count, 4);
    step(3);
    EXPECT_EQ(count, 4);
}

TEST_F(ActionsTest, RepeatRestartsFromTheCurrentValues) {
    Node* node = addNode();
    node->runAction(Repeat::create(MoveBy::create(0.5f, Vec2(10, 0)), 3));
    step(30);
    EXPECT_NEAR(node->getPositionX(), 10.0f, 0.001f);  // and 10 us into the second run
    // Frame 90 ends the third run. Each run adds 10 to where the last one stopped; going back to
    // the first start would leave x at 10. The 30 frames after that must change nothing.
    step(60);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
    step(30);
    EXPECT_FLOAT_EQ(node->getPositionX(), 30);
}

TEST_F(ActionsTest, RepeatForeverKeepsItsRhythm) {
    Node* node = addNode();
    std::vector<int> frames;
    node->runAction(RepeatForever::create(Sequence::create(
        DelayTime::create(0.5f), CallFunc::create([&] { frames.push_back(frame()); }), nullptr)));
    // 150 frames are 2500050 us, so five periods of 0.5 s fit and the last callback falls in the
    // final frame.
    step(150);
    EXPECT_EQ(frames, (std::vector<int>{30, 60, 90, 120, 150}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

// A cycle without duration uses up none of the frame's time, so repeating until the time is gone
// would never end. One pass per frame keeps it finite.
TEST_F(ActionsTest, RepeatForeverOfAZeroDurationActionRunsOncePerFrame) {
    Node* node = addNode();
    int count = 0;
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { ++count; }), nullptr)));
    step(5);
    EXPECT_EQ(count, 5);
}

TEST_F(ActionsTest, RepeatForeverRotationWrapsEveryPeriod) {
    Node* node = addNode();
    node->runAction(RepeatForever::create(RotateBy::create(1.5f, 360)));
    // 30 us past the period, so the second turn has begun and added 0.0072 degrees. The angle goes
    // on from 360 and does not drop back to 0.
    step(90);  // 1.50003 s
    EXPECT_NEAR(node->getRotation(), 360.0f, 0.01f);
    // Frame 135 is 750045 us into the second period, half a turn more: 360 + 180.
    step(45);
    EXPECT_NEAR(node->getRotation(), 540.0f, 0.1f);
}

TEST_F(ActionsTest, ActionsStartedOutsideAFrameCountFromTheNextFrame) {
    // Started between frames 10 and 11: 0.5 s later is frame 40.
    Node* node = addNode();
    step(10);
    int firedAt = -1;
    node->runAction(Sequence::create(DelayTime::create(0.5f), markFrame(&firedAt), nullptr));
    step(30);
    EXPECT_EQ(firedAt, 40);
}

TEST_F(ActionsTest, PausedTargetKeepsItsTimeline) {
    Node* node = addNode();
    int firedAt = -1;
    node->runAction(Sequence::create(DelayTime::create(0.5f), markFrame(&firedAt), nullptr));
    step(10);
    node->pause();
    step(100);
    EXPECT_EQ(firedAt, -1);
    node->resume();
    // 10 frames before the pause and 20 after it make the 30 of the delay; the 100 paused frames
    // do not count, which gives frame 130.
    step(20);
    EXPECT_EQ(firedAt, 130);
}

// Being outside the scene acts like a pause: the first 20 frames pass without progress, then the 6
// frames of 0.1 s count from the entry, which gives 26.
TEST_F(ActionsTest, ActionsOfANodeNotInTheSceneWaitUntilItEnters) {
    Node* node = Node::create();
    int firedAt = -1;
    node->runAction(Sequence::create(DelayTime::create(0.1f), markFrame(&firedAt), nullptr));
    step(20);
    EXPECT_EQ(firedAt, -1);
    scene->addChild(node);
    step(6);
    EXPECT_EQ(firedAt, 26);
}

TEST_F(ActionsTest, EndlessPartBlocksTheRestOfASequence) {
    Node* node = addNode();
    auto* anim = Animation::createWithSpriteFrames({makeFrame("a.png"), makeFrame("b.png")}, 0.1f);
    anim->setLoops(Animation::kLoopForever);
    int after = -1;
    node->runAction(Sequence::create(Animate::create(anim), markFrame(&after), nullptr));
    // 10 s, many times the 0.2 s that one pass of the two pictures takes.
    step(600);
    EXPECT_EQ(after, -1);
    // Adding a second to an endless part must not wrap round to a small or negative duration.
    EXPECT_GE(Sequence::create(Animate::create(anim), DelayTime::create(1))->getDurationMicros(),
              kForeverMicros);
    // Multiplying the endless duration by 1000 would overflow, so the result has to stay at the
    // same limit.
    EXPECT_EQ(Repeat::create(Animate::create(anim), 1000)->getDurationMicros(), kForeverMicros);
}

TEST_F(ActionsTest, DirectManagerUpdateWithFractionsOfAFrame) {
    // The manager works in microseconds: 500000 us in uneven steps fires exactly on reaching it.
    Node* node = addNode();
    int fired = 0;
    node->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ++fired; }), nullptr));
    // Calling the manager directly allows steps that are not whole frames. One microsecond short
    // must not fire, and the next one must.
    actions()->update(499999);
    EXPECT_EQ(fired, 0);
    actions()->update(1);
    EXPECT_EQ(fired, 1);
}

}  // namespace
