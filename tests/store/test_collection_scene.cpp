// The collection: its ten statistic entries from the stars and the lifetime totals, the first-visit hint,
// the crystal counter into the store and back.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/ClippingRectangleNode.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "list_screen_support.h"
#include "services/Utils.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"

namespace {

// A row's place in kRows is also the index of its entry and of its tile, so the tests below check
// the order of the collection as well as its texts.
struct Row {
    const char* title;  // key: the test's table has none of these texts
    const char* icon;
    const char* desc;
    const char* value;
    // As a pointer to member it lets one loop both set and read back every counter, through
    // utils()->*(row.total).
    int32_t Utils::*total;  // nullptr: the stars
};

// The stars must stay in row 0: EachEntryCountsItsOwnTotal treats that entry apart and follows the
// pointers of rows 1 to 9 without testing them for null.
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
    // State that the page should show, such as totals, stars or the frame width, has to be set
    // before this call, as the layout test does.
    CollectionScene* showCollection() {
        show(CollectionScene::scene());
        return runningLayer<CollectionScene>();
    }
};

// Nothing is earned beforehand, so each badge must read "0" and each entry be inactive. Badge and
// Active are compared as text, not as numbers.
TEST_F(Collection, ANewPlayerHasTenEmptyEntries) {
    const std::vector<CatalogEntry> entries = CollectionScene::collectionEntries();
    // An ASSERT, because the loop indexes kRows with i: an eleventh entry would read past the
    // table.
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

// Stars go one each to worlds 0 to 2 in full and to levels 0 to 6 of world 3, which is 30 + 7 =
// 37.
TEST_F(Collection, EachEntryCountsItsOwnTotal) {
    // Distinct counts, so that a row reading another row's total shows.
    for (int world = 0; world < 5; ++world)
        for (int level = 0; level < 10; ++level)
            if (world * 10 + level < 37) utils()->setSavedWorldLevel(world, level, "saved_stars", 1);
    // The stars row is skipped without using up a number, so crystals get 101, gems 102 and so on
    // up to 109 for skate.
    int n = 1;
    for (const Row& row : kRows)
        if (row.total != nullptr) utils()->*(row.total) = 100 + n++;
    // Skate drops from 109 back to zero, so the loop below meets an inactive entry too and both
    // outcomes of count >= 1 are checked.
    utils()->totalSkate = 0;

    const std::vector<CatalogEntry> entries = CollectionScene::collectionEntries();
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(catalogText(entries[0], CatalogKey::Badge), "37");
    EXPECT_EQ(catalogText(entries[0], CatalogKey::Active), "1");
    // Starts at 1 because kRows[0].total is null and must not be followed.
    for (size_t i = 1; i < 10; ++i) {
        SCOPED_TRACE(kRows[i].value);
        const int32_t count = utils()->*(kRows[i].total);
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Badge), std::to_string(count));
        EXPECT_EQ(catalogText(entries[i], CatalogKey::Active), count >= 1 ? "1" : "0");
    }
}

// Two visits in one test: the first has to leave a mark in the store that the second one, a newly
// shown page, finds.
TEST_F(Collection, TheHintShowsAtTheFirstVisitOnly) {
    CollectionScene* first = showCollection();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(alertTexts(first),
              std::vector<std::string>{
                  "MY COLLECTION | My Collection contains everything you have collected so far!"});
    // The flag is already stored while the hint is still up, so leaving the page without answering
    // the hint counts as having seen it.
    EXPECT_TRUE(store()->getBoolForKey("saved_warn_collection", false));
    first->closePage();
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), base);

    settle();
    CollectionScene* second = showCollection();
    ASSERT_NE(second, nullptr);
    // The first page is closed by now, so what holds the hint back is the stored flag.
    EXPECT_TRUE(alertTexts(second).empty());
}

TEST_F(Collection, BackPopsWithItsSoundAndNoEvent) {
    CollectionScene* collection = showCollection();
    // Drops what opening the page logged, so that the sounds and events counted below belong to
    // leaving it.
    clearLog();
    collection->closePage();
    collection->closePage();  // a second tap within the debounce
    step();
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), base);
    // Depth 1 means that base alone is left. If the second closePage popped as well, base itself
    // would go.
    EXPECT_EQ(eng::Director::getInstance()->getSceneStackDepth(), 1);
    EXPECT_EQ(audioCalls("playEffect", "teleport_out.mp3"), 1);
    // Looks through the whole log instead of for one event name, so an event of any name sent
    // through sendFlurryMap fails the test.
    for (const std::string& line : logLines())
        EXPECT_EQ(line.find("sendFlurryMap"), std::string::npos) << line;
}

TEST_F(Collection, TheCounterOpensTheStoreAndShowsTheNewWalletOnReturn) {
    CollectionScene* collection = showCollection();
    EXPECT_EQ(collection->crystalsLabel->getString(), "250");
    // The helper is given the way to open the store as a lambda, because each screen has its own
    // call for it. 1250 is the wallet that the counter has to show afterwards.
    visitCrystalStore([collection] { collection->crystalsPage(); }, "collection", 1250);
    // The same object must be running again: the store is put over the collection, which stays
    // alive below and has to refresh its own label.
    EXPECT_EQ(runningLayer<CollectionScene>(), collection);
    EXPECT_EQ(collection->crystalsLabel->getString(), "1250");
    // The crystals tile counts what levels gave, not the wallet.
    EXPECT_EQ(catalogText(collection->entries[1], CatalogKey::Badge), "0");
}

