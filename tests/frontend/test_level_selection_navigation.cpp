// The ways out of the world map: a level of world 1 replaces it, a level of worlds 2 to 5 pushes the
// pre-level shop, the boss button replaces it by the pre-boss story, back pops it; a locked level or boss
// answers "Not yet"; and once a way out is taken the map answers nothing more until it is shown again.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Transition.h"
#include "frontend/IntroScene.h"
#include "level/GameScene.h"
#include "level_selection_support.h"
#include "services/GenericAlert.h"
#include "store/ShopScene.h"

namespace {

using maptest::childOf;
using maptest::MapFixture;
using maptest::runningLayer;

// Each test opens the map over one other scene, `below`, so the map stands at stack depth 2. That
// depth tells the ways out apart: a replace leaves it as it was, a push adds one, a pop takes one
// off. The tests often check twice, right after the tap for what the map does inside the call, and
// after a step for what the director then shows.
class MapNavigation : public MapFixture {
  protected:
    // The map's "Not yet" alert, when one is up.
    static GenericAlert* alertOn(const LevelSelectionScene* map) {
        // Looks only at the map's direct children and gives null when none of them is an alert, so
        // callers assert on the result before reading its labels.
        for (eng::Node* child : map->getChildren())
            if (auto* alert = dynamic_cast<GenericAlert*>(child)) return alert;
        return nullptr;
    }
    // The transition that runs now, when it is a move in from the right.
    static eng::TransitionMoveInR* moveIn() {
        // While a transition runs, it is itself the running scene. Null therefore means that no
        // such move is under way, which the boss test uses to show its change is immediate.
        return dynamic_cast<eng::TransitionMoveInR*>(director()->getRunningScene());
    }
    // Opens the map on `world` with every level and boss done.
    LevelSelectionScene* openDoneWorld(int world) {
        finishEverything();
        // The stored reveal decides which world the map opens on, so it has to be written before
        // openMap.
        storeReveal(world, 0, false);
        return openMap();
    }
};

TEST_F(MapNavigation, ALockedLevelOrBossAnswersNotYetAndNothingElse) {
    struct Case {
        const char* name;
        int world;
        int button;       // 0-9 a level, 10 the boss
        int starredUpTo;  // levels 0 .. starredUpTo - 1 of the world have stars
    };
    // In each row the level just before the button is left without stars. World1_Level10 stars
    // indices 0 to 7, so index 8 is unfinished and index 9 stays locked; World1_Boss stars 0 to 8,
    // so index 9 still holds the boss back.
    const Case cases[] = {
        {"World1_Level3", 0, 2, 1}, {"World1_Level10", 0, 9, 8}, {"World1_Boss", 0, 10, 9},
        {"World3_Level2", 2, 1, 0}, {"World5_Boss", 4, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to run before the setStars calls, which lay this case's own progress over it.
        finishEverything(0);
        for (int l = 0; l < c.starredUpTo; ++l)
            setStars(c.world, l, 2);
        // The earlier worlds are filled so that the world under test is open, as asserted below.
        // The refusal then comes from the unfinished level and not from a closed world. For world
        // 0 the loop does nothing.
        for (int w = 0; w < c.world; ++w)
            for (int l = 0; l < 10; ++l)
                setStars(w, l, 3);
        storeReveal(c.world, 0, false);
        // World 3, level 7 is a pair no case aims at. Finding it unchanged afterwards shows that a
        // refused button does not touch the selection.
        utils()->setLevel(3, 7);
        eng::Audio::getInstance()->clearCalls();
        LevelSelectionScene* map = openMap();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(LevelSelectionScene::worldIsOpen(c.world));
        const int before = stackDepth();

        if (c.button == 10)
            map->fightLevel();
        else
            map->goToLevel(c.button);
        GenericAlert* alert = alertOn(map);
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->getLocalZOrder(), 2000);
        EXPECT_EQ(alert->titleLabel->getString(), "Not yet");
        EXPECT_EQ(alert->textLabel->getString(), "Complete all previous levels to play this level!");
        EXPECT_EQ(alert->buttonLabel->getString(), "OK");
        EXPECT_FALSE(map->navigating);
        EXPECT_EQ(utils()->selectedWorld, 3);
        EXPECT_EQ(utils()->selectedLevel, 7);
        // The story before a world's boss is sequence 2 * world + 1, so world index 2 gives 5. A
        // zero here means the refusal did not mark that story as seen.
        EXPECT_EQ(utils()->getSavedWorld(2 * c.world + 1, "saved_sequence_seen", 0), 0);
        step();
        EXPECT_EQ(stackDepth(), before);
        EXPECT_EQ(runningLayer<LevelSelectionScene>(), map);
        EXPECT_EQ(effects("teleport_in.mp3"), 0);
        // Takes this case's map off the stack, so the maps do not pile up from case to case.
        director()->popScene();
        step();
    }
}

TEST_F(MapNavigation, ALevelOfTheFirstWorldReplacesTheMapByTheLevel) {
    // Only the level directly before the tapped one gets a star here; button 3 needs no more than
    // index 2.
    setStars(0, 2, 1);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    tapButton(map, 3);  // level 4, after a starred level 3
    EXPECT_EQ(utils()->selectedWorld, 0);
    EXPECT_EQ(utils()->selectedLevel, 3);
    EXPECT_EQ(effects("teleport_in.mp3"), 1);
    step();
    eng::TransitionMoveInR* transition = moveIn();
    ASSERT_NE(transition, nullptr);
    EXPECT_FLOAT_EQ(transition->getDuration(), 0.5f);
    EXPECT_NE(childOf<GameScene>(transition->getInScene()), nullptr);
    // A push would have made this 3.
    EXPECT_EQ(stackDepth(), 2);  // in the map's place
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<GameScene>(), nullptr);
    EXPECT_EQ(stackDepth(), 2);
}

