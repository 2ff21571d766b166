// The world map as it is drawn, on a 960 and an 1136 wide window: the stretched picture and the layer that
// undoes its stretch, the buttons where the hit test looks for them, their stars, the boss picture, the
// bands, the banner, the arrows and the back button.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "engine/ActionManager.h"
#include "engine/DrawNode.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "level_selection_support.h"

namespace {

using maptest::childOf;
using maptest::MapFixture;
using maptest::runningLayer;

constexpr float kTolerance = 0.01f;

void expectNear(const eng::Vec2& actual, const eng::Vec2& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, kTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kTolerance) << what;
}

// The on-screen rectangle of a node, from its corners in window points.
eng::Rect screenBox(const eng::Node* node) {
    const eng::Size size = node->getContentSize();
    const eng::Vec2 a = node->convertToWorldSpace({0, 0});
    const eng::Vec2 b = node->convertToWorldSpace({size.width, size.height});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

class MapLayout : public MapFixture, public ::testing::WithParamInterface<std::tuple<float, int>> {
  protected:
    float width() const { return std::get<0>(GetParam()); }
    int world() const { return std::get<1>(GetParam()); }
    void SetUp() override {
        MapFixture::SetUp();
        setFrameSize(width(), 640);
    }
};

TEST_P(MapLayout, EveryButtonIsDrawnWhereTheHitTestLooksForIt) {
    storeReveal(world(), 0, false);  // opens the map on the world under test
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(map->currentWorld, world());
    ASSERT_EQ(map->levelButtons.size(), 11u);

    // The picture fills the window whatever its own size; the layer on it counts window points.
    const eng::Rect picture = screenBox(map->mapBackground);
    EXPECT_NEAR(picture.origin.x, 0, kTolerance);
    EXPECT_NEAR(picture.origin.y, 0, kTolerance);
    EXPECT_NEAR(picture.size.width, width(), kTolerance);
    EXPECT_NEAR(picture.size.height, 640, kTolerance);
    EXPECT_EQ(map->mapBackground->getSpriteFrameName(), "world" + std::to_string(world() + 1) + ".png");
    expectNear(map->mapLayer->convertToWorldSpace({123, 45}), {123, 45}, "layer point");

    for (int k = 0; k < 11; ++k) {
        SCOPED_TRACE(k);
        const eng::Sprite* button = map->levelButtons[size_t(k)];
        expectNear(onScreen(button), tablePlace(map, k), "button centre");
        // Drawn at 0.7 of the frame on every window.
        const eng::Rect box = screenBox(button);
        EXPECT_NEAR(box.size.width, 0.7f * button->getContentSize().width, kTolerance);
        EXPECT_NEAR(box.size.height, 0.7f * button->getContentSize().height, kTolerance);
    }
    EXPECT_FLOAT_EQ(map->buttonWidth, map->levelButtons[10]->getContentSize().width);
}

TEST_P(MapLayout, ATouchLandsOnTheButtonItShows) {
    finishEverything();
    storeReveal(world(), 0, false);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const float reach = map->buttonWidth / 2;
    EXPECT_GT(reach, 0.7f * map->levelButtons[0]->getContentSize().width / 2);  // wider than it looks

    // The first level, touched near the lower-left corner of its reach around where it is drawn, the
    // corner no other button's place is nearer to.
    const eng::Vec2 first = onScreen(map->levelButtons[0]);
    tap({first.x - reach + 1, first.y - reach + 1});
    EXPECT_TRUE(map->navigating);
    EXPECT_EQ(utils()->selectedWorld, world());
    EXPECT_EQ(utils()->selectedLevel, 0);
}

std::string layoutName(const ::testing::TestParamInfo<std::tuple<float, int>>& info) {
    return "W" + std::to_string(int(std::get<0>(info.param))) + "_World" +
           std::to_string(std::get<1>(info.param) + 1);
}

INSTANTIATE_TEST_SUITE_P(Windows, MapLayout,
                         ::testing::Combine(::testing::Values(960.f, 1136.f), ::testing::Range(0, 5)),
                         layoutName);

class MapChrome : public MapFixture, public ::testing::WithParamInterface<float> {
  protected:
    void SetUp() override {
        MapFixture::SetUp();
        setFrameSize(GetParam(), 640);
    }
};

TEST_P(MapChrome, BackArrowsAndBannerSitOnTheirEdges) {
    const float w = GetParam();
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);

    const eng::Rect back = screenBox(map->backButton);
    EXPECT_NEAR(back.origin.x, 10, kTolerance);
    EXPECT_NEAR(back.origin.y + back.size.height, 630, kTolerance);
    EXPECT_NEAR(back.size.width, 0.6f * map->backButton->getContentSize().width, kTolerance);
    EXPECT_EQ(dynamic_cast<eng::Sprite*>(map->backButton->getNormalImage())->getSpriteFrameName(),
              "Menu_Back.png");

    // One frame into the sway.
    const eng::Rect left = screenBox(map->leftArrow);
    const eng::Rect right = screenBox(map->rightArrow);
    EXPECT_NEAR(left.origin.x, 10, 0.5f);
    EXPECT_NEAR(left.origin.y + left.size.height / 2, 320, kTolerance);
    EXPECT_NEAR(right.origin.x + right.size.width, w - 10, 0.5f);
    EXPECT_NEAR(right.origin.y + right.size.height / 2, 320, kTolerance);

    // The sway: 5 points out and back, then the other way, 0.3 s a move (one frame has run already).
    stepSeconds(0.3);
    EXPECT_NEAR(map->leftArrow->getPositionX(), 10 - 5, 0.5f);
    EXPECT_NEAR(map->rightArrow->getPositionX(), w - 10 + 5, 0.5f);
    stepSeconds(0.6);
    EXPECT_NEAR(map->leftArrow->getPositionX(), 10 + 5, 0.5f);
    EXPECT_NEAR(map->rightArrow->getPositionX(), w - 10 - 5, 0.5f);
    stepSeconds(0.3);
    EXPECT_NEAR(map->leftArrow->getPositionX(), 10, 0.5f);

    // The banner hangs from the top centre with the world's number and name.
    const eng::Rect banner = screenBox(map->swordBanner);
    EXPECT_NEAR(banner.origin.x + banner.size.width / 2, w / 2, kTolerance);
    EXPECT_NEAR(banner.origin.y + banner.size.height, 640, kTolerance);
    EXPECT_EQ(map->worldNameLabel->getString(), "1. Mossgate");
    EXPECT_EQ(map->worldNameLabel->getFontSize(), 36);
    EXPECT_EQ(map->worldNameLabel->getOutlineWidth(), 2);

    // The closed world's message waits, empty and transparent, at the centre.
    EXPECT_EQ(map->lockMessageLabel->getString(), "");
    EXPECT_EQ(map->lockMessageLabel->getOpacity(), 0);
    expectNear(onScreen(map->lockMessageLabel), {w / 2, 320}, "message");
}

