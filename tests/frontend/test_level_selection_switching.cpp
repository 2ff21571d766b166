// Changing the shown world with the arrows, and the rules that open a world: the star threshold and the
// previous world's ten starred levels and beaten boss. A closed world fades its buttons and explains itself;
// an open one moves the same buttons to its places and brings them back.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Sprite.h"
#include "level_selection_support.h"

namespace {

using maptest::MapFixture;

class MapSwitching : public MapFixture {
  protected:
    // Presses the arrow `count` times, each press after the tap delay, then lets the animation end.
    void press(LevelSelectionScene* map, bool left, int count = 1) {
        for (int i = 0; i < count; ++i) {
            tapMenuItem(left ? map->leftArrow : map->rightArrow);
            pauseBetweenTaps();
        }
        stepSeconds(2);
    }
    static void expectAllOpaque(const LevelSelectionScene* map) {
        for (size_t k = 0; k < map->levelButtons.size(); ++k) {
            const eng::Sprite* button = map->levelButtons[k];
            EXPECT_EQ(button->getOpacity(), 255) << "button " << k;
            for (const eng::Node* star : button->getChildren())
                EXPECT_EQ(star->getOpacity(), 255) << "button " << k << " star " << star->getTag();
        }
    }
};

// --- The unlock rule ---

struct UnlockCase {
    const char* name;
    int world;        // 1-4: the world switched to
    int totalStars;   // stored over all worlds
    bool levelsDone;  // every level of the world before has stars
    bool bossBeaten;  // the boss of the world before is beaten
    bool open;
    int missingStars;  // in the message of a closed world
};

// Stores `total` stars: one on each level of the world before when `levelsDone`, the rest filled up to three
// a level in table order, never on that world's last level when it must stay without stars.
void storeStars(int total, int world, bool levelsDone) {
    const int before = world - 1;
    std::vector<std::vector<int>> stars(5, std::vector<int>(10, 0));
    if (levelsDone) {
        for (int l = 0; l < 10; ++l)
            stars[size_t(before)][size_t(l)] = 1;
        total -= 10;
    }
    for (int w = 0; w < 5 && total > 0; ++w)
        for (int l = 0; l < 10 && total > 0; ++l) {
            if (!levelsDone && w == before && l == 9) continue;
            const int add = std::min(3 - stars[size_t(w)][size_t(l)], total);
            stars[size_t(w)][size_t(l)] += add;
            total -= add;
        }
    ASSERT_EQ(total, 0) << "no room for the stars";
    for (int w = 0; w < 5; ++w)
        for (int l = 0; l < 10; ++l)
            Utils::sharedUtils()->setSavedWorldLevel(w, l, "saved_stars", stars[size_t(w)][size_t(l)]);
}

class UnlockRule : public MapSwitching, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockRule, OpensTheWorldOnlyWithEnoughStarsAndThePreviousWorldDone) {
    const UnlockCase& c = GetParam();
    storeStars(c.totalStars, c.world, c.levelsDone);
    if (c.bossBeaten) setBossBeaten(c.world - 1);
    ASSERT_EQ(utils()->getTotalStars(), c.totalStars);
    EXPECT_EQ(LevelSelectionScene::worldIsOpen(c.world), c.open);
    EXPECT_EQ(LevelSelectionScene::starMargin(c.world) >= 0, c.missingStars == 0);

    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    press(map, false, c.world);
    ASSERT_EQ(map->currentWorld, c.world);

    if (c.open) {
        EXPECT_EQ(map->lockMessageLabel->getOpacity(), 0);
        EXPECT_EQ(map->linesNode->getPolygons().size(), 10u);
        expectAllOpaque(map);
        tapButton(map, 0);  // level 1 of an open world is always playable
        EXPECT_TRUE(map->navigating);
        EXPECT_EQ(utils()->selectedWorld, c.world);
    } else {
        const std::string expected = fillText(
            "You have %d stars. To access the %s, you must collect %d stars and complete all levels in "
            "the %s!",
            c.totalStars, worldName(c.world), c.missingStars, worldName(c.world - 1));
        EXPECT_EQ(map->lockMessageLabel->getString(), expected);
        EXPECT_EQ(map->lockMessageLabel->getOpacity(), 255);
        EXPECT_TRUE(map->linesNode->getPolygons().empty());
        for (const eng::Sprite* button : map->levelButtons)
            EXPECT_EQ(button->getOpacity(), 0);
        // Where the first button would stand in this world, and where it stands now: nothing.
        tap(tablePlace(map, 0));
        tapButton(map, 0);
        EXPECT_FALSE(map->navigating);
        EXPECT_EQ(stackDepth(), 2);
    }
}

