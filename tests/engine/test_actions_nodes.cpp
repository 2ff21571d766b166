// What actions do to nodes: property actions, blink and fade semantics, stopping, tags, re-entrant
// callbacks, self-removal and lifetime.
#include <gtest/gtest.h>

#include "actions_fixture.h"

using namespace eng;
using actiontest::ActionsTest;
using actiontest::CountedNode;
using actiontest::kFrame;

namespace {

// Each part is sampled at half time and again at the end, so both the interpolation and the final
// value are checked. Exact comparison is possible at the end because 30 frames (500010 us) cover
// the whole 0.5 s.
TEST_F(ActionsTest, PropertyActionsReachTheirEndValues) {
    Node* node = addNode();
    node->setPosition(10, 10);
    node->setScale(2.0f);
    node->setRotation(350);
    node->setColor(Color3B(0, 0, 0));
    node->runAction(Spawn::create(MoveBy::create(0.5f, Vec2(20, -10)), ScaleTo::create(0.5f, 1.0f, 3.0f),
                                  RotateTo::create(0.5f, 10), TintTo::create(0.5f, 200, 100, 50), nullptr));
    // 15 frames are 250005 us, 5 us past the middle of 0.5 s, so the float checks below need a
    // small tolerance while the whole-number colour channels do not.
    step(15);
    EXPECT_NEAR(node->getPositionX(), 20.0f, 0.01f);
    EXPECT_NEAR(node->getScaleY(), 2.5f, 0.001f);
    // The short way round: 350 -> 360 at half time, not 350 -> 180.
    EXPECT_NEAR(node->getRotation(), 360.0f, 0.01f);
    EXPECT_EQ(node->getColor(), Color3B(100, 50, 25));
    step(15);
    EXPECT_EQ(node->getPosition(), Vec2(30, 0));
    EXPECT_EQ(node->getScaleX(), 1.0f);
    EXPECT_EQ(node->getScaleY(), 3.0f);
    // The angle ends at the 10 that was asked for, not at the 370 the short way round leads to.
    EXPECT_EQ(node->getRotation(), 10.0f);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 50));
}

// The delay separates the moment the sequence is run from the moment its inner actions start,
// which shows at which of the two the starting values are read.
TEST_F(ActionsTest, ByActionsWorkFromTheValuesAtTheirStart) {
    Node* node = addNode();
    node->setScale(2.0f, 4.0f);
    node->setRotation(30);
    node->runAction(Sequence::create(
        DelayTime::create(0.1f),
        Spawn::create(ScaleBy::create(0.5f, 0.5f), RotateBy::create(0.5f, -90), nullptr), nullptr));
    node->setScale(4.0f, 4.0f);  // before the scale starts: it multiplies this
    // 0.1 s of delay and 0.5 s of change make 36 frames (600012 us).
    step(36);
    // x is the telling check: read at runAction it would give 2 x 0.5 = 1, read at the start of
    // the scale it gives 4 x 0.5 = 2. For y both ways give 2.
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_NEAR(node->getRotation(), -60.0f, 0.001f);
}

// Moves on the same node must each add their own progress to the position they find. A move that
// wrote start + offset would wipe out the other move and the jump made from outside.
TEST_F(ActionsTest, MoveByAddsUpWithOtherMoves) {
    Node* node = addNode();
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    node->runAction(MoveBy::create(1.0f, Vec2(0, 30)));
    step(30);
    node->setPosition(node->getPosition() + Vec2(100, 0));  // moved by someone else half way
    step(30);
    // 60 from the first move plus the 100 added by hand at half time.
    EXPECT_NEAR(node->getPositionX(), 160.0f, 0.01f);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 0.01f);
}

struct FadeCase {
    const char* name;
    uint8_t start;
    // A factory instead of a ready action: the parameters are built before any test runs, while
    // the action has to be created inside the test that uses it.
    std::function<FiniteTimeAction*()> make;
    uint8_t half;
    uint8_t end;
};
// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// show the raw bytes of the struct.
void PrintTo(const FadeCase& c, std::ostream* out) {
    *out << c.name;
}

