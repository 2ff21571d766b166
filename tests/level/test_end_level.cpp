// The end of a won level, driven through the engine on small fixture levels: the hero walks into the open
// exit, the level-complete panel computes and stores the stars, the score and the level's crystal reward,
// reveals the stars, announces new trophies and goes on by next, exit or replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "end_support.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "frontend/IntroScene.h"
#include "services/BonusActivation.h"
#include "store/ShopScene.h"

namespace {

using endtest::EndFixture;
using endtest::kRoom;
using endtest::levelText;
using endtest::Params;

constexpr float kCx = 480;  // half the 960 x 640 design screen
constexpr float kCy = 320;

// One key, two gems, a crystal and the exit; 100 s to play.
std::string gemLevel() {
    // Rows run from top to bottom: '@' is the hero, 'k' the key, 'g' a gem, 'c' the crystal and
    // 'E' the exit. The crystal counts towards the gem goal, so the full count is 3 with just two
    // 'g' cells. The one string given is the play time; levelText fills the other four with empty
    // ones.
    return levelText(kRoom,
                     {"..........", "..g...g...", ".@.k......", ".......c..", "..........", ".........E"}, 32,
                     "", {"100"});
}

// Searches the whole record of audio calls, so a hit may come from any earlier moment since that
// record was last cleared. A test that wants to know what one tap played clears the calls first.
bool played(const std::string& file) {
    for (const eng::AudioCall& call : eng::Audio::getInstance()->calls())
        if (call.file == file) return true;
    return false;
}

// Shared run-up of the tests: playGemLevel brings the level to the point before the exit, win()
// ends it, and waitForEndButtons() must pass before a button is pressed. A new playGemLevel
// replaces `scene`, so pointers read from the old one must not be kept.
class EndOfLevel : public EndFixture {
  protected:
    // Plays the gem level: takes the key, waits out the exit opening, takes `gems` of its three gem cells
    // (the gems first, then the crystal) and sets the clock.
    void playGemLevel(int level, int gems, int secondsLeft) {
        // The level has a key, so play() is told not to wait for the exit; the exit opens after
        // the key is taken, and the 3.1 s below cover that.
        ASSERT_NE(play(gemLevel(), 1, level, false), nullptr);
        take(itemWithCode(ObjectCode::Key));
        stepSeconds(3.1);
        ASSERT_FALSE(scene->tutorialPause);
        // All three are looked up before the first is taken, so index 1 means the second gem
        // whatever a pickup does to the item list.
        const std::vector<Items*> cells = {itemWithCode(ObjectCode::Gem, 0), itemWithCode(ObjectCode::Gem, 1),
                                           itemWithCode(ObjectCode::Crystal)};
        // `gems` must lie between 0 and 3. With 1 or 2 the crystal stays on the floor; 3 takes it
        // as well, which also brings the level's crystal reward into play at the finish.
        for (int i = 0; i < gems; ++i)
            take(cells[size_t(i)]);
        step();  // the points of the last one reach the display
        // Done last, because it stops the tick: no later frame changes the value. A negative
        // number stands for a run past its time.
        setSecondsLeft(secondsLeft);
    }
    // Replays from the end panel and opens the exit again.
    void replayAndOpenExit() {
        // A press before the reveal is over is dropped, and the level would then stay finished.
        waitForEndButtons();
        press(replayButton());
        // The replay restarts the level inside the same GameScene, so `scene` stays valid. The key
        // has to be taken again, as the exit is closed once more.
        ASSERT_FALSE(scene->levelFinished);
        take(itemWithCode(ObjectCode::Key));
        stepSeconds(3.1);
        ASSERT_TRUE(scene->hero->exitOpen);
    }
    // Two taps that the debouncer both accepts, within one frame (before any scene change takes effect).
    void doubleTap(const eng::MenuItem* item) {
        step(8);
        tapMenuItem(item);
        // Moves the clock past the debouncer's 0.1 s without running a frame. A step here would
        // let the first tap's scene change take effect, and the second tap would no longer meet
        // the same button.
        fixedClock().advance(0.2);
        tapMenuItem(item);
        step();
    }
};

TEST_F(EndOfLevel, PanelIsBuiltParkedBelowTheScreenAndEmpty) {
    playGemLevel(0, 0, 10);
    // One design screen height of 640 below its final place, from where it slides up to (0, 0).
    EXPECT_EQ(scene->endPanel->getPosition(), eng::Vec2(0, -640));
    EXPECT_FALSE(scene->panelDimmer->isVisible());
    EXPECT_EQ(scene->panelDimmer->getOpacity(), 128);
    ASSERT_EQ(scene->confetti.size(), 45u);
    EXPECT_EQ(scene->confetti[0]->getSpriteFrameName(), "Particle1.png");
    // The sampled indexes 0, 43 and 44 fit two frames taking turns, with Particle1 on the even
    // ones.
    EXPECT_EQ(scene->confetti[43]->getSpriteFrameName(), "Particle2.png");
    EXPECT_EQ(scene->confetti[44]->getSpriteFrameName(), "Particle1.png");
    for (eng::Sprite* particle : scene->confetti)
        EXPECT_EQ(particle->getOpacity(), 0);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(scene->endStars[i]->getOpacity(), 0);
        EXPECT_FLOAT_EQ(scene->endStars[i]->getScale(), 1.4f);
        EXPECT_EQ(scene->starImpacts[i]->getOpacity(), 0);
        EXPECT_EQ(scene->starBursts[i]->getOpacity(), 0);
    }
    EXPECT_EQ(scene->endStars[1]->getPosition(), eng::Vec2(kCx, kCy + 100));
    EXPECT_EQ(scene->endKeyLabel->getString(), "");
    const char* const frames[] = {"Gui_Crystal.png", "Gui_Reaper.png",   "Gui_Rod.png",
                                  "Gui_Cloak.png",   "Gui_Sandwich.png", "Gui_Skate.png"};
    ASSERT_EQ(scene->collectedIcons.size(), 6u);
    for (size_t j = 0; j < 6; ++j) {
        EXPECT_EQ(scene->collectedIcons[j]->getSpriteFrameName(), frames[j]);
        // The tag is the index of the icon's kind, and its count label is the child tagged 100
        // plus that index. The later tests find the labels by this rule, for example 104 for the
        // sandwich.
        EXPECT_EQ(scene->collectedIcons[j]->getTag(), int(j));
        EXPECT_FALSE(scene->collectedIcons[j]->isVisible());
        EXPECT_NE(scene->collectedIcons[j]->getChildByTag(100 + int(j)), nullptr);
    }
    EXPECT_FALSE(scene->endPanelReady);
}

