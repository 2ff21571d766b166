// The shop's row of tiles: where the offers stand at both window widths, the centring of a short row, and
// what a tile shows after its BUY and USE / DON'T USE buttons are tapped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "shop_support.h"

namespace {

// Checks the row of tiles in two parts. The table-driven test compares positions, ribbons and
// scroll range for several window widths and tile counts, then drags the row to see whether it
// moves. The ShopTile tests work on one fixed row and tap its buttons, reading the result from the
// tile, the store, the wallet and the event log. Between taps they close the alert and wait out
// the debounce, because either would swallow the next tap.
struct RowCase {
    const char* name;
    float width;
    std::vector<std::string> strings;
    // One ribbon for each tile from left to right, so its size is also the expected number of
    // tiles.
    std::vector<std::string> ribbons;
    float layerX;  // where listLayer stands
    float range;   // how far the row scrolls (0 or less: not at all)
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << c.name;
}

// Each tile takes 335 points, and the range is the row's width less the window's. Three tiles are
// 1005 wide: 45 too wide for 960, but 131 short of 1136, so that row is centred at 65.5. Five
// tiles are 1675 wide, which leaves 539 to scroll on 1136.
const RowCase kRowCases[] = {
    {"ThreeTilesOn960", 960, {"120", "502", "505"}, {"top", "suggested", "random"}, 0, 45},
    {"ThreeTilesOn1136",
     1136,
     {"120", "502", "505"},
     {"top", "suggested", "random"},
     (1136 - 1005) / 2.f,
     -131},
    {"OneTileOn960", 960, {"120"}, {"random"}, (960 - 335) / 2.f, -625},
    {"OneTileOn1136", 1136, {}, {"random"}, (1136 - 335) / 2.f, -801},
    {"FiveTilesOn1136",
     1136,
     {"120", "501", "502", "503", "506"},
     {"top", "suggested", "suggested", "suggested", "random"},
     0,
     539},
};

class ShopRow : public storetest::ShopFixture, public ::testing::WithParamInterface<RowCase> {};

TEST_P(ShopRow, TilesStandInARowThatScrollsOnlyWhenWiderThanTheWindow) {
    const RowCase& c = GetParam();
    // Set before the shop is created, since the row is laid out for the window width at that time.
    setFrameSize(c.width, 640);
    ShopScene* shop = shopFor(c.strings);
    ASSERT_NE(shop, nullptr);
    const std::vector<ScrollItem*> tiles = tilesOf(shop->list);
    // Fatal, because the loop indexes c.ribbons by tile.
    ASSERT_EQ(tiles.size(), c.ribbons.size());
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(i);
        // The tile's index counts from 1, while its place in the row and in entries counts from 0.
        EXPECT_EQ(tiles[i]->index, static_cast<int>(i + 1));
        // The tiles' x positions are 15, 350, 685 and so on, relative to the layer. Centring and
        // scrolling move listLayer, not the tiles.
        EXPECT_EQ(tiles[i]->getPosition(), eng::Vec2(15 + 335.f * i, -145));
        EXPECT_EQ(tiles[i]->itemKind, ScrollItemKind::PreLevel);
        EXPECT_EQ(ribbonOf(tiles[i]), c.ribbons[i]);
        EXPECT_FALSE(tiles[i]->selected);
        EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Value),
                  catalogText(shop->entries[i], CatalogKey::Value));
    }
    EXPECT_EQ(shop->list.listLayer->getPosition(), eng::Vec2(c.layerX, 640));
    EXPECT_FLOAT_EQ(shop->list.range(), c.range);

    // A fast drag of 400 points to the left moves the row with the finger up to its end, and the fling
    // carries it on to the end; a short row stays put.
    drag({{700, 320}, {600, 320}, {500, 320}, {400, 320}, {300, 320}});
    // A scrolling row starts at 0 and stops at minus its range: the 45-point row is already at its
    // end at -45, while the 539-point row has followed the finger to -400 and needs the fling to
    // reach -539.
    const float dragged = c.range > 0 ? std::max(-c.range, -400.f) : c.layerX;
    EXPECT_FLOAT_EQ(shop->list.listLayer->getPositionX(), dragged);
    stepSeconds(0.4);
    EXPECT_FLOAT_EQ(shop->list.listLayer->getPositionX(), c.range > 0 ? -c.range : c.layerX);
}

INSTANTIATE_TEST_SUITE_P(Widths, ShopRow, ::testing::ValuesIn(kRowCases),
                         [](const ::testing::TestParamInfo<RowCase>& info) { return info.param.name; });