// Adds the frame width as a parameter, so the layout is checked once for each value in
// storetest::kWidths.
class CollectionLayout : public Collection, public ::testing::WithParamInterface<float> {};

TEST_P(CollectionLayout, TenTilesWithoutButtonsInARowThatScrolls) {
    const float w = GetParam();
    // Comes before the page is shown, since positions and the scroll range are checked against
    // this width.
    setFrameSize(w, 640);
    for (int level = 0; level < 10; ++level)
        utils()->setSavedWorldLevel(1, level, "saved_stars", 3);
    utils()->totalGems = 12;
    CollectionScene* collection = showCollection();
    ASSERT_NE(collection, nullptr);
    expectFrame(w, collection->backgroundSprite, collection->titleSprite, collection->titleLabel,
                "MY COLLECTION", collection->backButton, collection->crystalsButton,
                collection->crystalsLabel);

    // Drawn in this order: background, title, row, menu, hint.
    const std::vector<eng::Node*>& children = collection->getChildren();
    // The count is exact and includes the hint, which is there because this is a first visit. It
    // comes last and so is drawn over the rest.
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[0], collection->backgroundSprite);
    EXPECT_EQ(children[1], collection->titleSprite);
    EXPECT_EQ(children[2], collection->list.listClip);
    EXPECT_EQ(children[3], collection->menu);
    EXPECT_NE(dynamic_cast<GenericAlert*>(children[4]), nullptr);

    const std::vector<ScrollItem*> tiles = tilesOf(collection->list);
    ASSERT_EQ(tiles.size(), 10u);
    for (size_t i = 0; i < tiles.size(); ++i) {
        SCOPED_TRACE(kRows[i].value);
        // Tiles stand 335 apart from x = 15, so the tenth is at 15 + 335 * 9 = 3030.
        EXPECT_EQ(tiles[i]->getPosition(), eng::Vec2(15 + 335.f * i, -185));
        EXPECT_EQ(tiles[i]->itemKind, ScrollItemKind::Collection);
        // The buttons exist but are hidden, so their pointers can be used on a collection tile.
        EXPECT_FALSE(tiles[i]->mainButton->isVisible());
        EXPECT_FALSE(tiles[i]->optionButton->isVisible());
        EXPECT_TRUE(tiles[i]->amountLabel->isVisible());
    }
    // 30 stars and 12 gems show in black on the active skin; the rest in white on the plain one.
    for (size_t i : {0u, 2u}) {
        EXPECT_EQ(tiles[i]->amountLabel->getString(), i == 0 ? "30" : "12");
        EXPECT_EQ(tiles[i]->getSpriteFrameName(), "CrystalPack_Skin_Active.png");
        EXPECT_EQ(tiles[i]->amountLabel->getTextColor(), eng::Color4B(0, 0, 0, 255));
    }
    // Tile 1 is the crystals, whose total was left at zero. It stands for the inactive look.
    EXPECT_EQ(tiles[1]->amountLabel->getString(), "0");
    EXPECT_EQ(tiles[1]->getSpriteFrameName(), "CrystalPack_Skin.png");
    EXPECT_EQ(tiles[1]->amountLabel->getTextColor(), eng::Color4B(255, 255, 255, 255));

    // The row is 10 * 335 = 3350 wide and scrolls by what does not fit: at a width of 960 that is
    // 2390.
    EXPECT_FLOAT_EQ(collection->list.range(), 3350 - w);
    EXPECT_EQ(collection->list.listLayer->getPosition(), eng::Vec2(0, 640));
    // A drag to the right stays at the start; a long slow drag to the left stops at the end.
    drag({{300, 320}, {500, 320}});
    EXPECT_FLOAT_EQ(collection->list.listLayer->getPositionX(), 0);
    std::vector<eng::Vec2> leftwards;
    // From 900 down to 0 in steps of 4, so one pass pulls the row 900 to the left.
    for (float x = 900; x >= 0; x -= 4)
        leftwards.push_back({x, 320});
    // Four passes ask for 3600, more than the whole row is wide, so the end is reached at every
    // width.
    for (int pass = 0; pass < 4; ++pass)
        drag(leftwards, 1);
    // Gives the row time to come to rest before its final position is read.
    stepSeconds(0.4);
    // The end is the scroll range with its sign turned: -2390 at a width of 960.
    EXPECT_FLOAT_EQ(collection->list.listLayer->getPositionX(), w - 3350);
}

INSTANTIATE_TEST_SUITE_P(Widths, CollectionLayout, ::testing::ValuesIn(storetest::kWidths),
                         [](const ::testing::TestParamInfo<float>& info) {
                             // The cast drops the decimals, because a test name may not contain a
                             // dot.
                             return std::to_string(static_cast<int>(info.param)) + "Wide";
                         });

}  // namespace