// One star is for finishing, one for a clock that is not below zero and one for having all the
// gems. So 3 gems at 0 s give 3 stars, 3 gems at -1 s give 2, and 2 gems at -1 s give 1.
TEST_F(EndOfLevel, StarsFromGemsAndTimeLeft) {
    struct Row {
        // The crystal is the third of them.
        int gems;  // of 3
        // Below zero is overtime. The panel shows the amount without its sign and in red, so -75
        // reads "1:15", while the Success event keeps the signed number.
        int secondsLeft;
        int stars;
        const char* time;
        bool timeRed;
        bool gemsRed;
        // The clock moves to the right when time is the one goal missed. With both goals missed,
        // or none, the clock stays in the middle and the gems stand on the right.
        float clockX;  // the group of a single missed goal stands on the right
        float gemX;
    };
    const Row rows[] = {
        {3, 50, 3, "0:50", false, false, kCx, kCx + 220}, {3, 0, 3, "0:00", false, false, kCx, kCx + 220},
        {3, -1, 2, "0:01", true, false, kCx + 220, kCx},  {3, -10, 2, "0:10", true, false, kCx + 220, kCx},
        {3, -75, 2, "1:15", true, false, kCx + 220, kCx}, {2, 20, 2, "0:20", false, true, kCx, kCx + 220},
        {0, 0, 2, "0:00", false, true, kCx, kCx + 220},   {2, -1, 1, "0:01", true, true, kCx, kCx + 220},
    };
    // Each row plays a level of its own, since stored stars are not lowered by a worse run: on a
    // shared level the first row's 3 stars would hide the smaller results after it.
    int level = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE("gems " + std::to_string(row.gems) + " seconds " + std::to_string(row.secondsLeft));
        playGemLevel(level, row.gems, row.secondsLeft);
        win();
        EXPECT_EQ(utils()->levelStars, row.stars);
        EXPECT_EQ(scene->endKeyLabel->getString(), "1/1");
        EXPECT_EQ(scene->endTimeLabel->getString(), row.time);
        EXPECT_EQ(scene->endGemLabel->getString(), std::to_string(row.gems) + "/3");
        EXPECT_EQ(scene->endTimeLabel->getTextColor(),
                  row.timeRed ? eng::Color4B(255, 0, 0, 255) : eng::Color4B(0, 0, 0, 255));
        EXPECT_EQ(scene->endGemLabel->getTextColor(),
                  row.gemsRed ? eng::Color4B(255, 0, 0, 255) : eng::Color4B(0, 0, 0, 255));
        EXPECT_EQ(scene->endClockIcon->getPosition(), eng::Vec2(row.clockX, kCy - 70));
        EXPECT_EQ(scene->endGemIcon->getPosition(), eng::Vec2(row.gemX, kCy - 70));
        EXPECT_EQ(levelKey(1, level, "saved_stars"), row.stars);
        EXPECT_EQ(store()->getIntegerForKey("MustShowStarStars", 0), row.stars);

        const Params success = lastEvent("Success");
        EXPECT_EQ(success.at("stars"), std::to_string(row.stars));
        EXPECT_EQ(success.at("gems"), std::to_string(row.gems));
        EXPECT_EQ(success.at("time"), std::to_string(row.secondsLeft));
        EXPECT_EQ(success.at("keys"), "1");
        // The event joins world and level in one number, the world counted from 1 and the level
        // from 0: world index 1 and level 3 give 203.
        EXPECT_EQ(success.at("world"), std::to_string(200 + level));
        EXPECT_EQ(success.at("costume"), "0");
        ++level;
    }
}