const UnlockCase kUnlockCases[] = {
    {"World2_9Stars", 1, 9, false, true, false, 1},
    {"World2_10StarsAllDone", 1, 10, true, true, true, 0},
    {"World2_10StarsBossNotBeaten", 1, 10, true, false, false, 0},
    {"World2_40StarsLevelMissing", 1, 40, false, true, false, 0},
    {"World3_40StarsAllDone", 2, 40, true, true, true, 0},
    {"World3_39StarsAllDone", 2, 39, true, true, false, 1},
    {"World3_70StarsBossNotBeaten", 2, 70, true, false, false, 0},
    {"World4_70StarsAllDone", 3, 70, true, true, true, 0},
    {"World4_40StarsAllDone", 3, 40, true, true, false, 30},
    {"World4_100StarsLevelMissing", 3, 100, false, true, false, 0},
    {"World5_100StarsAllDone", 4, 100, true, true, true, 0},
    {"World5_70StarsAllDone", 4, 70, true, true, false, 30},
    {"World5_0Stars", 4, 0, false, false, false, 100},
    {"World5_100StarsNothingBeaten", 4, 100, true, false, false, 0},
};

INSTANTIATE_TEST_SUITE_P(Table, UnlockRule, ::testing::ValuesIn(kUnlockCases),
                         [](const ::testing::TestParamInfo<UnlockCase>& info) { return info.param.name; });

TEST_F(MapSwitching, TheFirstWorldIsAlwaysOpenAndNeverExplainsItself) {
    EXPECT_TRUE(LevelSelectionScene::worldIsOpen(0));
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    press(map, true, 5);  // round the five worlds, the others closed
    ASSERT_EQ(map->currentWorld, 0);
    EXPECT_EQ(map->lockMessageLabel->getOpacity(), 0);
    expectAllOpaque(map);
    EXPECT_EQ(map->linesNode->getPolygons().size(), 10u);
}

TEST_F(MapSwitching, OnlyTheWorldBeforeCounts) {
    // World 4 needs world 3 done; worlds 1 and 2 have stars but no beaten boss.
    storeStars(70, 3, true);
    setBossBeaten(2);
    EXPECT_TRUE(LevelSelectionScene::worldIsOpen(3));
    EXPECT_FALSE(LevelSelectionScene::worldIsOpen(1));
}

TEST_F(MapSwitching, TheMessageNamesTheWorldAndTheStarsMissing) {
    storeStars(9, 1, false);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    press(map, false);
    EXPECT_EQ(
        map->lockMessageLabel->getString(),
        "You have 9 stars. To access the Ironvault, you must collect 1 stars and complete all levels in the "
        "Mossgate!");
}

// --- The arrows and the switch animation ---

TEST_F(MapSwitching, TheArrowsGoRoundTheFiveWorlds) {
    finishEverything();
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const std::vector<std::pair<bool, int>> presses = {{true, 4}, {false, 0}, {false, 1}, {true, 0},
                                                       {true, 4}, {true, 3},  {false, 4}, {false, 0}};
    for (const auto& [left, expected] : presses) {
        press(map, left);
        EXPECT_EQ(map->currentWorld, expected);
        EXPECT_EQ(map->worldNameLabel->getString(),
                  std::to_string(expected + 1) + ". " + worldName(expected));
        EXPECT_EQ(map->mapBackground->getSpriteFrameName(), "world" + std::to_string(expected + 1) + ".png");
    }
    EXPECT_EQ(effects("logo_sword.mp3"), int(presses.size()));
}

TEST_F(MapSwitching, ATapTheDelayerRefusesChangesNothing) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    tapMenuItem(map->rightArrow);
    step(3);  // 0.05 s
    tapMenuItem(map->rightArrow);
    EXPECT_EQ(map->currentWorld, 1);
    EXPECT_EQ(effects("logo_sword.mp3"), 1);
    EXPECT_TRUE(logContains("click delayer false"));
}

