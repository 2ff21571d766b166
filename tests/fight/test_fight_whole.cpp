// Whole fights played as the platform plays them: frames at 1/60 s, touches at the bubbles' places, the
// fight's own generator seeded from the fixed clock. One reaper fight is won by touches alone, one is lost
// when its clock runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Label.h"
#include "fight_support.h"

namespace {

using fighttest::FightFixture;
using fighttest::runningLayer;

class WholeFight : public FightFixture {
  protected:
    // The bubble a touch at `point` would take: the newest active, visible one under it.
    static Bubble* topAt(const FightScene* fight, const eng::Vec2& point) {
        Bubble* top = nullptr;
        for (Bubble* b : bubbles(fight))
            if (b->active && b->isVisible() && b->isInside(point)) top = b;
        return top;
    }
    // A player's choice: a bubble worth tapping that a touch at its centre would really take, well inside
    // the screen and away from the pause button; swords of the colour of the running combo first.
    static Bubble* choose(const FightScene* fight) {
        Bubble* best = nullptr;
        int bestScore = 0;
        for (Bubble* b : bubbles(fight)) {
            if (!b->active || !b->isVisible() || b->hasHide()) continue;
            const eng::Vec2 at = b->getPosition();
            if (at.y < 120 || at.y > 600 || topAt(fight, at) != b) continue;
            int score = 0;
            if (BubbleKind::isSword(b->kind)) score = b->kind == fight->lastSwordKind ? 5 : 3;
            if (b->kind == BubbleKind::Companion && fight->opponentAttack > 0) score = 4;
            if (b->kind == BubbleKind::Leaf || b->kind == BubbleKind::Leaves || b->kind == BubbleKind::Clock)
                score = 1;
            if (score > bestScore) {
                best = b;
                bestScore = score;
            }
        }
        return best;
    }
};

TEST_F(WholeFight, AReaperFightIsWonByTouchesAlone) {
    FightScene* fight = startFight(0, 2, 3);
    ASSERT_NE(fight, nullptr);
    int taps = 0;
    int strikes = 0;
    int lastEvent = fight->fightEvent;
    for (int frame = 0; frame < 130 * 60 && !utils()->fightFinished; ++frame) {
        if (fight->fightEvent == FightEvent::Play) {
            if (Bubble* target = choose(fight)) {
                tapBubble(target);
                ++taps;
            }
        }
        if (fight->fightEvent != lastEvent &&
            (fight->fightEvent == FightEvent::AttackOne || fight->fightEvent == FightEvent::AttackTwo))
            ++strikes;
        lastEvent = fight->fightEvent;
        step();
    }
    ASSERT_TRUE(utils()->fightFinished);
    EXPECT_GT(taps, 0);
    EXPECT_EQ(strikes, 3);  // three strikes of 25 and the last blow
    EXPECT_EQ(fight->fightEvent, FightEvent::Win);
    EXPECT_EQ(fight->opponentEnergy, 0);
    EXPECT_TRUE(utils()->fightWon);
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(events("FightWin").size(), 1u);
    EXPECT_EQ(events("FightAttack").size(), 3u);
}

TEST_F(WholeFight, AReaperFightIsLostWhenItsClockRunsOut) {
    // Only leaves fall, covered (every draw is 60), and missing them costs nothing: nobody ever strikes.
    FightScene* fight = startFight(0, 3, 4, {60});
    ASSERT_NE(fight, nullptr);
    int frames = 0;
    int taps = 0;
    bool onlyPlay = true;
    while (!utils()->fightFinished && frames < 130 * 60) {
        if (fight->fightEvent == FightEvent::Play) {
            for (Bubble* b : bubbles(fight))
                if (b->active && b->getPositionY() < 400) {
                    tapBubble(b);  // uncovers a leaf, which at full energy changes nothing
                    ++taps;
                    break;
                }
        } else if (fight->fightEvent != FightEvent::Lost) {
            onlyPlay = false;
        }
        step();
        ++frames;
    }
    ASSERT_TRUE(utils()->fightFinished);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_TRUE(onlyPlay);
    EXPECT_GT(taps, 100);
    // 121 ticks take the clock below zero, then the lost event's 4 s.
    EXPECT_EQ(frames, 59 + 120 * 60 + 240);
    EXPECT_EQ(fight->clockLabel->getString(), "0:00");
    EXPECT_EQ(fight->heroEnergy, 75);
    EXPECT_EQ(
        events("FightLost"),
        std::vector<std::string>{"attack1=0, attack2=100, costume=0, crystals=250, energy1=100, energy2=100, "
                                 "level=4, opponent=0, time=-1, world=3"});
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_TRUE(musicStarted("world2.mp3"));
}

}  // namespace