// With no gems in the level, 0 of 0 meets the gem goal, and the 10 s left meet the time goal,
// which makes 3 stars. There is no key either, so play() may wait for the exit at once.
TEST_F(EndOfLevel, ALevelWithoutGemsHasThemAll) {
    ASSERT_NE(play(levelText(kRoom, {"..........", "..........", ".@........", "..........", "..........",
                                     ".........E"})),
              nullptr);
    setSecondsLeft(10);
    win();
    EXPECT_EQ(scene->endGemLabel->getString(), "0/0");
    EXPECT_EQ(scene->endGemLabel->getTextColor(), eng::Color4B(0, 0, 0, 255));
    EXPECT_EQ(scene->endKeyLabel->getString(), "0/0");
    EXPECT_EQ(utils()->levelStars, 3);
}

TEST_F(EndOfLevel, PanelSlidesInAndRevealsOneStarPerStarEarned) {
    // The clock is fine but one gem of the three is missing.
    playGemLevel(4, 2, 30);  // 2 stars
    win();
    EXPECT_TRUE(scene->endPanel->isVisible());
    EXPECT_TRUE(scene->panelDimmer->isVisible());
    EXPECT_FALSE(scene->gui->pauseButtonMenu->isEnabled());
    stepSeconds(0.5);
    EXPECT_EQ(scene->endPanel->getPosition(), eng::Vec2(0, 0));
    for (eng::Sprite* star : scene->endStars)
        EXPECT_EQ(star->getOpacity(), 0);

    stepSeconds(1.5);  // 2 s: the left star at 0.8 s and the middle one at 1.5 s are in
    EXPECT_EQ(scene->endStars[0]->getOpacity(), 255);
    EXPECT_EQ(scene->endStars[1]->getOpacity(), 255);
    EXPECT_FLOAT_EQ(scene->endStars[1]->getScale(), 1.0f);
    EXPECT_EQ(scene->endStars[2]->getOpacity(), 0);
    EXPECT_TRUE(played("stars_rank1.mp3"));
    EXPECT_TRUE(played("stars_rank2.mp3"));
    EXPECT_FALSE(played("stars_rank3.mp3"));
    EXPECT_FALSE(scene->endPanelReady);

    stepSeconds(1.0);  // 3 s: the reveal of two stars ends at 2.8 s
    EXPECT_TRUE(scene->endPanelReady);
    EXPECT_EQ(scene->endStars[2]->getOpacity(), 0);
}

