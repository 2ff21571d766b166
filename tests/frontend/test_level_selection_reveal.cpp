// What a won level leaves for the next map (its world opened, its improved stars faded in one after
// another, once) and the map shown again after a pop: the stored stars and boss at once, the unlock state as
// it was, and the map's music only when another track plays.
#include <gtest/gtest.h>

#include <string>

#include "engine/Sprite.h"
#include "level_selection_support.h"
#include "store/ShopScene.h"

namespace {

using maptest::childOf;
using maptest::MapFixture;
using maptest::runningLayer;

class MapReveal : public MapFixture {
  protected:
    static const eng::Node* star(const LevelSelectionScene* map, int level, int tag) {
        return map->levelButtons[size_t(level)]->getChildByTag(tag);
    }
    static std::string starFrame(const LevelSelectionScene* map, int level, int tag) {
        auto* sprite = dynamic_cast<const eng::Sprite*>(star(map, level, tag));
        return sprite != nullptr ? sprite->getSpriteFrameName() : "";
    }
    // Pushes a plain scene over the map, as the shop or a level would, and pops it after `meanwhile`.
    template <typename F>
    void coverAndReturn(F meanwhile) {
        director()->pushScene(eng::Scene::create());
        step();
        meanwhile();
        director()->popScene();
        step();
    }
};

struct RevealCase {
    const char* name;
    int storedWorld;
    int storedLevel;
    bool improved;
    int shownWorld;
    int revealLevel;
};

class RevealKeys : public MapReveal, public ::testing::WithParamInterface<RevealCase> {};

TEST_P(RevealKeys, OpenTheWonLevelsWorldAndRevealOnlyAnImprovement) {
    const RevealCase& c = GetParam();
    if (c.storedWorld != -1 || c.storedLevel != -1) storeReveal(c.storedWorld, c.storedLevel, c.improved);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->currentWorld, c.shownWorld);
    EXPECT_EQ(map->starRevealLevel, c.revealLevel);
    EXPECT_EQ(map->worldNameLabel->getString(),
              std::to_string(c.shownWorld + 1) + ". " + worldName(c.shownWorld));
    EXPECT_LT(onScreen(map->levelButtons[3]).distance(tablePlace(map, 3)), 0.01f);
    const bool badWorld = c.storedWorld > 4 || c.storedWorld < -1;
    const bool badLevel =
        !badWorld && c.improved && c.storedWorld >= 0 && (c.storedLevel < 0 || c.storedLevel > 9);
    EXPECT_EQ(logContains("no world"), badWorld);
    EXPECT_EQ(logContains("no level"), badLevel);
}

const RevealCase kRevealCases[] = {
    {"NothingWonSinceTheStart", -1, -1, false, 0, -1},
    {"ImprovedLevel", 2, 4, true, 2, 4},
    {"ImprovedFirstLevel", 0, 0, true, 0, 0},
    {"ImprovedTenthLevel", 4, 9, true, 4, 9},
    {"NotImproved", 3, 7, false, 3, -1},
    {"WorldBeyondTheLast", 5, 2, true, 0, -1},
    {"WorldFarOff", 70, 2, true, 0, -1},
    {"WorldBelowNone", -4, 2, true, 0, -1},
    {"LevelBeyondTheTenth", 1, 10, true, 1, -1},
    {"LevelNegative", 3, -1, true, 3, -1},
};

INSTANTIATE_TEST_SUITE_P(Table, RevealKeys, ::testing::ValuesIn(kRevealCases),
                         [](const ::testing::TestParamInfo<RevealCase>& info) { return info.param.name; });

TEST_F(MapReveal, TheEarnedStarsFadeInOneAfterAnother) {
    setStars(2, 4, 3);
    setStars(2, 5, 2);
    storeReveal(2, 4, true);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_LT(star(map, 4, 1)->getOpacity(), 20);
    EXPECT_EQ(star(map, 4, 2)->getOpacity(), 0);
    EXPECT_EQ(star(map, 4, 3)->getOpacity(), 0);
    EXPECT_EQ(star(map, 5, 1)->getOpacity(), 255);  // another level shows as it is
    stepSeconds(0.5);
    EXPECT_EQ(star(map, 4, 1)->getOpacity(), 255);
    EXPECT_LT(star(map, 4, 2)->getOpacity(), 20);
    EXPECT_EQ(star(map, 4, 3)->getOpacity(), 0);
    stepSeconds(0.5);
    EXPECT_EQ(star(map, 4, 2)->getOpacity(), 255);
    EXPECT_LT(star(map, 4, 3)->getOpacity(), 20);
    stepSeconds(0.5);
    EXPECT_EQ(star(map, 4, 3)->getOpacity(), 255);
}

