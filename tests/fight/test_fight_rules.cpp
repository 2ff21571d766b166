// The rule book: which bubble a touch takes, what each kind does when tapped, protective and hidden bubbles,
// sword combos and full attack bars, the fire and lightning chains, and what a missed bubble costs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "fight_support.h"

namespace {

using fighttest::FightFixture;

// Tests place bubbles by hand, tap them or hand them to bubbleOut, then read the fight's fields
// directly. Time moves only when a test calls step, at 60 frames to the second, so delayed effects
// such as chains and bursting covers can be checked on the exact frame they arrive.
class FightRules : public FightFixture {
  protected:
    // The base SetUp has to run before startFight can be used. A failed ASSERT here keeps the test
    // body from running, so the bodies may use this first fight without testing it for null again.
    void SetUp() override {
        FightFixture::SetUp();
        // Every draw 0: the first sound, event and animation of each choice. Placed bubbles stand still;
        // the tick's own bubbles fall at the left edge, away from them.
        fight = startFight(0, 2, 1, {0});
        ASSERT_NE(fight, nullptr);
    }
    // The frame a fighter shows once its new animation has begun.
    std::string frameAfterAFrame(const eng::Sprite* sprite) {
        // An animation just requested shows its first picture only after a frame has run. The same
        // step moves both fighters, so a test calls this for one of them and then reads the
        // other's frame name directly.
        step();
        return sprite->getSpriteFrameName();
    }
    // Tests that loop over cases point this at a new fight in each round, so that energy, attack
    // and combo start afresh.
    FightScene* fight = nullptr;
};

// The touch at x 320 lies 20 points from both centres, so both 96-point bubbles are under it and
// only their order can decide. The swords differ in colour to keep the combo at 1: 5 + 5 gives 10,
// where two of one colour would give 5 + 10 = 15.
TEST_F(FightRules, TheNewestBubbleUnderTheFingerTakesTheTouch) {
    Bubble* older = place(fight, BubbleKind::SwordGreen, {300, 300});
    Bubble* newer = place(fight, BubbleKind::SwordRed, {340, 300});
    tap({320, 300});
    EXPECT_FALSE(newer->active);
    EXPECT_TRUE(older->active);
    EXPECT_EQ(fight->heroAttack, 5);
    tap({320, 300});  // a popped bubble takes no touch: the one below it does
    EXPECT_FALSE(older->active);
    EXPECT_EQ(fight->heroAttack, 10);
    tap({500, 500});  // nothing there
    EXPECT_EQ(fight->heroAttack, 10);
}

// A sword adds 5 times its place in the run: four greens give 5 + 10 + 15 + 20 = 50. Another
// colour starts again at 1, so green, red, green gives 5 + 5 + 5 = 15. Green, leaf, green also
// ends at 15, as 5 + 10, which is why the combo count is compared as well as the attack.
TEST_F(FightRules, SwordsOfOneColourInARowMakeACombo) {
    using K = BubbleKind::Kind;
    struct Case {
        std::vector<int> taps;
        int attack;
        int combo;
    };
    const Case cases[] = {
        {{K::SwordGreen, K::SwordGreen, K::SwordGreen, K::SwordGreen}, 50, 4},
        {{K::SwordGreen, K::SwordRed, K::SwordGreen}, 15, 1},
        // Other kinds in between keep the combo.
        {{K::SwordGreen, K::Leaf, K::SwordGreen}, 15, 2},
        {{K::SwordBlue, K::Companion, K::SwordBlue, K::Clock, K::SwordBlue}, 30, 3},
    };
    for (const Case& c : cases) {
        fight = startFight(0, 2, 1, {0});
        ASSERT_NE(fight, nullptr);
        float x = 200;
        for (int kind : c.taps) {
            Bubble* bubble = place(fight, kind, {x, 300});
            // Steps of 110 points keep the 96-point bubbles from overlapping, so a tap can land
            // only on the bubble it is meant for.
            x += 110;
            tapBubble(bubble);
            EXPECT_FALSE(bubble->active);
        }
        EXPECT_EQ(fight->heroAttack, c.attack);
        EXPECT_EQ(fight->comboCount, c.combo);
        // Each case ends with a sword, so the last tap is also the last sword. Other kinds leave
        // this field alone, which is how a combo survives them; a case ending with a leaf would
        // need a different check.
        EXPECT_EQ(fight->lastSwordKind, c.taps.back());
    }
}

TEST_F(FightRules, AComboShowsItsMark) {
    tapBubble(place(fight, BubbleKind::SwordRed, {300, 300}));
    EXPECT_FALSE(fight->comboSprite->isVisible());
    tapBubble(place(fight, BubbleKind::SwordRed, {500, 400}));
    EXPECT_TRUE(fight->comboSprite->isVisible());
    EXPECT_EQ(fight->comboSprite->getPosition(), eng::Vec2(500, 400));
    EXPECT_FLOAT_EQ(fight->comboSprite->getScale(), 0.1f);
    step(12);
    EXPECT_FLOAT_EQ(fight->comboSprite->getScale(), 1.0f);
    step(13);
    EXPECT_FALSE(fight->comboSprite->isVisible());
}

TEST_F(FightRules, ASwordPlaysOneOfThreeSoundsAndTheFightersReact) {
    const char* sounds[] = {"sword_hit.mp3", "tavo_sword_attack_broke.mp3", "fight.mp3"};
    for (uint32_t draw = 0; draw < 3; ++draw) {
        // The single value answers every draw of the fight, so it picks the sound and also, by
        // being even or odd, the hero's attack animation: draws 0 and 2 give the first, draw 1 the
        // second.
        fight = startFight(0, 2, 1, {draw});
        ASSERT_NE(fight, nullptr);
        // The test compares counts from before and after the tap, so sounds played earlier do not
        // disturb it.
        const int before = effectCount(sounds[draw]);
        tapBubble(place(fight, BubbleKind::SwordBlue, {400, 300}));
        EXPECT_EQ(effectCount(sounds[draw]), before + 1) << draw;
        // This must come before the check of the hero's frame, which relies on the step taken in
        // here.
        EXPECT_EQ(frameAfterAFrame(fight->opponentSprite), "reaper_hit.png");
        EXPECT_EQ(fight->heroSprite->getSpriteFrameName(),
                  draw % 2 == 0 ? "tavo_attack1.png" : "tavo_attack2.png");
        // A sword that does not fill the bar moves the fighters but starts no event, so play goes
        // on.
        EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    }
}

// A full bar costs the opponent 25 energy, and what is left decides the outcome: 26 leaves 1 and
// the hero merely strikes, 25 leaves 0 and the fight is won. The draw chooses between the two
// strikes.
TEST_F(FightRules, AFullAttackBarStrikesOrWinsTheFight) {
    struct Case {
        uint32_t draw;
        int opponentEnergy;
        int event;
        const char* heroFrame;
        const char* opponentFrame;
    };
    const Case cases[] = {
        {0, 100, FightEvent::AttackOne, "tavo_attack1.png", "reaper_hit.png"},
        {1, 26, FightEvent::AttackTwo, "tavo_attack2.png", "reaper_hit.png"},
        {0, 25, FightEvent::Win, "tavo_win.png", "reaper_lost.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        fight = startFight(0, 2, 1, {c.draw});
        ASSERT_NE(fight, nullptr);
        fight->setBar(FightBar::OpponentEnergy, c.opponentEnergy);
        // From 90 the first sword reaches 95, just short of full. The second is worth 10 as part
        // of a combo, and the resulting 105 is stored as 100.
        fight->setBar(FightBar::HeroAttack, 90);
        tapBubble(place(fight, BubbleKind::SwordGreen, {300, 300}));  // 95
        EXPECT_EQ(fight->fightEvent, FightEvent::Play);
        tapBubble(place(fight, BubbleKind::SwordGreen, {500, 300}));  // combo 2: 105
        EXPECT_EQ(fight->fightEvent, c.event);
        EXPECT_EQ(fight->heroAttack, 100);
        EXPECT_EQ(fight->heroAttackLabel->getString(), "100%");
        // The loss is read from the target, the value the energy is heading for, not from the
        // energy shown at this moment.
        EXPECT_EQ(fight->opponentEnergyTarget, std::max(0, c.opponentEnergy - 25));
        // The strike ends the run: the count goes from 2 straight to 0, so the next sword starts a
        // new combo.
        EXPECT_EQ(fight->comboCount, 0);
        EXPECT_EQ(frameAfterAFrame(fight->heroSprite), c.heroFrame);
        EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), c.opponentFrame);
    }
}

