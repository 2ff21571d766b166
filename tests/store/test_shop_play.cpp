// PLAY with bonuses switched on: the stock and flags it stores, "ShopPlay", the activation popup that
// presents the bonuses in row order, and the level that starts after it and sees the bonuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "level/Gui.h"
#include "services/BonusActivation.h"
#include "shop_support.h"

namespace {

// Follows PLAY from the switched-on tiles to the running level. A helper builds a shop and
// switches tiles on, then each test taps PLAY and checks the stored stock, the flags in Utils and
// the "ShopPlay" event. With a bonus in use, the activation popup runs first and the level
// replaces the shop when it ends or is skipped; with none, the level starts directly. The Utils
// flags carry the choice from the shop into the level, so they are checked on both sides of that
// change.
class ShopPlay : public storetest::ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        for (const char* icon :
             {"Bonus_Shoes_Ulmar.png", "Bonus_Invunerability_Bubble.png", "Bonus_Slowmo_Sphere.png",
              "Bonus_Vextor_Gloves.png", "Bonus_Monocle_Ulmar.png"})
            addFrame(icon, 40, 40);
    }
    // The shop for a level suggesting these bonuses, with the tiles of `on` (row places) switched on.
    ShopScene* shopWithSwitchedOn(const std::vector<std::string>& strings, const std::vector<size_t>& on) {
        ShopScene* shop = shopFor(strings);
        if (shop == nullptr) return nullptr;
        const std::vector<ScrollItem*> tiles = tilesOf(shop->list);
        for (size_t i : on) {
            // Waits out the tap debounce, otherwise a second press in the same call would be
            // ignored.
            settle();
            // Calls the shop's handler directly, so an alert opened by the previous press cannot
            // block this one. Each press toggles the tile, so a place listed twice ends up
            // switched off. A place outside the row throws from at().
            shop->itemPressed(tiles.at(i), 2);
        }
        // An open alert covers the screen and would catch the later tap on PLAY.
        for (GenericAlert* alert : childrenOf<GenericAlert>(shop))
            alert->removeFromParent();
        settle();
        return shop;
    }
    // The bonus icons the level's display shows.
    static std::vector<std::string> bonusIconsOf(const GameScene* level) {
        std::vector<std::string> icons;
        // Looks at direct children only and keeps their order, which lets the tests compare the
        // order of the icons. Searching backwards from position 0 makes rfind a plain prefix test.
        for (eng::Node* child : level->getChildren())
            if (auto* sprite = dynamic_cast<eng::Sprite*>(child))
                if (sprite->getSpriteFrameName().rfind("Bonus_", 0) == 0)
                    icons.push_back(sprite->getSpriteFrameName());
        return icons;
    }
    // Compares all six flags, so a bonus that is on without being asked for fails the check as
    // well.
    static bool flags(bool shoes, bool bubble, bool sphere, bool gloves, bool monocle, bool clock) {
        Utils* u = Utils::sharedUtils();
        return u->bonusShoes == shoes && u->bonusBubble == bubble && u->bonusSphere == sphere &&
               u->bonusGloves == gloves && u->bonusMonocle == monocle && u->bonusClock == clock;
    }
};