// Each star earned adds 0.7 s to the reveal: 2.1 s for one star, 2.8 s for two and 3.5 s for
// three. The rows give 1, 2 and 3 stars, and the panel is checked 0.2 s before its time and again
// at it.
TEST_F(EndOfLevel, ButtonsAnswerOnlyAfterTheReveal) {
    struct Row {
        int gems;
        int secondsLeft;
        float readyAt;
    };
    const Row rows[] = {{0, -5, 2.1f}, {3, -5, 2.8f}, {3, 5, 3.5f}};
    int level = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.readyAt);
        playGemLevel(level++, row.gems, row.secondsLeft);
        win();
        // The log runs on from row to row, so the check compares with the count before the tap.
        const int before = int(eventMaps("EndLevelQuit").size());
        stepSeconds(row.readyAt - 0.2);
        EXPECT_FALSE(scene->endPanelReady);
        tapMenuItem(exitButton());  // dropped, not queued
        step();
        EXPECT_EQ(int(eventMaps("EndLevelQuit").size()), before);
        EXPECT_EQ(levelScene(), scene);
        // No further tap is made here; had the early one been queued, it would take effect about
        // now.
        stepSeconds(0.2);
        EXPECT_TRUE(scene->endPanelReady);
    }
}

TEST_F(EndOfLevel, LevelCrystalPaysOnceAcrossReplaysAndWins) {
    playGemLevel(0, 3, 10);  // the crystal among them
    // Picking the crystal up raises the level's count but leaves the wallet at 250. The finish
    // pays 5, giving 255, and adds the same 5 to the level's count, so 1 becomes 6.
    ASSERT_EQ(utils()->levelCrystals, 1);
    ASSERT_EQ(wallet(), 250);
    win();
    EXPECT_EQ(wallet(), 255);
    EXPECT_EQ(levelKey(1, 0, "saved_crystals"), 1);
    EXPECT_EQ(utils()->levelCrystals, 6);  // the reward counts as crystals of the level
    EXPECT_EQ(utils()->totalCrystals, 6);
    EXPECT_EQ(scene->reviveCrystalLabel->getString(), "255");
    EXPECT_EQ(lastEvent("Success").at("crystals"), "255");
    eng::Sprite* crystalIcon = scene->collectedIcons[0];
    EXPECT_TRUE(crystalIcon->isVisible());
    EXPECT_EQ(static_cast<eng::Label*>(crystalIcon->getChildByTag(100))->getString(), "+6");

    replayAndOpenExit();
    // The same crystal again: the level's crystal was taken, so nothing is counted or paid.
    take(itemWithCode(ObjectCode::Crystal));
    EXPECT_EQ(utils()->levelCrystals, 0);
    win();
    EXPECT_EQ(wallet(), 255);
    // This stored mark is what blocks a second reward, so it has to survive the replay.
    EXPECT_EQ(levelKey(1, 0, "saved_crystals"), 1);
    EXPECT_FALSE(scene->collectedIcons[0]->isVisible());
    EXPECT_EQ(utils()->totalCrystals, 6);
}

TEST_F(EndOfLevel, ACrystalCountedAfterAnEarlierRewardPaysNothing) {
    // The level's crystal was rewarded on another run; a count that reaches the end anyway is dropped.
    utils()->setSavedWorldLevel(1, 0, "saved_crystals", 1);
    playGemLevel(0, 0, 10);
    // Set by hand, because with the reward already stored a real pickup would not be counted.
    utils()->levelCrystals = 1;
    win();
    EXPECT_EQ(wallet(), 250);
    EXPECT_EQ(utils()->levelCrystals, 0);
    EXPECT_FALSE(scene->collectedIcons[0]->isVisible());
}

TEST_F(EndOfLevel, StarsAreNeverLoweredButTheRunIsRecorded) {
    playGemLevel(3, 3, 40);
    scene->gui->score = 700;
    win();
    ASSERT_EQ(levelKey(1, 3, "saved_stars"), 3);
    EXPECT_TRUE(store()->getBoolForKey("MustShowStar", false));
    EXPECT_EQ(levelKey(1, 3, "saved_scores"), 700);

    // A worse run asks for no reveal: it clears the one still asked for.
    store()->setIntegerForKey("MustShowStarWorld", -1);
    store()->setIntegerForKey("MustShowStarLevel", -1);
    // This run takes the key but no gems, and the clock goes to -3 below, so both extra goals are
    // missed and 1 star is left.
    replayAndOpenExit();
    setSecondsLeft(-3);
    scene->gui->score = 40;
    win();
    EXPECT_EQ(utils()->levelStars, 1);
    EXPECT_EQ(levelKey(1, 3, "saved_stars"), 3);
    EXPECT_FALSE(store()->getBoolForKey("MustShowStar", false));
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarStars", 0), 1);
    // Both keys were set to -1 after the first win, so finding 1 and 3 here proves that the worse
    // run wrote them again, even though it asks for no reveal.
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarWorld", -1), 1);
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarLevel", -1), 3);
    EXPECT_EQ(levelKey(1, 3, "saved_scores"), 40);  // the last won run's score
}

