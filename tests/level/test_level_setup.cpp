// Building a level from its file: the values the set-up leaves (time limit, camera, half tile, the start
// state, the "Start" event), and the levels that cannot be built.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/ActionInterval.h"
#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Transition.h"
#include "engine/UserDefault.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "level/LevelErrorLayer.h"
#include "level_support.h"
#include "world/MainActor.h"
#include "world/TiledMap.h"

namespace {

using leveltest::LevelFixture;
using leveltest::levelText;

// A walled room with the hero and the exit: the smallest level the scene builds.
std::string roomLevel(int tileSize = 32, const std::vector<std::string>& strings = {}) {
    return levelText({"######", "#....#", "#....#", "######"},  //
                     {"......", ".@..E.", "......", "......"}, tileSize, "", strings);
}

class LevelSetup : public LevelFixture {
  protected:
    // World index 2, level index 1: the walled room with a key, which keeps the exit shut so that nothing
    // holds the clock once the spotlight is gone. Built, not yet past its start.
    GameScene* startKeyRoom() {
        writeLevel("lev3-1", levelText({"######", "#....#", "#....#", "######"},  //
                                       {"......", ".@..E.", "...k..", "......"}));
        // The picture covers the grid exactly: 6 columns by 4 rows of 32 pixel tiles make 192 x
        // 128. The name lev3-1 has to match startLevel(2, 1), whose world index counts from zero.
        writePicture("lev3-1", 192, 128);
        return startLevel(2, 1);
    }
};

// levelName expects the world counted from one, so a caller holding a world index adds 1 first:
// index 1 with level 7 becomes "lev2-7". The level number goes in unchanged.
TEST(LevelNames, WorldFromOneLevelFromZero) {
    EXPECT_EQ(GameScene::levelName(2, 7), "lev2-7");
    EXPECT_EQ(GameScene::levelName(1, 0), "lev1-0");
}

TEST(TimeLimit, FromTheFirstLevelString) {
    struct Case {
        std::vector<std::string> strings;
        bool clock;
        int seconds;
    };
    // The clock bonus adds 60 seconds to whatever the string gives: 180 becomes 240 and "90"
    // becomes 150. Without a string the limit is 180. Text that is no number counts as 0, a
    // leading blank and trailing letters are ignored (" 75s" is 75), a negative value is kept, and
    // the second string has no effect.
    const Case cases[] = {
        {{}, false, 180},      {{}, true, 240},     {{"90"}, false, 90},
        {{"90"}, true, 150},   {{"abc"}, false, 0}, {{"abc"}, true, 60},
        {{" 75s"}, false, 75}, {{"-5"}, false, -5}, {{"120", "503"}, false, 120},
    };
    for (const Case& c : cases) {
        // The emptiness test has to come first, because front() on an empty vector is undefined.
        SCOPED_TRACE((c.strings.empty() ? "(none)" : c.strings.front()) + (c.clock ? " + clock" : ""));
        EXPECT_EQ(GameScene::timeLimitFor(c.strings, c.clock), c.seconds);
    }
}

TEST_F(LevelSetup, TimeLimitReachesTheDisplay) {
    writeLevel("lev2-0", roomLevel(32, {"90"}));
    writePicture("lev2-0", 192, 128);
    // The bonus must be set before the level is built, because the set-up works out the limit
    // once: 90 from the level string plus 60 for the clock.
    utils()->bonusClock = true;
    GameScene* level = startLevel(1, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->gui->timeLimit, 150);
    EXPECT_EQ(level->gui->secondsLeft, 150);
}

TEST_F(LevelSetup, PictureThatFitsIsCentredWithoutCamera) {
    writeLevel("lev2-0", roomLevel());
    writePicture("lev2-0", 640, 480);
    GameScene* level = startLevel(1, 0);
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(level->levelFitsScreen);
    EXPECT_EQ(level->cameraTarget, nullptr);
    // Half the picture is taken from the middle of the 960 x 640 screen: 480 - 320 and 320 - 240
    // put the layer at (160, 80).
    EXPECT_EQ(level->levelLayer->getPosition(), (eng::Vec2{960 / 2 - 320, 640 / 2 - 240}));
    // A level that fits is placed once and stays there, so no follow action may run on the layer.
    EXPECT_EQ(level->levelLayer->getNumberOfRunningActions(), 0);
}

TEST_F(LevelSetup, LargerPictureMakesTheLayerFollowTheHero) {
    // One direction beyond 960 x 640 is enough to need the camera: the first picture is too wide,
    // the second too high, and the third is one pixel over in both.
    const struct { int width, height; } pictures[] = {{1600, 480}, {640, 700}, {961, 641}};
    int index = 0;
    for (const auto& picture : pictures) {
        SCOPED_TRACE(std::to_string(picture.width) + "x" + std::to_string(picture.height));
        const std::string name = GameScene::levelName(2, index);
        writeLevel(name, roomLevel());
        writePicture(name, picture.width, picture.height);
        // The index moves on only after it has named the files, so the three pictures are built as
        // levels 0, 1 and 2, each with its own level file.
        GameScene* level = startLevel(1, index++);
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->levelFitsScreen);
        ASSERT_NE(level->cameraTarget, nullptr);
        EXPECT_EQ(level->cameraTarget->getParent(), level->levelLayer);
        EXPECT_EQ(level->cameraTarget->getPosition(), level->hero->getPosition());
        // Half a 32 pixel tile is taken off the picture's size, so 1600 becomes 1584. The
        // background is shifted left and down by the same half tile, which leaves that much less
        // to the right and above.
        EXPECT_FLOAT_EQ(level->levelWidth, picture.width - 16.f);
        EXPECT_FLOAT_EQ(level->levelHeight, picture.height - 16.f);
        EXPECT_EQ(level->levelLayer->getNumberOfRunningActions(), 1);
    }
}

