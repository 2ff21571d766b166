// The pre-level shop as a screen: its layout at both window widths, the PLAY button's shine and wobble,
// "ShopEnter" on every show, the crystal counter into the store, back, and PLAY starting the level.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "level/GameScene.h"
#include "shop_support.h"
#include "store/CrystalsScene.h"

namespace {

class ShopLayout : public storetest::ShopFixture, public ::testing::WithParamInterface<float> {};

TEST_P(ShopLayout, ButtonsStandAtTheWindowEdges) {
    const float w = GetParam();
    setFrameSize(w, 640);
    ShopScene* shop = shopFor({"90", "502"});
    ASSERT_NE(shop, nullptr);

    expectFrame(w, shop->backgroundSprite, shop->titleSprite, shop->titleLabel, "0330", shop->backButton,
                shop->crystalsButton, shop->crystalsLabel);

    // Drawn in this order: a clear colour layer, background, title, row, menu.
    const std::vector<eng::Node*>& children = shop->getChildren();
    ASSERT_GE(children.size(), 5u);
    EXPECT_EQ(dynamic_cast<eng::LayerColor*>(children[0])->getOpacity(), 0);
    EXPECT_EQ(children[1], shop->backgroundSprite);
    EXPECT_EQ(children[2], shop->titleSprite);
    EXPECT_EQ(children[3], static_cast<eng::Node*>(shop->list.listClip));
    EXPECT_EQ(children[4], static_cast<eng::Node*>(shop->menu));

    // PLAY: 250 x 110 at 0.8 is 200 x 88, so its right edge is 20 from the window's and its bottom 10 up.
    EXPECT_EQ(shop->playButton->getPosition(), eng::Vec2(w - 120, 54));
    EXPECT_EQ(shop->playLabel->getString(), "PLAY");
    EXPECT_EQ(shop->playLabel->getFontSize(), 48);
    EXPECT_EQ(shop->playLabel->getTextColor(), eng::Color4B(0, 0, 0, 255));
    EXPECT_EQ(shop->playLabel->getParent(), shop->playSprite);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShopLayout, ::testing::ValuesIn(storetest::kWidths),
                         [](const ::testing::TestParamInfo<float>& info) {
                             return std::to_string(static_cast<int>(info.param)) + "Wide";
                         });

class Shop : public storetest::ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        shop = shopFor({"90", "501"});
        ASSERT_NE(shop, nullptr);
    }
    ShopScene* shop = nullptr;
};

TEST_F(Shop, PlayShinesEveryFiveSecondsAndWobblesAllTheTime) {
    const auto scaleNear = [](const eng::Node* n, float x, float y) {
        return std::abs(n->getScaleX() - x) < 0.03f && std::abs(n->getScaleY() - y) < 0.03f;
    };
    stepSeconds(0.2);
    EXPECT_TRUE(scaleNear(shop->playButton, 0.6f, 0.8f));
    stepSeconds(0.2);
    EXPECT_TRUE(scaleNear(shop->playButton, 0.7f, 0.7f));
    stepSeconds(0.2);
    EXPECT_TRUE(scaleNear(shop->playButton, 0.8f, 0.6f));
    stepSeconds(0.2);
    EXPECT_TRUE(scaleNear(shop->playButton, 0.7f, 0.7f));

    // The frames shown, each with the time it first showed.
    std::vector<std::pair<std::string, double>> shown{{shop->playSprite->getSpriteFrameName(), 0.8}};
    for (int frame = 1; frame <= 570; ++frame) {  // until 10.3 s
        step();
        const std::string name = shop->playSprite->getSpriteFrameName();
        if (name != shown.back().first) shown.emplace_back(name, 0.8 + frame / 60.0);
    }
    const std::vector<std::string> cycle = {
        "Button_PLAY.png",     "Button_PLAY_f01.png", "Button_PLAY_f02.png", "Button_PLAY_f03.png",
        "Button_PLAY_f04.png", "Button_PLAY_f05.png", "Button_PLAY.png",     "Button_PLAY_f01.png"};
    ASSERT_EQ(shown.size(), cycle.size());
    for (size_t i = 0; i < cycle.size(); ++i)
        EXPECT_EQ(shown[i].first, cycle[i]);
    EXPECT_NEAR(shown[1].second, 5.0, 0.04);
    EXPECT_NEAR(shown[6].second - shown[1].second, 5 * 0.05, 0.04);
    EXPECT_NEAR(shown[7].second - shown[6].second, 5.05, 0.04);  // the last frame's 0.05 s, then the wait
}

TEST_F(Shop, EveryShowSendsShopEnterAndTheCounterLeadsToTheStore) {
    EXPECT_EQ(events("ShopEnter"), std::vector<std::string>{"crystals=250"});
    visitCrystalStore([this] { tapMenuItem(shop->crystalsButton); }, "shop", 740);
    EXPECT_EQ(runningLayer<ShopScene>(), shop);
    EXPECT_EQ(shop->crystalsLabel->getString(), "740");
    EXPECT_EQ(events("ShopEnter"), (std::vector<std::string>{"crystals=250", "crystals=740"}));
}

TEST_F(Shop, BackPopsToTheMapWithoutSpendingAnything) {
    store()->setIntegerForKey("saved_my_shoes", 2);
    CatalogEntry entry = shop->entries.front();
    bool selected = false;
    shop->switchOffer(entry, selected);
    settle();
    shop->closePage();  // a tap on the back button would first close the alert over it
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), base);
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", 0), 2);
    EXPECT_FALSE(utils()->bonusShoes);
    EXPECT_TRUE(events("ShopPlay").empty());

    // The next shop shows the same count with nothing switched on.
    settle();
    ShopScene* next = shopFor({"90", "501"});
    EXPECT_EQ(catalogText(next->entries.front(), CatalogKey::Badge), "2");
    EXPECT_EQ(next->entries.front().count(CatalogKey::Active), 0u);
}

TEST_F(Shop, PlayWithNothingInUseStartsTheLevelAtOnce) {
    utils()->bonusClock = true;  // left over from an earlier level
    tapMenuItem(shop->playButton);
    EXPECT_FALSE(shop->menu->isEnabled());
    EXPECT_EQ(events("ShopPlay"), std::vector<std::string>{"bonus=0, crystals=250"});
    EXPECT_EQ(shop->bonusPopup, nullptr);
    EXPECT_EQ(audioCalls("playEffect", "click2.mp3"), 1);
    EXPECT_FALSE(utils()->bonusClock);
    stepSeconds(0.6);
    GameScene* level = runningLayer<GameScene>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(utils()->selectedWorld, 2);
    EXPECT_EQ(utils()->selectedLevel, 4);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 2);  // in the shop's place
}

TEST_F(Shop, TwoTapsOnPlayStartTheLevelOnce) {
    shop->activateBonuses();
    settle();  // even after the debounce: the menu is off and the shop is leaving
    shop->activateBonuses();
    shop->startLevel();
    shop->closePage();
    EXPECT_EQ(events("ShopPlay").size(), 1u);
    EXPECT_EQ(audioCalls("playEffect", "click2.mp3"), 1);
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 0);
    stepSeconds(0.6);
    EXPECT_NE(runningLayer<GameScene>(), nullptr);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 2);
}

}  // namespace
