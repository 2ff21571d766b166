// The fight screen as it is built: its layout on the 960-point and on a wider window, the dressing for each
// opponent, the first analytics event, the four bars and the scene dump.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ClippingRectangleNode.h"
#include "engine/Label.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "fight_support.h"

namespace {

using fighttest::FightFixture;

// The HUD leaves 68 points free on both sides, so it is 960 - 136 = 824 wide with its middle at
// 412. An energy bar fills its half up to 50 points from that middle, 412 - 50 = 362, while 179
// for the attack bars is a fixed width.
TEST_F(FightFixture, LaysTheScreenOutOnTheDesignWindow) {
    FightScene* fight = startFight(0, 2, 3);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->hudWidth, 824);
    EXPECT_EQ(fight->energyBarWidth, 362);
    EXPECT_EQ(fight->attackBarWidth, 179);
    EXPECT_EQ(fight->hudLayer->getPosition(), eng::Vec2(68, 494));
    EXPECT_EQ(fight->hudLayer->getContentSize(), eng::Size(824, 136));
    EXPECT_EQ(fight->hexagonLayer->getPosition(), eng::Vec2(338, 0));
    EXPECT_EQ(fight->hexagonLayer->getParent(), fight->hudLayer);
    EXPECT_EQ(fight->heroSprite->getPosition(), eng::Vec2(200, 10));
    EXPECT_EQ(fight->opponentSprite->getPosition(), eng::Vec2(710, 10));
    EXPECT_EQ(fight->opponentSprite->getAnchorPoint(), eng::Vec2(0.5f, 0));

    // Full energy bars meet the middle of the HUD 50 points off it, the empty attack bars 37 points off.
    EXPECT_EQ(fight->heroEnergyClip->getPosition(), eng::Vec2(362, 94));
    EXPECT_EQ(fight->heroEnergyClip->getClippingRegion().size, eng::Size(362, 43));
    EXPECT_EQ(fight->opponentEnergyClip->getPosition(), eng::Vec2(462, 94));
    // An empty bar has its clip pushed inwards by its whole width, hence the extra 179.
    EXPECT_EQ(fight->heroAttackClip->getPosition(), eng::Vec2(375 + 179, 47));
    EXPECT_EQ(fight->heroAttackClip->getClippingRegion().size.width, 0);
    EXPECT_EQ(fight->opponentAttackClip->getPosition(), eng::Vec2(449 - 179, 47));
    EXPECT_EQ(fight->heroAttackLabel->getString(), "0%");
    EXPECT_EQ(fight->heroAttackLabel->getParent(), fight->heroAttackClip);
    EXPECT_EQ(fight->heroEnergyFill->getParent(), fight->heroEnergyClip);
    // The bounding box includes the scale, so this checks that the picture is stretched to the bar
    // whatever its own size.
    EXPECT_FLOAT_EQ(fight->heroEnergyFill->getBoundingBox().size.width, 362);
    EXPECT_FLOAT_EQ(fight->heroEnergyFill->getBoundingBox().size.height, 43);

    EXPECT_EQ(fight->clockLabel->getString(), "2:00");
    EXPECT_EQ(fight->heroNameLabel->getString(), "Tavo");
    EXPECT_EQ(fight->opponentNameLabel->getString(), "Reaper");
    EXPECT_EQ(fight->fightEvent, FightEvent::Play);
    EXPECT_EQ(fight->clockSeconds, 120);
    EXPECT_EQ(fight->heroEnergy, 100);
    EXPECT_EQ(fight->opponentEnergy, 100);
    EXPECT_EQ(fight->hintPause, 0);
    // Stage 0 is a real tutorial stage, so -1 has to stand for no hint shown yet.
    EXPECT_EQ(fight->lastHintStage, -1);