class ShopTile : public storetest::ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        // Stored before the shop is built, because the tile's first badge comes from the stock at
        // that time.
        store()->setIntegerForKey("saved_my_shoes", 2);
        // Gives the row shoes, gloves and one random tile, which is why three tiles are expected
        // below.
        shop = shopFor({"90", "501", "504"});
        ASSERT_NE(shop, nullptr);
        tiles = tilesOf(shop->list);
        ASSERT_EQ(tiles.size(), 3u);
        shoes = tiles[0];
        gloves = tiles[1];
    }
    // Taps the button, then closes the alert it opened (its dimmer covers the screen) and waits out the
    // tap debounce.
    void press(eng::MenuItem* button) {
        tapMenuItem(button);
        settle();
        for (GenericAlert* alert : childrenOf<GenericAlert>(shop))
            tapMenuItem(alert->buttonItem);
        stepSeconds(0.3);
        // A fatal failure here leaves only press(), so the calling test still goes on to its own
        // checks.
        ASSERT_TRUE(childrenOf<GenericAlert>(shop).empty());
    }
    // Returns an empty string for a hidden badge, so that text left in its label is not taken for
    // a visible count.
    static std::string badgeOf(const ScrollItem* tile) {
        return tile->badgeSprite->isVisible() ? tile->badgeLabel->getString() : std::string();
    }
    ShopScene* shop = nullptr;
    std::vector<ScrollItem*> tiles;
    ScrollItem* shoes = nullptr;
    ScrollItem* gloves = nullptr;
};

TEST_F(ShopTile, UseAndDontUseSwitchTheTileAndItsCount) {
    EXPECT_EQ(badgeOf(shoes), "x2");
    EXPECT_EQ(shoes->optionLabel->getString(), "USE");
    EXPECT_EQ(shoes->buttonLabel->getString(), "50");

    // Switching on sets one unit aside, so the badge drops from x2 to x1; switching off below
    // gives it back.
    press(shoes->optionButton);
    EXPECT_TRUE(shoes->selected);
    EXPECT_EQ(badgeOf(shoes), "x1");
    EXPECT_EQ(shoes->optionLabel->getString(), "DON'T USE");
    EXPECT_EQ(shoes->optionButtonSprite->getSpriteFrameName(), "CrystalPack_Button_Red.png");
    EXPECT_EQ(shoes->getSpriteFrameName(), "CrystalPack_Skin_Active.png");
    EXPECT_EQ(shoes->titleLabel->getTextColor(), eng::Color4B(0, 0, 0, 255));

    press(shoes->optionButton);
    EXPECT_FALSE(shoes->selected);
    EXPECT_EQ(badgeOf(shoes), "x2");
    EXPECT_EQ(shoes->optionLabel->getString(), "USE");
    EXPECT_EQ(shoes->optionButtonSprite->getSpriteFrameName(), "CrystalPack_Button_Green.png");
    EXPECT_EQ(shoes->getSpriteFrameName(), "CrystalPack_Skin.png");
    EXPECT_EQ(events("ShopUse").size(), 1u);
    EXPECT_EQ(events("ShopDontUse").size(), 1u);
}

TEST_F(ShopTile, UseOnATileWithNothingOwnedLeavesItGreen) {
    EXPECT_EQ(badgeOf(gloves), "");  // a count of 0 hides the badge
    // A plain tap instead of press(), which would close the alert that the next line counts.
    tapMenuItem(gloves->optionButton);
    EXPECT_EQ(alertTexts(shop).size(), 1u);
    EXPECT_FALSE(gloves->selected);
    EXPECT_EQ(gloves->optionLabel->getString(), "USE");
    EXPECT_EQ(gloves->optionButtonSprite->getSpriteFrameName(), "CrystalPack_Button_Green.png");
}

TEST_F(ShopTile, BuyShowsTheNewCountOnTheTileAndTheWalletOnTheCounter) {
    // The gloves cost 50, so the wallet goes from 250 to 200, and the new unit is in the store
    // straight away.
    press(gloves->mainButton);
    EXPECT_EQ(badgeOf(gloves), "x1");
    EXPECT_EQ(shop->crystalsLabel->getString(), "200");
    EXPECT_EQ(store()->getIntegerForKey("saved_my_gloves", 0), 1);
    press(gloves->optionButton);
    EXPECT_TRUE(gloves->selected);
    EXPECT_EQ(badgeOf(gloves), "");  // the one unit is reserved
}

TEST_F(ShopTile, ATapWithinTheDebounceDoesNothing) {
    tapMenuItem(shoes->mainButton);
    // Follows with no wait in between, so the debounce spans different tiles. A second purchase
    // would have brought the wallet down to 150.
    tapMenuItem(gloves->mainButton);
    EXPECT_EQ(events("ShopBuy").size(), 1u);
    EXPECT_EQ(wallet(), 200);
}

TEST_F(ShopTile, TheMenuAndEveryTileTurnOffOnPlay) {
    press(shoes->optionButton);
    // With a bonus in use the shop stays on screen behind the popup, so its buttons have to be off
    // from this call on.
    shop->activateBonuses();
    EXPECT_FALSE(shop->menu->isEnabled());
    // Each tile has a menu of its own, which turning off the shop's menu would not cover.
    for (ScrollItem* tile : tiles)
        EXPECT_FALSE(tile->menu->isEnabled());
}

}  // namespace
