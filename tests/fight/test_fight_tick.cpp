// The fight's 1 s tick: the clock and its expiry, the bubbles it drops (how many, which kinds, which
// overlays, where and how fast), the tutorial's stages and the hints that hold the game until a touch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Ref.h"
#include "fight_support.h"

namespace {

using fighttest::FightFixture;
using fighttest::runningLayer;

// One tick of draws for a single bubble: the count, the kind, the overlay, the x place and the fall time.
std::vector<uint32_t> oneBubble(uint32_t kind, uint32_t overlay = 99, uint32_t x = 0, uint32_t fall = 0) {
    return {0, kind, overlay, x, fall};
}
// A leaf every tick: nothing the fight does depends on missing it.
const std::vector<uint32_t> kLeaves = oneBubble(75);

class FightTick : public FightFixture {
  protected:
    // The only bubble after the first tick of a new fight.
    Bubble* firstBubble(int level, const std::vector<uint32_t>& script, int startTicks = 0) {
        fight = startFight(0, 2, level, script);
        if (fight == nullptr) return nullptr;
        fight->tutorialTicks = startTicks;
        toFirstTick();
        const std::vector<Bubble*> found = bubbles(fight);
        EXPECT_EQ(found.size(), 1u);
        return found.empty() ? nullptr : found.front();
    }
    // A point that no bubble covers, for a touch that should pop nothing.
    eng::Vec2 emptySpot() const {
        for (float x = 100; x < 900; x += 100) {
            bool free = true;
            for (const Bubble* b : bubbles(fight))
                free = free && !b->isInside({x, 200}) && b->getPosition().distance({x, 200}) > 100;
            if (free) return {x, 200};
        }
        ADD_FAILURE() << "no empty spot";
        return {0, 0};
    }
    FightScene* fight = nullptr;
};

TEST_F(FightTick, TheClockCountsDownAndRunningOutLosesTheFight) {
    fight = startFight(0, 2, 1, kLeaves);
    ASSERT_NE(fight, nullptr);
    step(58);
    EXPECT_EQ(fight->clockLabel->getString(), "2:00");
    step(1);
    EXPECT_EQ(fight->clockLabel->getString(), "1:59");
    EXPECT_EQ(fight->clockSeconds, 119);
    fight->clockSeconds = 61;
    oneTick();
    EXPECT_EQ(fight->clockLabel->getString(), "1:00");
    fight->clockSeconds = 1;
    oneTick();
    EXPECT_EQ(fight->clockLabel->getString(), "0:00");
    EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    oneTick();
    EXPECT_EQ(fight->clockSeconds, -1);
    EXPECT_EQ(fight->clockLabel->getString(), "0:00");
    EXPECT_EQ(fight->fightEvent, FightEvent::Lost);
    EXPECT_EQ(
        events("FightLost"),
        std::vector<std::string>{"attack1=0, attack2=100, costume=0, crystals=250, energy1=100, energy2=100, "
                                 "level=1, opponent=0, time=-1, world=2"});
    stepSeconds(4.1);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_FALSE(utils()->fightWon);
}

TEST_F(FightTick, AClockRunningOutDuringAnAttackStillEndsTheFight) {
    fight = startFight(0, 2, 1, kLeaves);
    ASSERT_NE(fight, nullptr);
    toFirstTick();
    fight->clockSeconds = 0;
    fight->changeEvent(FightEvent::AttackOne);
    oneTick();  // the clock runs during events too
    EXPECT_EQ(fight->fightEvent, FightEvent::Lost);
    step(190);  // past the attack's own return to play, which changes nothing now
    EXPECT_EQ(fight->fightEvent, FightEvent::Lost);
    EXPECT_EQ(runningLayer<FightScene>(), fight);
    step(60);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_EQ(events("FightLost").size(), 1u);
}

TEST_F(FightTick, AClockRunningOutDuringTheWinChangesNothing) {
    fight = startFight(0, 2, 1, kLeaves);
    ASSERT_NE(fight, nullptr);
    toFirstTick();
    fight->clockSeconds = 0;
    fight->changeEvent(FightEvent::Win);
    oneTick();
    EXPECT_EQ(fight->clockSeconds, -1);
    EXPECT_EQ(fight->fightEvent, FightEvent::Win);
    EXPECT_TRUE(events("FightLost").empty());
    stepSeconds(3.1);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_TRUE(utils()->fightWon);
}

TEST_F(FightTick, DropsUpToTheMostBubblesOfItsLevelInATick) {
    struct Case {
        int level;
        uint32_t countDraw;
        int bubbles;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 2}, {1, 2, 1}, {2, 2, 3}, {2, 5, 3}, {2, 3, 1},
                          {3, 3, 4}, {4, 7, 4}, {5, 4, 5}, {9, 1, 2}, {0, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " draw " + std::to_string(c.countDraw));
        fight = startFight(0, 2, c.level, {c.countDraw, 0, 99, 0, 0});
        ASSERT_NE(fight, nullptr);
        toFirstTick();
        EXPECT_EQ(fight->bubbleSerial, c.bubbles);
        EXPECT_EQ(bubbles(fight).size(), static_cast<size_t>(c.bubbles));
    }
}

