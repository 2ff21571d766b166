// The world-1 tutorials, driven through the level scene with taps: the first panel of every level with its
// pictures and text, the start spotlight behind it, the exit tutorial of the first level, the red-door
// tutorial of level index 3, and worlds without tutorials.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "level_support.h"
#include "world/Items.h"
#include "world/MainActor.h"
#include "world/ObjectCode.h"

namespace {

using leveltest::LevelFixture;
using leveltest::levelText;

constexpr int kTickFrames = 60;  // one second of the display's clock at 1/60 s

const std::vector<std::string> kFloor = {"..........", "..........", "..........",
                                         "..........", "..........", ".........."};
// Two red doors at the top (equal y) and one lower; a key far from the hero; the exit at the bottom right.
const std::vector<std::string> kDoorObjects = {"R.......R.", "..........", ".@.....k..",
                                               "....R.....", "..........", ".........E"};

class Tutorial : public LevelFixture {
  protected:
    void SetUp() override {
        LevelFixture::SetUp();
        const testframes::FrameSize frames[] = {
            {"GameOver_Skin.png", 600, 400},
            {"Exit_No.png", 80, 80},
            {"arrowLt.png", 50, 30},
            {"Hole.png", 30, 30},
            {"TrailOfFire_Frame01.png", 30, 30},
            {"Arrow_Down.png", 30, 30},
            {"Skeleton_Walk_09.png", 30, 30},
            {"Skate.png", 30, 30},
            {"Bug_Walk_16.png", 30, 30},
            {"Invisible_Cloack.png", 30, 30},
            {"Ghost_Walk_Front01.png", 30, 30},
        };
        testframes::addFrames(frames);
        std::string table;
        for (int k = 200; k <= 211; ++k)
            table += "\"0" + std::to_string(k) + "\" = \"text 0" + std::to_string(k) + "\";\n";
        writeBytes("Localized_en", std::vector<uint8_t>(table.begin(), table.end()));
    }

    // Builds world `world` (from 0), level `index` from the door level.
    GameScene* start(int world, int index, const std::vector<std::string>& objects = kDoorObjects) {
        const std::string name = GameScene::levelName(world + 1, index);
        writeLevel(name, levelText(kFloor, objects));
        writePicture(name, 320, 192);
        level = startLevel(world, index);
        return level;
    }
    static eng::MenuItem* onlyItem(const eng::Menu* menu) {
        return static_cast<eng::MenuItem*>(menu->getChildren().front());
    }
    static const eng::Label* textOf(const eng::Node* panel) {
        for (eng::Node* child : panel->getChildren())
            if (auto* label = dynamic_cast<eng::Label*>(child)) return label;
        return nullptr;
    }
    static std::vector<const eng::Sprite*> iconsOf(const eng::Node* panel) {
        std::vector<const eng::Sprite*> icons;
        for (eng::Node* child : panel->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child)) icons.push_back(sprite);
        return icons;
    }
    // Where a pointer at this door stands: 64 right of its picture's lower-left corner on the screen.
    static eng::Vec2 pointerPoint(const Items* door) {
        return door->mainSprite->convertToWorldSpace(eng::Vec2()) + eng::Vec2(64, 0);
    }
    static int played(const std::string& file) {
        int n = 0;
        for (const eng::AudioCall& call : eng::Audio::getInstance()->calls())
            if (call.op == "playEffect" && call.file == file) ++n;
        return n;
    }
    void settle() { stepSeconds(0.2); }
    void placeHero(const eng::Vec2& at) { level->hero->rootNode->setPosition(at); }
    Items* itemWithCode(int code) const {
        for (Items* item : level->allItems)
            if (item->objectCode == code) return item;
        return nullptr;
    }
    // Steps until the display's clock has just ticked.
    void stepToTick() {
        const int from = level->gui->secondsLeft;
        for (int i = 0; i < kTickFrames && level->gui->secondsLeft == from; ++i)
            step();
        ASSERT_NE(level->gui->secondsLeft, from);
    }

    GameScene* level = nullptr;
};

