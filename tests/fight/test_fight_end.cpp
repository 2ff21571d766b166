// The ways out of a fight: a reaper fight pops back to its level with the result in Utils; a boss fight
// stores its win, announces new trophies and goes on to the story after the boss or to the world map; the
// pause button quits as lost while the fight is played, and does nothing once its win or loss has begun.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/MenuItem.h"
#include "fight_support.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "services/BonusActivation.h"
#include "tests/support/FailingAllocation.h"

namespace {

using fighttest::FightFixture;
using fighttest::runningLayer;

class FightEnd : public FightFixture {
  protected:
    int interstitials() const { return logCount("activity: showInterstitial"); }
    static int saved(int world, const char* name) { return utils()->getSavedWorld(world, name, 0); }
    // Marks every achievement met so far as announced, so that only what a fight's end adds shows up.
    static void announceEverythingSoFar() { utils()->getActivatedAchivements(); }
    static int stackDepth() { return eng::Director::getInstance()->getSceneStackDepth(); }
};

TEST_F(FightEnd, AReaperFightPopsBackToItsLevelWithItsResult) {
    for (const bool won : {true, false}) {
        SCOPED_TRACE(won ? "won" : "lost");
        eng::Audio::getInstance()->clearCalls();
        utils()->fightWon = !won;
        utils()->fightFinished = false;
        FightScene* fight = startFight(0, 2, 4);
        ASSERT_NE(fight, nullptr);
        fight->closeFight(won);
        // A second end in the same frame, and a quit, change nothing: one pop.
        fight->closeFight(!won);
        fight->pauseGame();
        fight->nextFight(won);
        step();
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
        EXPECT_EQ(stackDepth(), 1);
        EXPECT_FALSE(eng::Director::getInstance()->isEnded());
        EXPECT_EQ(utils()->fightWon, won);
        EXPECT_TRUE(utils()->fightFinished);
        EXPECT_EQ(effectCount("teleport_out.mp3"), 1);
        EXPECT_TRUE(musicStarted("world3.mp3"));  // the level's own track, world 2
        EXPECT_FALSE(musicStarted("level_selection.mp3"));
    }
    EXPECT_EQ(interstitials(), 0);
    EXPECT_TRUE(events("FightQuit").empty());
}

TEST_F(FightEnd, AWonBossFightStoresTheBossAnnouncesItsTrophyAndShowsTheStoryAfterIt) {
    announceEverythingSoFar();
    FightScene* fight = startFight(3, 3, 3);
    ASSERT_NE(fight, nullptr);
    fight->closeFight(true);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_TRUE(utils()->fightWon);
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_EQ(saved(2, "saved_boos_defeated"), 1);
    EXPECT_EQ(saved(6, "saved_sequence_seen"), 0);  // not before the trophies have been shown
    ASSERT_NE(fight->trophyPopup, nullptr);
    EXPECT_EQ(fight->trophyPopup->getParent(), fight);
    EXPECT_TRUE(fight->trophyPopup->isVisible());
    EXPECT_EQ(fight->trophyPopup->kind, ActivationKind::Trophies);
    EXPECT_TRUE(musicStarted("bonus.mp3"));
    step(30);
    EXPECT_EQ(runningLayer<FightScene>(), fight);

    tapMenuItem(fight->trophyPopup->skipItem);
    EXPECT_EQ(saved(6, "saved_sequence_seen"), 1);
    EXPECT_TRUE(musicStarted("level_selection.mp3"));
    step();
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 6);
    EXPECT_EQ(stackDepth(), 2);  // in the fight's place
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(FightEnd, WithNoNewTrophyTheStoryFollowsAtOnce) {
    utils()->setSavedWorld(0, "saved_boos_defeated", 1);
    announceEverythingSoFar();
    FightScene* fight = startFight(1, 1, 1);
    ASSERT_NE(fight, nullptr);
    fight->closeFight(true);
    EXPECT_EQ(fight->trophyPopup, nullptr);
    EXPECT_EQ(saved(2, "saved_sequence_seen"), 1);
    step();
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 2);
}

