// Every screen that shows the crystal wallet shows a credit that lands while it is shown: a purchase result
// from the activity side (queued for the engine thread as the native callback queues it) or a reward burst
// (the video reward, the daily reward and a trophy claim credit through one), whether or not the screen
// knows of it; also when the credit lands in the frame the screen is back from the crystal store above it.
// A table of screens by moment and credit, on the shipped pack.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Sprite.h"
#include "frontend/DailyLogin.h"
#include "frontend/MenuScene.h"
#include "level/GameScene.h"
#include "services/CrystalsAnim.h"
#include "services/PurchaseHandler.h"
#include "services/WrapperX.h"
#include "store/AchievementsScene.h"
#include "store/CollectionScene.h"
#include "store/CrystalsScene.h"
#include "store/ShopScene.h"
#include "tests/support/ScreenFixture.h"

namespace {

constexpr int kWalletBefore = 250;
constexpr const char* kProduct = "com.tarvenco.zelvar.cr2";  // 500 crystals
constexpr int kPurchased = 500;
constexpr int kRewarded = 10;

class WalletCounters;

struct ScreenCase {
    const char* name;
    // Shows the screen (and what it needs below it) and returns its crystal counter.
    std::function<eng::Label*(WalletCounters&)> show;
};

enum class Moment {
    WhileShown,
    AsTheStoreAboveCloses,  // the crystal store pushed over the screen closes; the credit comes as it is back
};
enum class Credit { Purchase, RewardBurst };

struct CounterCase {
    const ScreenCase* screen;
    Moment moment;
    Credit credit;
};

class WalletCounters : public ScreenFixture, public ::testing::WithParamInterface<CounterCase> {
  public:
    void SetUp() override {
        ScreenFixture::SetUp();
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        PurchaseHandler::setResultView(nullptr);
        // No first-visit hint and no daily reward lie over the screens.
        for (const char* hint :
             {"saved_warn_crystals", CollectionScene::kWarnKey, AchievementsScene::kWarnKey})
            store()->setBoolForKey(hint, true);
        store()->setIntegerForKey(DailyKey::Given, 1);
        store()->setIntegerForKey(DailyKey::Start, static_cast<int32_t>(Utils::lowresTime()));
        store()->setIntegerForKey(kWalletKey, kWalletBefore);
    }
    void TearDown() override {
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        PurchaseHandler::setResultView(nullptr);
        ScreenFixture::TearDown();
    }

    // Pushes the scene without a transition and lets the push take effect; its layer of type T.
    template <typename T>
    T* push(eng::Scene* scene) {
        eng::Director::getInstance()->pushScene(scene);
        step();
        return layerOf<T>();
    }
    void pause() { stepSeconds(0.2); }    // past the tap debouncer
    void slideIn() { stepSeconds(0.6); }  // a panel's 0.5 s slide

    // The credit, landing while the screen is shown.
    void credit(Credit kind) {
        if (kind == Credit::Purchase) {
            eng::Director::getInstance()->getScheduler()->performFunctionInEngineThread(
                [] { PurchaseHandler::purchaseResult(true, kProduct); });
        } else if (CrystalsAnim* burst = CrystalsAnim::createCrystalsAnim("+10", kRewarded)) {
            eng::Director::getInstance()->getRunningScene()->addChild(burst);
        }
    }
};

eng::Label* counterOf(MenuScene* menu) {
    return menu != nullptr ? menu->crystalsLabel : nullptr;
}

const ScreenCase kScreens[] = {
    {"MainMenu", [](WalletCounters& t) { return counterOf(t.push<MenuScene>(MenuScene::scene())); }},
    {"CrystalStore",
     [](WalletCounters& t) {
         t.push<MenuScene>(MenuScene::scene());
         CrystalsScene* crystals = t.push<CrystalsScene>(CrystalsScene::scene());
         return crystals != nullptr ? crystals->crystalsLabel : nullptr;
     }},
    {"PreLevelShop",
     [](WalletCounters& t) {
         Utils::sharedUtils()->setLevel(1, 3);
         ShopScene* shop = t.push<ShopScene>(ShopScene::scene());
         return shop != nullptr ? shop->crystalsLabel : nullptr;
     }},
    {"Collection",
     [](WalletCounters& t) {
         CollectionScene* collection = t.push<CollectionScene>(CollectionScene::scene());
         return collection != nullptr ? collection->crystalsLabel : nullptr;
     }},
    {"TrophyRoom",
     [](WalletCounters& t) {
         AchievementsScene* room = t.push<AchievementsScene>(AchievementsScene::scene());
         return room != nullptr ? room->crystalsLabel : nullptr;
     }},
    // The revive panel, with no token left, shows the wallet.
    {"LevelRevivePanel",
     [](WalletCounters& t) -> eng::Label* {
         Utils::sharedUtils()->setLevel(1, 0);
         GameScene* level = t.push<GameScene>(GameScene::scene());
         if (level == nullptr) return nullptr;
         t.pause();
         level->showRevive();
         t.slideIn();
         return level->reviveWalletIcon->isVisible() ? level->reviveCrystalLabel : nullptr;
     }},
};

std::vector<CounterCase> counterCases() {
    std::vector<CounterCase> cases;
    for (const ScreenCase& screen : kScreens)
        for (const Moment moment : {Moment::WhileShown, Moment::AsTheStoreAboveCloses})
            for (const Credit credit : {Credit::Purchase, Credit::RewardBurst})
                if (moment == Moment::WhileShown || std::string(screen.name) != "CrystalStore")
                    cases.push_back({&screen, moment, credit});
    return cases;
}

std::string caseName(const CounterCase& c) {
    return std::string(c.screen->name) + (c.moment == Moment::WhileShown ? "_" : "_AsTheStoreAboveCloses_") +
           (c.credit == Credit::Purchase ? "Purchase" : "RewardBurst");
}

void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << caseName(c);
}

TEST_P(WalletCounters, ShowACreditThatLandsWhileTheScreenIsShown) {
    const CounterCase& c = GetParam();
    eng::Label* counter = c.screen->show(*this);
    ASSERT_NE(counter, nullptr);
    ASSERT_EQ(counter->getString(), std::to_string(kWalletBefore));
    if (c.moment == Moment::AsTheStoreAboveCloses) {
        CrystalsScene* crystals = push<CrystalsScene>(CrystalsScene::scene());
        ASSERT_NE(crystals, nullptr);
        pause();
        crystals->closePage();  // the screen is back at the next frame, when the credit comes
    }
    const int after = kWalletBefore + (c.credit == Credit::Purchase ? kPurchased : kRewarded);

    credit(c.credit);
    step();
    EXPECT_TRUE(counter->isRunning()) << "the screen is shown";
    EXPECT_EQ(store()->getIntegerForKey(kWalletKey, kWalletDefault), after);
    EXPECT_EQ(counter->getString(), std::to_string(after));
    stepSeconds(1);
    EXPECT_EQ(counter->getString(), std::to_string(after));
}

INSTANTIATE_TEST_SUITE_P(Table, WalletCounters, ::testing::ValuesIn(counterCases()),
                         [](const ::testing::TestParamInfo<CounterCase>& info) {
                             return caseName(info.param);
                         });

}  // namespace
