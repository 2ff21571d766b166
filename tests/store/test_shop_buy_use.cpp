// BUY, USE and DON'T USE on the shop's offers: the wallet, the stock, the shown count, the alerts, the
// sounds and the events, with and without enough crystals or units.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "services/Utils.h"
#include "shop_support.h"

namespace {

// Calls the shop's buy, switch and spend steps directly and checks what they leave in the store,
// the entry, the alerts, the sounds and the events. Counts flow from the store into an entry
// through getShopItem, the shop changes the entry's Badge and Active, and buying or spending
// writes stock back. A test therefore has to store its stock before it fetches the entry. While an
// offer is switched on, Badge is one lower than the number owned, and most of the figures below
// follow from that.
struct BuyCase {
    const char* name;
    int bonusId;
    int walletBefore;
    int stockBefore;
    bool bought;
    // Must belong to the same bonus as bonusId, or the test would fill one stock and the purchase
    // would raise another.
    const char* stockKey;
    const char* event;  // the "ShopBuy" parameters
    const char* alert;
};

void PrintTo(const BuyCase& c, std::ostream* os) {
    *os << c.name;
}

// The cases close in on the price from both sides: 99 crystals for a cost of 100 must fail, and 50
// for a cost of 50 must succeed and leave 0.
const BuyCase kBuyCases[] = {
    {"ShortOfCrystals", 501, 40, 0, false, "saved_my_shoes",
     "badge=0, cost=50, crystals=40, id=shop_item_shoes",
     "Not enough crystals! | You need to purchase more crystals to buy this item"},
    {"OneCrystalShort", 502, 99, 2, false, "saved_my_bubbles",
     "badge=2, cost=100, crystals=99, id=shop_item_bubble",
     "Not enough crystals! | You need to purchase more crystals to buy this item"},
    {"ExactlyEnough", 501, 50, 0, true, "saved_my_shoes", "badge=0, cost=50, crystals=50, id=shop_item_shoes",
     "Purchased | Congratulations! You purchased a Shoes of Ulmar. Now you can use it for next level."},
    {"AFullWallet", 501, 250, 0, true, "saved_my_shoes", "badge=0, cost=50, crystals=250, id=shop_item_shoes",
     "Purchased | Congratulations! You purchased a Shoes of Ulmar. Now you can use it for next level."},
    {"TheClock", 506, 250, 4, true, "saved_my_clocks", "badge=4, cost=50, crystals=250, id=shop_item_clock",
     "Purchased | Congratulations! You purchased a Clock. Now you can use it for next level."},
};

class ShopBuy : public storetest::ShopFixture, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(ShopBuy, PaysForOneMoreUnitOrSaysWhyNot) {
    const BuyCase& c = GetParam();
    store()->setIntegerForKey("saved_my_crystals", c.walletBefore);
    store()->setIntegerForKey(c.stockKey, c.stockBefore);
    ShopScene* shop = shopFor({"90"});
    ASSERT_NE(shop, nullptr);
    CatalogEntry entry = Utils::getShopItem(c.bonusId);
    // Drops the sounds recorded while the shop was being opened, so the counts below belong to the
    // purchase.
    eng::Audio::getInstance()->clearCalls();

    shop->buyOffer(entry, false);

    // The event carries the figures from before the purchase: for the clock it says badge 4 and
    // crystals 250, although the stock ends at 5 and the wallet at 200.
    EXPECT_EQ(events("ShopBuy"), std::vector<std::string>{c.event});
    EXPECT_EQ(alertTexts(shop), std::vector<std::string>{c.alert});
    // The cost is read from the catalogue entry, while the expected event text still pins it to 50
    // or 100.
    const int cost = catalogNumber(entry, CatalogKey::Cost);
    const int walletAfter = c.bought ? c.walletBefore - cost : c.walletBefore;
    const int stockAfter = c.bought ? c.stockBefore + 1 : c.stockBefore;
    EXPECT_EQ(wallet(), walletAfter);
    // The stored stock, the entry's badge and the wallet label must agree after the call, on a
    // refusal as well, where they keep their old values.
    EXPECT_EQ(store()->getIntegerForKey(c.stockKey, 0), stockAfter);
    EXPECT_EQ(catalogText(entry, CatalogKey::Badge), std::to_string(stockAfter));
    EXPECT_EQ(shop->crystalsLabel->getString(), std::to_string(walletAfter));
    EXPECT_EQ(audioCalls("playEffect", "treasure_coins.mp3"), c.bought ? 1 : 0);
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), c.bought ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Wallets, ShopBuy, ::testing::ValuesIn(kBuyCases),
                         [](const ::testing::TestParamInfo<BuyCase>& info) { return info.param.name; });

class ShopUse : public storetest::ShopFixture {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        shop = shopFor({"90", "501"});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use shop
        // without checking it again.
        ASSERT_NE(shop, nullptr);
        eng::Audio::getInstance()->clearCalls();
    }
    ShopScene* shop = nullptr;
};