TEST_F(Tutorial, FirstPanelOfEveryWorldOneLevel) {
    const struct {
        int level;
        std::vector<std::string> icons;
        bool secondPanel;
    } cases[] = {
        {0, {"Gem.png", "Key.png"}, true},
        {1, {"Hole.png"}, false},
        {2, {"TrailOfFire_Frame01.png", "Arrow_Down.png"}, false},
        {3, {}, true},
        {4, {"Barrel.png"}, false},
        {5, {"Skeleton_Walk_09.png", "Skate.png"}, false},
        {6, {"Bug_Walk_16.png", "Invisible_Cloack.png"}, false},
        {7, {"Ghost_Walk_Front01.png"}, false},
        {8, {"Reaper_00.png"}, false},
        {9, {"Diamond.png"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ASSERT_NE(start(0, c.level), nullptr);
        EXPECT_TRUE(level->tutorialActive);
        ASSERT_NE(level->tutorialPanel, nullptr);
        EXPECT_TRUE(level->tutorialPanel->isVisible());
        EXPECT_EQ(level->tutorialPanel->getLocalZOrder(), 3);
        EXPECT_EQ(level->tutorialPanel->getSpriteFrameName(), "GameOver_Skin.png");
        EXPECT_FLOAT_EQ(level->tutorialPanel->getPositionX(), c.level == 3 ? 380 : 480);
        EXPECT_FLOAT_EQ(level->tutorialPanel->getPositionY(), 320);
        EXPECT_TRUE(level->tutorialMenu->isEnabled());
        EXPECT_FALSE(level->gui->pauseButtonMenu->isEnabled());
        EXPECT_EQ(level->redDoorTutorialPending, c.level == 3);

        // The close button: 20 points above the top edge, one half-size picture.
        const eng::MenuItem* close = onlyItem(level->tutorialMenu);
        EXPECT_FLOAT_EQ(close->getPositionX(), 72);
        EXPECT_FLOAT_EQ(close->getPositionY(), 420);

        const eng::Label* text = textOf(level->tutorialPanel);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getString(), "text 020" + std::to_string(c.level));
        EXPECT_EQ(text->getDimensions().width, 500);
        EXPECT_EQ(text->getDimensions().height, 370);
        EXPECT_FLOAT_EQ(text->getPositionX(), 300);
        EXPECT_FLOAT_EQ(text->getPositionY(), 200);
        EXPECT_EQ(text->getTextColor().r, 0);

        const std::vector<const eng::Sprite*> icons = iconsOf(level->tutorialPanel);
        ASSERT_EQ(icons.size(), c.icons.size());
        for (size_t i = 0; i < icons.size(); ++i) {
            EXPECT_EQ(icons[i]->getSpriteFrameName(), c.icons[i]);
            EXPECT_FLOAT_EQ(icons[i]->getScale(), 1.3f);
            EXPECT_FLOAT_EQ(icons[i]->getPositionY(), 90);
            const float x = icons.size() == 1 ? 300 : (i == 0 ? 240 : 360);
            EXPECT_FLOAT_EQ(icons[i]->getPositionX(), x);
        }

        EXPECT_EQ(level->tutorialPanel2 != nullptr, c.secondPanel);
        if (c.secondPanel) {
            EXPECT_FALSE(level->tutorialPanel2->isVisible());
            EXPECT_FALSE(level->tutorialMenu2->isEnabled());
            EXPECT_FLOAT_EQ(level->tutorialPanel2->getPositionX(), 380);
            EXPECT_EQ(textOf(level->tutorialPanel2)->getString(), c.level == 0 ? "text 0210" : "text 0211");
        }
        EXPECT_EQ(level->tutorialArrow != nullptr, c.level == 0 || c.level == 3);
        EXPECT_EQ(level->tutorialArrow2 != nullptr, c.level == 3);
    }
}

TEST_F(Tutorial, RedDoorLevelPointsAtTheHighestAndLowestRedDoors) {
    ASSERT_NE(start(0, 3), nullptr);
    ASSERT_EQ(level->tutorialDoors.size(), 3u);
    // Two doors stand equally high at the top: the earlier one in the list gets the first pointer.
    const Items* highest = nullptr;
    const Items* lowest = nullptr;
    for (const Items* door : level->tutorialDoors) {
        if (highest == nullptr || door->getPosition().y > highest->getPosition().y) highest = door;
        if (lowest == nullptr || door->getPosition().y < lowest->getPosition().y) lowest = door;
    }
    int atTop = 0;
    for (const Items* door : level->tutorialDoors)
        atTop += door->getPosition().y == highest->getPosition().y ? 1 : 0;
    ASSERT_EQ(atTop, 2);

    ASSERT_NE(level->tutorialArrow, nullptr);
    EXPECT_TRUE(level->tutorialArrow->isVisible());
    EXPECT_EQ(level->tutorialArrow->getParent(), level);
    EXPECT_EQ(level->tutorialArrow->getSpriteFrameName(), "arrowLt.png");
    EXPECT_FLOAT_EQ(level->tutorialArrow->getAnchorPoint().x, 0);
    EXPECT_EQ(level->tutorialArrow->getLocalZOrder(), 0);
    EXPECT_EQ(level->tutorialArrow->getPosition(), pointerPoint(highest));

    ASSERT_NE(level->tutorialArrow2, nullptr);
    EXPECT_FALSE(level->tutorialArrow2->isVisible());
    EXPECT_EQ(level->tutorialArrow2->getLocalZOrder(), 3);
    EXPECT_EQ(level->tutorialArrow2->getPosition(), pointerPoint(lowest));
}

// Only the pointers need red doors: a red-door level without any plays its panels and nothing points.
TEST_F(Tutorial, RedDoorLevelWithoutRedDoorsPlaysWithoutPointers) {
    ASSERT_NE(
        start(0, 3, {"..........", "..........", ".@.....k..", "..........", "..........", ".........E"}),
        nullptr);
    EXPECT_TRUE(level->tutorialDoors.empty());
    EXPECT_TRUE(level->tutorialActive);
    EXPECT_TRUE(level->tutorialPanel->isVisible());
    EXPECT_EQ(level->tutorialArrow, nullptr);
    EXPECT_EQ(level->tutorialArrow2, nullptr);
    for (eng::Node* child : level->getChildren()) {
        auto* sprite = dynamic_cast<eng::Sprite*>(child);
        EXPECT_TRUE(sprite == nullptr || sprite->getSpriteFrameName() != "arrowLt.png");
    }
    stepSeconds(0.6);
    settle();
    tapMenuItem(onlyItem(level->tutorialMenu));
    EXPECT_FALSE(level->tutorialActive);
    const eng::Vec2 start = level->hero->getPosition();
    placeHero(start + eng::Vec2{40, 0});
    step(5);
    EXPECT_FALSE(level->tutorialPause);
    EXPECT_FALSE(level->tutorialPanel2->isVisible());
}

// World 1, level index 1: the panel holds the level until its close button is tapped; a tap the debouncer
// refuses does nothing; closing it closes the spotlight at once and starts the clock.
TEST_F(Tutorial, ClosingThePanelStartsThePlay) {
    ASSERT_NE(start(0, 1), nullptr);
    const int limit = level->gui->timeLimit;
    stepSeconds(3.0);
    EXPECT_TRUE(level->spotlightShown);  // built behind the panel at the end of the start wait
    EXPECT_TRUE(level->spotlightLayer->isVisible());
    EXPECT_EQ(level->gui->secondsLeft, limit);  // the spotlight timer of other worlds is not running
    EXPECT_EQ(level->tutorialArrow, nullptr);

    tapMenuItem(onlyItem(level->gui->pauseButtonMenu));  // held while the panel is open
    EXPECT_FALSE(level->gui->paused);
    EXPECT_TRUE(utils()->clickDelayer());  // some other button was just accepted
    eng::Audio::getInstance()->clearCalls();
    tapMenuItem(onlyItem(level->tutorialMenu));
    EXPECT_TRUE(level->tutorialActive);
    EXPECT_TRUE(level->tutorialPanel->isVisible());

    settle();
    tapMenuItem(onlyItem(level->tutorialMenu));
    EXPECT_FALSE(level->tutorialActive);
    EXPECT_FALSE(level->tutorialPanel->isVisible());
    EXPECT_FALSE(level->tutorialMenu->isEnabled());
    EXPECT_TRUE(level->gui->pauseButtonMenu->isEnabled());
    EXPECT_FALSE(level->spotlightShown);
    EXPECT_FALSE(level->spotlightLayer->isVisible());
    EXPECT_EQ(played("click2.mp3"), 1);

    step(kTickFrames);
    EXPECT_EQ(level->gui->secondsLeft, limit - 1);
    stepSeconds(3.0);  // the delayed close finds nothing left to close and starts no second clock
    EXPECT_EQ(level->gui->secondsLeft, limit - 4);
    step(kTickFrames * 2);
    EXPECT_EQ(level->gui->secondsLeft, limit - 6);
}

// Closed before the 0.5 s start wait ends: the frame loop still builds the spotlight at the end of the wait
// and it stays until 2.5 s after the tap.
TEST_F(Tutorial, PanelClosedDuringTheStartWaitLeavesTheSpotlightFor2point5Seconds) {
    ASSERT_NE(start(0, 2), nullptr);
    step(6);
    tapMenuItem(onlyItem(level->tutorialMenu));
    ASSERT_FALSE(level->tutorialActive);
    stepSeconds(0.5);
    EXPECT_TRUE(level->spotlightShown);
    stepSeconds(1.8);
    EXPECT_TRUE(level->spotlightShown);
    stepSeconds(0.3);
    EXPECT_FALSE(level->spotlightShown);
    EXPECT_EQ(level->gui->secondsLeft, level->gui->timeLimit);
    step(kTickFrames);
    EXPECT_EQ(level->gui->secondsLeft, level->gui->timeLimit - 1);
}

// World 1, level index 0: after the exit has opened, the second panel and the pointer at the exit hold the
// level (and its clock) until the second close button is tapped.
TEST_F(Tutorial, FirstLevelShowsTheExitOnceItOpens) {
    ASSERT_NE(start(0, 0), nullptr);
    stepSeconds(1.0);
    tapMenuItem(onlyItem(level->tutorialMenu));
    ASSERT_NE(level->tutorialArrow, nullptr);
    EXPECT_FALSE(level->tutorialArrow->isVisible());  // level 0 keeps its pointer for the exit
    EXPECT_EQ(level->tutorialArrow->getPosition(), pointerPoint(level->exitDoor));
    EXPECT_EQ(level->tutorialArrow->getLocalZOrder(), 0);

    stepToTick();
    placeHero(itemWithCode(ObjectCode::Key)->getPosition());
    step(2);
    ASSERT_TRUE(level->tutorialPause);  // the exit opens
    stepSeconds(3.1);
    EXPECT_TRUE(level->tutorialPanel2->isVisible());
    EXPECT_TRUE(level->tutorialArrow->isVisible());
    EXPECT_TRUE(level->tutorialMenu2->isEnabled());
    EXPECT_FALSE(level->gui->pauseButtonMenu->isEnabled());
    EXPECT_TRUE(level->gui->paused);
    const int reading = level->gui->secondsLeft;
    stepSeconds(4.0);
    EXPECT_EQ(level->gui->secondsLeft, reading);

    eng::Audio::getInstance()->clearCalls();
    tapMenuItem(onlyItem(level->tutorialMenu2));
    EXPECT_FALSE(level->tutorialPanel2->isVisible());
    EXPECT_FALSE(level->tutorialArrow->isVisible());
    EXPECT_FALSE(level->tutorialMenu2->isEnabled());
    EXPECT_TRUE(level->gui->pauseButtonMenu->isEnabled());
    EXPECT_FALSE(level->gui->paused);
    EXPECT_FALSE(level->scenePaused);
    EXPECT_FALSE(level->tutorialPause);
    EXPECT_EQ(played("click2.mp3"), 1);
    for (int i = 1; i <= 3; ++i) {
        step(kTickFrames);
        EXPECT_EQ(level->gui->secondsLeft, reading - i);
    }
}

// World 1, level index 3: the first pass through a red door freezes the level, clock included, and shows the
// second panel with the pointer at the lowest red door. Closing it gives back one clock, whether it is
// closed within the second that was running or after a long read.
TEST_F(Tutorial, RedDoorTutorialHoldsTheClockAndResumesOneChain) {
    for (const int readingFrames : {50, 240}) {
        SCOPED_TRACE(readingFrames);
        ASSERT_NE(start(0, 3), nullptr);
        stepSeconds(1.0);
        tapMenuItem(onlyItem(level->tutorialMenu));
        EXPECT_FALSE(level->tutorialArrow->isVisible());
        stepToTick();
        stepToTick();

        const Items* lowest = level->tutorialDoors.front();
        for (const Items* door : level->tutorialDoors)
            if (door->getPosition().y < lowest->getPosition().y) lowest = door;
        placeHero(lowest->getPosition());
        step();
        EXPECT_FALSE(level->redDoorTutorialPending);
        EXPECT_TRUE(level->tutorialPause);
        EXPECT_TRUE(level->gui->paused);
        EXPECT_TRUE(level->tutorialPanel2->isVisible());
        EXPECT_TRUE(level->tutorialArrow2->isVisible());
        EXPECT_TRUE(level->tutorialMenu2->isEnabled());
        EXPECT_FALSE(level->gui->pauseButtonMenu->isEnabled());
        const int reading = level->gui->secondsLeft;
        step(readingFrames);
        EXPECT_EQ(level->gui->secondsLeft, reading);  // no time lost while reading

        tapMenuItem(onlyItem(level->tutorialMenu2));
        EXPECT_FALSE(level->tutorialPanel2->isVisible());
        EXPECT_FALSE(level->tutorialArrow2->isVisible());
        EXPECT_FALSE(level->tutorialMenu2->isEnabled());
        EXPECT_TRUE(level->gui->pauseButtonMenu->isEnabled());
        EXPECT_FALSE(level->gui->paused);
        EXPECT_FALSE(level->tutorialPause);
        EXPECT_FALSE(level->scenePaused);
        for (int i = 1; i <= 4; ++i) {
            step(kTickFrames);
            EXPECT_EQ(level->gui->secondsLeft, reading - i);
        }
    }
}

TEST_F(Tutorial, OtherWorldsHaveOnlyTheSpotlightTimer) {
    for (const int world : {1, 4}) {
        SCOPED_TRACE(world);
        ASSERT_NE(start(world, 3), nullptr);
        EXPECT_FALSE(level->tutorialActive);
        ASSERT_NE(level->tutorialPanel, nullptr);
        EXPECT_FALSE(level->tutorialPanel->isVisible());
        EXPECT_FALSE(level->tutorialMenu->isEnabled());
        EXPECT_EQ(level->tutorialPanel2, nullptr);
        EXPECT_EQ(level->tutorialMenu2, nullptr);
        EXPECT_EQ(level->tutorialArrow, nullptr);
        EXPECT_EQ(level->tutorialArrow2, nullptr);
        EXPECT_FALSE(level->redDoorTutorialPending);
        EXPECT_TRUE(level->gui->pauseButtonMenu->isEnabled());

        eng::Audio::getInstance()->clearCalls();
        tap(onlyItem(level->tutorialMenu)->convertToWorldSpace(eng::Vec2(20, 20)));
        EXPECT_EQ(played("click2.mp3"), 0);
        stepSeconds(2.4);  // the spotlight is built at 0.5 s and closes 2.5 s after the set-up
        EXPECT_TRUE(level->spotlightShown);
        stepSeconds(0.2);
        EXPECT_FALSE(level->spotlightShown);
        step(kTickFrames);
        EXPECT_EQ(level->gui->secondsLeft, level->gui->timeLimit - 1);
    }
}

}  // namespace