TEST_P(MapChrome, BandsJoinTheButtonsInTableOrderScaledInX) {
    const float c = GetParam() / 960.f;
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const std::vector<eng::DrawNode::Primitive> bands = map->linesNode->getPolygons();
    ASSERT_EQ(bands.size(), 10u);  // none before the first button, the last one to the boss
    const auto& places = LevelSelectionScene::worldLevelPositions[0];
    for (size_t i = 0; i < bands.size(); ++i) {
        SCOPED_TRACE(i);
        const eng::Vec2 p = places[i];
        const eng::Vec2 q = places[i + 1];
        const float sx = p.x < q.x ? 1.f : -1.f;
        const float sy = p.y < q.y ? 1.f : -1.f;
        ASSERT_EQ(bands[i].points.size(), 4u);
        expectNear(bands[i].points[0], {(p.x - 4 * sx) * c, p.y + 4 * sy}, "from, outer");
        expectNear(bands[i].points[1], {(q.x - 4 * sx) * c, q.y + 4 * sy}, "to, outer");
        expectNear(bands[i].points[2], {(q.x + 4 * sx) * c, q.y - 4 * sy}, "to, inner");
        expectNear(bands[i].points[3], {(p.x + 4 * sx) * c, p.y - 4 * sy}, "from, inner");
        EXPECT_EQ(bands[i].fillColor.a, 1.f);
        EXPECT_EQ(bands[i].fillColor.r, 1.f);
    }
    // Level 2 to level 3 of world 1 goes right and down: (220, 300) to (300, 150).
    expectNear(bands[1].points[0], {216 * c, 296}, "a band going down");
}