TEST_F(ShopPlay, SpendsTheBonusesInUsePresentsThemInRowOrderAndStartsTheLevelWithThem) {
    store()->setIntegerForKey("saved_my_shoes", 3);
    store()->setIntegerForKey("saved_my_gloves", 1);
    store()->setIntegerForKey("saved_my_bubbles", 4);  // owned, offered, not switched on
    // Row places are 0 shoes, 1 bubble, 2 gloves and 3 the random tile, so {0, 2} switches on
    // shoes and gloves.
    ShopScene* shop = shopWithSwitchedOn({"90", "501", "502", "504"}, {0, 2});

    tapMenuItem(shop->playButton);
    // One unit of each used bonus is spent: 3 becomes 2 and 1 becomes 0. The default of -1 tells a
    // stored 0 from a missing key.
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", -1), 2);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_gloves", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_bubbles", -1), 4);
    EXPECT_TRUE(flags(true, false, false, true, false, false));
    EXPECT_EQ(events("ShopPlay"), std::vector<std::string>{"bonus=2, crystals=250"});

    ASSERT_NE(shop->bonusPopup, nullptr);
    EXPECT_EQ(shop->bonusPopup->getParent(), shop);
    EXPECT_TRUE(shop->bonusPopup->isVisible());
    EXPECT_EQ(shop->bonusPopup->titleLabel->getString(), "BONUS ACTIVATION");
    EXPECT_EQ(audioCalls("playBackgroundMusic", "bonus.mp3"), 1);
    // One page per bonus after the opening one, left to right.
    std::vector<std::string> pages;
    // Samples the title once a second and keeps it only when it changes, so pages shows the order
    // whatever time each page takes. The shop must still be running after each of the 12 steps.
    for (int second = 0; second < 12; ++second) {
        stepSeconds(1.0);
        const std::string title = shop->bonusPopup->titleLabel->getString();
        if (pages.empty() || pages.back() != title) pages.push_back(title);
        ASSERT_EQ(runningLayer<ShopScene>(), shop) << "left at " << second;
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"BONUS ACTIVATION", "Shoes of Ulmar", "0326"}));

    stepSeconds(1.0);  // the last page's end starts the level, sliding in for 0.5 s
    GameScene* level = runningLayer<GameScene>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(audioCalls("playEffect", "click2.mp3"), 1);
    // Starting the level must not clear the flags.
    EXPECT_TRUE(flags(true, false, false, true, false, false));
    EXPECT_EQ(bonusIconsOf(level),
              (std::vector<std::string>{"Bonus_Shoes_Ulmar.png", "Bonus_Vextor_Gloves.png"}));
    EXPECT_EQ(level->gui->timeLimit, 90);
}

TEST_F(ShopPlay, TheLevelGetsTheClocksMinuteAndTheMonoclesSight) {
    store()->setIntegerForKey("saved_my_clocks", 1);
    store()->setIntegerForKey("saved_my_monocles", 1);
    ShopScene* shop = shopWithSwitchedOn({"90", "506", "505"}, {0, 1});
    tapMenuItem(shop->playButton);
    EXPECT_TRUE(flags(false, false, false, false, true, true));
    // Fast-forward ends the presentation at once.
    ASSERT_NE(shop->bonusPopup, nullptr);
    stepSeconds(0.2);
    tapMenuItem(shop->bonusPopup->skipItem);
    // Longer than the 0.5 s slide, so the level is the running scene when it is looked up.
    stepSeconds(0.6);
    GameScene* level = runningLayer<GameScene>();
    ASSERT_NE(level, nullptr);
    // The clock adds 60 seconds to the file's limit: 90 + 60 = 150.
    EXPECT_EQ(level->gui->timeLimit, 150);
    // The clock is active too but has no icon here; it shows only in the time limit.
    EXPECT_EQ(bonusIconsOf(level), std::vector<std::string>{"Bonus_Monocle_Ulmar.png"});
    EXPECT_EQ(store()->getIntegerForKey("saved_my_clocks", -1), 0);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_monocles", -1), 0);
}

TEST_F(ShopPlay, ASwitchedOffBonusIsNotSpent) {
    store()->setIntegerForKey("saved_my_spheres", 2);
    ShopScene* shop = shopWithSwitchedOn({"90", "503"}, {0, 0});  // on, then off again
    tapMenuItem(shop->playButton);
    EXPECT_EQ(events("ShopPlay"), std::vector<std::string>{"bonus=0, crystals=250"});
    EXPECT_EQ(store()->getIntegerForKey("saved_my_spheres", -1), 2);
    EXPECT_TRUE(flags(false, false, false, false, false, false));
    // With nothing in use no popup is created, so PLAY leads straight to the level.
    EXPECT_EQ(shop->bonusPopup, nullptr);
    stepSeconds(0.6);
    EXPECT_NE(runningLayer<GameScene>(), nullptr);
}

}  // namespace