// A tapped face fills the opponent's attack bar from 0 to 100 at once and takes 25 energy from the
// hero. With 26 he keeps 1 and is only hit; with 25 he reaches 0 and loses.
TEST_F(FightRules, ATappedFaceLetsTheOpponentStrikeOrWin) {
    struct Case {
        int heroEnergy;
        int event;
        const char* heroFrame;
        const char* opponentFrame;
    };
    const Case cases[] = {
        {26, FightEvent::Hit, "tavo_hit.png", "reaper_attack1.png"},
        {25, FightEvent::Lost, "tavo_lost.png", "reaper_win.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroEnergy);
        fight = startFight(0, 2, 1, {0});
        ASSERT_NE(fight, nullptr);
        fight->setBar(FightBar::HeroEnergy, c.heroEnergy);
        const int booms = effectCount("boom_sword.mp3");
        tapBubble(place(fight, BubbleKind::OpponentFace, {400, 300}));
        EXPECT_EQ(effectCount("boom_sword.mp3"), booms + 1);
        EXPECT_EQ(fight->fightEvent, c.event);
        EXPECT_EQ(fight->heroEnergyTarget, c.heroEnergy - 25);
        EXPECT_EQ(fight->opponentAttack, 100);
        EXPECT_EQ(frameAfterAFrame(fight->heroSprite), c.heroFrame);
        EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), c.opponentFrame);
    }
}

