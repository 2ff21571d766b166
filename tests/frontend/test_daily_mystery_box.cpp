// The fifth day's mystery box with a scripted random source: which prizes a draw gives (never the same bonus
// twice, at most one crystal prize, a stuck source still ending), every prize credited once at the claim and
// nothing again when the presentation ends, taps on the popup ignored while it runs, and the menu music back
// when the popup goes.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "daily_support.h"
#include "engine/Audio.h"
#include "services/CrystalsAnim.h"
#include "services/ShopItemId.h"

namespace {

using dailytest::DailyFixture;

const char* const kStockKeys[] = {"saved_my_shoes",  "saved_my_bubbles",  "saved_my_spheres",
                                  "saved_my_gloves", "saved_my_monocles", "saved_my_clocks"};

struct Box {
    const char* name;
    std::vector<uint32_t> script;
    std::vector<int> prizes;  // shop item ids, in the order drawn
    int crystals;
};
// Shown by name in test output.
void PrintTo(const Box& value, std::ostream* os) {
    *os << value.name;
}

const Box kBoxes[] = {
    {"OneBonus", {0, 3}, {ShopItemId::Gloves}, 0},
    {"FiftyCrystals", {0, 7}, {ShopItemId::Crystals50}, 50},
    {"CrystalsFirstThenNoSecondCrystalPrize",
     {2, 6, 6, 0, 9, 0, 5},
     {ShopItemId::Crystals20, ShopItemId::Shoes, ShopItemId::Clock},
     20},
    {"FiveHundredAndAMonocle", {1, 19, 17, 4}, {ShopItemId::Crystals500, ShopItemId::Monocle}, 500},
    {"NeverTheSameBonusTwice",
     {2, 1, 1, 1, 2, 8},
     {ShopItemId::Bubble, ShopItemId::Sphere, ShopItemId::Crystals100},
     100},
    {"AStuckSourceStillEndsTheBox",
     {2, 0, 0},
     {ShopItemId::Shoes, ShopItemId::Sphere, ShopItemId::Bubble},
     0},
};

class MysteryBox : public DailyFixture {
  protected:
    // The fifth day of a run, due now.
    DailyLogin* fifthDay() {
        setLocal(0, 9);
        store()->setIntegerForKey(DailyKey::Delay, 1);
        store()->setIntegerForKey(DailyKey::Start, static_cast<int32_t>(Utils::lowresTime()));
        store()->setIntegerForKey(DailyKey::Given, 4);
        setLocal(4, 9);
        DailyLogin* popup = visit();
        eng::Audio::getInstance()->clearCalls();
        return popup;
    }
    static int stock(int shopItem) {
        return store()->getIntegerForKey(kStockKeys[shopItem - ShopItemId::Shoes], 0);
    }
    static std::vector<std::string> titles(const std::vector<CatalogEntry>& entries) {
        std::vector<std::string> out;
        for (const CatalogEntry& entry : entries)
            out.push_back(catalogText(entry, CatalogKey::Title));
        return out;
    }
};

class MysteryBoxDraws : public MysteryBox, public ::testing::WithParamInterface<Box> {};

TEST_P(MysteryBoxDraws, EveryPrizeIsCreditedOnceAtTheClaim) {
    const Box& box = GetParam();
    store()->setIntegerForKey("saved_mystery", 3);
    utils()->totalMystery = 3;
    DailyLogin* popup = fifthDay();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->rewardDay, 5);

    eng::setRandom(std::make_shared<eng::ScriptedRandom>(box.script));
    settle();
    tapMenuItem(popup->okItem);
    ASSERT_NE(popup->mysteryActivation, nullptr);
    EXPECT_EQ(popup->mysteryActivation->getParent(), popup);
    EXPECT_EQ(popup->mysteryActivation->kind, ActivationKind::MysteryBox);
    EXPECT_EQ(musicStarts("bonus.mp3"), 1);

    // All paid at once: the bonuses, the box's count, its crystals.
    std::vector<CatalogEntry> expected;
    for (const int id : box.prizes)
        expected.push_back(Utils::getShopItem(id));
    EXPECT_EQ(titles(popup->mysteryPrizes), titles(expected));
    for (int id = ShopItemId::Shoes; id <= ShopItemId::Clock; ++id) {
        const bool won = std::find(box.prizes.begin(), box.prizes.end(), id) != box.prizes.end();
        EXPECT_EQ(stock(id), won ? 1 : 0) << id;
    }
    EXPECT_EQ(store()->getIntegerForKey("saved_mystery", 0), 4);
    EXPECT_EQ(utils()->totalMystery, 4);
    EXPECT_EQ(wallet(), 250 + box.crystals);
    EXPECT_EQ(counter(), std::to_string(250 + box.crystals));
    EXPECT_EQ(events("DailyLogin"), std::vector<std::string>{"crystals=250, days=4, value=10"});
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Given, -1), 0);  // the next run starts now

    // While the prizes are presented the popup's veil and button keep the taps and do nothing.
    settle();
    tapMenuItem(popup->okItem);
    settle();
    tap(eng::Vec2(100, 600));
    step();
    EXPECT_EQ(layerOf<DailyLogin>(menu), popup);
    EXPECT_NE(popup->mysteryActivation, nullptr);
    EXPECT_EQ(effects("click2.mp3"), 0);

    // The end of the presentation shows the crystals and credits nothing more.
    tapMenuItem(popup->mysteryActivation->skipItem);
    EXPECT_EQ(wallet(), 250 + box.crystals);
    EXPECT_EQ(counter(), std::to_string(250 + box.crystals));
    for (const int id : box.prizes) {
        if (id <= ShopItemId::Clock) {
            EXPECT_EQ(stock(id), 1) << id;
        }
    }
    EXPECT_EQ(store()->getIntegerForKey("saved_mystery", 0), 4);
    CrystalsAnim* burst = layerOf<CrystalsAnim>(menu);
    if (box.crystals > 0) {
        ASSERT_NE(burst, nullptr);
        EXPECT_EQ(burst->amountLabel->getString(), "+" + std::to_string(box.crystals) + " Crystals!");
    } else {
        EXPECT_EQ(burst, nullptr);
    }
    EXPECT_EQ(musicStarts("menu.mp3"), 1);
    step();
    EXPECT_EQ(layerOf<DailyLogin>(menu), nullptr);
    EXPECT_EQ(events("DailyLogin").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Scripts, MysteryBoxDraws, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<Box>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MysteryBox, APresentationLeftToRunClosesThePopupAtItsEnd) {
    DailyLogin* popup = fifthDay();
    ASSERT_NE(popup, nullptr);
    eng::setRandom(std::make_shared<eng::ScriptedRandom>(std::vector<uint32_t>{1, 8, 2}));
    settle();
    tapMenuItem(popup->okItem);
    ASSERT_EQ(popup->mysteryPrizes.size(), 2u);
    EXPECT_EQ(wallet(), 350);
    stepSeconds(3 * 4.0 + 0.5);  // the opening page and one page per prize
    EXPECT_EQ(layerOf<DailyLogin>(menu), nullptr);
    EXPECT_EQ(wallet(), 350);
    EXPECT_EQ(musicStarts("menu.mp3"), 1);
}

TEST_F(MysteryBox, TheDayAfterTheBoxANewRunBegins) {
    DailyLogin* popup = fifthDay();
    ASSERT_NE(popup, nullptr);
    claim(popup);
    // The same day: day 1 of the new run at once.
    setLocal(4, 12);
    DailyLogin* next = visit();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->rewardDay, 1);
}

}  // namespace
