// The built-in player's choice of bubble in a fight: bubbles are placed by hand on a reaper fight in play and
// the player's one tap is read back from what it popped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MenuItem.h"
#include "player/FightPlayer.h"
#include "player/Finger.h"
#include "player/TouchInput.h"
#include "tests/fight/fight_support.h"

namespace {

using fighttest::FightFixture;

class FightPlayerChoice : public FightFixture {
  protected:
    void SetUp() override {
        FightFixture::SetUp();
        fight = startFight(0, 2, 3, {0});
        ASSERT_NE(fight, nullptr);
        fight->hintPause = 0;
    }

    // One frame of the player; the bubbles it tapped are no longer active (or lost their protection).
    void playOnce() { player.frame(fight, now += 1.0); }

    FightScene* fight = nullptr;
    player::TouchInput input{[this] { return now; }};
    player::Finger finger{input};
    player::FightPlayer player{finger};
    double now = 0;
};

TEST_F(FightPlayerChoice, PicksTheBubbleAQuickPlayerWould) {
    struct Case {
        const char* what;
        int lastSword;
        int combo;
        std::vector<std::pair<int, eng::Vec2>> bubbles;  // kind, where
        int expected;                                    // index of the bubble tapped, -1 for none
    };
    const std::vector<Case> cases = {
        {"the opponent's face is never tapped", 0, 0, {{BubbleKind::OpponentFace, {300, 60}}}, -1},
        {"the sword, not the face beside it",
         0,
         0,
         {{BubbleKind::OpponentFace, {300, 60}}, {BubbleKind::SwordRed, {600, 400}}},
         1},
        {"the colour of the combo before another colour higher up",
         BubbleKind::SwordRed,
         2,
         {{BubbleKind::SwordGreen, {200, 300}}, {BubbleKind::SwordRed, {600, 400}}},
         1},
        {"another colour about to fall out, with nothing of the combo's colour left",
         BubbleKind::SwordRed,
         3,
         {{BubbleKind::SwordGreen, {200, 50}}},
         0},
        {"rotten leaves are let go while the opponent's bar can take a miss",
         0,
         0,
         {{BubbleKind::RottenLeaves, {400, 50}}},
         -1},
        {"the companion empties a filling opponent bar first",
         BubbleKind::SwordRed,
         1,
         {{BubbleKind::SwordRed, {600, 400}}, {BubbleKind::Companion, {300, 400}}},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Bubble* old : bubbles(fight))
            old->removeFromParent();
        fight->lastSwordKind = c.lastSword;
        fight->comboCount = c.combo;
        fight->opponentAttack = 40;
        fight->heroEnergy = 100;
        std::vector<Bubble*> placed;
        for (const auto& [kind, at] : c.bubbles)
            placed.push_back(place(fight, kind, at));
        playOnce();
        for (size_t i = 0; i < placed.size(); ++i)
            EXPECT_EQ(placed[i]->active, static_cast<int>(i) != c.expected) << "bubble " << i;
    }
}

TEST_F(FightPlayerChoice, SetsFireOffOnlyWhereNoFaceOrHiddenBubbleIsInReach) {
    Bubble* fire = place(fight, BubbleKind::Fire, {480, 400});
    Bubble* face = place(fight, BubbleKind::OpponentFace, {600, 450});
    playOnce();
    EXPECT_TRUE(fire->active);
    EXPECT_TRUE(face->active);

    face->removeFromParent();
    Bubble* hidden = place(fight, BubbleKind::SwordRed, {380, 420}, false, true);
    playOnce();
    EXPECT_TRUE(fire->active) << "a hidden bubble may be a face";

    hidden->removeFromParent();
    playOnce();
    EXPECT_FALSE(fire->active);
}

TEST_F(FightPlayerChoice, NeverTapsOverThePauseButtonAndWaitsOutAHint) {
    const eng::Rect pause = fight->pauseItem->getBoundingBox();
    Bubble* overPause = place(fight, BubbleKind::SwordRed, {pause.getMidX(), pause.getMidY()});
    playOnce();
    EXPECT_TRUE(overPause->active);
    EXPECT_FALSE(utils()->fightFinished) << "the pause button quit the fight";

    overPause->removeFromParent();
    Bubble* sword = place(fight, BubbleKind::SwordRed, {500, 300});
    fight->hintPause = 2;  // touches are refused: nothing to gain from a tap
    playOnce();
    EXPECT_TRUE(sword->active);
    fight->hintPause = 1;  // the tap that dismisses the hint pops the sword under it
    playOnce();
    EXPECT_EQ(fight->hintPause, 0);
    EXPECT_FALSE(sword->active);
}

}  // namespace