TEST_F(FightTick, EachDrawNamesAKindByTheWeightsOfTheLevel) {
    struct Case {
        int level;
        uint32_t draw;
        int kind;
    };
    const Case cases[] = {
        // The first row (levels 0 and 1, and any level without a row): 111 in all.
        {1, 0, BubbleKind::SwordRed},
        {1, 24, BubbleKind::SwordRed},
        {1, 25, BubbleKind::SwordGreen},
        {1, 50, BubbleKind::SwordBlue},
        {1, 74, BubbleKind::SwordBlue},
        {1, 75, BubbleKind::Leaf},
        {1, 80, BubbleKind::Companion},
        {1, 85, BubbleKind::OpponentFace},
        {1, 95, BubbleKind::RottenLeaves},
        {1, 100, BubbleKind::Clock},
        {1, 105, BubbleKind::Fire},
        {1, 107, BubbleKind::Lightning},
        {1, 109, BubbleKind::Leaves},
        {1, 110, BubbleKind::Leaves},
        {1, 111, BubbleKind::SwordRed},  // the draw is taken modulo the total
        {7, 109, BubbleKind::Leaves},
        {2, 97, BubbleKind::OpponentFace},
        {2, 110, BubbleKind::Lightning},
        {2, 111, BubbleKind::Leaves},
        {3, 59, BubbleKind::SwordBlue},
        {3, 66, BubbleKind::OpponentFace},
        {3, 112, BubbleKind::Leaves},
        {4, 95, BubbleKind::RottenLeaves},
        {4, 116, BubbleKind::Leaves},
        // Level 5 has no leaves: the last draws are lightning.
        {5, 60, BubbleKind::Leaf},
        {5, 110, BubbleKind::Clock},
        {5, 118, BubbleKind::Lightning},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " draw " + std::to_string(c.draw));
        Bubble* bubble = firstBubble(c.level, oneBubble(c.draw));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->kind, c.kind);
    }
}

TEST_F(FightTick, OverlaysFollowThePercentagesOfTheLevel) {
    struct Case {
        int level;
        uint32_t draw;
        bool protective;
        bool hidden;
    };
    const Case cases[] = {{3, 0, true, false},   {3, 34, true, false},  {3, 35, false, true},
                          {3, 54, false, true},  {3, 55, false, false}, {3, 99, false, false},
                          {1, 29, true, false},  {1, 30, false, true},  {1, 39, false, true},
                          {1, 40, false, false}, {5, 69, false, true},  {5, 70, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " draw " + std::to_string(c.draw));
        Bubble* bubble = firstBubble(c.level, oneBubble(0, c.draw));
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->hasOver(), c.protective);
        EXPECT_EQ(bubble->hasHide(), c.hidden);
    }
}

TEST_F(FightTick, ABubbleFallsFromAboveTheTopToBelowTheBottomAndCountsAsMissed) {
    struct Case {
        uint32_t xDraw;
        uint32_t fallDraw;
        float x;
        int seconds;
    };
    // 96-point bubbles on the 960-point window: x from 48 to 911.
    const Case cases[] = {{0, 0, 48, 4}, {863, 2, 911, 6}, {864, 4, 48, 5}, {400, 1, 448, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xDraw);
        eng::RefPtr<Bubble> bubble = firstBubble(1, oneBubble(0, 99, c.xDraw, c.fallDraw));
        ASSERT_TRUE(bubble);
        EXPECT_EQ(bubble->getPosition(), eng::Vec2(c.x, 688));
        EXPECT_EQ(bubble->getLocalZOrder(), 1);
        step(c.seconds * 30);
        EXPECT_NEAR(bubble->getPositionY(), 320, 1);
        EXPECT_FLOAT_EQ(bubble->getPositionX(), c.x);
        EXPECT_EQ(fight->opponentAttack, 0);
        step(c.seconds * 30);
        EXPECT_FLOAT_EQ(bubble->getPositionY(), -48);
        EXPECT_EQ(bubble->getParent(), nullptr);
        EXPECT_EQ(fight->opponentAttack, 10);  // a missed red sword
    }
}

