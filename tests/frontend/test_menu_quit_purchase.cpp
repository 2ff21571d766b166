// A purchase result the activity reports after the quit panel's Yes, before the frame that ends the game: it
// is credited (and its event sent) before the scenes go, so a paid purchase is not lost at the end.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scheduler.h"
#include "menu_support.h"
#include "services/PurchaseHandler.h"
#include "tests/support/StoreFiles.h"

namespace {

using namespace menutest;

struct QuitCase {
    const char* name;
    bool success;
    int crystals;       // credited
    const char* event;  // sent before the end
};

void PrintTo(const QuitCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitWithAResultInFlight : public MenuFixture, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(QuitWithAResultInFlight, IsCreditedBeforeTheScenesGo) {
    const QuitCase& c = GetParam();
    const std::string path = storetest::openStoreFile(tempDir());
    ASSERT_FALSE(path.empty());
    claimTodaysLoginReward();
    MenuScene* menu = showMenu();
    press(menu->exitButton);
    step(30);
    tapMenuItem(childrenOf<eng::MenuItemSprite>(menu->quitMenu).at(1));  // Yes
    ASSERT_TRUE(director()->isEnded());

    std::thread activity([&c] {
        PurchaseHandler::resultFromActivity(c.success, "com.tarvenco.zelvar.cr2",
                                            *eng::Director::getInstance()->getScheduler());
    });
    activity.join();
    step();
    EXPECT_TRUE(director()->isSceneStackEmpty());
    EXPECT_EQ(wallet(), kWalletDefault + c.crystals);
    EXPECT_EQ(storetest::readStoreValue(path, kWalletKey),
              c.crystals > 0 ? std::to_string(kWalletDefault + c.crystals) : "<none>");
    EXPECT_EQ(events(c.event).size(), 1u);
    EXPECT_NE(storetest::readStoreValue(path, PurchaseHandler::keptKey(0)), "com.tarvenco.zelvar.cr2")
        << "left for the next start";
}

INSTANTIATE_TEST_SUITE_P(Results, QuitWithAResultInFlight,
                         ::testing::Values(QuitCase{"Paid", true, 500, "CrystalsBuyCompleted"},
                                           QuitCase{"Failed", false, 0, "CrystalsBuyFailed"}),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

}  // namespace
