// Catalogue entries: the text-to-number rule and the shop items of each id.
#include <limits>

#include "services_fixture.h"

namespace {

// Blanks may come before a sign but not after one, so " - 3" reads as 0, and a second sign ends
// the number before it starts. Both ends are tried one step past the range: 2147483648 stays at
// the maximum and -2147483649 at the minimum. The long row of zeros before 12 shows that
// saturation must go by the value and not by the count of digits.
TEST(TextToIntTest, ReadsLeadingDigitsAndSaturates) {
    const struct {
        const char* text;
        int32_t expected;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  \t\n17", 17},
        {"+8", 8},
        {"-250", -250},
        {"12abc", 12},
        {"3.9", 3},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {"+-3", 0},
        {" - 3", 0},
        {"2147483647", std::numeric_limits<int32_t>::max()},
        {"2147483648", std::numeric_limits<int32_t>::max()},
        {"99999999999999999999999", std::numeric_limits<int32_t>::max()},
        {"-2147483648", std::numeric_limits<int32_t>::min()},
        {"-2147483649", std::numeric_limits<int32_t>::min()},
        {"-99999999999999999999999", std::numeric_limits<int32_t>::min()},
        {"0000000000000000000000012", 12},
    };
    // The text is printed in quotes because several cases differ only in blanks or are empty.
    for (const auto& c : cases)
        EXPECT_EQ(textToInt(c.text), c.expected) << '"' << c.text << '"';
}

// A lookup with the map's operator[] would insert the missing key. The size is therefore checked
// last, after both readers have been asked for a badge the entry lacks, and must still be 2.
TEST(CatalogEntryTest, MissingKeysReadAsEmptyTextAndZero) {
    CatalogEntry entry{{"shop_item_cost", "50"}, {"shop_item_title", "Clock"}};
    EXPECT_EQ(catalogText(entry, "shop_item_title"), "Clock");
    EXPECT_EQ(catalogText(entry, "shop_item_badge"), "");
    EXPECT_EQ(catalogNumber(entry, "shop_item_cost"), 50);
    EXPECT_EQ(catalogNumber(entry, "shop_item_badge"), 0);
    EXPECT_EQ(entry.size(), 2u) << "reading adds nothing";
}

class ShopItemTest : public ServicesFixture {};

// One expected bonus. The number saved under stockKey is what the badge must show as text, while
// cost and value are fixed texts of the entry.
struct BonusCase {
    int32_t id;
    const char* title;  // through the test table; keys the table lacks come back as the key
    const char* icon;
    const char* descKey;
    const char* cost;
    const char* value;
    const char* stockKey;
};
const BonusCase kBonusCases[] = {
    {ShopItemId::Shoes, "Shoes of Ulmar", "Stripe_Shoes_Ulmar.png", "0321", "50", "shop_item_shoes",
     "saved_my_shoes"},
    {ShopItemId::Bubble, "Invulnerability Bubble", "Stripe_Invunerability_Bubble.png", "0323", "100",
     "shop_item_bubble", "saved_my_bubbles"},
    {ShopItemId::Sphere, "0324", "Stripe_Slowmo_Sphere.png", "0325", "100", "shop_item_sphere",
     "saved_my_spheres"},
    {ShopItemId::Gloves, "0326", "Stripe_Vextor_Gloves.png", "0327", "50", "shop_item_gloves",
     "saved_my_gloves"},
    {ShopItemId::Monocle, "0328", "Stripe_Monocle_Ulmar.png", "0329", "50", "shop_item_monocle",
     "saved_my_monocles"},
    {ShopItemId::Clock, "0318", "Stripe_Clock.png", "0319", "50", "shop_item_clock", "saved_my_clocks"},
};

TEST_F(ShopItemTest, EachBonusCarriesItsTextsPriceNameAndStock) {
    // The stocks run from 3 to 8 in table order, a different number for each bonus, so an entry
    // that read another bonus's key would show the wrong badge.
    int32_t stock = 3;
    for (const BonusCase& c : kBonusCases)
        store()->setIntegerForKey(c.stockKey, stock++);
    // Starting again at 3 makes the second loop walk the same numbers as the first; both loops
    // must go through the table in the same order.
    stock = 3;
    for (const BonusCase& c : kBonusCases) {
        // The maps are compared whole, so a key too many fails just as a missing one does. The
        // increment inside the list runs once per bonus.
        const CatalogEntry expected{
            {"shop_item_title", c.title},
            {"shop_item_icon", c.icon},
            {"shop_item_desc", c.descKey},
            {"shop_item_button", "BUY"},
            {"shop_item_option", "USE"},
            {"shop_item_not_option", "0334"},
            {"shop_item_badge", std::to_string(stock++)},
            {"shop_item_cost", c.cost},
            {"shop_item_value", c.value},
            {"shop_item_type", "shop_item_type_pre_level"},
        };
        EXPECT_EQ(Utils::getShopItem(c.id), expected) << c.id;
    }
}

// With no count saved the badge is the text "0", not an empty one. The second call must read the
// store again: an entry kept from the first call would still say "0".
TEST_F(ShopItemTest, TheBadgeFollowsTheStockAtEachCall) {
    EXPECT_EQ(catalogText(Utils::getShopItem(ShopItemId::Clock), "shop_item_badge"), "0");
    store()->setIntegerForKey("saved_my_clocks", 2);
    EXPECT_EQ(catalogText(Utils::getShopItem(ShopItemId::Clock), "shop_item_badge"), "2");
}

// Whole-map equality also proves what is absent: a revive has no cost, badge or button text, and
// code that reads those keys gets empty text or zero.
TEST_F(ShopItemTest, ReviveCarriesFourKeysOnly) {
    const CatalogEntry expected{{"shop_item_title", "Revive"},
                                {"shop_item_icon", "Revive.png"},
                                {"shop_item_desc", "Revive him?"},
                                {"shop_item_type", "shop_item_type_revive"}};
    EXPECT_EQ(Utils::getShopItem(ShopItemId::Revive), expected);
}

// The ids are not listed by size, so amount and picture are checked per id. The description is
// there but empty, which map equality tells apart from a missing key.
TEST_F(ShopItemTest, CrystalPrizesAreWorthTheirAmounts) {
    const struct {
        int32_t id;
        const char* amount;
        const char* icon;
    } cases[] = {
        {ShopItemId::Crystals20, "20", "Stripe_Diamonds_2.png"},
        {ShopItemId::Crystals500, "500", "Stripe_Diamonds_6.png"},
        {ShopItemId::Crystals100, "100", "Stripe_Diamonds_5.png"},
        {ShopItemId::Crystals50, "50", "Stripe_Diamonds_4.png"},
    };
    for (const auto& c : cases) {
        const CatalogEntry expected{{"shop_item_value", c.amount},
                                    {"shop_item_title", std::string(c.amount) + " Crystals"},
                                    {"shop_item_icon", c.icon},
                                    {"shop_item_desc", ""},
                                    {"shop_item_type", "shop_item_type_crystals"}};
        EXPECT_EQ(Utils::getShopItem(c.id), expected) << c.id;
    }
}

TEST_F(ShopItemTest, WithoutATableThePrizeTitleIsItsKey) {
    // Replacing the search paths hides the string table. A text that cannot be looked up comes
    // back as its key, so the button that reads "BUY" with the table reads "0332" here.
    eng::FileUtils::getInstance()->setSearchPaths({tempDir()});
    EXPECT_EQ(catalogText(Utils::getShopItem(ShopItemId::Crystals500), "shop_item_title"), "0362");
    EXPECT_EQ(catalogText(Utils::getShopItem(ShopItemId::Shoes), "shop_item_button"), "0332");
}

TEST_F(ShopItemTest, IdsOutsideTheCatalogueGiveAnEmptyEntry) {
    // Zero, a negative number, values around the catalogue's ids and the largest 32-bit number all
    // give an empty map, so a caller can test for an unknown id with empty().
    for (int32_t id : {0, -501, 500, 508, 509, 514, 601, std::numeric_limits<int32_t>::max()}) {
        EXPECT_TRUE(Utils::getShopItem(id).empty()) << id;
    }
}

TEST_F(ShopItemTest, EntriesAreIndependentCopies) {
    CatalogEntry a = Utils::getShopItem(ShopItemId::Shoes);
    const CatalogEntry b = Utils::getShopItem(ShopItemId::Shoes);
    EXPECT_EQ(a, b);
    // Callers may add keys of their own to an entry. The flag set on one copy must show neither in
    // the copy taken earlier nor in one asked for later.
    a["shop_item_flag"] = "top";
    EXPECT_EQ(b.count("shop_item_flag"), 0u);
    EXPECT_EQ(Utils::getShopItem(ShopItemId::Shoes).count("shop_item_flag"), 0u);
}

}  // namespace