TEST_F(MapNavigation, ALevelOfTheOtherWorldsPushesThePreLevelShop) {
    for (int world = 1; world < 5; ++world) {
        SCOPED_TRACE(world);
        LevelSelectionScene* map = openDoneWorld(world);
        ASSERT_NE(map, nullptr);
        const int before = stackDepth();
        // Recorded sounds are cleared in every round, because the count of one below is meant for
        // this world alone.
        eng::Audio::getInstance()->clearCalls();
        map->goToLevel(6);
        EXPECT_EQ(effects("teleport_in.mp3"), 1);
        step();
        eng::TransitionMoveInR* transition = moveIn();
        ASSERT_NE(transition, nullptr);
        EXPECT_FLOAT_EQ(transition->getDuration(), 0.5f);
        stepSeconds(0.5);
        ShopScene* shop = runningLayer<ShopScene>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->shopWorld, world);
        EXPECT_EQ(shop->shopLevel, 6);
        EXPECT_EQ(stackDepth(), before + 1);  // the map waits below
        // Two pops are needed per round: the first uncovers the same map object, the second
        // removes the map itself.
        director()->popScene();
        step();
        EXPECT_EQ(runningLayer<LevelSelectionScene>(), map);
        director()->popScene();
        step();
    }
}

TEST_F(MapNavigation, TheBossButtonReplacesTheMapByThePreBossStoryAtOnce) {
    for (int world = 0; world < 5; ++world) {
        SCOPED_TRACE(world);
        finishEverything(0);
        for (int w = 0; w < world; ++w) {
            for (int l = 0; l < 10; ++l)
                setStars(w, l, 3);
            setBossBeaten(w);
        }
        setStars(world, 9, 1);  // level 10 alone is enough for the boss
        storeReveal(world, 0, false);
        LevelSelectionScene* map = openMap();
        ASSERT_NE(map, nullptr);
        const int before = stackDepth();
        eng::Audio::getInstance()->clearCalls();
        tapButton(map, 10);
        EXPECT_EQ(utils()->selectedWorld, world);
        EXPECT_EQ(utils()->selectedLevel, 10);
        // Already stored before the next step, so the story counts as seen from the tap on and not
        // from its first frame.
        EXPECT_EQ(utils()->getSavedWorld(2 * world + 1, "saved_sequence_seen", 0), 1);
        // No sound of its own (the story plays its panels' sounds).
        EXPECT_EQ(effects("teleport_in.mp3"), 0);
        EXPECT_EQ(effects("teleport_out.mp3"), 0);
        EXPECT_TRUE(eng::Audio::getInstance()->callsOf("playBackgroundMusic").empty());
        step();
        EXPECT_EQ(moveIn(), nullptr);
        IntroScene* story = runningLayer<IntroScene>();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->sequenceNumber, 2 * world + 1);
        EXPECT_EQ(stackDepth(), before);
        director()->popScene();
        step();
    }
}

TEST_F(MapNavigation, ABeatenBossCanBeFoughtAgain) {
    LevelSelectionScene* map = openDoneWorld(2);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->levelButtons[10]->getSpriteFrameName(), "Boss_Murrvex.png");
    tapButton(map, 10);
    step();
    IntroScene* story = runningLayer<IntroScene>();
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->sequenceNumber, 5);
}

// World 1's levels 5 and 7 stand 70 points apart both ways, inside each other's reach: a touch that both
// squares hold goes to the nearer place, to level 5 (first in table order) halfway between them.
struct OverlapCase {
    const char* name;
    eng::Vec2 touch;  // on the 960 wide window
    int level;        // the level that takes it, 0-9
};

