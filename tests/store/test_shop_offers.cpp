// The pre-level shop's offers: the bonuses a level's file suggests, each once and only real bonuses, then
// one random bonus the level does not suggest; a file that cannot be read still gives the random one.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/Platform.h"
#include "services/CatalogEntry.h"
#include "shop_support.h"
#include "store/ShopScene.h"

namespace {

// Checks which bonuses the shop offers for a level, from the level's strings to finished catalogue
// entries. Each table row is used twice: once on ShopScene::offersFor directly, under eight seeds,
// and once on a shop built from the same strings. The later tests use literal strings to cover an
// unreadable level file, scripted draws, the spread of the random tile and the stock shown. Tests
// that control the draw install their source with eng::setRandom before offersFor runs, because
// the draw happens inside that call.
struct OfferCase {
    const char* name;
    std::vector<std::string> strings;    // the level strings, time limit first
    // Holds what is left after repeats and entries that are no bonus are dropped. Its size plus
    // one is the expected number of offers.
    std::vector<std::string> suggested;  // the suggested tiles' "shop_item_value", in row order
    std::set<std::string> randomFrom;    // what the random tile may be
};

// The pool of the random draw. The clock is left out because it is never drawn, though a level may
// still suggest it with "506".
const std::set<std::string> kAllButClock = {"shop_item_shoes", "shop_item_bubble", "shop_item_sphere",
                                            "shop_item_gloves", "shop_item_monocle"};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// OfferCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const OfferCase& c, std::ostream* os) {
    *os << c.name;
}

// Ids "501" to "506" give shoes, bubble, sphere, gloves, monocle and clock. In ASuggestionTwice,
// "503", "503", "501" gives sphere then shoes, which leaves bubble, gloves and monocle for the
// random tile.
const OfferCase kOfferCases[] = {
    {"TwoSuggestions",
     {"120", "502", "505"},
     {"shop_item_bubble", "shop_item_monocle"},
     {"shop_item_shoes", "shop_item_sphere", "shop_item_gloves"}},
    {"OnlyTheTimeLimit", {"120"}, {}, kAllButClock},
    {"NoStrings", {}, {}, kAllButClock},
    {"ASuggestionTwice",
     {"120", "503", "503", "501"},
     {"shop_item_sphere", "shop_item_shoes"},
     {"shop_item_bubble", "shop_item_gloves", "shop_item_monocle"}},
    {"IdsOutsideTheBonuses",
     {"120", "507", "510", "999", "504"},
     {"shop_item_gloves"},
     {"shop_item_shoes", "shop_item_bubble", "shop_item_sphere", "shop_item_monocle"}},
    {"TextThatIsNoNumber", {"120", "shoes", "-502", "0"}, {}, kAllButClock},
    {"TheClockSuggested", {"120", "506"}, {"shop_item_clock"}, kAllButClock},
    {"FourSuggestions",
     {"120", "501", "502", "503", "504"},
     {"shop_item_shoes", "shop_item_bubble", "shop_item_sphere", "shop_item_gloves"},
     {"shop_item_monocle"}},
};

class ShopOffers : public storetest::ShopFixture, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(ShopOffers, SuggestionsInFileOrderThenOneRandom) {
    const OfferCase& c = GetParam();
    // Several draws, so that a random tile that may repeat a suggestion would show up.
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fresh generator for each round makes the draw repeatable, so the seed in the trace is
        // enough to reproduce a failure.
        eng::setRandom(std::make_shared<eng::SeededRandom>(seed));
        const std::vector<CatalogEntry> offers = ShopScene::offersFor(c.strings);
        // Fatal on purpose: the loop indexes offers by the length of the suggestions, and back()
        // needs a non-empty vector.
        ASSERT_EQ(offers.size(), c.suggested.size() + 1);
        for (size_t i = 0; i < c.suggested.size(); ++i) {
            EXPECT_EQ(catalogText(offers[i], CatalogKey::Value), c.suggested[i]);
            // Only the first suggestion is "top". A level without suggestions has no "top" offer
            // at all, just the random one.
            EXPECT_EQ(catalogText(offers[i], CatalogKey::Flag), i == 0 ? "top" : "suggested");
            EXPECT_EQ(catalogText(offers[i], CatalogKey::Type), CatalogType::PreLevel);
        }
        const CatalogEntry& random = offers.back();
        EXPECT_EQ(c.randomFrom.count(catalogText(random, CatalogKey::Value)), 1u)
            << catalogText(random, CatalogKey::Value);
        EXPECT_EQ(catalogText(random, CatalogKey::Flag), "random");
    }
}

