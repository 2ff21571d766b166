// A world played to its end through the screens' own hand-overs: the tenth level reached through the shop,
// the story before the boss, the boss fight, the story after it and the new map built above the map that
// pushed the shop; then back, back to the menu, with the music of each screen that comes back.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/Transition.h"
#include "fight/FightScene.h"
#include "frontend/IntroScene.h"
#include "level/GameScene.h"
#include "level_selection_support.h"
#include "services/BonusActivation.h"
#include "store/ShopScene.h"
#include "world/MainActor.h"

namespace {

using maptest::MapFixture;
using maptest::runningLayer;

class MapStack : public MapFixture {
  protected:
    // Steps frames, tapping the middle of the screen now and then as a reader of a comic would, until `done`
    // holds; false when it never does within a minute.
    bool tapUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 60 * 60; ++frame) {
            if (done()) return true;
            if (frame % 20 == 0 && !director()->isInTransition()) tap({480, 320});
            step();
        }
        return done();
    }
    bool stepUntil(const std::function<bool()>& done) {
        for (int frame = 0; frame < 60 * 60 && !done(); ++frame)
            step();
        return done();
    }
    template <typename T>
    static bool shows() {
        return !director()->isInTransition() && runningLayer<T>() != nullptr;
    }
};

TEST_F(MapStack, AWorldPlayedThroughItsBossAndStoriesComesBackToTheMapThatPushedTheShop) {
    // World 1 done, world 2 played up to its ninth level; the menu has pushed the map with its track.
    for (int l = 0; l < 10; ++l)
        setStars(0, l, 3);
    setBossBeaten(0);
    for (int l = 0; l < 9; ++l)
        setStars(1, l, 1);
    storeReveal(1, 8, false);
    utils()->getActivatedAchivements();  // the trophies met so far are announced already
    utils()->playMusic("level_selection.mp3", true);
    LevelSelectionScene* firstMap = openMap();
    ASSERT_NE(firstMap, nullptr);
    ASSERT_EQ(firstMap->currentWorld, 1);
    EXPECT_EQ(firstMap->levelButtons[10]->getSpriteFrameName(), "Boss_Klanghelm_Grey.png");
    EXPECT_EQ(stackDepth(), 2);

    // The tenth level through the shop.
    firstMap->goToLevel(9);
    ASSERT_TRUE(stepUntil([] { return shows<ShopScene>(); }));
    EXPECT_EQ(stackDepth(), 3);
    pauseBetweenTaps();
    runningLayer<ShopScene>()->activateBonuses();
    ASSERT_TRUE(stepUntil([] { return shows<GameScene>(); }));
    EXPECT_EQ(stackDepth(), 3);  // in the shop's place, the first map below

    // Won: the hero reaches the exit; the end panel's next button leads to the story before the boss.
    GameScene* level = runningLayer<GameScene>();
    stepSeconds(3.1);
    level->hero->reachedExit = true;
    step();
    ASSERT_TRUE(level->levelFinished);
    EXPECT_GT(utils()->getSavedWorldLevel(1, 9, "saved_stars", 0), 0);
    stepSeconds(3.6);
    level->nextLevel();
    ASSERT_TRUE(stepUntil([] { return shows<IntroScene>(); }));
    EXPECT_EQ(runningLayer<IntroScene>()->sequenceNumber, 3);
    EXPECT_EQ(stackDepth(), 3);

    // The story hands over to the boss, who is beaten.
    ASSERT_TRUE(tapUntil([] { return shows<FightScene>(); }));
    FightScene* fight = runningLayer<FightScene>();
    EXPECT_EQ(fight->fightOpponent, 2);
    EXPECT_EQ(stackDepth(), 3);
    fight->closeFight(true);
    if (fight->trophyPopup != nullptr) {
        pauseBetweenTaps();
        tapMenuItem(fight->trophyPopup->skipItem);
    }
    ASSERT_TRUE(stepUntil([] { return shows<IntroScene>(); }));
    EXPECT_EQ(runningLayer<IntroScene>()->sequenceNumber, 4);
    EXPECT_EQ(utils()->getSavedWorld(1, "saved_boos_defeated", 0), 1);

    // The story after the boss builds a new map above the first one, on the world just played, with the
    // tenth level's new stars fading in.
    ASSERT_TRUE(tapUntil([] { return shows<LevelSelectionScene>(); }));
    LevelSelectionScene* newMap = runningLayer<LevelSelectionScene>();
    ASSERT_NE(newMap, firstMap);
    EXPECT_EQ(stackDepth(), 3);
    EXPECT_EQ(newMap->currentWorld, 1);
    EXPECT_EQ(newMap->starRevealLevel, 9);
    EXPECT_EQ(newMap->levelButtons[10]->getSpriteFrameName(), "Boss_Klanghelm.png");
    EXPECT_EQ(musicPlaying(), "level_selection.mp3");

    // Its back returns to the first map, which shows the results at once and takes its track back from the
    // menu's that the back button started.
    const int mapTracks = musicStarts("level_selection.mp3");
    pauseBetweenTaps();
    tapMenuItem(newMap->backButton);
    EXPECT_EQ(musicPlaying(), "menu.mp3");
    step();
    ASSERT_EQ(runningLayer<LevelSelectionScene>(), firstMap);
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(firstMap->levelButtons[10]->getSpriteFrameName(), "Boss_Klanghelm.png");
    auto* star = dynamic_cast<eng::Sprite*>(firstMap->levelButtons[9]->getChildByTag(1));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getSpriteFrameName(), "Level_StarOn.png");
    EXPECT_EQ(musicPlaying(), "level_selection.mp3");
    EXPECT_EQ(musicStarts("level_selection.mp3"), mapTracks + 1);
    EXPECT_FALSE(firstMap->navigating);

    // A second back returns to the menu.
    pauseBetweenTaps();
    tapMenuItem(firstMap->backButton);
    step();
    EXPECT_EQ(director()->getRunningScene(), below);
    EXPECT_EQ(stackDepth(), 1);
    EXPECT_EQ(musicPlaying(), "menu.mp3");
}

TEST_F(MapStack, QuittingALevelOfTheShopReturnsToTheMapWithItsTrackStillPlaying) {
    finishEverything(1);
    storeReveal(2, 0, false);
    utils()->playMusic("level_selection.mp3", true);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    map->goToLevel(3);
    ASSERT_TRUE(stepUntil([] { return shows<ShopScene>(); }));
    const int mapTracks = musicStarts("level_selection.mp3");

    // The shop's back: nothing else has played, so the track goes on.
    pauseBetweenTaps();
    runningLayer<ShopScene>()->closePage();
    step();
    ASSERT_EQ(runningLayer<LevelSelectionScene>(), map);
    EXPECT_EQ(musicStarts("level_selection.mp3"), mapTracks);
    EXPECT_EQ(musicPlaying(), "level_selection.mp3");
}

}  // namespace