void PrintTo(const OverlapCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr OverlapCase kOverlapCases[] = {
    {"OnLevel7sCentre", {550, 250}, 6},     {"OnLevel5sCentre", {480, 320}, 4},
    {"NearerLevel5", {510, 290}, 4},        {"NearerLevel7", {520, 280}, 6},
    {"HalfwayGoesToLevel5", {515, 285}, 4},
};

class MapOverlap : public MapNavigation, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(MapOverlap, OneTouchTakesOnlyTheNearestButtonWhoseReachHoldsIt) {
    const OverlapCase& c = GetParam();
    LevelSelectionScene* map = openDoneWorld(0);
    ASSERT_NE(map, nullptr);
    tap(c.touch);
    EXPECT_EQ(utils()->selectedLevel, c.level);
    EXPECT_EQ(effects("teleport_in.mp3"), 1);
    step();
    ASSERT_NE(moveIn(), nullptr);
    EXPECT_EQ(stackDepth(), 2);
}

INSTANTIATE_TEST_SUITE_P(Table, MapOverlap, ::testing::ValuesIn(kOverlapCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

TEST_F(MapNavigation, BackPlaysTheMenuMusicAndPopsToTheMenu) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    tapMenuItem(map->backButton);
    EXPECT_EQ(musicPlaying(), "menu.mp3");
    EXPECT_EQ(effects("teleport_out.mp3"), 1);
    step();
    // The very scene that lay under the map runs again, not a new menu.
    EXPECT_EQ(director()->getRunningScene(), below);
    EXPECT_EQ(stackDepth(), 1);
}

TEST_F(MapNavigation, BackRightAfterAnotherTapDoesNothing) {
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    tapMenuItem(map->rightArrow);
    step(2);
    tapMenuItem(map->backButton);
    step();
    EXPECT_EQ(runningLayer<LevelSelectionScene>(), map);
    EXPECT_EQ(effects("teleport_out.mp3"), 0);
    // The back tap was dropped although no way out had been taken, so the navigating flag is not
    // what stopped it.
    EXPECT_FALSE(map->navigating);
}

TEST_F(MapNavigation, ABackTapDuringTheShopsPushNeverPops) {
    LevelSelectionScene* map = openDoneWorld(1);
    ASSERT_NE(map, nullptr);
    const int before = stackDepth();
    tapButton(map, 0);
    ASSERT_TRUE(map->navigating);
    EXPECT_FALSE(map->mapMenu->isEnabled());
    // Late taps in the same frame: back, an arrow, another level.
    fixedClock().advance(1.0);
    // The clock has moved on a full second, so these taps are not refused for following too
    // closely. closePage and leftWorld are called directly, which a disabled menu alone would not
    // stop.
    tapMenuItem(map->backButton);
    tapMenuItem(map->rightArrow);
    map->closePage();
    map->leftWorld();
    tapButton(map, 3);
    EXPECT_EQ(utils()->selectedLevel, 0);
    EXPECT_EQ(map->currentWorld, 1);
    EXPECT_EQ(effects("teleport_out.mp3"), 0);
    EXPECT_EQ(effects("teleport_in.mp3"), 1);
    step();
    stepSeconds(0.5);
    ShopScene* shop = runningLayer<ShopScene>();
    ASSERT_NE(shop, nullptr);
    // A back tap that got through would have cost the stack a scene.
    EXPECT_EQ(stackDepth(), before + 1);

    // The shop's back shows the map again, which answers again.
    pauseBetweenTaps();
    shop->closePage();
    step();
    ASSERT_EQ(runningLayer<LevelSelectionScene>(), map);
    // Being shown again lifts the lock; without that the map would stay deaf after every visit to
    // the shop.
    EXPECT_FALSE(map->navigating);
    EXPECT_TRUE(map->mapMenu->isEnabled());
    pauseBetweenTaps();
    tapMenuItem(map->backButton);
    step();
    EXPECT_EQ(director()->getRunningScene(), below);
}

TEST_F(MapNavigation, ALateTapAfterAFirstWorldLevelStartsNothingMore) {
    LevelSelectionScene* map = openDoneWorld(0);
    ASSERT_NE(map, nullptr);
    tapButton(map, 0);
    fixedClock().advance(1.0);
    tapMenuItem(map->backButton);
    // Level 10 and the boss are both open in a finished world, so only the way out already taken
    // can hold them back. The story flag for sequence 1 staying 0 shows that the boss tap did not
    // get through.
    tapButton(map, 9);
    tapButton(map, 10);
    EXPECT_EQ(utils()->selectedLevel, 0);
    EXPECT_EQ(utils()->getSavedWorld(1, "saved_sequence_seen", 0), 0);
    step();
    stepSeconds(0.5);
    EXPECT_NE(runningLayer<GameScene>(), nullptr);
    EXPECT_EQ(stackDepth(), 2);
    EXPECT_EQ(effects("teleport_out.mp3"), 0);
}

}  // namespace