    EXPECT_EQ(fight->pauseItem->getPosition(), eng::Vec2(10, 10));
    EXPECT_FLOAT_EQ(fight->pauseItem->getScale(), 0.4f);
    EXPECT_FALSE(fight->eventLayer->isVisible());
    EXPECT_FALSE(fight->hintBalloon->isVisible());
    // The balloon waits below the bottom edge, centred, until a hint brings it up.
    EXPECT_EQ(fight->hintBalloon->getPosition(), eng::Vec2(480, -120));
    EXPECT_EQ(fight->hintBalloon->getLocalZOrder(), 99999);
    // The effect sprites are built once and wait hidden in the middle of the window; an effect
    // moves its sprite to the bubble that sets it off.
    for (const eng::Sprite* effect :
         {fight->boltHorizontal, fight->boltVertical, fight->comboSprite, fight->fireExplosion}) {
        EXPECT_FALSE(effect->isVisible());
        EXPECT_EQ(effect->getPosition(), eng::Vec2(480, 320));
    }
    EXPECT_FLOAT_EQ(fight->boltVertical->getRotation(), 90);

    // Draw order from the back: background, pause button, event layer, HUD, fighters, effects, balloon.
    const std::vector<eng::Node*> expected = {
        fight->fightBackground, fight->pauseMenu,      fight->eventLayer,     fight->hudLayer,
        fight->heroSprite,      fight->opponentSprite, fight->boltHorizontal, fight->boltVertical,
        fight->comboSprite,     fight->fireExplosion,  fight->hintBalloon};
    std::vector<eng::Node*> children = fight->getChildren();
    // The extra child is a colour layer at the very back, which is checked by its type and then
    // removed from this copy of the list. The test has to stop here on a wrong count, since front
    // and erase need a child to work on.
    ASSERT_EQ(children.size(), expected.size() + 1);
    EXPECT_NE(dynamic_cast<eng::LayerColor*>(children.front()), nullptr);
    EXPECT_EQ(children.front()->getOpacity(), 0);
    children.erase(children.begin());
    EXPECT_EQ(children, expected);
}

TEST_F(FightFixture, AWiderWindowWidensTheHudButNotTheAttackBars) {
    // The size has to be set before the fight starts, because the layout is worked out while the
    // screen is built. The HUD becomes 1136 - 136 = 1000 wide and the energy bars 500 - 50 = 450.
    // The opponent keeps his distance of 250 points from the right edge, at 886.
    setFrameSize(1136, 640);
    FightScene* fight = startFight(0, 2, 3);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->hudWidth, 1000);
    EXPECT_EQ(fight->energyBarWidth, 450);
    EXPECT_EQ(fight->attackBarWidth, 179);
    EXPECT_EQ(fight->hudLayer->getPosition(), eng::Vec2(68, 494));
    EXPECT_EQ(fight->hexagonLayer->getPosition(), eng::Vec2(426, 0));
    EXPECT_EQ(fight->opponentSprite->getPosition(), eng::Vec2(886, 10));
    EXPECT_EQ(fight->heroEnergyClip->getClippingRegion().size, eng::Size(450, 43));
    EXPECT_EQ(fight->opponentEnergyClip->getPosition(), eng::Vec2(550, 94));
    EXPECT_EQ(fight->opponentNameLabel->getPosition(), eng::Vec2(960, 50));
    EXPECT_FLOAT_EQ(fight->fightBackground->getBoundingBox().size.width, 1136);
    EXPECT_EQ(fight->hintBalloon->getPosition(), eng::Vec2(568, -120));
}