TEST_F(FightRules, EachKindDoesItsOwnThingWhenTapped) {
    struct Case {
        int kind;
        const char* sound;
        int heroEnergy, opponentEnergy, opponentAttack, clock;
    };
    // From hero and opponent at 50 energy, the opponent's attack at 70 and the clock at 120.
    const Case cases[] = {
        {BubbleKind::Leaf, "tavo_yaaah2.mp3", 55, 50, 70, 120},
        {BubbleKind::Leaves, "laugh_hit.mp3", 65, 50, 70, 120},
        {BubbleKind::RottenLeaves, "ouch.mp3", 50, 60, 70, 120},
        {BubbleKind::Clock, "clock.mp3", 50, 50, 70, 130},
        {BubbleKind::Companion, "brum_ahaha.mp3", 50, 50, 0, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fight = startFight(0, 2, 1, {0});
        ASSERT_NE(fight, nullptr);
        fight->setBar(FightBar::HeroEnergy, 50);
        fight->setBar(FightBar::OpponentEnergy, 50);
        fight->setBar(FightBar::OpponentAttack, 70);
        const int before = effectCount(c.sound);
        tapBubble(place(fight, c.kind, {400, 300}));
        EXPECT_EQ(effectCount(c.sound), before + 1);
        EXPECT_EQ(fight->heroEnergy, c.heroEnergy);
        EXPECT_EQ(fight->opponentEnergy, c.opponentEnergy);
        EXPECT_EQ(fight->opponentAttack, c.opponentAttack);
        EXPECT_EQ(fight->clockSeconds, c.clock);
        EXPECT_EQ(fight->heroAttack, 0);
        EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    }
    // Leaves never lift the energy above full, and the clock label waits for the next tick.
    fight->setBar(FightBar::HeroEnergy, 90);
    // 90 + 15 would be 105, so this tap shows the limit.
    tapBubble(place(fight, BubbleKind::Leaves, {400, 300}));
    EXPECT_EQ(fight->heroEnergy, 100);
    // The last case was the companion, which left the clock at 120. This tap makes it 130, yet the
    // label still reads 2:00 and not 2:10.
    tapBubble(place(fight, BubbleKind::Clock, {600, 300}));
    EXPECT_EQ(fight->clockLabel->getString(), "2:00");
}

TEST_F(FightRules, AProtectedSwordCountsOnlyAtTheSecondTap) {
    // The fourth argument of place asks for the protective cover; the fifth, used in the next
    // test, for the hiding one.
    Bubble* sword = place(fight, BubbleKind::SwordGreen, {400, 300}, true);
    const int drops = effectCount("drop.mp3");
    tapBubble(sword);
    EXPECT_EQ(effectCount("drop.mp3"), drops + 1);
    EXPECT_TRUE(sword->active);
    EXPECT_FALSE(sword->hasOver());
    EXPECT_EQ(fight->heroAttack, 0);
    tapBubble(sword);
    EXPECT_FALSE(sword->active);
    EXPECT_EQ(fight->heroAttack, 5);
}

// Unlike a protective cover, a hiding one needs no second tap. The first tap removes it, and the
// bubble takes effect by itself 12 frames, 0.2 s, later. Until then it stays active and counts for
// nothing.
TEST_F(FightRules, AHiddenBubbleIsTappedWhenItsCoverHasBurst) {
    Bubble* sword = place(fight, BubbleKind::SwordRed, {400, 300}, false, true);
    tapBubble(sword);
    EXPECT_FALSE(sword->hasHide());
    EXPECT_TRUE(sword->active);
    EXPECT_EQ(fight->heroAttack, 0);
    step(11);
    EXPECT_TRUE(sword->active);
    step(1);
    EXPECT_FALSE(sword->active);
    EXPECT_EQ(fight->heroAttack, 5);
}

// Fire reaches bubbles less than 320 points from its centre: the one at 319 pops, the one at
// exactly 320 stays. The other fire, 150 points away, and the lightning, about 85, are well inside
// that range, so only their kind can spare them.
TEST_F(FightRules, FireUncoversAHiddenFaceNextToItWhichThenStrikes) {
    Bubble* fire = place(fight, BubbleKind::Fire, {400, 300});
    Bubble* face = place(fight, BubbleKind::OpponentFace, {500, 300}, false, true);
    Bubble* near = place(fight, BubbleKind::SwordBlue, {719, 300});  // 319 points away
    Bubble* far = place(fight, BubbleKind::SwordBlue, {400, 620});   // 320 points away
    Bubble* otherFire = place(fight, BubbleKind::Fire, {250, 300});
    Bubble* lightning = place(fight, BubbleKind::Lightning, {460, 360});
    tapBubble(fire);
    EXPECT_FALSE(fire->active);
    EXPECT_EQ(effectCount("fire.mp3"), 1);
    EXPECT_TRUE(fight->fireExplosion->isVisible());
    EXPECT_EQ(fight->fireExplosion->getPosition(), eng::Vec2(400, 300));
    step(5);
    EXPECT_TRUE(near->active);
    EXPECT_TRUE(face->hasHide());
    step(1);  // 0.1 s: the chain reaches its neighbours
    EXPECT_FALSE(near->active);
    EXPECT_FALSE(face->hasHide());
    EXPECT_TRUE(face->active);
    EXPECT_TRUE(far->active);
    EXPECT_TRUE(otherFire->active);  // fire and lightning are never chained
    EXPECT_TRUE(lightning->active);
    // The sword just popped adds too little to fill the hero's bar, and the uncovered face has not
    // acted yet, so no event may have begun.
    EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    step(12);  // the uncovered face explodes
    EXPECT_EQ(fight->fightEvent, FightEvent::Hit);
    // The strike clears the screen, including the far sword, the second fire and the lightning
    // that the chain had left alone.
    EXPECT_TRUE(bubbles(fight).empty());
}

// One explosion sprite serves every fire. It grows from 0.1 to 1.5 while turning 300 degrees in 30
// frames, and is hidden by frame 43. Its opacity must then be back at 255, or the next explosion
// would start out faded.
TEST_F(FightRules, TheFireExplosionPlaysAndHidesAgainReadyForTheNext) {
    tapBubble(place(fight, BubbleKind::Fire, {400, 300}));
    EXPECT_FLOAT_EQ(fight->fireExplosion->getScale(), 0.1f);
    step(30);
    EXPECT_NEAR(fight->fireExplosion->getScale(), 1.5f, 0.01f);
    EXPECT_NEAR(fight->fireExplosion->getRotation(), 300, 0.5f);
    step(13);
    EXPECT_FALSE(fight->fireExplosion->isVisible());
    EXPECT_EQ(fight->fireExplosion->getOpacity(), 255);
}

// A beam takes bubbles up to 99 points off its line and spares one that is 120 off. The delay
// grows with the distance along the beam at 6400 points a second: 180 / 6400 is 0.028 s, so the
// column's leaf pops on the second frame, and 320 / 6400 is 0.05 s, the third frame.
TEST_F(FightRules, LightningPopsItsRowAndColumnFartherOnesLater) {
    Bubble* lightning = place(fight, BubbleKind::Lightning, {480, 320});
    Bubble* column = place(fight, BubbleKind::Leaf, {579, 500});  // 99 across, 180 along: 0.028 s
    Bubble* row = place(fight, BubbleKind::Leaf, {800, 419});     // 99 up, 320 along: 0.05 s
    Bubble* off = place(fight, BubbleKind::Leaf, {600, 450});     // 120 and 130 off the beams
    Bubble* fire = place(fight, BubbleKind::Fire, {480, 100});
    tapBubble(lightning);
    EXPECT_EQ(effectCount("laser.mp3"), 1);
    EXPECT_TRUE(fight->boltHorizontal->isVisible());
    EXPECT_TRUE(fight->boltVertical->isVisible());
    EXPECT_EQ(fight->boltVertical->getPosition(), eng::Vec2(480, 320));
    step(1);
    EXPECT_TRUE(column->active);
    step(1);
    EXPECT_FALSE(column->active);
    EXPECT_TRUE(row->active);
    step(1);
    EXPECT_FALSE(row->active);
    step(10);
    EXPECT_TRUE(off->active);
    // The fire lies exactly on the vertical beam, 220 points below the lightning, and is still
    // spared because of its kind.
    EXPECT_TRUE(fire->active);
    EXPECT_FALSE(fight->boltHorizontal->isVisible());
    EXPECT_FLOAT_EQ(fight->boltHorizontal->getScaleX(), 20);
    EXPECT_EQ(fight->heroEnergy, 100);
}

// The fire's chain needs 6 frames to arrive, which leaves time to pop the sword by hand. The tap
// mark is seen through hasOver, like a protective cover, and bursts with the same drop sound.
TEST_F(FightRules, AChainReachingAPoppedBubbleOnlyBurstsItsTapMark) {
    Bubble* fire = place(fight, BubbleKind::Fire, {400, 300});
    Bubble* sword = place(fight, BubbleKind::SwordGreen, {600, 300});
    tapBubble(fire);
    tapBubble(sword);  // popped by hand before the chain gets there
    EXPECT_EQ(fight->heroAttack, 5);
    const int drops = effectCount("drop.mp3");
    step(6);
    EXPECT_EQ(effectCount("drop.mp3"), drops + 1);
    EXPECT_FALSE(sword->hasOver());
    // Had the chain counted the sword again, it would have been the second green in a row: attack
    // 15 and combo 2.
    EXPECT_EQ(fight->heroAttack, 5);
    EXPECT_EQ(fight->comboCount, 1);
}

// Three chains set off at a bubble and a tap on it, in one pop: the tap takes the effect, the first chain
// to arrive bursts the tap mark, the others find nothing left to do.
TEST_F(FightRules, ABubbleReachedByThreeChainsAndATapCountsOnce) {
    // At full energy a leaf counted twice would go unnoticed, so the hero starts at 50.
    fight->setBar(FightBar::HeroEnergy, 50);
    Bubble* leaf = place(fight, BubbleKind::Leaf, {480, 300});
    // All three sources are 150 points from the leaf. The lightning gets there first, after about
    // 0.023 s, and the two fires after 0.1 s, so 12 frames are enough for the three of them.
    const std::vector<Bubble*> sources = {place(fight, BubbleKind::Fire, {330, 300}),
                                          place(fight, BubbleKind::Fire, {630, 300}),
                                          place(fight, BubbleKind::Lightning, {480, 450})};
    for (Bubble* source : sources)
        tapBubble(source);
    // The leaf goes last, so the chains are already on their way when it pops. Their later arrival
    // must not add a second 5.
    tapBubble(leaf);
    EXPECT_EQ(fight->heroEnergy, 55);
    step(12);  // every chain has arrived
    EXPECT_EQ(fight->heroEnergy, 55);
    EXPECT_EQ(effectCount("tavo_yaaah2.mp3"), 1);
    EXPECT_EQ(effectCount("drop.mp3"), 1);  // the one tap mark, burst once
    EXPECT_FALSE(leaf->active);
}

TEST_F(FightRules, NothingCountsDuringAnEvent) {
    fight->changeEvent(FightEvent::Hit);
    // The sword is placed after the event has begun, because the start of a strike clears the
    // bubbles on screen.
    Bubble* sword = place(fight, BubbleKind::SwordGreen, {400, 300});
    tapBubble(sword);
    EXPECT_TRUE(sword->active);
    EXPECT_EQ(fight->heroAttack, 0);
    fight->bubbleOut(Bubble::createBubble(BubbleKind::SwordRed, false, false, 0));
    EXPECT_EQ(fight->opponentAttack, 100);  // the strike's full bar, nothing added
    EXPECT_EQ(fight->fightEvent, FightEvent::Hit);
}

TEST_F(FightRules, MissingSomeKindsIsFreeAndTheOthersFeedTheOpponent) {
    struct Case {
        int kind;
        int attack;
    };
    const Case cases[] = {
        {BubbleKind::OpponentFace, 0}, {BubbleKind::Companion, 0},     {BubbleKind::Leaf, 0},
        {BubbleKind::Leaves, 0},       {BubbleKind::RottenLeaves, 10}, {BubbleKind::SwordGreen, 10},
        {BubbleKind::SwordRed, 10},    {BubbleKind::SwordBlue, 10},    {BubbleKind::Clock, 10},
        {BubbleKind::Fire, 10},        {BubbleKind::Lightning, 10},
    };
    // A new fight for each kind keeps the opponent's bar at 0 beforehand, so the attack read below
    // comes from this one miss. A miss that costs 10 makes the hero flinch without starting an
    // event.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        fight = startFight(0, 2, 1, {0});
        ASSERT_NE(fight, nullptr);
        // As at the end of a fall: the bubble has already left the screen.
        fight->bubbleOut(Bubble::createBubble(c.kind, false, false, 0));
        EXPECT_EQ(fight->opponentAttack, c.attack);
        EXPECT_EQ(frameAfterAFrame(fight->heroSprite), c.attack > 0 ? "tavo_hit.png" : "tavo_idle.png");
        EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    }
}