TEST_F(FightEnd, ALostBossFightStoresNothingAndLeadsToTheMap) {
    announceEverythingSoFar();
    FightScene* fight = startFight(2, 2, 2);
    ASSERT_NE(fight, nullptr);
    fight->closeFight(false);
    EXPECT_EQ(fight->trophyPopup, nullptr);
    EXPECT_EQ(interstitials(), 1);
    step();
    EXPECT_NE(runningLayer<LevelSelectionScene>(), nullptr);
    EXPECT_EQ(saved(1, "saved_boos_defeated"), 0);
    EXPECT_EQ(saved(4, "saved_sequence_seen"), 0);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_TRUE(musicStarted("level_selection.mp3"));
    EXPECT_EQ(effectCount("teleport_out.mp3"), 1);
}

TEST_F(FightEnd, ALostBossFightStillAnnouncesATrophyMetEarlier) {
    // A fresh game has its welcome trophy still to announce.
    FightScene* fight = startFight(4, 4, 4, {75});
    ASSERT_NE(fight, nullptr);
    fight->changeEvent(FightEvent::Lost);
    stepSeconds(4.1);
    ASSERT_NE(fight->trophyPopup, nullptr);
    EXPECT_EQ(saved(3, "saved_boos_defeated"), 0);
    for (int i = 0; i < 30 * 60 && runningLayer<LevelSelectionScene>() == nullptr; ++i)
        step();
    ASSERT_NE(runningLayer<LevelSelectionScene>(), nullptr);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_EQ(events("FightLost").size(), 1u);
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(FightEnd, TheFinishedFightsTickRunsUnderItsTrophiesWithNothingToEnter) {
    FightScene* fight = startFight(4, 4, 4, {75});
    ASSERT_NE(fight, nullptr);
    fight->setBar(FightBar::OpponentEnergy, 10);
    fight->changeEvent(FightEvent::Win);
    stepSeconds(4.1);
    ASSERT_NE(fight->trophyPopup, nullptr);
    EXPECT_TRUE(utils()->fightWon);
    fight->clockSeconds = 1;
    stepSeconds(3);
    EXPECT_LT(fight->clockSeconds, 0);
    EXPECT_EQ(fight->fightEvent, FightEvent::Win);
    EXPECT_TRUE(events("FightLost").empty());
    EXPECT_TRUE(bubbles(fight).empty());
    EXPECT_TRUE(utils()->fightWon);
    EXPECT_EQ(interstitials(), 1);
}

TEST_F(FightEnd, ThePauseButtonQuitsABossFightAsLost) {
    eng::UserDefault::getInstance()->setIntegerForKey(kWalletKey, 75);
    FightScene* fight = startFight(2, 2, 2);
    ASSERT_NE(fight, nullptr);
    fight->setBar(FightBar::HeroEnergy, 40);
    tapMenuItem(fight->pauseItem);
    EXPECT_EQ(
        events("FightQuit"),
        std::vector<std::string>{"costume=0, crystals=75, energy1=40, energy2=100, level=2, opponent=2, "
                                 "time=120, world=2"});
    EXPECT_EQ(effectCount("teleport_out.mp3"), 1);
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_TRUE(utils()->fightFinished);
    step();
    EXPECT_NE(runningLayer<LevelSelectionScene>(), nullptr);
    EXPECT_TRUE(musicStarted("level_selection.mp3"));
    EXPECT_EQ(interstitials(), 0);
    EXPECT_EQ(saved(1, "saved_boos_defeated"), 0);
}

TEST_F(FightEnd, ThePauseButtonWaitsOutTheTapDebounce) {
    FightScene* fight = startFight(0, 1, 0);
    ASSERT_NE(fight, nullptr);
    ASSERT_TRUE(utils()->clickDelayer());  // a tap accepted elsewhere just now
    fight->pauseGame();
    step();
    EXPECT_EQ(runningLayer<FightScene>(), fight);
    EXPECT_FALSE(utils()->fightFinished);
    step(6);
    tapMenuItem(fight->pauseItem);
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_TRUE(musicStarted("world1.mp3"));
}

// Once the win or the loss has begun, the pause button does nothing: the end runs as it would have.
TEST_F(FightEnd, AQuitDuringTheWinEventChangesNothing) {
    announceEverythingSoFar();
    FightScene* fight = startFight(3, 3, 3, {75});
    ASSERT_NE(fight, nullptr);
    fight->setBar(FightBar::OpponentEnergy, 20);
    fight->changeEvent(FightEvent::Win);
    stepSeconds(3.9);
    tapMenuItem(fight->pauseItem);
    EXPECT_FALSE(utils()->fightFinished);
    EXPECT_EQ(runningLayer<FightScene>(), fight);
    stepSeconds(0.2);
    EXPECT_TRUE(utils()->fightWon);
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_EQ(saved(2, "saved_boos_defeated"), 1);
    ASSERT_NE(fight->trophyPopup, nullptr);  // the world's trophy, then the story
    tapMenuItem(fight->trophyPopup->skipItem);
    step();
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 6);
    EXPECT_EQ(interstitials(), 1);
    EXPECT_EQ(effectCount("teleport_out.mp3"), 1);
    EXPECT_TRUE(events("FightQuit").empty());
}