TEST_F(FightFixture, DressesTheScreenForEachOpponent) {
    struct Case {
        int opponent;
        const char* word;
        const char* name;
        const char* sound;
    };
    // Opponents 1 and 3 look and sound alike. The word makes up the names of the picture frames,
    // but the sound does not follow from it, so it has a column of its own.
    const Case cases[] = {
        {0, "reaper", "Reaper", "reaper_huuh.mp3"},
        {1, "murrvex", "Murrvex", "murrvex_growl.mp3"},
        {2, "klanghelm", "Klanghelm", "klanghelm_yell.mp3"},
        {3, "murrvex", "Murrvex", "murrvex_growl.mp3"},
        {4, "solviane", "Solviane", "solviane_scream.mp3"},
        {5, "quorrith", "Quorrith", "quarzel_whooo.mp3"},
        // Never passed; the word tests give the last boss, the name stays, the sound is the reaper's.
        {7, "quorrith", "Murrvex", "reaper_huuh.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent);
        FightScene* fight = startFight(c.opponent, 2, 3);
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), std::string(c.word) + "_idle.png");
        EXPECT_EQ(fight->opponentNameLabel->getString(), c.name);
        // The opponent's sheet is loaded: its face bubble can be made.
        Bubble* face = place(fight, BubbleKind::OpponentFace, {480, 320});
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->getSpriteFrameName(), std::string("icon_") + c.word + ".png");
        const int before = effectCount(c.sound);
        // A strike clears the placed bubbles, so face must not be used from here on.
        fight->changeEvent(FightEvent::Hit);
        EXPECT_EQ(effectCount(c.sound), before + 1);
        // The first argument chooses the fighter, with 1 for the opponent. The step after it lets
        // the new animation show its picture.
        fight->changeAnim(1, FightAnim::Hit);
        step();
        EXPECT_EQ(fight->opponentSprite->getSpriteFrameName(), std::string(c.word) + "_hit.png");
    }
}

TEST_F(FightFixture, StartsItsMusicAndWorldPictureAndReportsTheStartOnce) {
    // The wallet is filled before the fight starts so that the report below can carry crystals=40.
    eng::UserDefault::getInstance()->setIntegerForKey(kWalletKey, 40);
    FightScene* fight = startFight(0, 3, 4);
    ASSERT_NE(fight, nullptr);
    EXPECT_TRUE(musicStarted("battle.mp3"));
    EXPECT_EQ(fight->fightBackground->getSpriteFrameName(), "world3.png");
    EXPECT_EQ(fight->fightBackground->getPosition(), eng::Vec2(480, 320));
    EXPECT_FLOAT_EQ(fight->fightBackground->getBoundingBox().size.width, 960);
    // More than three seconds pass before the check. Comparing the whole list then proves both the
    // contents of the report and that it was sent only once.
    step(200);
    EXPECT_EQ(events("FightStart"),
              std::vector<std::string>{"costume=0, crystals=40, level=4, opponent=0, world=3"});
}

// setBar and incBar answer with the value asked for, even outside the range, but store it cut to 0
// to 100: 30 + 80 answers 110 and stores 100. checkBar answers what the bar would become, cut at
// 0, so 100 - 130 gives 0.
TEST_F(FightFixture, BarsClampTheirValueAndAnswerWhatWasAsked) {
    FightScene* fight = startFight(0, 2, 3);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(fight->setBar(FightBar::HeroAttack, 150), 150);
    EXPECT_EQ(fight->heroAttack, 100);
    EXPECT_EQ(fight->heroAttackLabel->getString(), "100%");
    EXPECT_EQ(fight->setBar(FightBar::HeroAttack, -5), -5);
    EXPECT_EQ(fight->heroAttack, 0);
    EXPECT_EQ(fight->incBar(FightBar::OpponentAttack, 30), 30);
    EXPECT_EQ(fight->incBar(FightBar::OpponentAttack, 80), 110);
    EXPECT_EQ(fight->opponentAttack, 100);
    EXPECT_EQ(fight->checkBar(FightBar::HeroEnergy, -130), 0);
    EXPECT_EQ(fight->checkBar(FightBar::HeroEnergy, -30), 70);
    EXPECT_EQ(fight->heroEnergy, 100);  // checking changes nothing
    // Other bar numbers do nothing.
    EXPECT_EQ(fight->setBar(13, 50), 0);
    EXPECT_EQ(fight->incBar(13, 5), 0);
    EXPECT_EQ(fight->checkBar(13, 5), 0);
}