TEST_F(EndOfLevel, StarRevealKeysNameTheLevel) {
    // The stored 1 lies below the 2 stars this run earns, so the result is an improvement: it is
    // saved and its reveal is asked for.
    utils()->setSavedWorldLevel(1, 6, "saved_stars", 1);
    playGemLevel(6, 3, -2);  // 2 stars, more than stored
    win();
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarWorld", -1), 1);
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarLevel", -1), 6);
    EXPECT_TRUE(store()->getBoolForKey("MustShowStar", false));
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarStars", 0), 2);
    EXPECT_EQ(levelKey(1, 6, "saved_stars"), 2);
}

TEST_F(EndOfLevel, WinningClearsTheBonusesAndAddsTheLevelToTheLifetimeTotals) {
    utils()->totalMinions = 4;
    playGemLevel(0, 2, 10);
    // Bonuses and counters are set after the level has been played and right before the win, so
    // nothing in between can change them. The minions then add up to 4 + 2 = 6.
    utils()->bonusShoes = utils()->bonusClock = utils()->bonusBubble = true;
    utils()->levelMinions = 2;
    utils()->levelRod = 1;
    win();
    EXPECT_FALSE(utils()->bonusShoes || utils()->bonusBubble || utils()->bonusSphere ||
                 utils()->bonusGloves || utils()->bonusMonocle || utils()->bonusClock);
    EXPECT_EQ(utils()->totalMinions, 6);
    EXPECT_EQ(store()->getIntegerForKey("saved_minions", 0), 6);
    EXPECT_EQ(store()->getIntegerForKey("saved_gems", 0), 2);
    EXPECT_EQ(store()->getIntegerForKey("saved_keys", 0), 1);
    EXPECT_EQ(store()->getIntegerForKey("saved_rod", 0), 1);
}

TEST_F(EndOfLevel, CollectedThingsFlyIntoARowOneAfterAnother) {
    playGemLevel(0, 0, 10);
    utils()->levelMinions = 2;  // reaper fights won
    utils()->levelSandwiches = 1;
    utils()->levelSkate = 3;
    win();
    const std::vector<eng::Sprite*>& icons = scene->collectedIcons;
    ASSERT_EQ(icons.size(), 6u);
    // In tag order; an icon shows when its count is above zero, here for tags 1, 4 and 5.
    const bool shown[] = {false, true, false, false, true, true};
    for (size_t k = 0; k < 6; ++k) {
        EXPECT_EQ(icons[k]->getTag(), int(k));
        EXPECT_EQ(icons[k]->isVisible(), shown[k]) << k;
        EXPECT_EQ(icons[k]->getPosition(), eng::Vec2(kCx + 220, kCy - 120)) << k;
    }
    EXPECT_EQ(static_cast<eng::Label*>(icons[1]->getChildByTag(101))->getString(), "+2");
    EXPECT_EQ(static_cast<eng::Label*>(icons[4]->getChildByTag(104))->getString(), "+1");
    EXPECT_EQ(static_cast<eng::Label*>(icons[5]->getChildByTag(105))->getString(), "+3");

    stepSeconds(2.5);  // the first has landed (2 s wait, 0.5 s of fade and flight); the second has not
    EXPECT_EQ(icons[1]->getPosition(), eng::Vec2(kCx - 220, kCy - 120));
    EXPECT_EQ(icons[1]->getOpacity(), 255);
    EXPECT_EQ(icons[4]->getPosition(), eng::Vec2(kCx + 220, kCy - 120));
    stepSeconds(1.0);
    // Places in the row are 88 apart and go by the order of the visible icons, not by tag: the
    // sandwich with tag 4 takes the second place at 260 + 88 = 348, and the skate the third at
    // 436.
    EXPECT_EQ(icons[4]->getPosition(), eng::Vec2(kCx - 220 + 88, kCy - 120));
    EXPECT_EQ(icons[5]->getPosition(), eng::Vec2(kCx - 220 + 176, kCy - 120));
    EXPECT_EQ(icons[5]->getChildByTag(105)->getOpacity(), 255);
}

