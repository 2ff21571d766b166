// Purchase results while the crystal store is open, as a table: each credits once (by the purchase handler)
// and shows once (the store's burst credits nothing more), the doubled offer ends once, with the plain
// products' prices; failures and unknown ids credit nothing. Also a result after the store has gone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "crystals_fixture.h"
#include "engine/Label.h"
#include "engine/MenuItem.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Common start of the product ids. A pack adds its number, 1 to 6, and the doubled offer a "b"
// after it.
constexpr const char* kId = "com.tarvenco.zelvar.cr";

struct Result {
    bool success;
    std::string product;  // after "com.tarvenco.zelvar.cr"; "?" followed by a whole id for others
};

// The state after the results: the wallet, the purchase count, the bursts shown, the offer the tiles sell.
struct Outcome {
    // Includes the 250 crystals a player has while nothing is stored, so a credit of 2000 gives
    // 2250.
    int wallet;
    // The stored total after the results, counting purchasesBefore: 2 before and one success give
    // 3.
    int purchases;
    int bursts;
    bool doubled;
};

// One row of the table: what is stored before the store opens, the results that arrive in order,
// and what must be left afterwards.
struct ResultCase {
    const char* name;
    // Picks the offer the store opens with: 0 gives the doubled packs, anything else the plain
    // ones.
    int purchasesBefore;
    std::vector<Result> results;
    Outcome after;
    // In the order sent. The crystals figure is the wallet after the credit, while a failed event
    // carries the unchanged wallet.
    std::vector<std::string> completed;  // the events' parameters
    std::vector<std::string> failed;
};

// "3b" becomes the common prefix followed by 3b, "?cr1" becomes cr1, and "?" alone the empty id.
// rfind with position 0 tests just the first character, so a "?" further on has no effect.
std::string idOf(const std::string& product) {
    return product.rfind('?', 0) == 0 ? product.substr(1) : kId + product;
}

// GoogleTest finds this by argument lookup, so it must stay in the namespace of ResultCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const ResultCase& c, std::ostream* os) {
    *os << c.name;
}

// In the second case the wallet goes 250, 2250, 3250, 5250: a doubled id still pays its 2000 after
// the offer has ended. The last two cases expect no event at all, neither completed nor failed.
std::vector<ResultCase> resultCases() {
    const std::string base = "inapp=com.tarvenco.zelvar.cr";
    return {
        {"FirstPurchaseOfADoubledPack",
         0,
         {{true, "3b"}},
         {2250, 1, 1, false},
         {"crystals=2250, " + base + "3b, value=2000"},
         {}},
        {"ThenThePlainPackAndTheDoubledIdAgain",
         0,
         {{true, "3b"}, {true, "3"}, {true, "3b"}},
         {5250, 3, 3, false},
         {"crystals=2250, " + base + "3b, value=2000", "crystals=3250, " + base + "3, value=1000",
          "crystals=5250, " + base + "3b, value=2000"},
         {}},
        {"APlainIdWhileTheDoubledOfferShows",
         0,
         {{true, "3"}},
         {1250, 1, 1, false},
         {"crystals=1250, " + base + "3, value=1000"},
         {}},
        {"AFailedPurchase",
         0,
         {{false, "1b"}},
         {250, 0, 0, true},
         {},
         {"crystals=250, " + base + "1b, value=300"}},
        {"AFailureThenTheSuccess",
         2,
         {{false, "6"}, {true, "6"}},
         {7750, 3, 1, false},
         {"crystals=7750, " + base + "6, value=7500"},
         {"crystals=250, " + base + "6, value=7500"}},
        {"AnEmptyId", 0, {{true, "?"}}, {250, 0, 0, true}, {}, {}},
        {"AnIdOfNoProduct",
         0,
         {{true, "?com.tarvenco.zelvar.cr9"}, {false, "?cr1"}},
         {250, 0, 0, true},
         {},
         {}},
    };
}

class StoreResults : public CrystalsFixture, public ::testing::WithParamInterface<ResultCase> {};

