// The fight's events: the 4 s strikes with their bar drain and blinking, the end events that lock the fight,
// what every event clears, and the fighters' short and long reactions and the hexagon's pulse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ClippingRectangleNode.h"
#include "engine/Label.h"
#include "fight_support.h"

namespace {

using fighttest::FightFixture;
using fighttest::runningLayer;

// Drives a running reaper fight by calling changeEvent, changeAnim and heartPulse directly, then
// steps exact frame counts to pin down when bars, pictures and scales change. An event sets its
// targets, labels, background and analytics line at the call; the drain, the blinking and the
// return to play follow over the next 4 s, or 240 frames. Most of the checks therefore sit a few
// frames before and after such a boundary, and an extra step() between them would shift the later
// ones.
class FightEvents : public FightFixture {
  protected:
    void SetUp() override {
        // The base set-up comes first: it prepares the scene below, onto which startFight pushes
        // the fight.
        FightFixture::SetUp();
        fight = startFight(0, 2, 1, {75});  // the tick drops leaves, free to miss
        ASSERT_NE(fight, nullptr);
    }
    // Steps `frames` frames and counts how often the node's visibility flipped.
    int flipsOver(const eng::Node* node, int frames) {
        int flips = 0;
        bool visible = node->isVisible();
        for (int i = 0; i < frames; ++i) {
            step();
            // The comparison adds 0 or 1 for each frame, so a node that flips twice within one
            // frame counts as unchanged.
            flips += node->isVisible() != visible;
            visible = node->isVisible();
        }
        return flips;
    }
    FightScene* fight = nullptr;
};

TEST_F(FightEvents, AnAttackDrainsTheOpponentWhileTheFullBarBlinksThenPlayResumes) {
    // Starting at 60 gives the strike a target of 60 - 25 = 35, well above 0, so the drain can be
    // seen to stop at its target. The analytics line still carries energy2=60, the value before
    // the drain.
    fight->setBar(FightBar::OpponentEnergy, 60);
    fight->changeEvent(FightEvent::AttackOne);
    EXPECT_EQ(fight->fightEvent, FightEvent::AttackOne);
    EXPECT_TRUE(fight->eventLayer->isVisible());
    EXPECT_EQ(fight->eventBackground->getSpriteFrameName(), "background_attack1.png");
    EXPECT_EQ(fight->heroAttackLabel->getString(), "100%");
    EXPECT_EQ(fight->heroEnergyTarget, 100);
    EXPECT_EQ(fight->opponentEnergyTarget, 35);
    EXPECT_EQ(effectCount("tavo_yaaah2.mp3"), 1);
    EXPECT_EQ(
        events("FightAttack"),
        std::vector<std::string>{"attack1=100, attack2=0, costume=0, crystals=250, energy1=100, energy2=60, "
                                 "level=1, opponent=0, time=120, world=2"});

    // A point every 0.1 s: 25 points in 2.5 s, the hero's full bar flipping with each.
    EXPECT_EQ(flipsOver(fight->heroAttackClip, 144), 24);
    // 144 frames hold 24 steps of six frames, so 60 - 24 = 36; the next six frames take the last
    // point.
    EXPECT_EQ(fight->opponentEnergy, 36);
    EXPECT_EQ(flipsOver(fight->heroAttackClip, 6), 1);
    EXPECT_EQ(fight->opponentEnergy, 35);
    // 144 + 6 + 89 = 239 frames, one short of the 4 s. The blinking has ended with the drain, but
    // the event still holds the screen.
    EXPECT_EQ(flipsOver(fight->heroAttackClip, 89), 0);
    EXPECT_EQ(fight->opponentEnergy, 35);
    EXPECT_EQ(fight->heroEnergy, 100);
    EXPECT_TRUE(fight->opponentAttackClip->isVisible());
    EXPECT_EQ(fight->fightEvent, FightEvent::AttackOne);

    step();  // 4 s
    EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    EXPECT_FALSE(fight->eventLayer->isVisible());
    // 25 flips are an odd number, so the blinking leaves the clip in the opposite state to the one
    // it began in. The return to play has to show the bar itself and not rely on the last flip.
    EXPECT_TRUE(fight->heroAttackClip->isVisible());
    EXPECT_TRUE(fight->opponentAttackClip->isVisible());
    EXPECT_EQ(fight->heroAttack, 0);
    EXPECT_EQ(fight->heroAttackLabel->getString(), "0%");
    EXPECT_EQ(fight->opponentAttackLabel->getString(), "0%");
    stepSeconds(1);
    EXPECT_EQ(fight->opponentEnergy, 35);  // the drain stopped with the event
    EXPECT_GT(fight->bubbleSerial, 0);     // and bubbles fall again
}

TEST_F(FightEvents, TheOpponentsStrikeDrainsTheHero) {
    fight->changeEvent(FightEvent::Hit);
    EXPECT_EQ(fight->eventBackground->getSpriteFrameName(), "background_hit.png");
    EXPECT_EQ(fight->opponentAttackLabel->getString(), "100%");
    EXPECT_EQ(fight->heroEnergyTarget, 75);
    EXPECT_EQ(fight->opponentEnergyTarget, 100);
    EXPECT_EQ(effectCount("reaper_huuh.mp3"), 1);
    EXPECT_EQ(audioCalls("pauseBackgroundMusic", ""), 0);  // the music goes on
    // The striker's bar is the one that blinks: 150 frames give 25 flips, one for each point from
    // 100 down to 75.
    EXPECT_EQ(flipsOver(fight->opponentAttackClip, 150), 25);
    EXPECT_EQ(fight->heroEnergy, 75);
    EXPECT_EQ(fight->opponentEnergy, 100);
    EXPECT_EQ(events("FightHit").size(), 1u);
}

TEST_F(FightEvents, TheLastBlowDrainsToZeroAndBlinksUntilTheFightCloses) {
    fight->setBar(FightBar::OpponentEnergy, 20);
    fight->changeEvent(FightEvent::Win);
    EXPECT_EQ(audioCalls("pauseBackgroundMusic", ""), 1);
    EXPECT_EQ(effectCount("tavo_got_you_now.mp3"), 1);
    EXPECT_EQ(fight->eventBackground->getSpriteFrameName(), "background_win.png");
    EXPECT_EQ(
        events("FightWin"),
        std::vector<std::string>{"attack1=100, attack2=0, costume=0, crystals=250, energy1=100, energy2=20, "
                                 "level=1, opponent=0, time=120, world=2"});
    // 20 points at 0.1 s each take exactly these 2 s.
    stepSeconds(2);
    EXPECT_EQ(fight->opponentEnergy, 0);
    // 110 frames hold 18 full steps of six. Unlike a strike that reached its target, an end event
    // goes on blinking.
    EXPECT_EQ(flipsOver(fight->heroAttackClip, 110), 18);  // still blinking at 0
    EXPECT_EQ(runningLayer<FightScene>(), fight);
    EXPECT_FALSE(utils()->fightFinished);
    // 120 + 110 + 10 = 240 frames. The result is stored in this frame, but the director changes
    // scene in the next one, hence the extra step below.
    step(10);  // 4 s after the blow
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_TRUE(utils()->fightWon);
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
}

TEST_F(FightEvents, OnceAnEndEventBeganNoOtherEventIsEntered) {
    struct Case {
        int end;
        const char* analytics;
        bool won;
    };
    for (const Case& c :
         {Case{FightEvent::Win, "FightWin", true}, Case{FightEvent::Lost, "FightLost", false}}) {
        SCOPED_TRACE(c.analytics);
        // Pushed on top of the fight from SetUp, which is what runs again after the pop. That is
        // why the check further down compares against this fight and does not expect null.
        fight = startFight(0, 2, 1, {75});
        ASSERT_NE(fight, nullptr);
        fight->changeEvent(c.end);
        for (int other :
             {FightEvent::Play, FightEvent::AttackOne, FightEvent::Hit, FightEvent::Win, FightEvent::Lost}) {
            // The list includes the end event itself, so entering it a second time must be refused
            // as well.
            fight->changeEvent(other);
            EXPECT_EQ(fight->fightEvent, c.end);
        }
        EXPECT_TRUE(fight->eventLayer->isVisible());
        stepSeconds(4.1);
        EXPECT_EQ(utils()->fightWon, c.won);
        EXPECT_NE(runningLayer<FightScene>(), fight);  // popped, back to what was below
        utils()->fightFinished = false;
    }
    // Counted over both rounds: one line for each end shows that the refused events returned
    // before logging anything.
    EXPECT_EQ(events("FightWin").size(), 1u);
    EXPECT_EQ(events("FightLost").size(), 1u);
    EXPECT_TRUE(events("FightHit").empty());
    EXPECT_TRUE(events("FightAttack").empty());
}

TEST_F(FightEvents, AnEventClearsTheBubblesTheComboTheEffectsAndTheHint) {
    Bubble* sword = place(fight, BubbleKind::SwordGreen, {300, 300});
    tapBubble(sword);
    tapBubble(place(fight, BubbleKind::SwordGreen, {500, 300}));
    // The leaf stands at the same x, 700, as the lightning bubble, in the path of its chain. The
    // event has to come before the chain reaches it.
    place(fight, BubbleKind::Leaf, {700, 300});
    tapBubble(place(fight, BubbleKind::Lightning, {700, 500}));
    // Without a combo standing here, the zero checks after the event would prove nothing.
    ASSERT_EQ(fight->comboCount, 2);
    ASSERT_TRUE(fight->comboSprite->isVisible());
    fight->hintBalloon->setVisible(true);
    fight->hintBalloon->setPositionY(320);

    fight->changeEvent(FightEvent::Hit);
    EXPECT_TRUE(bubbles(fight).empty());
    EXPECT_EQ(fight->comboCount, 0);
    EXPECT_EQ(fight->lastSwordKind, 0);
    EXPECT_FALSE(fight->comboSprite->isVisible());
    EXPECT_FALSE(fight->boltHorizontal->isVisible());
    EXPECT_FALSE(fight->boltVertical->isVisible());
    // Six frames bring one point of the drain, 100 to 99, and are enough for the hint to have gone
    // back to its resting height.
    step(6);
    EXPECT_EQ(fight->hintBalloon->getPositionY(), -120);
    EXPECT_EQ(fight->heroEnergy, 99);  // only the drain: the chain found its leaf gone
}

TEST_F(FightEvents, ALongReactionOutlastsTheEventBeforeTheBreathingComesBack) {
    fight->changeAnim(0, FightAnim::LongAttack1);
    step();
    EXPECT_EQ(fight->heroSprite->getSpriteFrameName(), "tavo_attack1.png");
    // 1 + 238 = 239 frames, the last before the 4 s are up; two more cross the boundary.
    step(238);
    EXPECT_EQ(fight->heroSprite->getSpriteFrameName(), "tavo_attack1.png");
    step(2);
    EXPECT_EQ(fight->heroSprite->getSpriteFrameName(), "tavo_idle.png");
    // The idle frame stands still for 4 s: no breathing yet.
    const float scaleY = fight->heroSprite->getScaleY();
    // Checked frame by frame, so that a breath that starts early and happens to return to the same
    // scale is still caught.
    for (int i = 0; i < 230; ++i) {
        step();
        ASSERT_FLOAT_EQ(fight->heroSprite->getScaleY(), scaleY) << i;
    }
    // The idle pause has now lasted 230 + 30 = 260 frames, past its 240, and breathing alters the
    // scale but not the picture.
    step(30);
    EXPECT_NE(fight->heroSprite->getScaleY(), scaleY);
    EXPECT_EQ(fight->heroSprite->getSpriteFrameName(), "tavo_idle.png");
}

TEST_F(FightEvents, AShortReactionLastsASecondAndANewOneCutsIt) {
    fight->changeAnim(1, FightAnim::LongHit);
    step();
    EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), "reaper_hit.png");
    // Cuts the long reaction after a single frame. Were that one still running, its hit picture
    // would be due for 4 s.
    fight->changeAnim(1, FightAnim::Attack2);
    step();
    EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), "reaper_attack2.png");
    // 31 frames since the change, just past the half-second the picture is held; the idle frame
    // then stands for another half.
    step(30);
    EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), "reaper_idle.png");
    const float scaleY = fight->opponentSprite->getScaleY();
    // 31 + 28 = 59 frames, one short of the full second.
    step(28);
    EXPECT_FLOAT_EQ(fight->opponentSprite->getScaleY(), scaleY);
    step(10);  // breathing again after the second half-second
    EXPECT_LT(fight->opponentSprite->getScaleY(), scaleY);
}

// The pulse has three legs of 0.1 s: wider, then taller, then back to rest.
TEST_F(FightEvents, TheHexagonPulses) {
    fight->heartPulse();
    step(6);
    EXPECT_NEAR(fight->hexagonLayer->getScaleX(), 1.1f, 0.001f);
    EXPECT_NEAR(fight->hexagonLayer->getScaleY(), 1.0f, 0.001f);
    step(6);
    EXPECT_NEAR(fight->hexagonLayer->getScaleX(), 1.0f, 0.001f);
    EXPECT_NEAR(fight->hexagonLayer->getScaleY(), 1.1f, 0.001f);
    step(6);
    // The end is held to a tighter match than the peaks, so that a pulse leaves no stretch behind.
    EXPECT_FLOAT_EQ(fight->hexagonLayer->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(fight->hexagonLayer->getScaleY(), 1.0f);
}

}  // namespace