TEST_F(ShopUse, UseReservesAUnitAndDontUseGivesItBackWithoutStoringAnything) {
    store()->setIntegerForKey("saved_my_shoes", 2);
    CatalogEntry entry = Utils::getShopItem(501);
    // The caller owns this flag; switchOffer reads it to choose between use and don't use, and
    // flips it on success.
    bool selected = false;

    shop->switchOffer(entry, selected);
    EXPECT_TRUE(selected);
    EXPECT_EQ(catalogText(entry, CatalogKey::Badge), "1");
    EXPECT_EQ(catalogText(entry, CatalogKey::Active), "1");
    // As with buying, the event has the count from before the change: 2 here, while the entry
    // already shows 1.
    EXPECT_EQ(events("ShopUse"),
              std::vector<std::string>{"badge=2, cost=50, crystals=250, id=shop_item_shoes"});
    EXPECT_EQ(alertTexts(shop),
              std::vector<std::string>{"Activated | You'll use Shoes of Ulmar in next level"});
    EXPECT_EQ(audioCalls("playEffect", "activation.mp3"), 1);

    shop->switchOffer(entry, selected);
    EXPECT_FALSE(selected);
    EXPECT_EQ(catalogText(entry, CatalogKey::Badge), "2");
    EXPECT_EQ(catalogText(entry, CatalogKey::Active), "0");
    EXPECT_EQ(events("ShopDontUse"),
              std::vector<std::string>{"badge=1, cost=50, crystals=250, id=shop_item_shoes"});
    EXPECT_EQ(alertTexts(shop).size(), 1u);  // no alert of its own
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 1);

    // The reserved unit existed in the entry alone; the stored 2 was not touched in either
    // direction.
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", 0), 2);
    EXPECT_EQ(wallet(), 250);
}

TEST_F(ShopUse, UseWithoutAUnitOnlyExplains) {
    CatalogEntry entry = Utils::getShopItem(502);
    // A full copy, so the comparison covers every field of the entry and not just the count and
    // the state.
    const CatalogEntry before = entry;
    bool selected = false;
    shop->switchOffer(entry, selected);
    EXPECT_FALSE(selected);
    EXPECT_EQ(entry, before);
    EXPECT_EQ(
        alertTexts(shop),
        std::vector<std::string>{
            "Invulnerability Bubble | You need to buy at least one Invulnerability Bubble before using it"});
    EXPECT_EQ(audioCalls("playEffect", "click.mp3"), 1);
    EXPECT_TRUE(events("ShopUse").empty());
}

TEST_F(ShopUse, BuyingWhileSwitchedOnStoresEveryUnitOwned) {
    store()->setIntegerForKey("saved_my_shoes", 2);
    CatalogEntry entry = Utils::getShopItem(501);
    bool selected = false;
    shop->switchOffer(entry, selected);  // shows 1, one reserved
    // The shown count goes from 1 to 2, but the store must get 3: the two shown plus the one
    // reserved.
    shop->buyOffer(entry, selected);
    EXPECT_EQ(catalogText(entry, CatalogKey::Badge), "2");
    // Three owned: leaving by back now loses nothing.
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", 0), 3);
    EXPECT_EQ(events("ShopBuy"),
              std::vector<std::string>{"badge=1, cost=50, crystals=250, id=shop_item_shoes"});

    // PLAY then spends the reserved one.
    ShopScene::spendBonuses({entry});
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", 0), 2);
}

TEST_F(ShopUse, AStockAtTheTopOfTheRangeNeverWraps) {
    // The largest value of a 32-bit int. One more would overflow, so the count has to stay where
    // it is.
    store()->setIntegerForKey("saved_my_gloves", 2147483647);
    CatalogEntry entry = Utils::getShopItem(504);
    shop->buyOffer(entry, false);
    EXPECT_EQ(catalogText(entry, CatalogKey::Badge), "2147483647");
    EXPECT_EQ(store()->getIntegerForKey("saved_my_gloves", 0), 2147483647);
}

TEST_F(ShopUse, SpendingSetsTheFlagsOfTheBonusesInUseAndStoresTheirShownCounts) {
    utils()->bonusSphere = true;  // left over: PLAY sets every flag afresh
    CatalogEntry shoes = Utils::getShopItem(501);
    shoes[CatalogKey::Badge] = "2";
    CatalogEntry gloves = Utils::getShopItem(504);
    // A shown count of 0 is the case of the last unit in use: it was already taken off the count,
    // so the flag must still be set.
    gloves[CatalogKey::Badge] = "0";
    const CatalogEntry revive = Utils::getShopItem(507);  // no bonus: stores and sets nothing
    ShopScene::spendBonuses({shoes, gloves, revive});
    // The fallback of -1 tells a stored 0 from a key that was never written, which matters for the
    // gloves.
    EXPECT_EQ(store()->getIntegerForKey("saved_my_shoes", -1), 2);
    EXPECT_EQ(store()->getIntegerForKey("saved_my_gloves", -1), 0);
    EXPECT_TRUE(utils()->bonusShoes);
    EXPECT_TRUE(utils()->bonusGloves);
    EXPECT_FALSE(utils()->bonusBubble);
    EXPECT_FALSE(utils()->bonusSphere);
    EXPECT_FALSE(utils()->bonusMonocle);
    EXPECT_FALSE(utils()->bonusClock);
}

}  // namespace
