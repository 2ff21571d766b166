// The falling bubble on its own: its pictures, its overlays, the disc it answers touches on, and its pop,
// burst and uncover animations.
#include <gtest/gtest.h>

#include <string>

#include "engine/ActionInstant.h"
#include "engine/SpriteFrameCache.h"
#include "fight/Bubble.h"
#include "fight/FightTypes.h"
#include "fight_support.h"

namespace {

using fighttest::FightFixture;

// Puts single bubbles straight into the scene below, with no fight running, and checks what they
// show, where they answer touches and how their animations end. Each test makes its bubble through
// make(), calls one of the bubble's own methods and steps frames at 60 to the second. The fields
// change at the call itself, while the sprites play on as children of the bubble, so fields are
// checked at once and children after stepping. overSprite serves both the protection and the tap
// mark left by a pop, whereas hideSprite holds the cover.
class BubbleTest : public FightFixture {
  protected:
    // A bubble standing in the running scene, as the fight would hold it.
    Bubble* make(int kind, bool protective = false, bool hidden = false, int opponent = 0) {
        Bubble* bubble = Bubble::createBubble(kind, protective, hidden, opponent);
        // A bubble without a picture comes back null and is never added to the scene, so the tests
        // assert on the result before they use it.
        if (bubble != nullptr) {
            bubble->setPosition(300, 300);
            below->addChild(bubble);
        }
        return bubble;
    }
    // A missing sprite reads as "(none)", which lets an expectation fail with a readable text
    // instead of crashing on null.
    static std::string frameOf(const eng::Sprite* sprite) {
        return sprite == nullptr ? "(none)" : sprite->getSpriteFrameName();
    }
};

TEST_F(BubbleTest, NamesThePictureOfEveryCode) {
    struct Case {
        int code;
        const char* frame;
    };
    const Case cases[] = {
        {BubbleKind::Leaf, "icon_leaf.png"},
        {BubbleKind::Leaves, "icon_leaves.png"},
        {BubbleKind::RottenLeaves, "icon_rotten_leaves.png"},
        {BubbleKind::SwordGreen, "icon_sword_green.png"},
        {BubbleKind::SwordRed, "icon_sword_red.png"},
        {BubbleKind::SwordBlue, "icon_sword_blue.png"},
        {BubbleKind::Companion, "icon_brum.png"},
        {BubbleKind::Clock, "icon_clock.png"},
        {BubbleKind::Fire, "icon_fire.png"},
        {BubbleKind::Lightning, "icon_lighting.png"},
        {BubbleKind::Hidden, "icon_hidden.png"},
        {BubbleKind::HiddenOpening, "icon_unhide.png"},
        {BubbleKind::Protective, "icon_bubble.png"},
        {BubbleKind::ProtectiveBurst, "icon_explosion.png"},
        {BubbleKind::TapMark, "icon_tap.png"},
        {12, ""},
    };
    // getName answers for the code it is given, not for the bubble's own kind, so one leaf can be
    // asked about the whole table. The opponent's face is left out because its picture also
    // depends on the opponent.
    Bubble* bubble = make(BubbleKind::Leaf);
    ASSERT_NE(bubble, nullptr);
    for (const Case& c : cases)
        EXPECT_EQ(bubble->getName(c.code), c.frame) << c.code;
}

TEST_F(BubbleTest, TheFaceIsTheOpponentsAndBossThreeIsBossOne) {
    const char* words[] = {"reaper", "murrvex", "klanghelm", "murrvex", "solviane", "quorrith", "quorrith"};
    for (int opponent = 0; opponent <= 6; ++opponent) {
        // The face picture lives in the opponent's own sheet, so the sheet has to be loaded before
        // the bubble is made. Indices 1 and 3 share one word, as do 5 and 6, yet opponentIndex
        // must keep the number passed in.
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(std::string("fight_") +
                                                                      words[opponent] + ".plist");
        Bubble* face = make(BubbleKind::OpponentFace, false, false, opponent);
        ASSERT_NE(face, nullptr) << opponent;
        EXPECT_EQ(face->getSpriteFrameName(), std::string("icon_") + words[opponent] + ".png");
        EXPECT_EQ(face->opponentIndex, opponent);
    }
}

TEST_F(BubbleTest, IsMadeActiveWithItsOverlayCentred) {
    Bubble* plain = make(BubbleKind::SwordRed);
    ASSERT_NE(plain, nullptr);
    EXPECT_TRUE(plain->active);
    EXPECT_EQ(plain->kind, BubbleKind::SwordRed);
    EXPECT_EQ(plain->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(plain->getChildrenCount(), 0);
    EXPECT_FALSE(plain->hasOver());
    EXPECT_FALSE(plain->hasHide());

    Bubble* protective = make(BubbleKind::Leaf, true, false);
    ASSERT_NE(protective, nullptr);
    EXPECT_TRUE(protective->hasOver());
    EXPECT_EQ(frameOf(protective->overSprite), "icon_bubble.png");
    // Half of the 96 x 96 picture: a child's position counts from its parent's lower left corner,
    // not from the parent's anchor.
    EXPECT_EQ(protective->overSprite->getPosition(), eng::Vec2(48, 48));
    EXPECT_EQ(protective->overSprite->getParent(), protective);

    Bubble* hidden = make(BubbleKind::Clock, false, true);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->hasHide());
    EXPECT_FALSE(hidden->hasOver());
    EXPECT_EQ(frameOf(hidden->hideSprite), "icon_hidden.png");
    EXPECT_EQ(hidden->hideSprite->getPosition(), eng::Vec2(48, 48));
}

TEST_F(BubbleTest, AMissingPictureMakesNoBubble) {
    // No opponent sheet is loaded here, so there is no face picture.
    EXPECT_EQ(Bubble::createBubble(BubbleKind::OpponentFace, false, false, 0), nullptr);
    EXPECT_EQ(Bubble::createBubble(12, false, false, 0), nullptr);
    EXPECT_TRUE(logContains("Bubble: no frame"));
}

TEST_F(BubbleTest, TouchesCountOnTheDiscEdgeIncludedButNotInTheCorners) {
    Bubble* bubble = make(BubbleKind::Leaf);  // 96 x 96 at (300, 300)
    ASSERT_NE(bubble, nullptr);
    EXPECT_TRUE(bubble->isInside({300, 300}));
    // The radius is half the picture's width, 48, so 300 + 48 = 348 still counts and 348.5 does
    // not.
    EXPECT_TRUE(bubble->isInside({348, 300}));  // on the edge
    EXPECT_TRUE(bubble->isInside({300, 252}));
    EXPECT_FALSE(bubble->isInside({348.5f, 300}));
    // 40 off on both axes is about 56.6 from the centre, more than the radius of 48, though each
    // axis alone stays within it.
    EXPECT_FALSE(bubble->isInside({340, 340}));  // inside the square picture, outside the disc
    bubble->setScale(2.0f);                      // the disc follows the drawn size
    // At scale 2 the radius is 96, which puts the edge at 300 + 96 = 396.
    EXPECT_TRUE(bubble->isInside({396, 300}));
}

TEST_F(BubbleTest, PopsOnceLeavingItsTapMarkUntilItGoes) {
    Bubble* bubble = make(BubbleKind::SwordGreen);
    ASSERT_NE(bubble, nullptr);
    bubble->fadeOut();
    EXPECT_FALSE(bubble->active);
    EXPECT_EQ(frameOf(bubble->overSprite), "icon_tap.png");
    // hasOver() is true for the tap mark as well, so it does not by itself tell that a bubble is
    // protected.
    EXPECT_TRUE(bubble->hasOver());
    EXPECT_EQ(bubble->getChildrenCount(), 1);
    bubble->fadeOut();  // popped already: no second mark, no second pop
    EXPECT_EQ(bubble->getChildrenCount(), 1);
    // Six frames are 0.1 s, the point at which the pop has swollen the bubble to 1.2 while it
    // still hangs in the scene.
    step(6);
    EXPECT_NEAR(bubble->getScale(), 1.2f, 0.01f);
    EXPECT_EQ(bubble->getParent(), below);
    step(13);  // 0.3 s after the pop it has left, before its tap mark's own 0.5 s ran out
    // Asked of the parent, because the bubble may no longer exist once it has left the scene.
    EXPECT_EQ(below->getChildrenCount(), 0);
}

TEST_F(BubbleTest, TheProtectionBurstsAndTheBubbleStaysInPlay) {
    Bubble* bubble = make(BubbleKind::SwordBlue, true, false);
    ASSERT_NE(bubble, nullptr);
    // Kept before the call, since removeOver() clears the field at once while the sprite stays a
    // child to show its burst.
    eng::Sprite* over = bubble->overSprite;
    bubble->removeOver();
    EXPECT_EQ(bubble->overSprite, nullptr);
    EXPECT_FALSE(bubble->hasOver());
    EXPECT_TRUE(bubble->active);
    EXPECT_EQ(frameOf(over), "icon_explosion.png");
    bubble->removeOver();  // nothing left to burst
    // 13 frames are just over 0.2 s, time enough for the burst to end.
    step(13);
    EXPECT_EQ(bubble->getChildrenCount(), 0);  // the burst protection removed itself

    // After the pop, the tap mark is what a second burst reaches.
    bubble->fadeOut();
    eng::Sprite* mark = bubble->overSprite;
    ASSERT_NE(mark, nullptr);
    bubble->removeOver();
    EXPECT_EQ(frameOf(mark), "icon_explosion.png");
    EXPECT_FALSE(bubble->hasOver());
}

TEST_F(BubbleTest, UncoveringRunsItsCallbackWhenTheCoverHasBurst) {
    Bubble* bubble = make(BubbleKind::RottenLeaves, false, true);
    ASSERT_NE(bubble, nullptr);
    eng::Sprite* cover = bubble->hideSprite;
    int called = 0;
    bubble->removeHide(eng::CallFunc::create([&called] { ++called; }));
    EXPECT_EQ(bubble->hideSprite, nullptr);
    EXPECT_FALSE(bubble->hasHide());
    EXPECT_EQ(frameOf(cover), "icon_unhide.png");
    // The burst takes 0.2 s, which is 12 frames: after 11 the callback must still be waiting, and
    // the next one runs it.
    step(11);
    EXPECT_EQ(called, 0);
    step(1);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(cover->getParent(), bubble);  // faded, not removed
    EXPECT_EQ(cover->getOpacity(), 0);
    EXPECT_TRUE(bubble->active);

    // Nothing hidden: the callback is dropped.
    bubble->removeHide(eng::CallFunc::create([&called] { ++called; }));
    // Well past the 12 frames a callback would need, so a late call would show up here.
    step(20);
    EXPECT_EQ(called, 1);
}

TEST_F(BubbleTest, ABubbleGoneBeforeItsUncoveringEndsNeverCallsBack) {
    Bubble* bubble = make(BubbleKind::Leaf, false, true);
    ASSERT_NE(bubble, nullptr);
    int called = 0;
    bubble->removeHide(eng::CallFunc::create([&called] { ++called; }));
    step(5);
    // Five of the 12 frames have run. Leaving the scene ends the bubble's actions and the callback
    // with them, and the pointer must not be used after this.
    bubble->removeFromParent();
    step(30);
    EXPECT_EQ(called, 0);
}

}  // namespace
