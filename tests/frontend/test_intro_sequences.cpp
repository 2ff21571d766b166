// The story comics driven by taps: every sequence with its panels, texts, background and hand-over; the
// panels' and the balloon's moves at both window widths, a tap during a move starting the next step at once;
// an unknown sequence going straight on to the map; a comic shown again after it removed its panels.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Transition.h"
#include "fight/FightScene.h"
#include "frontend/IntroScene.h"
#include "frontend/LevelSelectionScene.h"
#include "sheets_support.h"

namespace {

using sheettest::SheetsFixture;

const eng::Vec2 kAnywhere(300, 400);

struct Story {
    const char* name;
    int sequence;
    std::vector<std::string> textKeys;  // one per panel
    const char* background;
    int boss;  // the boss fight it leads to (opponent, world and level); 0 for the map
};
// Shown by name in test output.
void PrintTo(const Story& value, std::ostream* os) {
    *os << value.name;
}

const Story kStories[] = {
    {"Opening", 0, {"0700", "0701", "0702", "0703"}, "Menu_Scenary.png", 0},
    {"BeforeBoss1", 1, {"0710"}, "world1.png", 1},
    {"AfterBoss1", 2, {"0720", "0721", "0722"}, "world2.png", 0},
    {"BeforeBoss2", 3, {"0730"}, "world2.png", 2},
    {"AfterBoss2", 4, {"0740", "0741", "0742"}, "world3.png", 0},
    {"BeforeBoss3", 5, {"0750"}, "world3.png", 3},
    {"AfterBoss3", 6, {"0760", "0761", "0762"}, "world4.png", 0},
    {"BeforeBoss4", 7, {"0770"}, "world4.png", 4},
    {"AfterBoss4", 8, {"0780", "0781", "0782"}, "world5.png", 0},
    {"BeforeBoss5", 9, {"0790"}, "world5.png", 5},
    {"AfterBoss5", 10, {"0795", "0796", "0797"}, "Menu_Scenary.png", 0},
};

class StorySequences : public SheetsFixture, public ::testing::WithParamInterface<Story> {};

TEST_P(StorySequences, ShowsItsPanelsOnePerTapAndHandsOverOnce) {
    const Story& story = GetParam();
    const size_t panels = story.textKeys.size();
    replaceNow(IntroScene::scene(story.sequence));
    IntroScene* comic = layerOf<IntroScene>();
    ASSERT_NE(comic, nullptr);
    EXPECT_EQ(comic->sequenceNumber, story.sequence);
    EXPECT_EQ(IntroScene::panelCount(story.sequence), static_cast<int>(panels));
    EXPECT_EQ(comic->backgroundSprite->getSpriteFrameName(), story.background);

    // The sequence's own panels and texts, none more.
    for (size_t i = 0; i < IntroScene::kMaxPanels; ++i) {
        SCOPED_TRACE(i);
        if (i >= panels) {
            EXPECT_EQ(comic->panelSprites[i], nullptr);
            EXPECT_EQ(comic->balloonTexts[i], nullptr);
            continue;
        }
        ASSERT_NE(comic->panelSprites[i], nullptr);
        EXPECT_EQ(comic->panelSprites[i]->getSpriteFrameName(),
                  IntroScene::panelFrame(story.sequence, int(i)));
        ASSERT_NE(comic->balloonTexts[i], nullptr);
        EXPECT_EQ(comic->balloonTexts[i]->getString(), LocalizedString(story.textKeys[i].c_str()));
        EXPECT_NE(comic->balloonTexts[i]->getString(), story.textKeys[i]) << "no text in the table";
        EXPECT_EQ(comic->balloonTexts[i]->getParent(), comic->balloonSprite);
    }
    // The first panel comes in at once; each tap brings the next one.
    EXPECT_EQ(comic->sequenceStep, 1);
    EXPECT_TRUE(comic->panelSprites[0]->isVisible());
    for (size_t i = 1; i < panels; ++i) {
        EXPECT_FALSE(comic->panelSprites[i]->isVisible()) << i;
        tap(kAnywhere);
        step();
        EXPECT_TRUE(comic->panelSprites[i]->isVisible()) << i;
        EXPECT_EQ(layerOf<IntroScene>(), comic);
    }
    EXPECT_EQ(effects("jump_start.mp3"), static_cast<int>(panels));
    EXPECT_EQ(effects("teleport_out.mp3"), 0);

    // The closing tap, and more in the same frame: one hand-over.
    const std::string other = IntroScene::panelFrame((story.sequence + 1) % IntroScene::kSequenceCount, 0);
    tap(kAnywhere);
    tap(kAnywhere);
    tap(kAnywhere);
    EXPECT_EQ(comic->sequenceStep, static_cast<int>(panels) + 1);
    EXPECT_EQ(effects("teleport_out.mp3"), 1);
    EXPECT_EQ(effects("jump_start.mp3"), static_cast<int>(panels));
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    for (size_t i = 0; i < panels; ++i)
        EXPECT_EQ(cache->getSpriteFrameByName(IntroScene::panelFrame(story.sequence, int(i))), nullptr) << i;
    EXPECT_NE(cache->getSpriteFrameByName(other), nullptr) << "another comic's panel left the cache";
    step();
    EXPECT_EQ(stackDepth(), 1);
    if (story.boss != 0) {
        FightScene* fight = layerOf<FightScene>();
        ASSERT_NE(fight, nullptr);
        EXPECT_EQ(fight->fightOpponent, story.boss);
        EXPECT_EQ(fight->fightWorld, story.boss);
        EXPECT_EQ(fight->fightLevel, story.boss);
    } else {
        EXPECT_NE(layerOf<LevelSelectionScene>(), nullptr) << dumpTree();
    }
    step(3);
    EXPECT_EQ(layerOf<IntroScene>(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EverySequence, StorySequences, ::testing::ValuesIn(kStories),
                         [](const ::testing::TestParamInfo<Story>& info) {
                             return std::string(info.param.name);
                         });

class StoryMoves : public SheetsFixture, public ::testing::WithParamInterface<sheettest::Window> {
  protected:
    void SetUp() override {
        SheetsFixture::SetUp();
        setFrameSize(GetParam().width, 640);
        W = static_cast<float>(static_cast<int>(GetParam().width / 2));
    }
    float W = 480;
    const float H = 320;
};

TEST_P(StoryMoves, PanelsSlideToTheirPlacesAndTheBalloonDipsForEachText) {
    replaceNow(IntroScene::scene(0));
    IntroScene* comic = layerOf<IntroScene>();
    ASSERT_NE(comic, nullptr);
    const float w = GetParam().width;
    // The background fills the window exactly.
    const eng::Size picture = comic->backgroundSprite->getContentSize();
    EXPECT_FLOAT_EQ(comic->backgroundSprite->getScaleX() * picture.width, w);
    EXPECT_FLOAT_EQ(comic->backgroundSprite->getScaleY() * picture.height, 640);
    EXPECT_EQ(comic->backgroundSprite->getPosition(), eng::Vec2(w / 2, 320));

    // Panels wait outside the window on their own side.
    EXPECT_EQ(comic->panelSprites[1]->getPosition(), eng::Vec2(W, 3 * H));
    EXPECT_EQ(comic->panelSprites[2]->getPosition(), eng::Vec2(-3 * W, H));
    EXPECT_EQ(comic->panelSprites[3]->getPosition(), eng::Vec2(-3 * W, H));

    stepSeconds(0.2);
    EXPECT_EQ(comic->panelSprites[0]->getPosition(), eng::Vec2(W - 200, H + 50));
    EXPECT_EQ(comic->panelSprites[0]->getOpacity(), 255);
    EXPECT_EQ(comic->balloonSprite->getPosition(), eng::Vec2(w / 2, 100));
    EXPECT_EQ(comic->balloonTexts[0]->getOpacity(), 255);
    EXPECT_EQ(comic->balloonTexts[1]->getOpacity(), 0);

    tap(kAnywhere);
    step();
    EXPECT_GT(comic->panelSprites[1]->getOpacity(), 0);  // fading in
    EXPECT_LT(comic->panelSprites[1]->getOpacity(), 255);
    stepSeconds(0.2 - 1.0 / 60);
    // Down out of sight while the old text fades, then back up with the new one.
    EXPECT_NEAR(comic->balloonSprite->getPositionY(), -120, 1);
    EXPECT_EQ(comic->panelSprites[1]->getPosition(), eng::Vec2(W, H));
    EXPECT_EQ(comic->balloonTexts[0]->getOpacity(), 0);
    stepSeconds(0.2);
    EXPECT_EQ(comic->balloonSprite->getPosition(), eng::Vec2(w / 2, 100));
    EXPECT_EQ(comic->balloonTexts[1]->getOpacity(), 255);
    // Earlier panels stay where they landed, under the later ones.
    EXPECT_EQ(comic->panelSprites[0]->getPosition(), eng::Vec2(W - 200, H + 50));

    // A tap during a move starts the next step at once: two taps, two panels flying side by side.
    tap(kAnywhere);
    step(3);
    tap(kAnywhere);
    EXPECT_EQ(comic->sequenceStep, 4);
    EXPECT_TRUE(comic->panelSprites[3]->isVisible());
    stepSeconds(0.5);
    EXPECT_EQ(comic->panelSprites[2]->getPosition(), eng::Vec2(W + 200, H + 100));
    EXPECT_EQ(comic->panelSprites[3]->getPosition(), eng::Vec2(W - 50, H));
    EXPECT_EQ(comic->balloonSprite->getPosition(), eng::Vec2(w / 2, 100));
    EXPECT_EQ(comic->balloonTexts[3]->getOpacity(), 255);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(comic->balloonTexts[i]->getOpacity(), 0) << i;
}

TEST_P(StoryMoves, TheBalloonTextsSitInsideTheBalloon) {
    eng::Scene* scene = IntroScene::scene(2);
    IntroScene* comic = layerOf<IntroScene>(scene);
    ASSERT_NE(comic, nullptr);
    const eng::Size balloon = comic->balloonSprite->getContentSize();
    EXPECT_EQ(comic->balloonSprite->getSpriteFrameName(), "IntroBaloon.png");
    EXPECT_EQ(comic->balloonSprite->getPosition(), eng::Vec2(GetParam().width / 2, -120));
    for (int i = 0; i < 3; ++i) {
        eng::Label* text = comic->balloonTexts[i];
        EXPECT_EQ(text->getPosition(), eng::Vec2(80, 10));
        EXPECT_EQ(text->getAnchorPoint(), eng::Vec2(0, 0));
        EXPECT_EQ(text->getDimensions().width, balloon.width - 160);
        EXPECT_EQ(text->getDimensions().height, balloon.height - 20);
        EXPECT_EQ(text->getFontSize(), 20);
        EXPECT_EQ(text->getTextColor().r, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, StoryMoves, ::testing::ValuesIn(sheettest::kWindows),
                         [](const ::testing::TestParamInfo<sheettest::Window>& info) {
                             return std::string(info.param.name);
                         });

class StoryFaults : public SheetsFixture {};

TEST_F(StoryFaults, AnUnknownSequenceGoesStraightOnToTheMap) {
    for (const int sequence : {-1, 11, 99}) {
        SCOPED_TRACE(sequence);
        clearLog();
        eng::Scene* scene = IntroScene::scene(sequence);
        ASSERT_NE(scene, nullptr);
        EXPECT_TRUE(logContains("no story sequence " + std::to_string(sequence)));
        // Shown the way a won tenth level shows its story: in place of the level, moving in.
        eng::Director::getInstance()->replaceScene(eng::TransitionMoveInR::create(0.5f, scene));
        stepSeconds(0.6);
        step(2);
        EXPECT_NE(layerOf<LevelSelectionScene>(), nullptr) << dumpTree();
        EXPECT_EQ(stackDepth(), 1);
    }
}

TEST_F(StoryFaults, AComicShownAgainHasItsPanelsBack) {
    // The map's boss button can show the same story again after a lost fight.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        replaceNow(IntroScene::scene(5));
        IntroScene* comic = layerOf<IntroScene>();
        ASSERT_NE(comic, nullptr);
        EXPECT_EQ(comic->panelSprites[0]->getSpriteFrameName(), "seq_05_00.png");
        EXPECT_GT(comic->panelSprites[0]->getContentSize().width, 0);
        tap(kAnywhere);
        step();
        ASSERT_NE(layerOf<FightScene>(), nullptr);
    }
}

}  // namespace