TEST_F(LevelSetup, OddTileSizeTakesTheHalfTileTowardZero) {
    writeLevel("lev2-0", roomLevel(45));
    writePicture("lev2-0", 270, 180);
    GameScene* level = startLevel(1, 0);
    ASSERT_NE(level, nullptr);
    // Half of 45 is 22.5, cut to 22, and the background moves by that whole number. Rounding up or
    // keeping the fraction would shift the picture against the cells.
    EXPECT_EQ(level->background->getPosition(), (eng::Vec2{-22, -22}));
    EXPECT_EQ(level->background->getAnchorPoint(), (eng::Vec2{0, 0}));
    EXPECT_FLOAT_EQ(level->levelWidth, 270 - 22.f);
    // The hero stands on his cell's point: column 1, row 2 from the bottom.
    EXPECT_EQ(level->hero->getPosition(), (eng::Vec2{45, 90}));
}

TEST_F(LevelSetup, StartEventNamesWorldAndLevel) {
    writeLevel("lev2-7", roomLevel());
    writePicture("lev2-7", 192, 128);
    // The wallet is filled before the start because the event is sent while the level is being set
    // up and carries the crystals held at that moment.
    eng::UserDefault::getInstance()->setIntegerForKey("saved_my_crystals", 420);
    ASSERT_NE(startLevel(1, 7), nullptr);
    // The value 207 carries the world number 2, which is index 1 plus one, in the hundreds and
    // level 7 below it.
    EXPECT_EQ(events("Start"), std::vector<std::string>{"costume=0, crystals=420, world=207"});
}

TEST_F(LevelSetup, StartState) {
    for (int world : {0, 1, 4}) {
        SCOPED_TRACE(world);
        const std::string name = GameScene::levelName(world + 1, 2);
        writeLevel(name, roomLevel());
        writePicture(name, 192, 128);
        utils()->levelGems = 3;  // left over from an earlier level
        GameScene* level = startLevel(world, 2);
        ASSERT_NE(level, nullptr);
        // Of the three worlds tried, the first alone starts with the tutorial running.
        EXPECT_EQ(level->tutorialActive, world == 0);
        EXPECT_TRUE(level->startWaiting);
        // Pending means that the spotlight is still to come, shown means that it is on the screen.
        // The two flags change places when the start wait ends, so both are checked here before a
        // single further frame.
        EXPECT_TRUE(level->spotlightPending);
        EXPECT_FALSE(level->spotlightShown);
        EXPECT_FALSE(level->fightPending);
        EXPECT_FALSE(level->levelFinished);
        EXPECT_FALSE(level->scenePaused);
        // The gem count lives in Utils, which outlasts a level scene. Unless the set-up zeroes it,
        // the 3 gems left over would count towards this level.
        EXPECT_EQ(utils()->levelGems, 0);
        // Until it is needed, the flying key waits at negative coordinates, away from the level's
        // cells.
        EXPECT_EQ(level->flyingKey->getPosition(), (eng::Vec2{-500, -500}));
        EXPECT_FLOAT_EQ(level->flyingKey->getScale(), 2.f);
        EXPECT_FLOAT_EQ(eng::Audio::getInstance()->getEffectsVolume(), 3.f);
    }
}

