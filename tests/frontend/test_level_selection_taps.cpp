// A tap on the centre of each button of each world, on a 960 and an 1136 wide window, acts on that button
// and on no other, although the touch squares of close buttons overlap.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Transition.h"
#include "frontend/IntroScene.h"
#include "level/GameScene.h"
#include "level_selection_support.h"
#include "store/ShopScene.h"

namespace {

using maptest::childOf;
using maptest::MapFixture;
using maptest::runningLayer;

struct TapCase {
    float width;
    int world;   // 0-4
    int button;  // 0-9 a level, 10 the boss
};

// Test names may hold only letters, digits and underscores and must be unique, so the width is cut
// to an int and world and level count from 1: {1136, 2, 0} gives "Width1136_World3_Level1".
std::string caseName(const TapCase& c) {
    const std::string button = c.button == LevelSelectionScene::kBossIndex
                                   ? std::string("Boss")
                                   : "Level" + std::to_string(c.button + 1);
    return "Width" + std::to_string(int(c.width)) + "_World" + std::to_string(c.world + 1) + "_" + button;
}

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of TapCase;
// without it a failure would show the raw bytes of the case.
void PrintTo(const TapCase& c, std::ostream* os) {
    *os << caseName(c);
}

// Two widths, five worlds and eleven buttons make 110 cases; the `<=` in the inner loop takes in
// the boss after the ten levels.
std::vector<TapCase> tapCases() {
    std::vector<TapCase> cases;
    for (const float width : {960.f, 1136.f})
        for (int world = 0; world < LevelSelectionScene::kWorldCount; ++world)
            for (int button = 0; button <= LevelSelectionScene::kBossIndex; ++button)
                cases.push_back({width, world, button});
    return cases;
}

class MapTap : public MapFixture, public ::testing::WithParamInterface<TapCase> {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        // Set before the test body opens the map, so the map is built for this width.
        setFrameSize(GetParam().width, 640);
    }
};

TEST_P(MapTap, OnAButtonsCentreActsOnThatButtonAlone) {
    const TapCase& c = GetParam();
    // In a closed world no button reacts, so every world has to be open first.
    finishEverything();
    storeReveal(c.world, 0, false);  // opens the map on that world
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->currentWorld, c.world);
    // Taken with the map on top: the same depth later means the map was replaced, one more means
    // it was covered.
    const int depth = stackDepth();

    tapButton(map, c.button);
    EXPECT_TRUE(map->navigating);
    EXPECT_EQ(utils()->selectedWorld, c.world);
    EXPECT_EQ(utils()->selectedLevel, c.button);
    const bool boss = c.button == LevelSelectionScene::kBossIndex;
    EXPECT_EQ(effects("teleport_in.mp3"), boss ? 0 : 1) << "one button acted";
    // Each world has two story numbers and its boss uses the odd one: world 2 gives 5. Only a boss
    // tap marks a story as seen, and only that one.
    for (int story = 0; story < 2 * LevelSelectionScene::kWorldCount; ++story)
        EXPECT_EQ(utils()->getSavedWorld(story, "saved_sequence_seen", 0), boss && story == 2 * c.world + 1)
            << "story " << story;

    step();
    stepSeconds(0.5);  // the move-in of a level or a shop
    if (boss) {
        IntroScene* story = runningLayer<IntroScene>();
        ASSERT_NE(story, nullptr);
        EXPECT_EQ(story->sequenceNumber, 2 * c.world + 1);
        EXPECT_EQ(stackDepth(), depth);
    } else if (c.world == 0) {
        EXPECT_NE(runningLayer<GameScene>(), nullptr);
        EXPECT_EQ(stackDepth(), depth);
    } else {
        // In the later worlds a level tap pushes the shop over the map, and the shop carries the
        // world and level chosen.
        ShopScene* shop = runningLayer<ShopScene>();
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(shop->shopWorld, c.world);
        EXPECT_EQ(shop->shopLevel, c.button);
        EXPECT_EQ(stackDepth(), depth + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryButton, MapTap, ::testing::ValuesIn(tapCases()),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return caseName(info.param); });

}  // namespace