class Fades : public ActionsTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(Fades, StartFromTheCurrentOpacity) {
    Node* node = addNode();
    node->setOpacity(GetParam().start);
    node->runAction(GetParam().make());
    step(30);
    // Opacity is a whole number and 30 frames are 10 us more than half a second, so the middle
    // value may be off by one.
    EXPECT_NEAR(node->getOpacity(), GetParam().half, 1);
    step(30);
    EXPECT_EQ(node->getOpacity(), GetParam().end);
}

// The starts are chosen to tell "from the current opacity" apart from "from a fixed one": FadeIn
// from 55 has to pass 55 + 200 / 2 = 155, whereas a fade from 0 would be near 127.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Fades,
    ::testing::Values(FadeCase{"FadeToUp", 100, [] { return FadeTo::create(1.0f, 200); }, 150, 200},
                      FadeCase{"FadeToDown", 200, [] { return FadeTo::create(1.0f, 0); }, 100, 0},
                      FadeCase{"FadeInFromHalf", 55, [] { return FadeIn::create(1.0f); }, 155, 255},
                      FadeCase{"FadeOutFromHalf", 128, [] { return FadeOut::create(1.0f); }, 64, 0},
                      FadeCase{"FadeInWhenOpaque", 255, [] { return FadeIn::create(1.0f); }, 255, 255}),
    [](const ::testing::TestParamInfo<FadeCase>& info) { return std::string(info.param.name); });

// The opacity is changed after the sequence was built and run but before its last fade begins, so
// a start value taken too early would show up here.
TEST_F(ActionsTest, FadeInASequenceStartsFromTheOpacityWhenItIsReached) {
    Node* node = addNode();
    node->setOpacity(0);
    node->runAction(
        Sequence::create(FadeTo::create(0.5f, 100), DelayTime::create(0.5f), FadeIn::create(0.5f), nullptr));
    step(30);
    EXPECT_EQ(node->getOpacity(), 100);
    step(15);
    node->setOpacity(200);  // changed while the delay runs
    // 15 of these frames finish the delay at frame 60, the other 15 are half of the last fade: 200
    // + 55 / 2 = 227.5, hence the tolerance of 1.
    step(30);
    EXPECT_NEAR(node->getOpacity(), 227, 1);  // half way from 200 to 255
}

struct BlinkCase {
    bool visibleAtStart;
    // A positive value stops the blink after that many frames, before its 60 frames are over.
    int stopAtFrame;  // 0: let it end
};
// Serves both as the printed parameter and as the test name suffix, so it must stay unique for
// each case and use letters and digits alone. {true, 3} gives "ShownStoppedAtFrame3".
std::string blinkName(const BlinkCase& c) {
    return std::string(c.visibleAtStart ? "Shown" : "Hidden") +
           (c.stopAtFrame == 0 ? "ToTheEnd" : "StoppedAtFrame" + std::to_string(c.stopAtFrame));
}
void PrintTo(const BlinkCase& c, std::ostream* out) {
    *out << blinkName(c);
}

class BlinkRestore : public ActionsTest, public ::testing::WithParamInterface<BlinkCase> {};