TEST_F(MapSwitching, TheSwitchMovesTheSameButtonsAndRedrawsTheBandsAfterASecond) {
    finishEverything();
    setBossBeaten(1, false);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const std::vector<eng::Sprite*> buttons = map->levelButtons;
    const float bannerWidth = map->swordBanner->getContentSize().width;
    setStars(1, 4, 1);
    tapMenuItem(map->rightArrow);
    EXPECT_TRUE(logContains("SORVU animateLevel 0 "));
    EXPECT_TRUE(logContains("SORVU animateLevel 4 "));
    EXPECT_TRUE(map->linesNode->getPolygons().empty());
    // The boss picture changes at once; the name only once the banner is out.
    EXPECT_EQ(map->levelButtons[10]->getSpriteFrameName(), "Boss_Klanghelm_Grey.png");
    EXPECT_EQ(map->worldNameLabel->getString(), "1. Mossgate");

    stepSeconds(0.5);
    // Going right: the old name left towards the left; the new one waits right of the window.
    EXPECT_EQ(map->worldNameLabel->getString(), "2. Ironvault");
    EXPECT_NEAR(map->swordBanner->getPositionX(), 960 + bannerWidth, 15.f);
    EXPECT_EQ(map->mapBackground->getSpriteFrameName(), "world2.png");
    EXPECT_LT(map->mapBackground->getOpacity(), 20);
    stepSeconds(0.3);
    EXPECT_NEAR(map->swordBanner->getPositionX(), 480, 0.5f);

    stepSeconds(0.15);
    EXPECT_TRUE(map->linesNode->getPolygons().empty());
    EXPECT_GT(onScreen(buttons[3]).distance(tablePlace(map, 3)), 1.f);  // still on its way
    stepSeconds(0.1);
    EXPECT_EQ(map->linesNode->getPolygons().size(), 10u);
    EXPECT_EQ(map->levelButtons, buttons);
    for (int k = 0; k < 11; ++k)
        EXPECT_LT(onScreen(buttons[size_t(k)]).distance(tablePlace(map, k)), 0.01f) << k;
    EXPECT_EQ(map->mapBackground->getOpacity(), 255);
    // The stars of the new world, faded out and back in with their pictures.
    auto* star = dynamic_cast<eng::Sprite*>(buttons[4]->getChildByTag(1));
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->getSpriteFrameName(), "Level_StarOn.png");
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(buttons[4]->getChildByTag(2))->getSpriteFrameName(),
              "Level_StarOff.png");
    EXPECT_EQ(star->getOpacity(), 255);
}

TEST_F(MapSwitching, GoingLeftTheNewNameComesInFromTheLeft) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const float bannerWidth = map->swordBanner->getContentSize().width;
    tapMenuItem(map->leftArrow);
    stepSeconds(0.25);
    EXPECT_GT(map->swordBanner->getPositionX(), 480);  // the old name leaves to the right
    stepSeconds(0.25);
    EXPECT_EQ(map->worldNameLabel->getString(), "5. Emberdeep");
    EXPECT_NEAR(map->swordBanner->getPositionX(), -bannerWidth, 15.f);
}

TEST_F(MapSwitching, AQuickSwitchFromAClosedWorldBackToAnOpenOneLeavesEverythingOpaque) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    for (int waitFrames : {8, 12, 20, 40}) {
        SCOPED_TRACE(waitFrames);
        tapMenuItem(map->rightArrow);  // world 2: closed, the fades begin
        step(waitFrames);
        tapMenuItem(map->leftArrow);  // back to world 1 while they run
        stepSeconds(2);
        ASSERT_EQ(map->currentWorld, 0);
        expectAllOpaque(map);
        EXPECT_EQ(map->lockMessageLabel->getOpacity(), 0);
        EXPECT_EQ(map->linesNode->getPolygons().size(), 10u);
        for (int k = 0; k < 11; ++k)
            EXPECT_LT(onScreen(map->levelButtons[size_t(k)]).distance(tablePlace(map, k)), 0.01f) << k;
    }
}

TEST_F(MapSwitching, AQuickSwitchFromAnOpenWorldToAClosedOneLeavesItsButtonsTransparent) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    press(map, false);            // world 2, closed: everything faded
    tapMenuItem(map->leftArrow);  // world 1: the buttons move back and will fade in after 1 s
    stepSeconds(0.5);
    tapMenuItem(map->leftArrow);  // world 5, closed, before they do
    stepSeconds(2);
    ASSERT_EQ(map->currentWorld, 4);
    for (const eng::Sprite* button : map->levelButtons)
        EXPECT_EQ(button->getOpacity(), 0);
    EXPECT_EQ(map->lockMessageLabel->getOpacity(), 255);
}

TEST_F(MapSwitching, TheFadeTimesAreTwoToFourTenths) {
    for (int i = 0; i < 200; ++i) {
        const int v = LevelSelectionScene::randomValueBetween(2, 5);
        ASSERT_GE(v, 2);
        ASSERT_LE(v, 4);
    }
    EXPECT_EQ(LevelSelectionScene::randomValueBetween(3, 3), 3);
}

}  // namespace