TEST_F(LevelSetup, StartWaitThenSpotlightThenPlay) {
    GameScene* level = startKeyRoom();
    ASSERT_NE(level, nullptr);
    // The wait ends after frame 29 and no later than frame 31. Frame 30 is left open, so the test
    // does not depend on how the frame times add up.
    step(29);
    EXPECT_TRUE(level->startWaiting);
    EXPECT_FALSE(level->spotlightShown);
    step(2);
    EXPECT_FALSE(level->startWaiting);
    EXPECT_TRUE(level->spotlightShown);
    EXPECT_FALSE(level->spotlightPending);
    // The window sprite and the four dimming layers around it.
    EXPECT_EQ(level->spotlightLayer->getChildrenCount(), 5);
    EXPECT_TRUE(logContains("SORVU "));
    // The count is read while the spotlight is still up, so it serves as the base for the check at
    // the end.
    const int timeLimit = level->gui->secondsLeft;
    // Worlds 2 to 5 close the spotlight 2.5 s after the set-up; the clock starts then.
    stepSeconds(2.0);
    EXPECT_FALSE(level->spotlightShown);
    EXPECT_FALSE(level->spotlightLayer->isVisible());
    stepSeconds(1.0);
    // About three and a half seconds have gone by since the build, yet a single one is missing
    // from the count: the clock stood still through the start wait and the spotlight.
    EXPECT_EQ(level->gui->secondsLeft, timeLimit - 1);
}

// The start spotlight: the window's centre 20 right of and 25 above the hero's body on the screen, and the
// four dim layers around it (below and to the right, left and below, right, above), tested at 960 and
// 1136 wide.
class StartSpotlight : public LevelSetup, public ::testing::WithParamInterface<float> {};

TEST_P(StartSpotlight, WindowAroundTheHeroAndFourDimLayers) {
    const float W = GetParam();
    // The frame size comes before the build, so that the level is laid out for the width under
    // test.
    setFrameSize(W, 640);
    GameScene* level = startKeyRoom();
    ASSERT_NE(level, nullptr);
    // A time between two limits: the start wait is over after about half a second, and the
    // spotlight does not close before 2.5 s.
    stepSeconds(0.6);
    ASSERT_TRUE(level->spotlightShown);
    const eng::Vec2 body =
        level->hero->bodySprite->convertToWorldSpace(level->hero->bodySprite->getPosition());
    const std::vector<eng::Node*>& parts = level->spotlightLayer->getChildren();
    // This must stop the test on a wrong count, because the code below indexes children 0 to 4.
    // Their order matters too: the window comes first, then the dim layers in the order of the
    // table.
    ASSERT_EQ(parts.size(), 5u);
    auto* window = dynamic_cast<eng::Sprite*>(parts[0]);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getSpriteFrameName(), "shadesquareres.png");
    EXPECT_EQ(window->getPosition(), body + eng::Vec2(20, 25));

    // The window (200 x 200 here) has its lower-left corner at (wx, wy).
    const float wx = body.x + 20 - 100;
    const float wy = body.y + 25 - 100;
    // Each rectangle follows from the window's corner. With W = 960 and the corner at (320, 125),
    // "below" is 640 x 125 starting at x 320, "left" is 320 wide and reaches up to y 325, and
    // "above" spans the full width for the remaining 315.
    const struct {
        const char* name;
        eng::Vec2 at;
        eng::Size size;
    } layers[] = {
        {"below", {wx, 0}, {W - wx, wy}},
        {"left", {0, 0}, {wx, wy + 200}},
        {"right", {wx + 200, wy}, {W - wx, 200}},
        {"above", {0, wy + 200}, {W, 640 - wy - 200}},
    };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(layers[i].name);
        auto* dim = dynamic_cast<eng::LayerColor*>(parts[i + 1]);
        ASSERT_NE(dim, nullptr);
        EXPECT_EQ(dim->getPosition(), layers[i].at);
        EXPECT_EQ(dim->getContentSize(), layers[i].size);
        EXPECT_EQ(dim->getColor(), eng::Color3B(0, 0, 0));
        EXPECT_EQ(dim->getOpacity(), 127);
    }
}