TEST_P(StoreResults, AreCreditedOnceShownOnceAndSentOnce) {
    const ResultCase& c = GetParam();
    // Must be stored before the store opens, because the offer is checked right after opening.
    store()->setIntegerForKey(kNumPurchasesKey, c.purchasesBefore);
    CrystalsScene* crystals = openSeenStore();
    const bool doubledBefore = c.purchasesBefore == 0;
    ASSERT_EQ(crystals->doubledOffer, doubledBefore);
    clearLog();

    // Results go to the static handler, not to the scene, and no frame is stepped between them.
    for (const Result& r : c.results)
        PurchaseHandler::purchaseResult(r.success, idOf(r.product));

    EXPECT_EQ(wallet(), c.after.wallet);
    EXPECT_EQ(purchases(), c.after.purchases);
    EXPECT_EQ(crystals->crystalsLabel->getString(),
              std::to_string(c.after.wallet == 250 ? 250 : c.after.wallet));
    // No time has passed yet, so the bursts of several results are all still children and can be
    // counted together.
    EXPECT_EQ(childrenOf<CrystalsAnim>(crystals).size(), static_cast<size_t>(c.after.bursts));
    EXPECT_EQ(events("CrystalsBuyCompleted"), c.completed);
    EXPECT_EQ(events("CrystalsBuyFailed"), c.failed);
    EXPECT_THAT(menu->answers, IsEmpty()) << "the menu below is not shown purchases";

    // Any credited purchase ends the doubled offer, also one of a plain id. Failures and unknown
    // ids leave it as it was.
    EXPECT_EQ(crystals->doubledOffer, c.after.doubled);
    const std::string suffix = c.after.doubled ? "b" : "";
    std::vector<std::string> expected;
    for (int i = 1; i <= 6; ++i)
        expected.push_back(kId + std::to_string(i) + suffix);
    // The tiles and the scene's own packs are two places that hold the product id, and both have
    // to change when the offer ends.
    EXPECT_EQ(soldIds(crystals), expected);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(catalogText(crystals->packs[i], CatalogKey::Google), expected[i]);

    // The bursts run their 3 s and go; nothing more is paid.
    stepSeconds(4);
    EXPECT_THAT(childrenOf<CrystalsAnim>(crystals), IsEmpty());
    // Read again once the bursts have gone, so a burst that paid at its end would show here.
    EXPECT_EQ(wallet(), c.after.wallet);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Table, StoreResults, ::testing::ValuesIn(resultCases()),
                         [](const ::testing::TestParamInfo<ResultCase>& info) { return info.param.name; });

class StorePurchases : public CrystalsFixture {};

TEST_F(StorePurchases, TheBurstSaysWhatWasPaid) {
    CrystalsScene* crystals = openSeenStore();
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr5b");
    std::vector<CrystalsAnim*> bursts = childrenOf<CrystalsAnim>(crystals);
    ASSERT_EQ(bursts.size(), 1u);
    // 8000 is what the fifth doubled pack pays. The plain fifth pack would give 4000.
    EXPECT_EQ(bursts[0]->amountLabel->getString(), "+8000 Crystals!");
}

TEST_F(StorePurchases, AfterTheDoubledOfferTheTilesSellThePlainPacksAtTheirPrices) {
    // Each product gets its own price before the store opens: the first plain pack "1,00", its
    // doubled one "1,50". A price kept from the wrong set would therefore show.
    for (int i = 1; i <= 6; ++i) {
        utils()->addPrice(kId + std::to_string(i), std::to_string(i) + ",00");
        utils()->addPrice(kId + std::to_string(i) + "b", std::to_string(i) + ",50");
    }
    CrystalsScene* crystals = openSeenStore();
    EXPECT_EQ(crystals->list.readyTiles()[0]->buttonLabel->getString(), "1,50");
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr1b");
    const std::vector<int> plain = {150, 500, 1000, 2500, 4000, 7500};
    // Fetched after the purchase, so these are the tiles as they stand once the offer has changed.
    const std::vector<ScrollItem*> tiles = crystals->list.readyTiles();
    for (int i = 0; i < 6; ++i) {
        const std::string value = std::to_string(plain[i]);
        EXPECT_EQ(tiles[i]->titleLabel->getString(), value + " Crystals");
        EXPECT_EQ(tiles[i]->descLabel->getString(), "Buy " + value + " crystals");
        EXPECT_FALSE(tiles[i]->ribbonSprite->isVisible());
        EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Value), value);
        EXPECT_EQ(tiles[i]->buttonLabel->getString(), std::to_string(i + 1) + ",00");
        EXPECT_EQ(catalogText(tiles[i]->entry, CatalogKey::Cost), std::to_string(i + 1) + ",00");
    }

    // The next buy asks for the plain product.
    clearLog();
    tapMenuItem(tiles[0]->mainButton);
    // 550 is the starting 250 plus the 300 that cr1b has just paid. The value 150 belongs to the
    // plain pack.
    EXPECT_THAT(events("CrystalsBuy"), ElementsAre("crystals=550, inapp=com.tarvenco.zelvar.cr1, value=150"));
}

TEST_F(StorePurchases, AResultAfterTheStoreHasGoneIsCreditedWithoutIt) {
    openSeenStore()->closePage();
    step(2);
    // Makes sure that the result below really arrives without a store.
    ASSERT_EQ(runningStore(), nullptr);
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr2b");
    // 250 plus the 1000 of the doubled second pack. The handler credits, counts and sends the
    // event without a scene.
    EXPECT_EQ(wallet(), 1250);
    EXPECT_EQ(purchases(), 1);
    EXPECT_THAT(events("CrystalsBuyCompleted"),
                ElementsAre("crystals=1250, inapp=com.tarvenco.zelvar.cr2b, value=1000"));
    EXPECT_THAT(menu->answers, IsEmpty());

    // A store opened afterwards sells the plain packs from the start.
    fixedClock().advance(1);
    CrystalsScene* later = openSeenStore();
    // The one stored purchase is enough to end the doubled offer, though no store was open when it
    // came.
    EXPECT_FALSE(later->doubledOffer);
    EXPECT_EQ(later->crystalsLabel->getString(), "1250");
}

}  // namespace