TEST_P(ShopOffers, TheShopReadsThemFromTheLevelFile) {
    const OfferCase& c = GetParam();
    ShopScene* shop = shopFor(c.strings);
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->entries.size(), c.suggested.size() + 1);
    for (size_t i = 0; i < c.suggested.size(); ++i)
        EXPECT_EQ(catalogText(shop->entries[i], CatalogKey::Value), c.suggested[i]);
    EXPECT_EQ(catalogText(shop->entries.back(), CatalogKey::Flag), "random");
}

INSTANTIATE_TEST_SUITE_P(LevelStrings, ShopOffers, ::testing::ValuesIn(kOfferCases),
                         [](const ::testing::TestParamInfo<OfferCase>& info) { return info.param.name; });

// Reuses the fixture for plain TEST_F tests. GetParam() has no value in them, so they must bring
// their own strings.
class ShopOffersFile : public ShopOffers {};

TEST_F(ShopOffersFile, AFileThatCannotBeReadGivesTheRandomTileOnly) {
    // The order matters: the missing file has to be tried first, since the second round writes a
    // file under that name.
    for (const bool present : {false, true}) {
        SCOPED_TRACE(present ? "damaged file" : "no file");
        if (present) writeBytes("lev4-7.qmproj", {0x01, 0x02, 0x03, 0xff, 0xfe});
        // Without this the second round could pass on the message logged by the first.
        clearLog();
        // The first number is one less than in the file name: (3, 7) goes with "lev4-7".
        utils()->setLevel(3, 7);
        ShopScene* shop = ShopScene::create();
        ASSERT_NE(shop, nullptr);
        ASSERT_EQ(shop->entries.size(), 1u);
        EXPECT_EQ(kAllButClock.count(catalogText(shop->entries[0], CatalogKey::Value)), 1u);
        EXPECT_EQ(catalogText(shop->entries[0], CatalogKey::Flag), "random");
        EXPECT_TRUE(logContains("lev4-7 cannot be read")) << (logLines().empty() ? "" : logLines().back());
    }
}

TEST_F(ShopOffersFile, TheRandomDrawRetriesUntilItFindsAFreeBonus) {
    // Draws 0 to 3 are suggested, so the fifth draw (4, the monocle) is taken; the clock (5) is never drawn.
    auto script = std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{0, 1, 2, 3, 4});
    eng::setRandom(script);
    const std::vector<CatalogEntry> offers = ShopScene::offersFor({"60", "501", "502", "503", "504"});
    EXPECT_EQ(catalogText(offers.back(), CatalogKey::Value), "shop_item_monocle");
    // Rejected draws count too: four taken bonuses and one free one use up all five scripted
    // numbers.
    EXPECT_EQ(script->drawn(), 5u);

    // Draws are taken modulo 5: 7 is the sphere.
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{7}));
    EXPECT_EQ(catalogText(ShopScene::offersFor({"60"}).back(), CatalogKey::Value), "shop_item_sphere");
}

TEST_F(ShopOffersFile, EveryFreeBonusComesUpAtRandom) {
    std::map<std::string, int> seen;
    for (int i = 0; i < 300; ++i)
        ++seen[catalogText(ShopScene::offersFor({"60", "502"}).back(), CatalogKey::Value)];
    // Must come before the loop below, where seen[value] would insert a missing bonus with count 0
    // and hide its absence from the size. With "502" suggested, four bonuses stay free, about 75
    // draws each out of 300, so the limit of 40 leaves wide room for chance.
    EXPECT_EQ(seen.size(), 4u);
    for (const char* value : {"shop_item_shoes", "shop_item_sphere", "shop_item_gloves", "shop_item_monocle"})
        EXPECT_GT(seen[value], 40) << value;
}

TEST_F(ShopOffersFile, EachOfferCarriesTheStoredStock) {
    // Stored before offersFor is called, because the offer takes its badge from the stock at that
    // moment.
    store()->setIntegerForKey("saved_my_bubbles", 3);
    const std::vector<CatalogEntry> offers = ShopScene::offersFor({"60", "502"});
    EXPECT_EQ(catalogText(offers.front(), CatalogKey::Badge), "3");
    EXPECT_EQ(catalogText(offers.front(), CatalogKey::Cost), "100");
    // An offer that is not switched on has no Active key, so the test counts the key instead of
    // reading a value.
    EXPECT_EQ(offers.front().count(CatalogKey::Active), 0u);
}

}  // namespace