TEST_F(FightTick, ABubblePoppedAtTheBottomEdgeIsNoMissToo) {
    eng::RefPtr<Bubble> bubble = firstBubble(1, oneBubble(0, 99, 400, 0));  // a red sword, 4 s at x 448
    ASSERT_TRUE(bubble);
    step(225);  // a quarter of a second before the end of its fall, its centre at the bottom edge
    tap({448, 5});
    EXPECT_FALSE(bubble->active);
    EXPECT_EQ(fight->heroAttack, 5);
    step(30);
    EXPECT_EQ(bubble->getParent(), nullptr);
    EXPECT_EQ(fight->opponentAttack, 0);
}

TEST_F(FightTick, NewerBubblesLieAboveOlderOnes) {
    fight = startFight(0, 2, 2, {2, 0, 99, 0, 0});
    ASSERT_NE(fight, nullptr);
    toFirstTick();
    oneTick();
    int z = 0;
    for (const Bubble* bubble : bubbles(fight)) {
        EXPECT_EQ(bubble->getLocalZOrder(), ++z);
    }
    EXPECT_EQ(z, fight->bubbleSerial);
    EXPECT_GE(z, 4);
}

TEST_F(FightTick, TheTutorialStartsWithOnePlainSwordATime) {
    fight = startFight(0, 1, 0);
    ASSERT_NE(fight, nullptr);
    toFirstTick();
    ASSERT_EQ(fight->bubbleSerial, 1);
    EXPECT_EQ(fight->hintPause, 3);
    EXPECT_EQ(fight->lastHintStage, 0);
    EXPECT_EQ(
        fight->hintLabel->getString(),
        LocalizedString("0310", "Tap each sword, a sequence of swords of the same color gives you combos!"));
    oneTick();
    oneTick();
    tap(emptySpot());
    EXPECT_EQ(fight->hintPause, 0);
    for (int tick = 2; tick <= 10; ++tick) {
        oneTick();
        EXPECT_EQ(fight->bubbleSerial, tick);
    }
    EXPECT_EQ(fight->tutorialTicks, 10);
    EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    EXPECT_EQ(fight->lastHintStage, 0);  // one hint for the stage
    for (const Bubble* bubble : bubbles(fight)) {
        if (!bubble->active) continue;
        EXPECT_TRUE(BubbleKind::isSword(bubble->kind)) << bubble->kind;
        EXPECT_FALSE(bubble->hasOver());
        EXPECT_FALSE(bubble->hasHide());
    }
}

TEST_F(FightTick, AHintHoldsTheGameForTwoTicksAndUntilATouch) {
    Bubble* bubble = firstBubble(0, oneBubble(30));
    ASSERT_NE(bubble, nullptr);
    ASSERT_EQ(fight->hintPause, 3);
    EXPECT_TRUE(fight->hintBalloon->isVisible());
    step(6);
    EXPECT_EQ(fight->hintBalloon->getPosition(), eng::Vec2(480, 320));

    oneTick();
    EXPECT_EQ(fight->hintPause, 2);
    const eng::Vec2 held = bubble->getPosition();
    step(30);
    EXPECT_EQ(bubble->getPosition(), held);  // the fall stopped where it was
    tap(bubble->getPosition());              // refused while the hint is fresh
    EXPECT_TRUE(bubble->active);
    EXPECT_EQ(fight->hintPause, 2);

    oneTick();
    oneTick();
    EXPECT_EQ(fight->hintPause, 1);  // and stays there
    EXPECT_EQ(fight->clockLabel->getString(), "1:59");
    EXPECT_EQ(fight->clockSeconds, 119);
    EXPECT_EQ(fight->tutorialTicks, 1);
    EXPECT_EQ(fight->bubbleSerial, 1);
    EXPECT_EQ(bubble->getPosition(), held);

    // The first touch sends the hint away and lets the bubbles fall again.
    tap(emptySpot());
    EXPECT_EQ(fight->hintPause, 0);
    EXPECT_TRUE(bubble->active);
    step(6);
    EXPECT_EQ(fight->hintBalloon->getPositionY(), -120);
    EXPECT_LT(bubble->getPositionY(), held.y);
    step(54);
    EXPECT_EQ(fight->clockSeconds, 118);
    EXPECT_EQ(fight->bubbleSerial, 2);
}

TEST_F(FightTick, TheTouchThatSendsTheHintAwayCanPopTheBubbleUnderIt) {
    Bubble* bubble = firstBubble(0, oneBubble(30));
    ASSERT_NE(bubble, nullptr);
    oneTick();
    oneTick();
    ASSERT_EQ(fight->hintPause, 1);
    tap(bubble->getPosition());
    EXPECT_EQ(fight->hintPause, 0);
    EXPECT_FALSE(bubble->active);
    EXPECT_EQ(fight->heroAttack, 5);
}