TEST_F(EndOfLevel, NewTrophiesAreAnnouncedWhenTheRevealEnds) {
    playGemLevel(0, 0, 10);
    win();
    EXPECT_EQ(scene->trophyPopup, nullptr);
    // No gems and 10 s left make 2 stars, so the reveal ends at 2.8 s, well inside this wait.
    waitForEndButtons();
    ASSERT_NE(scene->trophyPopup, nullptr);  // Welcome, on a fresh store
    EXPECT_EQ(scene->trophyPopup->getParent(), scene);
    EXPECT_EQ(scene->trophyPopup->kind, ActivationKind::Trophies);
    EXPECT_EQ(store()->getStringForKey("achievement_welcome", "0"), "1");
    scene->trophyPopup->closeActivation();
    // The scene's pointer is cleared at once, whereas the popup's absence from the children is
    // checked after one more frame.
    EXPECT_EQ(scene->trophyPopup, nullptr);
    step();
    for (eng::Node* child : scene->getChildren())
        EXPECT_EQ(dynamic_cast<BonusActivation*>(child), nullptr);
}

TEST_F(EndOfLevel, NoNewTrophyNoPopup) {
    // "1" is what the store holds once the trophy has been announced; with "2" there the finish
    // has nothing new to show. The value is written before initAchievements runs, and both come
    // before the level starts.
    store()->setStringForKey("achievement_welcome", "2");
    utils()->initAchievements();
    playGemLevel(0, 0, 10);
    win();
    waitForEndButtons();
    EXPECT_TRUE(scene->endPanelReady);
    EXPECT_EQ(scene->trophyPopup, nullptr);
}

class EndButtons : public EndOfLevel {
  protected:
    // The base goes first because it resets the shared Utils, and the trophy state has to be set
    // on the new one.
    void SetUp() override {
        EndOfLevel::SetUp();
        store()->setStringForKey("achievement_welcome", "2");  // no trophy popup over the panel
        utils()->initAchievements();
    }
};

TEST_F(EndButtons, ADoubleTapOnNextAdvancesOneLevel) {
    playGemLevel(4, 1, 10);
    win();
    waitForEndButtons();
    // The debouncer lets both taps through, so it is the scene itself that must answer once: one
    // event, and level 4 goes to 5 rather than 6.
    doubleTap(nextButton());
    EXPECT_EQ(utils()->selectedWorld, 1);
    EXPECT_EQ(utils()->selectedLevel, 5);
    ASSERT_EQ(eventMaps("EndLevelNext").size(), 1u);
    const Params next = lastEvent("EndLevelNext");
    EXPECT_EQ(next.at("stars"), "2");
    // The event names the finished level, 4, although the selection has already moved on to 5.
    EXPECT_EQ(next.at("world"), "204");
    EXPECT_EQ(next.at("gems"), "1");
    EXPECT_EQ(next.at("keys"), "1");
    EXPECT_EQ(next.at("time"), "10");
    EXPECT_EQ(next.at("crystals"), "250");
    EXPECT_TRUE(played("teleport_in.mp3"));
    // Worlds 2 to 5 go to the next level's shop, without a transition.
    ShopScene* shop = runningLayer<ShopScene>();
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shopLevel, 5);
    // The shop takes the level scene's place instead of being pushed on top of it.
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
}

TEST_F(EndButtons, NextInTheFirstWorldStartsTheNextLevel) {
    // The level that follows must exist before next is pressed, or no scene could be built for it.
    // Level 4 of world index 0 is played below, so this is level 5.
    writeLevel("lev1-5", levelText(kRoom, {"..........", "..........", ".@........", "..........",
                                           "..........", ".........E"}));
    writePicture("lev1-5", 320, 192);
    ASSERT_NE(play(levelText(kRoom, {"..........", "..........", ".@........", "..........", "..........",
                                     ".........E"}),
                   0, 4),
              nullptr);
    // World 1 holds its loop behind the tutorial panel; close it the way its button does.
    scene->tutorialActive = false;
    scene->CloseShading();
    // The exit's 3 s opening could not run while the panel held the loop, so play()'s own wait did
    // not cover it.
    stepSeconds(3.2);
    win();
    waitForEndButtons();
    press(nextButton());
    stepSeconds(0.6);  // the move-in transition
    GameScene* next = levelScene();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, scene);
    EXPECT_EQ(utils()->selectedLevel, 5);
    EXPECT_EQ(lastEvent("Start").at("world"), "105");
}