// Whether the blink runs out or is stopped half way, the node must get back the visibility it had
// before, not the one the blink last set.
TEST_P(BlinkRestore, EndsWithTheVisibilityItFound) {
    Node* node = addNode();
    node->setVisible(GetParam().visibleAtStart);
    Action* blink = node->runAction(Blink::create(1.0f, 5));
    if (GetParam().stopAtFrame > 0) {
        step(GetParam().stopAtFrame);
        node->stopAction(blink);
    } else {
        // The blink lasts 60 frames; the extra one shows that the restored visibility stays.
        step(61);
    }
    EXPECT_EQ(node->isVisible(), GetParam().visibleAtStart);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

// Frame 3 is inside a hidden half-blink, frame 9 inside a shown one.
INSTANTIATE_TEST_SUITE_P(Cases, BlinkRestore,
                         ::testing::Values(BlinkCase{true, 0}, BlinkCase{false, 0}, BlinkCase{true, 3},
                                           BlinkCase{false, 9}, BlinkCase{true, 59}),
                         [](const auto& info) { return blinkName(info.param); });

// Frame by frame picture of the blink. A slice of 0.1 s is 100000 us: frame 5 is at 83335 us and
// still hidden, frame 6 at 100002 us is already shown. That is why the first slice has 5 marks and
// the later full ones have 6.
TEST_F(ActionsTest, BlinkAlternatesInEvenSlices) {
    Node* node = addNode();
    node->runAction(Blink::create(1.0f, 5));  // 0.2 s per blink: hidden 0.1 s, shown 0.1 s
    std::string seen;
    for (int i = 0; i < 24; ++i) {
        step();
        seen += node->isVisible() ? '#' : '.';
    }
    EXPECT_EQ(seen, ".....######......######.");
}

TEST_F(ActionsTest, BlinkInsideAStoppedSequenceRestoresToo) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.1f), Blink::create(0.5f, 5), nullptr));
    // 8 frames are 133336 us, so the blink has run for 33336 us and is inside its first hidden
    // half of 50000 us. The assertion after this makes sure the stop really happens while the node
    // is hidden.
    step(8);
    ASSERT_FALSE(node->isVisible());
    // The stop reaches the sequence, which has to pass it on to the part that is running;
    // otherwise the node would stay hidden.
    node->stopAllActions();
    EXPECT_TRUE(node->isVisible());
}

TEST_F(ActionsTest, StopByTagAndLookUp) {
    Node* node = addNode();
    Action* a = MoveBy::create(1.0f, Vec2(10, 0));
    a->setTag(7);
    Action* b = RotateBy::create(1.0f, 90);
    b->setTag(8);
    node->runAction(a);
    node->runAction(b);
    EXPECT_EQ(node->getActionByTag(7), a);
    EXPECT_EQ(node->getActionByTag(9), nullptr);
    // Stopped before the first frame, so the move never changes x, while the rotation with tag 8
    // runs its full 60 frames.
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step(60);
    EXPECT_EQ(node->getPositionX(), 0.0f);
    EXPECT_EQ(node->getRotation(), 90.0f);
    node->stopActionByTag(Action::kInvalidTag);  // nothing to do, no harm
}

TEST_F(ActionsTest, StopAllStopsOnlyThatNode) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    b->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    step(30);
    a->stopAllActions();
    step(30);
    // Stopping a move leaves the node where it got to, here half of 60; it neither jumps to the
    // end nor goes back.
    EXPECT_NEAR(a->getPositionX(), 30.0f, 0.01f);
    EXPECT_EQ(b->getPositionX(), 60.0f);
}

TEST_F(ActionsTest, RunningActionIsRetainedUntilItEnds) {
    Node* node = addNode();
    Action* seq = Sequence::create(DelayTime::create(0.5f), nullptr);
    seq->retain();  // to watch it
    node->runAction(seq);
    // Draining drops the reference that creation left to the pool. The two that remain are the
    // test's own retain and the one held while the action runs, so the count would be misleading
    // without this step.
    PoolManager::drain();
    EXPECT_EQ(seq->getReferenceCount(), 2);
    step(30);
    EXPECT_EQ(seq->getReferenceCount(), 1);
    seq->release();
}

// An action keeps the state of one run on one target, so a second run while the first is going on
// must be refused. The refusal is logged, and the first run on a has to finish undisturbed.
TEST_F(ActionsTest, RunningTheSameActionTwiceIsIgnored) {
    Node* a = addNode();
    Node* b = addNode();
    Action* move = MoveBy::create(0.5f, Vec2(10, 0));
    a->runAction(move);
    b->runAction(move);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0);
    EXPECT_FALSE(logLines().empty());
    step(30);
    EXPECT_EQ(a->getPositionX(), 10.0f);
}

// ---- Re-entrant callbacks ----

