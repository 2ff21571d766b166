// The store screens' moments of play are each one write group of the saved game: the shop's BUY, its PLAY, a
// trophy claim and a purchase credit. A kill after any of their writes leaves the moment whole or absent on
// disk, never a wallet without the stock, the trophy or the purchase count that goes with it.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scheduler.h"
#include "services/PurchaseHandler.h"
#include "shop_support.h"
#include "store/AchievementsScene.h"
#include "store/CrystalsScene.h"
#include "tests/support/StoreFiles.h"

namespace {

enum class Moment { ShopBuy, ShopPlay, TrophyClaim, PurchaseCreditShown, KeptPurchaseCredit };

struct MomentCase {
    const char* name;
    Moment moment;
    size_t minWrites;                          // the writes the moment makes at least
    std::map<std::string, std::string> after;  // the rows it changes, as it leaves them
};

void PrintTo(const MomentCase& c, std::ostream* os) {
    *os << c.name;
}

const MomentCase kMoments[] = {
    {"ShopBuy", Moment::ShopBuy, 2, {{"saved_my_crystals", "200"}, {"saved_my_shoes", "1"}}},
    {"ShopPlay", Moment::ShopPlay, 2, {{"saved_my_shoes", "2"}, {"saved_my_gloves", "0"}}},
    {"TrophyClaim", Moment::TrophyClaim, 2, {{"achievement_welcome", "2"}, {"saved_my_crystals", "260"}}},
    {"PurchaseCreditWithTheStoreShown",
     Moment::PurchaseCreditShown,
     2,
     {{"saved_my_crystals", "2250"}, {"saved_num_purchases", "1"}}},
    {"KeptPurchaseCredit",
     Moment::KeptPurchaseCredit,
     3,
     {{"saved_my_crystals", "2250"}, {"saved_num_purchases", "1"}, {"saved_kept_purchase_0", ""}}},
};

class MomentSavedWhole : public storetest::ShopFixture, public ::testing::WithParamInterface<MomentCase> {
  protected:
    void SetUp() override {
        ShopFixture::SetUp();
        path = storetest::openStoreFile(tempDir());
        ASSERT_FALSE(path.empty());
        store()->setIntegerForKey("saved_my_crystals", 250);
        store()->setIntegerForKey("saved_my_shoes", 0);
    }
    void TearDown() override {
        eng::UserDefault::setWriteObserver(nullptr);
        PurchaseHandler::setResultView(nullptr);
        ShopFixture::TearDown();
    }

    // Shows the screen of the moment and readies it; returns the moment itself.
    std::function<void()> prepare(Moment moment) {
        switch (moment) {
            case Moment::ShopBuy: {
                ShopScene* shop = shopFor({"90", "501"});
                settle();
                ScrollItem* shoes = tilesOf(shop->list).at(0);
                return [this, shoes] { tapMenuItem(shoes->mainButton); };
            }
            case Moment::ShopPlay: {
                store()->setIntegerForKey("saved_my_shoes", 3);
                store()->setIntegerForKey("saved_my_gloves", 1);
                ShopScene* shop = shopFor({"90", "501", "504"});
                for (ScrollItem* tile : tilesOf(shop->list)) {
                    settle();
                    shop->itemPressed(tile, 2);
                }
                for (GenericAlert* alert : childrenOf<GenericAlert>(shop))
                    alert->removeFromParent();
                settle();
                return [this, shop] { tapMenuItem(shop->playButton); };
            }
            case Moment::TrophyClaim: {
                store()->setStringForKey("achievement_welcome", "1");
                show(AchievementsScene::scene());
                AchievementsScene* room = runningLayer<AchievementsScene>();
                for (GenericAlert* hint : childrenOf<GenericAlert>(room))
                    hint->removeFromParent();
                ScrollItem* welcome = tilesOf(room->list).front();
                return [this, welcome] { tapMenuItem(welcome->optionButton); };
            }
            case Moment::PurchaseCreditShown:
                show(CrystalsScene::scene());
                return [] { PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr3b"); };
            case Moment::KeptPurchaseCredit: {
                std::thread activity([] {
                    PurchaseHandler::resultFromActivity(true, "com.tarvenco.zelvar.cr3b",
                                                        *eng::Director::getInstance()->getScheduler());
                });
                activity.join();
                return [this] { step(); };
            }
        }
        return [] {};
    }

    std::string path;
};

TEST_P(MomentSavedWhole, AKillAfterAnyOfItsWritesLeavesItWholeOrAbsent) {
    const MomentCase& c = GetParam();
    const std::function<void()> moment = prepare(c.moment);
    const storetest::StoreRows before = storetest::readStoreFile(path);
    storetest::StoreRows whole = before;
    for (const auto& [key, value] : c.after)
        whole[key] = value;

    const std::vector<storetest::StoreRows> left = storetest::rowsLeftByKills(path, moment);
    ASSERT_GE(left.size(), c.minWrites);
    for (size_t i = 0; i < left.size(); ++i)
        EXPECT_TRUE(left[i] == before || left[i] == whole)
            << "a kill after write " << i + 1 << " of " << left.size() << " leaves part of the moment";
    // Every write of its group waits for the group's end: the first ones leave nothing.
    for (size_t i = 0; i + 1 < c.minWrites; ++i)
        EXPECT_EQ(left[i], before) << "write " << i + 1 << " reached the disk alone";
    EXPECT_EQ(storetest::readStoreFile(path), whole);
}

INSTANTIATE_TEST_SUITE_P(Moments, MomentSavedWhole, ::testing::ValuesIn(kMoments),
                         [](const ::testing::TestParamInfo<MomentCase>& info) { return info.param.name; });

}  // namespace