TEST_F(EndButtons, NextAfterTheTenthLevelPlaysThePreBossStory) {
    // Levels count from 0, so 9 is the tenth.
    playGemLevel(9, 0, 10);
    win();
    waitForEndButtons();
    press(nextButton());
    // The story is marked as seen under its sequence number, 3, the same number the IntroScene is
    // checked for below.
    EXPECT_EQ(store()->getIntegerForKey(Utils::worldKey(0, 3, "saved_sequence_seen"), 0), 1);
    EXPECT_EQ(utils()->selectedLevel, 9);  // the selection stays on the finished level
    stepSeconds(0.6);
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 3);  // before the boss of world index 1
}

TEST_F(EndButtons, ExitShowsAnAdAndGoesBackToTheMap) {
    // A bare scene in the map's place. The level is pushed on top of it, not started through
    // play(), which would replace the running scene and leave exit nothing to return to.
    eng::Scene* map = runScene();
    step();
    const std::string name = GameScene::levelName(2, 1);
    writeLevel(name, gemLevel());
    writePicture(name, 320, 192);
    utils()->setLevel(1, 1);
    eng::Director::getInstance()->pushScene(GameScene::scene());
    step();
    // Set by hand, since play() was not used and take() and win() work on this pointer.
    scene = levelScene();
    ASSERT_NE(scene, nullptr);
    stepSeconds(3.1);
    take(itemWithCode(ObjectCode::Key));
    stepSeconds(3.1);
    win();
    waitForEndButtons();
    // Both records are emptied so that the checks below see what the exit taps caused and nothing
    // from the level before.
    eng::Audio::getInstance()->clearCalls();
    clearLog();
    doubleTap(exitButton());
    ASSERT_EQ(eventMaps("EndLevelQuit").size(), 1u);
    // No gem was taken, and the clock still has most of its 100 s.
    EXPECT_EQ(lastEvent("EndLevelQuit").at("stars"), "2");
    EXPECT_TRUE(logContains("activity: showInterstitial dropped"));
    EXPECT_TRUE(played("level_selection.mp3"));
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), map);
}

TEST_F(EndButtons, ReplayFromTheEndPanelAnswersOnce) {
    playGemLevel(2, 3, 10);
    win();
    stepSeconds(1.0);
    // Three stars keep the buttons shut for 3.5 s, and this tap comes after about 1 s.
    tapMenuItem(replayButton());  // too early: dropped
    step();
    EXPECT_TRUE(scene->levelFinished);
    waitForEndButtons();
    // The level's first start has sent this event already, so the replay is measured as one more
    // than before.
    const size_t starts = eventMaps("Start").size();
    press(replayButton());
    EXPECT_FALSE(scene->levelFinished);
    EXPECT_FALSE(scene->endPanel->isVisible());
    EXPECT_FALSE(scene->panelDimmer->isVisible());
    EXPECT_FALSE(scene->endPanelReady);
    EXPECT_FALSE(scene->endPanelMenu->isEnabled());  // the hidden menu stays off
    EXPECT_TRUE(scene->gui->pauseButtonMenu->isEnabled());
    EXPECT_EQ(eventMaps("Start").size(), starts + 1);
    // GameOverReplay is not sent for a replay from the panel of a won level.
    EXPECT_TRUE(eventMaps("GameOverReplay").empty());
    EXPECT_TRUE(played("teleport_out.mp3"));

    // The next finish shows the panel at once and readies its buttons again.
    take(itemWithCode(ObjectCode::Key));
    stepSeconds(3.1);
    win();
    EXPECT_EQ(scene->endPanel->getPosition(), eng::Vec2(0, 0));
    EXPECT_TRUE(scene->endPanel->isVisible());
    waitForEndButtons();
    EXPECT_TRUE(scene->endPanelReady);
    // The replay switched this menu off, so the second reveal has to switch it on again; otherwise
    // the panel would show buttons that do not answer.
    EXPECT_TRUE(scene->endPanelMenu->isEnabled());
}

}  // namespace