TEST_F(ActionsTest, CallbackStopsItsOwnSequenceAndStartsANewOne) {
    Node* node = addNode();
    int newFiredAt = -1;
    // Runs inside the sequence that it stops, so that sequence must survive until the callback
    // returns and must then not go on to its next part.
    auto restart = CallFuncN::create([&](Node* n) {
        n->stopAllActions();
        n->runAction(Sequence::create(Hide::create(), note("new"), DelayTime::create(0.5f),
                                      markFrame(&newFiredAt), nullptr));
    });
    node->runAction(Sequence::create(DelayTime::create(0.5f), note("old"), restart, note("never"), nullptr));
    node->runAction(RotateBy::create(2.0f, 360));  // stopped too, it was started on the node
    step(30);
    // The new sequence's zero-duration head applies within the frame of the callback.
    EXPECT_EQ(trace, (std::vector<std::string>{"old", "new"}));
    EXPECT_FALSE(node->isVisible());
    // The rotation was stopped along with the old sequence, so just the new sequence is left.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    step(30);
    // The new delay counts from frame 30, where the callback ran, and 30 frames later gives 60.
    EXPECT_EQ(newFiredAt, 60);
    EXPECT_EQ(trace, (std::vector<std::string>{"old", "new"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
}

TEST_F(ActionsTest, CallbackRestartsTheVerySameSequence) {
    // A self-renewing move like the menu keys' drift: the callback starts the next leg from inside the
    // previous one.
    Node* node = addNode();
    int legs = 0;
    // The function refers to itself by reference, so nextLeg, legs and node have to outlive each
    // step() that may call it.
    std::function<void()> nextLeg = [&] {
        ++legs;
        node->runAction(
            Sequence::create(MoveBy::create(0.5f, Vec2(1, 0)), CallFunc::create(nextLeg), nullptr));
    };
    nextLeg();
    // 90 frames finish three legs of 30 and start a fourth in the last frame. So x is 3 with
    // hardly any movement from the new leg, and one action is still running.
    step(90);
    EXPECT_EQ(legs, 4);  // the start, then frames 30, 60, 90
    EXPECT_NEAR(node->getPositionX(), 3.0f, 0.001f);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
}

TEST_F(ActionsTest, CallbackStopsAnotherActionOfTheSameNodeBeforeItsTurn) {
    Node* node = addNode();
    Action* later = MoveBy::create(1.0f, Vec2(60, 0));
    // Run first, so it is updated before the move within a frame. In the reverse order the move
    // would still get its turn in frame 30 and end about 1 unit further.
    node->runAction(Sequence::create(DelayTime::create(0.5f),
                                     CallFunc::create([&] { node->stopAction(later); }), nullptr));
    node->runAction(later);
    step(60);
    // Stopped in frame 30 before its turn came: it last moved in frame 29.
    EXPECT_NEAR(node->getPositionX(), 60.0f * 29 * kFrame / 1e6f, 0.001f);
}

TEST_F(ActionsTest, CallbackPausesItsNode) {
    Node* node = addNode();
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { node->pause(); }),
                                     note("after pause"), nullptr));
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    step(30);
    // The sequence finished its frame; the move, later in the list, did not run after the pause.
    EXPECT_EQ(trace, (std::vector<std::string>{"after pause"}));
    // The move advances about 1 unit per frame and had its turn in frames 1 to 5. The pause comes
    // in frame 6 ahead of its turn, so x is 5 and not 6.
    EXPECT_NEAR(node->getPositionX(), 5.0f, 0.01f);
}

// The callback drops the scene's reference to the node whose actions are being updated. The node
// must stay valid until the callback is over, and both the rest of the sequence and the endless
// rotation must go with it.
TEST_F(ActionsTest, CallbackRemovesItsNode) {
    int destroyed = 0;
    Node* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    node->runAction(Sequence::create(DelayTime::create(0.1f),
                                     CallFuncN::create([](Node* n) { n->removeFromParent(); }), note("never"),
                                     nullptr));
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 360)));
    step(6);
    EXPECT_EQ(destroyed, 1);  // released at the end of the frame, after the callback returned
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(actions()->getNumberOfRunningActions(), 0u);
    // Further frames would reveal a leftover entry that still points to the destroyed node.
    step(10);
}