TEST_P(MapChrome, ATouchJustBeyondTheReachDoesNothing) {
    finishEverything();
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const float reach = map->buttonWidth / 2;
    const eng::Vec2 boss = onScreen(map->levelButtons[10]);
    tap({boss.x + reach + 1, boss.y});  // open ground to the right of world 1's boss
    step();
    EXPECT_EQ(runningLayer<LevelSelectionScene>(), map);
    EXPECT_FALSE(map->navigating);
    tap({boss.x + reach - 1, boss.y});
    EXPECT_TRUE(map->navigating);
    EXPECT_EQ(utils()->selectedLevel, 10);
}

INSTANTIATE_TEST_SUITE_P(Windows, MapChrome, ::testing::Values(960.f, 1136.f),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return "W" + std::to_string(int(info.param));
                         });

class MapLook : public MapFixture {};

TEST_F(MapLook, EachLevelShowsItsBestStars) {
    const int stored[10] = {0, 1, 2, 3, 0, 3, 2, 1, 0, 0};
    for (int l = 0; l < 10; ++l)
        setStars(2, l, stored[l]);
    storeReveal(2, 0, false);
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    const eng::Vec2 places[3] = {{0, 125}, {50, 145}, {105, 130}};
    for (int l = 0; l < 10; ++l) {
        SCOPED_TRACE(l);
        const eng::Sprite* button = map->levelButtons[size_t(l)];
        char frame[32];
        std::snprintf(frame, sizeof frame, "Level_Button%02d.png", l + 1);
        EXPECT_EQ(button->getSpriteFrameName(), frame);
        ASSERT_EQ(button->getChildrenCount(), 3);
        for (int tag = 1; tag <= 3; ++tag) {
            auto* star = dynamic_cast<eng::Sprite*>(button->getChildByTag(tag));
            ASSERT_NE(star, nullptr);
            EXPECT_EQ(star->getSpriteFrameName(), stored[l] >= tag ? "Level_StarOn.png" : "Level_StarOff.png")
                << "star " << tag;
            EXPECT_EQ(star->getPosition(), places[tag - 1]);
            EXPECT_EQ(star->getOpacity(), 255);
        }
    }
    EXPECT_EQ(map->levelButtons[10]->getChildrenCount(), 0);
}

TEST_F(MapLook, TheBossIsGreyUntilBeatenAndWorldsOneAndThreeShareHim) {
    struct Case {
        int world;
        bool beaten;
        const char* frame;
    };
    const Case cases[] = {
        {0, false, "Boss_Murrvex_Grey.png"},   {0, true, "Boss_Murrvex.png"},
        {1, false, "Boss_Klanghelm_Grey.png"}, {2, true, "Boss_Murrvex.png"},
        {3, true, "Boss_Solviane.png"},        {4, false, "Boss_Quorrith_Grey.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        setBossBeaten(c.world, c.beaten);
        storeReveal(c.world, 0, false);
        LevelSelectionScene* map = openMap();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->levelButtons[10]->getSpriteFrameName(), c.frame);
        EXPECT_EQ(LevelSelectionScene::bossPictureName(c.world), c.frame);
    }
}

TEST_F(MapLook, WithoutItsPicturesTheMapStillStandsAndAnswers) {
    // A run whose sheets failed to load: every frame is missing.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    LevelSelectionScene* map = openMap();
    ASSERT_NE(map, nullptr);
    EXPECT_TRUE(logContains("world1.png"));
    expectNear(map->mapLayer->convertToWorldSpace({200, 100}), {200, 100}, "layer point");
    ASSERT_EQ(map->levelButtons.size(), 11u);
    map->rightWorld();
    stepSeconds(2);
    EXPECT_EQ(map->currentWorld, 1);
}

}  // namespace