TEST_F(FightEnd, AQuitDuringTheLostEventOfAReaperFightChangesNothing) {
    FightScene* fight = startFight(0, 2, 3, {75});
    ASSERT_NE(fight, nullptr);
    fight->changeEvent(FightEvent::Lost);
    stepSeconds(3.9);
    tapMenuItem(fight->pauseItem);
    EXPECT_FALSE(utils()->fightFinished);
    EXPECT_EQ(runningLayer<FightScene>(), fight);
    stepSeconds(2);
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_FALSE(eng::Director::getInstance()->isEnded());
    EXPECT_FALSE(utils()->fightWon);
    EXPECT_TRUE(utils()->fightFinished);
    EXPECT_EQ(effectCount("teleport_out.mp3"), 1);
    EXPECT_TRUE(events("FightQuit").empty());
}

// The trophies of a won boss fight lead on to its story; the pause button under them skips nothing.
TEST_F(FightEnd, ThePauseButtonDoesNothingOverTheTrophies) {
    FightScene* fight = startFight(1, 1, 1, {75});
    ASSERT_NE(fight, nullptr);
    fight->setBar(FightBar::OpponentEnergy, 20);
    fight->changeEvent(FightEvent::Win);
    stepSeconds(4.1);
    ASSERT_NE(fight->trophyPopup, nullptr);
    EXPECT_EQ(saved(0, "saved_boos_defeated"), 1);
    step(10);
    tapMenuItem(fight->pauseItem);
    EXPECT_TRUE(utils()->fightWon);
    EXPECT_TRUE(events("FightQuit").empty());
    for (int i = 0; i < 30 * 60 && runningLayer<IntroScene>() == nullptr; ++i)
        step();
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 2);
    EXPECT_EQ(saved(2, "saved_sequence_seen"), 1);
}

// A fight whose screen cannot be built counts as quit at once and leaves as soon as it shows: the level
// below gets its result back, a boss fight from its story lands on the map.
TEST_F(FightEnd, AFightThatCannotBeBuiltHandsBackAQuit) {
    struct Case {
        const char* name;
        int opponent;
    };
    for (const Case& c : {Case{"reaper", 0}, Case{"boss", 2}}) {
        SCOPED_TRACE(c.name);
        utils()->fightWon = true;
        utils()->fightFinished = false;
        testalloc::failNextNothrowNew();
        eng::Scene* scene = FightScene::scene(c.opponent, 2, 3);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(logContains("FightScene: the fight cannot be built"));
        EXPECT_FALSE(utils()->fightWon);
        EXPECT_TRUE(utils()->fightFinished);
        if (c.opponent == 0)
            eng::Director::getInstance()->pushScene(scene);
        else
            eng::Director::getInstance()->replaceScene(scene);
        step(3);
        if (c.opponent == 0) {
            EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
            EXPECT_EQ(stackDepth(), 1);
        } else {
            EXPECT_NE(runningLayer<LevelSelectionScene>(), nullptr);
            EXPECT_TRUE(musicStarted("level_selection.mp3"));
        }
    }
}

}  // namespace