TEST_F(FightTick, TheProtectionHintWaitsForAProtectiveBubble) {
    // Ten ticks of stage 1 without a protective bubble: its hint never comes. (One value for every draw, so
    // the draws of the misses do not matter: a red sword, plain.)
    fight = startFight(0, 1, 0, {99});
    ASSERT_NE(fight, nullptr);
    fight->tutorialTicks = 10;
    toFirstTick();
    for (int tick = 1; tick < 10; ++tick)
        oneTick();
    EXPECT_EQ(fight->tutorialTicks, 20);
    EXPECT_EQ(fight->hintPause, 0);
    EXPECT_EQ(fight->lastHintStage, -1);
    EXPECT_FALSE(fight->hintBalloon->isVisible());

    // Stage 2 shows its own hint with its first hidden bubble; a protective one is no example there.
    setScript(fight, {0});  // protective
    oneTick();
    EXPECT_EQ(fight->hintPause, 0);
    setScript(fight, {50});  // hidden
    oneTick();
    EXPECT_EQ(fight->hintPause, 3);
    EXPECT_EQ(fight->lastHintStage, 2);
    EXPECT_EQ(fight->hintLabel->getString(),
              LocalizedString(
                  "0312", "When you tap on a ? you explode what's below, no matter if good or bad for you"));
}

TEST_F(FightTick, EachTutorialStageShowsItsHintWithItsFirstExample) {
    struct Case {
        int startTicks;
        uint32_t kindDraw;
        uint32_t overlayDraw;
        int kind;
        bool protective;
        bool hidden;
        const char* hintKey;  // nullptr: no hint
    };
    const Case cases[] = {
        {10, 0, 10, BubbleKind::SwordRed, true, false, "0311"},
        // Swords, fire and lightning; the example is never covered (35 would be a hidden draw).
        {30, 80, 35, BubbleKind::Fire, false, false, "0313"},
        {30, 90, 35, BubbleKind::Lightning, false, false, "0313"},
        {30, 0, 35, BubbleKind::SwordRed, false, true, nullptr},
        {40, 75, 35, BubbleKind::OpponentFace, false, false, "0314"},
        {40, 85, 35, BubbleKind::Fire, false, true, nullptr},
        {50, 95, 35, BubbleKind::RottenLeaves, false, false, "0315"},
        {50, 119, 35, BubbleKind::Leaves, false, false, "0315"},
        {50, 85, 35, BubbleKind::Companion, false, true, nullptr},
        {50, 0, 10, BubbleKind::SwordRed, true, false, nullptr},
        // From stage 6 on, the first row and no hints.
        {60, 85, 35, BubbleKind::OpponentFace, false, true, nullptr},
        {200, 109, 99, BubbleKind::Leaves, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("ticks " + std::to_string(c.startTicks) + " draw " + std::to_string(c.kindDraw));
        Bubble* bubble = firstBubble(0, oneBubble(c.kindDraw, c.overlayDraw), c.startTicks);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->kind, c.kind);
        EXPECT_EQ(bubble->hasOver(), c.protective);
        EXPECT_EQ(bubble->hasHide(), c.hidden);
        EXPECT_EQ(fight->tutorialTicks, c.startTicks + 1);
        if (c.hintKey != nullptr) {
            EXPECT_EQ(fight->hintPause, 3);
            EXPECT_EQ(fight->lastHintStage, c.startTicks / 10);
            EXPECT_EQ(fight->hintLabel->getString(), LocalizedString(c.hintKey));
        } else {
            EXPECT_EQ(fight->hintPause, 0);
            EXPECT_EQ(fight->lastHintStage, -1);
        }
    }
}

TEST_F(FightTick, AStageShowsItsHintOnlyOnce) {
    Bubble* first = firstBubble(0, oneBubble(80, 99), 30);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(fight->hintPause, 3);
    oneTick();
    oneTick();
    tap(emptySpot());
    oneTick();
    EXPECT_EQ(fight->bubbleSerial, 2);
    EXPECT_EQ(fight->hintPause, 0);  // a second fire, no second hint
}

TEST_F(FightTick, EventsHoldTheTutorialAndDropNothing) {
    fight = startFight(0, 1, 0, oneBubble(0));
    ASSERT_NE(fight, nullptr);
    fight->tutorialTicks = 60;
    toFirstTick();
    fight->changeEvent(FightEvent::Hit);
    oneTick();
    oneTick();
    EXPECT_EQ(fight->tutorialTicks, 61);
    EXPECT_TRUE(bubbles(fight).empty());
    EXPECT_EQ(fight->clockSeconds, 117);
}

}  // namespace
