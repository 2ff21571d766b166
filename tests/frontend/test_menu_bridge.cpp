// The main menu and the activity side: what it asks for when it is built, where it registers itself as the
// receiver of the answers (and that it stays so while covered), the price list it hands to the game state,
// and the first-start revive gift.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "frontend/HelpScene.h"
#include "menu_support.h"
#include "store/CrystalsScene.h"

namespace {

using menutest::MenuFixture;
using Requests = std::vector<std::string>;

// A receiver that is not the menu, standing in for another screen.
class OtherReceiver : public WrapperXDelegate {};

TEST_F(MenuFixture, BuildingAsksForPricesAVideoAndTheRatePromptOnce) {
    MenuScene* menu = showMenu();
    EXPECT_EQ(requestLog(), (Requests{"getPriceList", "checkVideo", "checkRate"}));
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), menu);
    // Shown again after a pop: no new requests.
    director()->pushScene(HelpScene::scene());
    step();
    director()->popScene();
    step();
    EXPECT_EQ(requestLog(), (Requests{"getPriceList", "checkVideo", "checkRate"}));
}

TEST_F(MenuFixture, PricesReachTheGameStateWhileTheMenuIsRegistered) {
    showMenu();
    utils()->addPrice("com.tarvenco.zelvar.cr6", "stale");
    answerClearPrices();
    EXPECT_TRUE(logContains("SORVU clearPriceInfos MenuScene"));
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr6"), "");
    answerPrice("com.tarvenco.zelvar.cr1", "0,99 €");
    answerPrice("com.tarvenco.zelvar.cr1b", "1,99 €");
    EXPECT_TRUE(logContains("SORVU addPriceInfos MenuScene"));
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr1"), "0,99 €");
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr1b"), "1,99 €");
    answerClearPrices();
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr1"), "");
}

TEST_F(MenuFixture, PricesArrivingWhileAnotherReceiverIsRegisteredLeaveTheListAsItWas) {
    showMenu();
    answerPrice("com.tarvenco.zelvar.cr2", "2 €");
    OtherReceiver other;
    WrapperX::sharedWrapperX()->setDelegate(&other);
    answerClearPrices();
    answerPrice("com.tarvenco.zelvar.cr3", "3 €");
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr2"), "2 €");
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr3"), "");
    WrapperX::sharedWrapperX()->setDelegate(nullptr);
}

TEST_F(MenuFixture, TheCrystalStoreHandsThePricesOnToTheMenuItReplaced) {
    MenuScene* menu = showMenu();
    tapMenuItem(menu->crystalsButton);
    slideIn();
    ASSERT_NE(layerOf<CrystalsScene>(), nullptr);
    ASSERT_NE(WrapperX::sharedWrapperX()->getDelegate(), menu);
    answerClearPrices();
    answerPrice("com.tarvenco.zelvar.cr3", "3 €");
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr3"), "3 €");
    layerOf<CrystalsScene>()->closePage();
    step();
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), menu) << "given back as the store leaves";
}

TEST_F(MenuFixture, StaysRegisteredWhileAScreenWithoutItsOwnRegistrationCoversIt) {
    MenuScene* menu = showMenu();
    tapMenuItem(menutest::menuKey(menu, menutest::Help));
    slideIn();
    ASSERT_NE(layerOf<HelpScene>(), nullptr);
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), menu);
    answerPrice("com.tarvenco.zelvar.cr4", "4 €");
    EXPECT_EQ(utils()->getPrice("com.tarvenco.zelvar.cr4"), "4 €");
}

// Where the menu takes the registration back from another receiver.
struct Registration {
    const char* name;
    void (*act)(MenuScene*);
};

class MenuRegisters : public MenuFixture, public ::testing::WithParamInterface<Registration> {};

TEST_P(MenuRegisters, AgainAndTheAnswersComeToItFromThen) {
    MenuScene* menu = showMenu();
    OtherReceiver other;
    WrapperX::sharedWrapperX()->setDelegate(&other);
    answerVideo(1);
    EXPECT_EQ(menu->videoState, 0) << "not the receiver";
    GetParam().act(menu);
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), menu);
    answerVideo(1);
    EXPECT_EQ(menu->videoState, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Places, MenuRegisters,
    ::testing::Values(Registration{"QuitPanelOpens", [](MenuScene* m) { m->openExitGame(); }},
                      Registration{"InviteButton", [](MenuScene* m) { m->gotoInvite(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MenuFixture, AMenuThatGoesAwayClearsOnlyItsOwnRegistration) {
    loadSheets();
    MenuScene::create();  // autoreleased: gone at the end of the frame
    ASSERT_NE(dynamic_cast<MenuScene*>(WrapperX::sharedWrapperX()->getDelegate()), nullptr);
    step();
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), nullptr);

    OtherReceiver other;
    MenuScene::create();
    WrapperX::sharedWrapperX()->setDelegate(&other);
    step();
    EXPECT_EQ(WrapperX::sharedWrapperX()->getDelegate(), &other);
    WrapperX::sharedWrapperX()->setDelegate(nullptr);
}

// ---------------------------------------------------------------- first-start gift

TEST_F(MenuFixture, TheFirstStartGivesOneReviveAndLaterStartsNothing) {
    loadSheets();
    ASSERT_FALSE(store()->getBoolForKey(MenuScene::kGotReviveKey, false));
    ASSERT_NE(MenuScene::create(), nullptr);
    EXPECT_EQ(store()->getIntegerForKey("saved_revive", 0), 1);
    EXPECT_TRUE(store()->getBoolForKey(MenuScene::kGotReviveKey, false));

    // Spent in a level, then the game starts again, and again with tokens bought since.
    for (int tokens : {0, 3}) {
        store()->setIntegerForKey("saved_revive", tokens);
        ASSERT_NE(MenuScene::create(), nullptr);
        EXPECT_EQ(store()->getIntegerForKey("saved_revive", 0), tokens);
    }
}

}  // namespace
