// The collection: its ten statistic entries from the stars and the lifetime totals, the first-visit hint,
// the crystal counter into the store and back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "list_screen_support.h"
#include "services/Utils.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"

namespace {

struct Row {
    const char* title;  // key: the test's table has none of these texts
    const char* icon;
    const char* desc;
    const char* value;
    int32_t Utils::*total;  // nullptr: the stars
};

const Row kRows[] = {
    {"0623", "Star.png", "0624", "shop_item_stars", nullptr},
    {"0607", "Stripe_Diamonds_3.png", "0608", "shop_item_crystals", &Utils::totalCrystals},
    {"0609", "Stripe_Gems.png", "0610", "shop_item_gems", &Utils::totalGems},
    {"0611", "Gui_Key_ON.png", "0612", "shop_item_keys", &Utils::totalKeys},
    {"0613", "Stripe_AllBonus.png", "0614", "shop_item_mystery", &Utils::totalMystery},
    {"0615", "Reaper_00.png", "0616", "shop_item_minions", &Utils::totalMinions},
    {"0617", "Stripe_Rod_of_Light.png", "0618", "shop_item_rod", &Utils::totalRod},
    {"0619", "Stripe_Invisibility_Cloak.png", "0620", "shop_item_cloak", &Utils::totalCloak},
    {"0621", "Stripe_Sandwich.png", "0622", "shop_item_sandwitch", &Utils::totalSandwiches},
    {"0625", "Stripe_Skate.png", "0626", "shop_item_skate", &Utils::totalSkate},
};

class Collection : public storetest::ListScreenFixture {
  protected:
    CollectionScene* showCollection() {
        show(CollectionScene::scene());
        return runningLayer<CollectionScene>();
    }
};

TEST_F(Collection, ANewPlayerHasTenEmptyEntries) {
    const std::vector<CatalogEntry> entries = CollectionScene::collectionEntries();
    ASSERT_EQ(entries.size(), 10u);
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(kRows[i].value);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Title), kRows[i].title);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Icon), kRows[i].icon);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Desc), kRows[i].desc);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Value), kRows[i].value);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Type), CatalogType::Collection);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Badge), "0");
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Active), "0");
    }
}

TEST_F(Collection, EachEntryCountsItsOwnTotal) {
    // Distinct counts, so that a row reading another row's total shows.
    for (int world = 0; world < 5; ++world)
        for (int level = 0; level < 10; ++level)
            if (world * 10 + level < 37) utils()->setSavedWorldLevel(world, level, "saved_stars", 1);
    int n = 1;
    for (const Row& row : kRows)
        if (row.total != nullptr) utils()->*(row.total) = 100 + n++;
    utils()->totalSkate = 0;

    const std::vector<CatalogEntry> entries = CollectionScene::collectionEntries();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(catalogText(entries[0], CatalogKey::Badge), "37");
    EXPECT_EQ(catalogText(entries[0], CatalogKey::Active), "1");
    for (size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(kRows[i].value);
        const int32_t count = utils()->*(kRows[i].total);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Badge), std::to_string(count));
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Active), count >= 1 ? "1" : "0");
    }
}

TEST_F(Collection, TheHintShowsAtTheFirstVisitOnly) {
    CollectionScene* first = showCollection();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(alertTexts(first),
              std::vector<std::string>{
                  "MY COLLECTION | My Collection contains everything you have collected so far!"});
    EXPECT_TRUE(store()->getBoolForKey("saved_warn_collection", false));
    first->closePage();
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), base);

    settle();
    CollectionScene* second = showCollection();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(alertTexts(second).empty());
}

TEST_F(Collection, BackPopsWithItsSoundAndNoEvent) {
    CollectionScene* collection = showCollection();
    clearLog();
    collection->closePage();
    collection->closePage();  // a second tap within the debounce
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), base);
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("sendFlurryMap"), std::string::npos) << line;
}

TEST_F(Collection, TheCounterOpensTheStoreAndShowsTheNewWalletOnReturn) {
    CollectionScene* collection = showCollection();
    EXPECT_EQ(collection->crystalsLabel->getString(), "250");
    collection->crystalsPage();
    EXPECT_EQ(events("CrystalsEnter"), std::vector<std::string>{"crystals=250, id=collection"});
    EXPECT_EQ(audioCalls("playEffect", "treasure_coins.mp3"), 1);
    stepSeconds(0.6);
    CrystalsScene* crystals = runningLayer<CrystalsScene>();
    ASSERT_NE(crystals, nullptr);

    store()->setIntegerForKey("saved_my_crystals", 1250);  // a purchase in the store
    settle();
    crystals->closePage();
    step(2);
    EXPECT_EQ(runningLayer<CollectionScene>(), collection);
    EXPECT_EQ(collection->crystalsLabel->getString(), "1250");
    // The crystals tile counts what levels gave, not the wallet.
    EXPECT_EQ(catalogText(collection->entries[1], CatalogKey::Badge), "0");
}

}  // namespace