// The width is turned into an int because a test name may hold only letters, digits and
// underscores; the decimal point of a float would make it invalid. The names become Width960 and
// Width1136.
INSTANTIATE_TEST_SUITE_P(Widths, StartSpotlight, ::testing::Values(960.f, 1136.f),
                         [](const auto& info) { return "Width" + std::to_string(int(info.param)); });

// --- Levels that cannot be built ---

class LevelFailure : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        // The scene that is running before the push is remembered, since coming back to it is how
        // the tests recognise that a failed level has left.
        below = runScene();
        step();
    }
    // Pushes the level scene for the selection, as the map does, and lets the transition end.
    eng::Scene* pushLevel(int world, int level) {
        // The selection has to be stored first: GameScene::scene() takes no arguments and finds
        // the world and level in Utils.
        utils()->setLevel(world, level);
        eng::Scene* scene = GameScene::scene();
        eng::Director::getInstance()->pushScene(eng::TransitionMoveInR::create(0.5f, scene));
        // The move-in lasts 0.5 s, and 0.6 s carries the director past it, so that the level scene
        // itself is the running one and not the transition.
        stepSeconds(0.6);
        return scene;
    }
    static void setEveryBonus(bool on) {
        Utils* u = utils();
        u->bonusShoes = u->bonusBubble = u->bonusSphere = u->bonusGloves = u->bonusMonocle = u->bonusClock =
            on;
    }
    static bool noBonusLeft() {
        const Utils* u = utils();
        return !(u->bonusShoes || u->bonusBubble || u->bonusSphere || u->bonusGloves || u->bonusMonocle ||
                 u->bonusClock);
    }
    eng::Scene* below = nullptr;
};

TEST_F(LevelFailure, ShowsAMessageAndGoesBack) {
    struct Case {
        const char* name;
        int world, level;
        std::string text;  // "" writes no level file
        bool picture;
        const char* reason;
    };
    // The three cases share the name lev2-4, so each one must start without the files of the case
    // before. A missing and a damaged file are reported with the same reason.
    const Case cases[] = {
        {"no file", 1, 4, "", true, "the level file was refused"},
        {"damaged file", 1, 4, "garbage", true, "the level file was refused"},
        {"no picture", 1, 4, roomLevel(), false, "no picture lev2-4.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clearLog();
        const std::string name = GameScene::levelName(c.world + 1, c.level);
        // The word is a marker for this test: five raw bytes are written in place of a level,
        // bypassing the text format that writeLevel takes.
        if (c.text == "garbage") {
            writeBytes(name + ".qmproj", {1, 2, 3, 4, 5});
        } else if (!c.text.empty()) {
            writeLevel(name, c.text);
        }
        if (c.picture) writePicture(name, 192, 128);
        // With the six flags set beforehand, the check at the end proves that leaving the failed
        // level cleared them.
        setEveryBonus(true);
        eng::Scene* scene = pushLevel(c.world, c.level);
        ASSERT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
        // The message layer has to be the scene's sole child, with no half-built level beside it.
        ASSERT_EQ(scene->getChildrenCount(), 1);
        EXPECT_NE(dynamic_cast<LevelErrorLayer*>(scene->getChildren().front()), nullptr);
        EXPECT_TRUE(logContains("GameScene: level " + name + " cannot be played: " + c.reason));
        stepSeconds(LevelErrorLayer::kShowSeconds);
        step();
        EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
        EXPECT_TRUE(noBonusLeft());  // left unwon, like any other way out of a level
        // The "no picture" case must not find the lev2-4.jpg of the earlier cases, neither on disk
        // nor as a cached texture, so both are dropped after each pass.
        std::remove((tempDir() + name + ".qmproj").c_str());
        std::remove((tempDir() + name + ".jpg").c_str());
        eng::TextureCache::getInstance()->removeAllTextures();
    }
}

TEST_F(LevelFailure, ATapLeavesAtOnce) {
    setEveryBonus(true);
    // No file was written for this level, so the push ends at the message. The tap then has to
    // bring the return without waiting for kShowSeconds to run out.
    pushLevel(1, 4);
    tap({480, 320});
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), below);
    EXPECT_TRUE(noBonusLeft());
}

}  // namespace