TEST_F(ActionsTest, CallbackRemovesAnotherNodeWithActionsStillToRun) {
    int destroyed = 0;
    Node* first = addNode();
    Node* second = CountedNode::create(&destroyed);
    scene->addChild(second);
    first->runAction(Sequence::create(DelayTime::create(0.1f),
                                      CallFunc::create([&] { second->removeFromParent(); }), nullptr));
    // Its delay also ends in frame 6, so the order decides: the first node's callback runs earlier
    // in that frame and removes this node before the note is due.
    second->runAction(Sequence::create(DelayTime::create(0.1f), note("second"), nullptr));
    step(6);
    EXPECT_TRUE(trace.empty());
    EXPECT_EQ(destroyed, 1);
}

// ---- RemoveSelf ----

TEST_F(ActionsTest, RemoveSelfKeepsTheSequenceRunningAndTheNodeAlive) {
    int destroyed = 0;
    Node* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    // Starts as the scene so that the null found later proves the callback ran and saw a node
    // without a parent.
    Node* parentSeen = scene;
    int lastAt = -1;
    node->runAction(Sequence::create(FadeOut::create(0.2f), RemoveSelf::create(), DelayTime::create(0.5f),
                                     CallFuncN::create([&](Node* n) {
                                         parentSeen = n->getParent();
                                         lastAt = frame();
                                     }),
                                     nullptr));
    // 12 frames are the 0.2 s of the fade, and the removal follows within the same frame. The node
    // is then out of the scene but is kept alive for the parts still to come.
    step(12);
    EXPECT_EQ(scene->getChildrenCount(), 0);
    EXPECT_EQ(destroyed, 0);
    step(30);
    // 0.2 s + 0.5 s = 0.7 s, which is 42 frames.
    EXPECT_EQ(lastAt, 42);
    EXPECT_EQ(parentSeen, nullptr);
    EXPECT_EQ(destroyed, 1);  // the sequence is over: nothing holds it any more
}

TEST_F(ActionsTest, RemoveSelfWithCleanupStopsTheOtherActionsWhenTheSequenceEnds) {
    Node* node = addNode();
    // The test's own reference lets it look at the node after the sequence has ended, when nothing
    // else would keep it.
    node->retain();
    node->runAction(RepeatForever::create(RotateBy::create(1.0f, 60)));
    // The removal comes first, with the cleanup asked for. Were the cleanup done at once, it would
    // stop this sequence too and "end" would not be traced.
    node->runAction(
        Sequence::create(RemoveSelf::create(true), DelayTime::create(0.5f), note("end"), nullptr));
    step(30);
    EXPECT_EQ(trace, (std::vector<std::string>{"end"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0);
    float rotation = node->getRotation();
    // A rotation that was still running would turn the node by about 10 degrees in these frames.
    step(10);
    EXPECT_EQ(node->getRotation(), rotation);
    node->release();
}

TEST_F(ActionsTest, RemoveSelfWithoutCleanupLeavesOtherActions) {
    Node* node = addNode();
    node->retain();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(false), nullptr));
    node->runAction(MoveBy::create(1.0f, Vec2(60, 0)));
    step(6);
    EXPECT_EQ(node->getParent(), nullptr);
    // The sequence is over, and the move outlives the removal because no cleanup was asked for. It
    // has to be stopped by hand before the test gives up its reference.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1);
    node->stopAllActions();
    node->release();
}

TEST_F(ActionsTest, StopAllFromTheLastPartAfterRemoveSelf) {
    int destroyed = 0;
    Node* node = CountedNode::create(&destroyed);
    scene->addChild(node);
    // Both parts take no time, so the removal, the stop and the destruction all fall in one frame.
    // The callback stops a sequence that still has a cleanup of its own to do, and this must not
    // release the node twice or leave it alive.
    node->runAction(Sequence::create(RemoveSelf::create(),
                                     CallFuncN::create([](Node* n) { n->stopAllActions(); }), nullptr));
    step();
    EXPECT_EQ(destroyed, 1);
}

// ---- Direct use of the manager ----