// The draw is taken modulo 2, so draw 2 gives the first cry again. The clock serves as the example
// because missing it costs something.
TEST_F(FightRules, AMissCriesOutOneOfTwoWays) {
    const char* sounds[] = {"tavo_uha.mp3", "tavo_ouch4.mp3", "tavo_uha.mp3"};
    for (uint32_t draw = 0; draw < 3; ++draw) {
        fight = startFight(0, 2, 1, {draw});
        ASSERT_NE(fight, nullptr);
        const int before = effectCount(sounds[draw]);
        fight->bubbleOut(Bubble::createBubble(BubbleKind::Clock, false, false, 0));
        EXPECT_EQ(effectCount(sounds[draw]), before + 1) << draw;
    }
}

TEST_F(FightRules, AMissThatFillsTheOpponentsBarStrikes) {
    struct Case {
        int heroEnergy;
        int event;
        const char* heroFrame;
    };
    const Case cases[] = {{60, FightEvent::Hit, "tavo_hit.png"}, {25, FightEvent::Lost, "tavo_lost.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heroEnergy);
        fight = startFight(0, 2, 1, {0});
        ASSERT_NE(fight, nullptr);
        fight->setBar(FightBar::HeroEnergy, c.heroEnergy);
        // One miss is worth 10, so 90 becomes exactly 100 and the opponent strikes as if his face
        // had been tapped. The hero loses 25: from 60 he keeps 35 and is hit, from 25 he has
        // nothing left and loses.
        fight->setBar(FightBar::OpponentAttack, 90);
        fight->bubbleOut(Bubble::createBubble(BubbleKind::RottenLeaves, false, false, 0));
        EXPECT_EQ(fight->fightEvent, c.event);
        EXPECT_EQ(fight->opponentAttack, 100);
        EXPECT_EQ(fight->heroEnergyTarget, c.heroEnergy - 25);
        EXPECT_EQ(frameAfterAFrame(fight->heroSprite), c.heroFrame);
    }
}

}  // namespace