TEST_F(MapReveal, ALevelThatWentFromOneStarToTwoRevealsBothAndNotTheOffStar) {
    setStars(1, 6, 2);
    storeReveal(1, 6, true);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_LT(star(map, 6, 1)->getOpacity(), 20);
    EXPECT_EQ(star(map, 6, 2)->getOpacity(), 0);
    EXPECT_EQ(star(map, 6, 3)->getOpacity(), 255);
    EXPECT_EQ(starFrame(map, 6, 3), "Level_StarOff.png");
}

TEST_F(MapReveal, TheRevealPlaysOnce) {
    setStars(0, 3, 1);
    storeReveal(0, 3, true);
    LevelSelectionScene* first = openMap();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->starRevealLevel, 3);
    EXPECT_FALSE(store()->getBoolForKey("MustShowStar", true));
    // The world and level keys stay: a later map still opens on that world, without the reveal.
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarWorld", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("MustShowStarLevel", -1), 3);

    LevelSelectionScene* second = openMap();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->currentWorld, 0);
    EXPECT_EQ(second->starRevealLevel, -1);
    EXPECT_EQ(star(second, 3, 1)->getOpacity(), 255);
}

TEST_F(MapReveal, SwitchingWorldsNeverReveals) {
    finishEverything();
    storeReveal(1, 2, true);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    stepSeconds(2);
    map->leftWorld();
    stepSeconds(0.5);
    map->rightWorld();  // back on the revealing world
    // The switch's own fades take at most 0.8 s; a reveal would hold the third star back for 1 s.
    stepSeconds(0.85);
    EXPECT_EQ(star(map, 2, 3)->getOpacity(), 255);
}

// --- Shown again ---

TEST_F(MapReveal, ShownAgainItShowsTheStoredStarsAndBossAtOnce) {
    finishEverything(1);
    setBossBeaten(2, false);
    storeReveal(2, 0, false);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    stepSeconds(1);
    EXPECT_EQ(map->levelButtons[10]->getSpriteFrameName(), "Boss_Murrvex_Grey.png");
    EXPECT_EQ(starFrame(map, 5, 3), "Level_StarOff.png");

    coverAndReturn([] {
        setStars(2, 5, 3);
        setStars(2, 6, 2);
        setBossBeaten(2);
    });
    EXPECT_EQ(map->levelButtons[10]->getSpriteFrameName(), "Boss_Murrvex.png");
    EXPECT_EQ(starFrame(map, 5, 3), "Level_StarOn.png");
    EXPECT_EQ(starFrame(map, 6, 2), "Level_StarOn.png");
    EXPECT_EQ(starFrame(map, 6, 3), "Level_StarOff.png");
    EXPECT_EQ(star(map, 5, 3)->getOpacity(), 255);  // no reveal
    EXPECT_EQ(map->starRevealLevel, -1);
}

TEST_F(MapReveal, ReturningFromTheShopRefreshesTheShownWorld) {
    finishEverything(2);
    storeReveal(3, 0, false);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    tapButton(map, 0);
    step();
    stepSeconds(0.5);
    ShopScene* shop = runningLayer<ShopScene>();
    ASSERT_NE(shop, nullptr);
    setStars(3, 0, 3);  // as a level reached from the shop would have stored
    pauseBetweenTaps();
    shop->closePage();
    step();
    ASSERT_EQ(runningLayer<LevelSelectionScene>(), map);
    EXPECT_EQ(starFrame(map, 0, 3), "Level_StarOn.png");
}

TEST_F(MapReveal, ShownAgainItDoesNotJudgeTheWorldAgain) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    map->rightWorld();  // world 2, closed
    stepSeconds(2);
    ASSERT_EQ(map->lockMessageLabel->getOpacity(), 255);

    coverAndReturn([] { finishEverything(2); });
    for (const eng::Sprite* button : map->levelButtons)
        EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(map->lockMessageLabel->getOpacity(), 255);
    EXPECT_TRUE(map->linesNode->getPolygons().empty());
    EXPECT_EQ(starFrame(map, 0, 2), "Level_StarOn.png");  // the pictures are new all the same
    // A touch is judged afresh: the world is open now.
    tapButton(map, 0);
    EXPECT_TRUE(map->navigating);
}

TEST_F(MapReveal, ShownAgainItPlaysItsMusicOnlyWhenAnotherTrackPlays) {
    utils()->playMusic("level_selection.mp3", true);  // as the menu does when it pushes the map
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(musicStarts("level_selection.mp3"), 1);  // the first showing starts nothing

    coverAndReturn([] {});
    EXPECT_EQ(musicStarts("level_selection.mp3"), 1);  // still playing: not restarted

    coverAndReturn([] { Utils::sharedUtils()->playMusic("world2.mp3", true); });
    EXPECT_EQ(musicStarts("level_selection.mp3"), 2);
    EXPECT_EQ(musicPlaying(), "level_selection.mp3");

    store()->setBoolForKey(kSoundKey, false);
    coverAndReturn([] { Utils::sharedUtils()->stopMusic(); });
    EXPECT_EQ(musicStarts("level_selection.mp3"), 2);  // the sound switch still rules
}

}  // namespace