TEST_F(ActionsTest, ManagerRemoveAllAndCounts) {
    Node* a = addNode();
    Node* b = addNode();
    a->runAction(DelayTime::create(1));
    a->runAction(DelayTime::create(1));
    b->runAction(Blink::create(1, 2));
    EXPECT_EQ(actions()->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(actions()->getNumberOfRunningActionsInTarget(a), 2u);
    // 10 frames are 166670 us, inside the first hidden slice of 250000 us (1 s over 2 blinks), so
    // the visibility check at the end depends on removeAllActions restoring the node.
    step(10);
    actions()->removeAllActions();
    EXPECT_EQ(actions()->getNumberOfRunningActions(), 0u);
    EXPECT_TRUE(b->isVisible());
}

TEST_F(ActionsTest, ManagerRemoveAllByTag) {
    Node* a = addNode();
    for (int i = 0; i < 3; ++i) {
        Action* d = DelayTime::create(1);
        // Tags 4, 5, 4: the two matches are not neighbours, so removal has to go on past the first
        // one and past the one that stays.
        d->setTag(i == 1 ? 5 : 4);
        a->runAction(d);
    }
    actions()->removeAllActionsByTag(4, a);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1);
    EXPECT_NE(a->getActionByTag(5), nullptr);
}

TEST_F(ActionsTest, ManyNodesStartAndStopInAnyOrder) {
    // Targets come and go while others keep running; every survivor keeps exact time.
    std::vector<Node*> nodes;
    for (int i = 0; i < 200; ++i)
        nodes.push_back(addNode());
    // Sized once and not changed afterwards, because each markFrame keeps the address of an
    // element and a reallocation would leave it dangling.
    std::vector<int> fired(nodes.size(), -1);
    for (size_t i = 0; i < nodes.size(); ++i) {
        nodes[i]->runAction(Sequence::create(DelayTime::create(0.5f), markFrame(&fired[i]), nullptr));
    }
    step(10);
    // Every second node stops in frame 10 while its neighbours go on; a slip in the bookkeeping
    // would skip or delay one of those. The stopped nodes keep their -1.
    for (size_t i = 0; i < nodes.size(); i += 2)
        nodes[i]->stopAllActions();
    step(20);
    for (size_t i = 0; i < nodes.size(); ++i)
        EXPECT_EQ(fired[i], i % 2 == 0 ? -1 : 30) << i;
    EXPECT_EQ(actions()->getNumberOfRunningActions(), 0u);
}

}  // namespace

namespace {

TEST_F(ActionsTest, ClonesRunOnTheirOwn) {
    // The same steps on two nodes need two sets of action objects.
    Node* a = addNode();
    Node* b = addNode();
    int calls = 0;
    // Mixes a spawn, a repeat and a callback, so the clone has to copy nested actions as well. In
    // all 0.5 + 2 x 0.1 = 0.7 s, or 42 frames.
    auto* steps = Sequence::create(
        Spawn::create(MoveBy::create(0.5f, Vec2(10, 0)), FadeTo::create(0.25f, 0), nullptr),
        Repeat::create(Blink::create(0.1f, 1), 2), CallFunc::create([&] { ++calls; }), nullptr);
    RefPtr<Action> copy(steps->clone());  // kept across the frames before it runs
    ASSERT_TRUE(copy);
    a->runAction(steps);
    step(15);
    // The copy starts while the original is 15 frames into its run, so shared inner actions would
    // disturb one of the two. The 45 frames that follow are enough for the 42 the copy needs.
    b->runAction(copy.get());
    step(45);
    EXPECT_EQ(a->getPositionX(), 10.0f);
    EXPECT_EQ(b->getPositionX(), 10.0f);
    EXPECT_EQ(b->getOpacity(), 0);
    // Both callbacks count into the same variable, one call from each sequence.
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(ActionsTest, ActionStartedOnAPausedNodeFromACallbackWaits) {
    Node* a = addNode();
    Node* b = addNode();
    b->pause();
    a->runAction(Sequence::create(
        DelayTime::create(0.1f),
        CallFunc::create([&] { b->runAction(Sequence::create(note("b"), nullptr)); }), nullptr));
    // The callback fires in frame 6 and leaves four more frames in which the new action could
    // wrongly start on the paused node.
    step(10);
    EXPECT_TRUE(trace.empty());
    b->resume();
    step();
    EXPECT_EQ(trace, (std::vector<std::string>{"b"}));
}

}  // namespace
