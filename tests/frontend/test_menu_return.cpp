// The main menu shown again after a pop: its crystal counter and sound button follow the store, its own track
// comes back when another one plays (and is never restarted when it still plays), and its drift and countdown
// go on from where they stopped.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Platform.h"
#include "frontend/HelpScene.h"
#include "frontend/LevelSelectionScene.h"
#include "menu_support.h"
#include "store/CrystalsScene.h"

namespace {

using menutest::childrenOf;
using menutest::MenuFixture;

using menutest::KeyIndex;
using menutest::menuKey;

class MenuReturn : public MenuFixture {
  protected:
    // As after the splash: the menu's track plays while the menu is shown.
    MenuScene* showWithItsTrack() {
        utils()->playMusic("menu.mp3", true);
        MenuScene* menu = showMenu();
        EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 1) << "the first show starts no music";
        return menu;
    }
    void back() {
        director()->popScene();
        step();
    }
};

// How a screen opened from the menu ends, and which track then plays.
struct Visit {
    const char* name;
    int key;              // the key that opens the screen; -1 the crystal counter
    void (*leave)();      // what the screen does as it leaves (it pops itself)
    int menuTrackStarts;  // "menu.mp3" starts counted from the return on
};

class ReturnMusic : public MenuReturn, public ::testing::WithParamInterface<Visit> {};

TEST_P(ReturnMusic, TheMenusTrackPlaysAfterwardsAndIsNotRestarted) {
    const Visit& v = GetParam();
    store()->setIntegerForKey(Utils::worldKey(0, 0, "saved_sequence_seen"), 1);  // the dungeon opens the map
    MenuScene* menu = showWithItsTrack();
    tapMenuItem(v.key < 0 ? static_cast<eng::MenuItem*>(menu->crystalsButton) : menuKey(menu, v.key));
    slideIn();
    pastDebounce();
    const int before = audioCalls("playBackgroundMusic", "menu.mp3");
    v.leave();
    step();
    ASSERT_EQ(layerOf<MenuScene>(), menu);
    EXPECT_EQ(musicPlaying(), "menu.mp3");
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3") - before, v.menuTrackStarts);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ReturnMusic,
    ::testing::Values(
        // The help plays no track of its own: the menu's plays on untouched.
        Visit{"Help", KeyIndex::Help, [] { layerOf<HelpScene>()->closeIntro(); }, 0},
        Visit{"CrystalStore", -1, [] { layerOf<CrystalsScene>()->closePage(); }, 0},
        // The map plays the menu's track as its back button leaves: the return does not start it again.
        Visit{"MapBackButton", KeyIndex::Dungeon,
              [] {
                  Utils::sharedUtils()->playMusic("menu.mp3", true);
                  eng::Director::getInstance()->popScene();
              },
              1},
        // A level entered from the map replaced it and plays its world's track: the return brings the menu's.
        Visit{"LevelAfterTheMap", KeyIndex::Dungeon,
              [] {
                  Utils::sharedUtils()->playWorldMusic(1);
                  eng::Director::getInstance()->popScene();
              },
              1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuReturn, WithSoundOffAReturnStartsNothing) {
    store()->setIntegerForKey(Utils::worldKey(0, 0, "saved_sequence_seen"), 1);
    MenuScene* menu = showWithItsTrack();
    press(menuKey(menu, KeyIndex::Dungeon));
    slideIn();
    store()->setBoolForKey(kSoundKey, false);  // switched off in a level's pause panel
    utils()->stopMusic();
    back();
    EXPECT_EQ(musicPlaying(), "");
    EXPECT_EQ(audioCalls("playBackgroundMusic", "menu.mp3"), 1);
}

TEST_F(MenuReturn, TheCounterAndTheSoundButtonFollowTheStoreOnEveryShow) {
    MenuScene* menu = showWithItsTrack();
    EXPECT_TRUE(menu->soundOffButton->isVisible());
    EXPECT_FALSE(menu->soundOnButton->isVisible());
    press(menuKey(menu, KeyIndex::Help));
    slideIn();
    // A purchase and the pause panel's sound switch, while the menu is covered.
    store()->setIntegerForKey(kWalletKey, 777);
    store()->setBoolForKey(kSoundKey, false);
    EXPECT_EQ(menu->crystalsLabel->getString(), "250");
    back();
    EXPECT_EQ(menu->crystalsLabel->getString(), "777");
    EXPECT_TRUE(menu->soundOnButton->isVisible());
    EXPECT_FALSE(menu->soundOffButton->isVisible());
}

TEST_F(MenuReturn, DriftAndCountdownStandStillWhileCoveredAndGoOnAfter) {
    // Every key alternates between moving right and left, so none ever rests.
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{2, 6}));
    const int32_t started = static_cast<int32_t>(Utils::lowresTime()) - 100;
    store()->setIntegerForKey(MenuScene::kVideoStartKey, started);
    MenuScene* menu = showWithItsTrack();
    EXPECT_EQ(menu->videoLabel->getString(), "- 3:20");
    press(menuKey(menu, KeyIndex::Help));
    slideIn();
    const eng::Vec2 at = menuKey(menu, KeyIndex::Teaser)->getPosition();
    const std::string label = menu->videoLabel->getString();
    step(600);
    EXPECT_EQ(menuKey(menu, KeyIndex::Teaser)->getPosition(), at);
    EXPECT_EQ(menu->videoLabel->getString(), label);
    back();
    step(60);
    EXPECT_NE(menuKey(menu, KeyIndex::Teaser)->getPosition(), at);
    // The wait counts the covered time too: it is read from the stored start.
    const int32_t wait = started - static_cast<int32_t>(Utils::lowresTime()) + 300;
    EXPECT_EQ(menu->videoWaitSeconds, wait);
    EXPECT_LT(wait, 190);
    char text[16];
    std::snprintf(text, sizeof text, "- %d:%02d", wait / 60, wait % 60);
    EXPECT_EQ(menu->videoLabel->getString(), text);
}

TEST_F(MenuReturn, TheDailyCheckRunsAtEveryShowAndItsPopupCoversEverything) {
    // A fresh install: the first show never brings a reward, a later one does.
    eng::UserDefault::openInMemory();
    MenuScene* menu = showWithItsTrack();
    EXPECT_TRUE(childrenOf<DailyLogin>(menu).empty());
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Delay, 0), 1);
    press(menuKey(menu, KeyIndex::Help));
    slideIn();
    back();
    std::vector<DailyLogin*> popups = childrenOf<DailyLogin>(menu);
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(menu->getChildren().back(), popups[0]);
}

}  // namespace