TEST_F(FightFixture, ABarShortensAtItsOuterEnd) {
    FightScene* fight = startFight(0, 2, 3);
    ASSERT_NE(fight, nullptr);
    fight->setBar(FightBar::HeroEnergy, 50);
    // Half of 362 is 181. The hero's region keeps its origin and gets narrower while the clip
    // moves 181 to the right, so the bar now covers 181 to 362. The opponent's is the mirror
    // image: the region starts 181 further in and the clip moves 181 to the left.
    EXPECT_EQ(fight->heroEnergyClip->getClippingRegion(), eng::Rect(0, 0, 181, 43));
    EXPECT_EQ(fight->heroEnergyClip->getPosition(), eng::Vec2(362 + 181, 94));
    fight->setBar(FightBar::OpponentEnergy, 50);
    EXPECT_EQ(fight->opponentEnergyClip->getClippingRegion(), eng::Rect(181, 0, 181, 43));
    EXPECT_EQ(fight->opponentEnergyClip->getPosition(), eng::Vec2(462 - 181, 94));
    fight->setBar(FightBar::HeroAttack, 40);
    // At 40 the visible part is 179 * 0.4 = 71.6 wide, and the clip moves by the missing 107.4.
    EXPECT_FLOAT_EQ(fight->heroAttackClip->getClippingRegion().size.width, 179 * 0.4f);
    EXPECT_FLOAT_EQ(fight->heroAttackClip->getPositionX(), 375 + 179 * 0.6f);
    EXPECT_EQ(fight->heroAttackLabel->getString(), "40%");
    fight->setBar(FightBar::OpponentAttack, 45);
    EXPECT_FLOAT_EQ(fight->opponentAttackClip->getClippingRegion().origin.x, 179 * 0.55f);
    EXPECT_FLOAT_EQ(fight->opponentAttackClip->getPositionX(), 449 - 179 * 0.55f);
    EXPECT_EQ(fight->opponentAttackLabel->getString(), "45%");
    // Whatever the length, the visible part keeps touching the middle of the HUD.
    for (int v : {0, 13, 77, 100}) {
        fight->setBar(FightBar::HeroEnergy, v);
        const eng::Rect region = fight->heroEnergyClip->getClippingRegion();
        // Taking the full width from the clip's position gives its left end, and adding the right
        // side of the region gives the inner end of the visible part. For 13 that is 676.94 - 362
        // + 47.06 = 362.
        const float left = fight->heroEnergyClip->getPositionX() - 362 + region.getMaxX();
        EXPECT_NEAR(left, 362, 0.01f) << v;
        fight->setBar(FightBar::OpponentEnergy, v);
        const eng::Rect other = fight->opponentEnergyClip->getClippingRegion();
        // The opponent's clip hangs by its left end, so the region's left side is simply added to
        // its position.
        EXPECT_NEAR(fight->opponentEnergyClip->getPositionX() + other.getMinX(), 462, 0.01f) << v;
    }
}

TEST_F(FightFixture, TheSceneDumpShowsTheEventTheClockAndTheBars) {
    FightScene* fight = startFight(1, 1, 1);
    ASSERT_NE(fight, nullptr);
    // The four bars end up at different values except for a full and an empty one, so a swapped
    // pair would show. In the dump the hero's value stands before the slash and the opponent's
    // after it.
    fight->setBar(FightBar::HeroAttack, 35);
    fight->setBar(FightBar::OpponentEnergy, 80);
    EXPECT_NE(
        dumpTree().find("FightScene opponent=1 world=1 level=1 event=70 clock=120 energy=100/80 attack=35/0"),
        std::string::npos)
        << dumpTree();
}

}  // namespace
