// The one purchase handler: every product id credits its amount once and counts the purchase, whatever screen
// is shown or registered; a failure or an unknown id credits nothing; the event is sent by the handler when
// no store shows the result, and left to the store when one does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/PurchaseHandler.h"
#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"
#include "services_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Writes down the purchase results it is shown.
class ResultRecorder : public WrapperXDelegate {
  public:
    // Each call adds one line in the order it came, so a test can check outcome, product, order
    // and number of calls with a single comparison.
    void InappCallback(bool success, const std::string& productId) override {
        shown.push_back((success ? "paid " : "failed ") + productId);
    }
    std::vector<std::string> shown;
};

// The wallet and purchase helpers read the store afresh and fall back to the game's defaults, so a
// test that stores nothing first counts from kWalletDefault.
class PurchaseHandlerTest : public ServicesFixture {
  protected:
    // Tests register recorders that live on their own stack, while the wrapper and the handler
    // outlive the test. Both pointers are cleared here before the base class takes its own state
    // down, so no later test can reach a recorder that is gone.
    void TearDown() override {
        WrapperX::sharedWrapperX()->setDelegate(nullptr);
        PurchaseHandler::setResultView(nullptr);
        ServicesFixture::TearDown();
    }
    static int wallet() { return store()->getIntegerForKey(kWalletKey, kWalletDefault); }
    static int purchases() { return store()->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault); }
};

struct ProductCase {
    const char* id;
    int crystals;
};

// Runs the same checks once for each product in the list below.
class EveryProduct : public PurchaseHandlerTest, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(EveryProduct, APaidResultCreditsItsAmountOnceAndCountsIt) {
    const ProductCase& c = GetParam();
    EXPECT_EQ(PurchaseHandler::crystalsOf(c.id), c.crystals);
    // A start other than zero tells adding from overwriting: the 150 of cr1 must leave 190, not
    // 150.
    store()->setIntegerForKey(kWalletKey, 40);
    PurchaseHandler::purchaseResult(true, c.id);
    EXPECT_EQ(wallet(), 40 + c.crystals);
    EXPECT_EQ(purchases(), 1);
    // In the event, crystals is the balance after the credit and value is the amount of the
    // product, so cr1 reports 190 and 150.
    const std::string params = "crystals=" + std::to_string(40 + c.crystals) + ", inapp=" + c.id +
                               ", value=" + std::to_string(c.crystals);
    EXPECT_THAT(events("CrystalsBuyCompleted"), ElementsAre(params));

    // The wallet still holds the credited balance, so the failure event carries the very same
    // parameters as the paid one.
    PurchaseHandler::purchaseResult(false, c.id);
    EXPECT_EQ(wallet(), 40 + c.crystals) << "a failure pays nothing";
    EXPECT_EQ(purchases(), 1);
    EXPECT_THAT(events("CrystalsBuyFailed"), ElementsAre(params));
}

// Each id ending in b pays twice its plain partner, such as 2500 for cr4 and 5000 for cr4b.
INSTANTIATE_TEST_SUITE_P(
    Products, EveryProduct,
    ::testing::Values(
        ProductCase{"com.tarvenco.zelvar.cr1", 150}, ProductCase{"com.tarvenco.zelvar.cr2", 500},
        ProductCase{"com.tarvenco.zelvar.cr3", 1000}, ProductCase{"com.tarvenco.zelvar.cr4", 2500},
        ProductCase{"com.tarvenco.zelvar.cr5", 4000}, ProductCase{"com.tarvenco.zelvar.cr6", 7500},
        ProductCase{"com.tarvenco.zelvar.cr1b", 300}, ProductCase{"com.tarvenco.zelvar.cr2b", 1000},
        ProductCase{"com.tarvenco.zelvar.cr3b", 2000}, ProductCase{"com.tarvenco.zelvar.cr4b", 5000},
        ProductCase{"com.tarvenco.zelvar.cr5b", 8000}, ProductCase{"com.tarvenco.zelvar.cr6b", 15000}),
    [](const ::testing::TestParamInfo<ProductCase>& info) {
        // Test names may not contain dots, so the shared prefix is cut off and the last part, such
        // as cr1b, becomes the name.
        return std::string(info.param.id).substr(std::string("com.tarvenco.zelvar.").size());
    });

class UnknownProduct : public PurchaseHandlerTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(UnknownProduct, ChangesNothingSendsNothingAndLogsOneLine) {
    // The id is tried once with a store view registered and once without, because the two take
    // different paths for showing and sending. Neither may react, and the log must hold one line
    // for each call.
    ResultRecorder storeUp;
    PurchaseHandler::setResultView(&storeUp);
    PurchaseHandler::purchaseResult(true, GetParam());
    PurchaseHandler::setResultView(nullptr);
    PurchaseHandler::purchaseResult(true, GetParam());
    EXPECT_EQ(wallet(), kWalletDefault);
    EXPECT_EQ(purchases(), 0);
    EXPECT_THAT(storeUp.shown, IsEmpty());
    EXPECT_THAT(events("CrystalsBuyCompleted"), IsEmpty());
    const std::string line =
        std::string("purchase: paid result for unknown product \"") + GetParam() + "\" ignored";
    EXPECT_THAT(logLines(), ElementsAre(line, line));
}

std::string unknownName(const ::testing::TestParamInfo<const char*>& info) {
    // The ids can't serve as test names because they are empty or hold dots or a blank. These
    // names are picked by index, so they must keep the order of the ids below, and a new id needs
    // a name here or the index runs past the end.
    static const char* const names[] = {"Empty",         "NoSuchPack",   "OtherCase",
                                        "TrailingBlank", "DoubledTwice", "ShortName"};
    return names[info.index];
}

// Most of these are near misses of real ids, so they pass only while the lookup compares the
// complete id, including case and trailing blanks.
INSTANTIATE_TEST_SUITE_P(Ids, UnknownProduct,
                         ::testing::Values("", "com.tarvenco.zelvar.cr7", "COM.TARVENCO.ZELVAR.CR1",
                                           "com.tarvenco.zelvar.cr1 ", "com.tarvenco.zelvar.cr1bb", "cr1"),
                         unknownName);

TEST_F(PurchaseHandlerTest, AResultWhileAnotherScreenIsRegisteredIsStillCreditedOnce) {
    ResultRecorder menu;  // the menu's own purchase answer does nothing
    // The registered delegate and the result view are separate: this sets only the delegate, so
    // the handler has no view to show the result to and sends the event itself.
    WrapperX::sharedWrapperX()->setDelegate(&menu);
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr4");
    EXPECT_EQ(wallet(), kWalletDefault + 2500);
    EXPECT_EQ(purchases(), 1);
    EXPECT_THAT(menu.shown, IsEmpty()) << "only a store shows results";
    EXPECT_EQ(events("CrystalsBuyCompleted").size(), 1u);

    WrapperX::sharedWrapperX()->setDelegate(nullptr);
    // The second payment of 2500 comes on top of the first, hence 5000 above the default and a
    // count of two.
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr4");
    EXPECT_EQ(wallet(), kWalletDefault + 5000) << "no delegate at all: credited just the same";
    EXPECT_EQ(purchases(), 2);
}

TEST_F(PurchaseHandlerTest, AStoreThatIsUpShowsTheResultAndSendsItsEventItself) {
    ResultRecorder storeUp;
    PurchaseHandler::setResultView(&storeUp);
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr2b");
    // cr2 would pay 500, but this result failed, so the wallet check below expects only the 1000
    // of cr2b.
    PurchaseHandler::purchaseResult(false, "com.tarvenco.zelvar.cr2");
    EXPECT_THAT(storeUp.shown,
                ElementsAre("paid com.tarvenco.zelvar.cr2b", "failed com.tarvenco.zelvar.cr2"));
    EXPECT_EQ(wallet(), kWalletDefault + 1000) << "credited before it is shown";
    // The recorder sends no events, so an empty list shows that the handler left both to the view.
    EXPECT_THAT(events("CrystalsBuyCompleted"), IsEmpty());
    EXPECT_THAT(events("CrystalsBuyFailed"), IsEmpty());
}

TEST_F(PurchaseHandlerTest, AShownStoreThatGoesAwayIsNeverCalledAgain) {
    {
        // Neither the recorder class nor this test unregisters it. Leaving the inner scope must be
        // enough to make the handler forget the view, or the payment below would call a destroyed
        // object.
        ResultRecorder storeUp;
        PurchaseHandler::setResultView(&storeUp);
    }
    EXPECT_EQ(PurchaseHandler::resultView(), nullptr);
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr1");
    EXPECT_EQ(wallet(), kWalletDefault + 150);
    EXPECT_EQ(events("CrystalsBuyCompleted").size(), 1u);

    // A screen may be torn down after its successor has registered. Clearing with the older
    // pointer must then leave the newer view in place.
    ResultRecorder first;
    ResultRecorder second;
    PurchaseHandler::setResultView(&second);
    PurchaseHandler::clearResultView(&first);
    EXPECT_EQ(PurchaseHandler::resultView(), &second) << "only the view itself clears it";
}

TEST_F(PurchaseHandlerTest, AWalletAtTheTopOfItsRangeDoesNotWrapRound) {
    // Adding 15000 would give 2147498000, beyond the 32-bit limit of 2147483647. The wallet stops
    // at the limit, so only 647 are added, yet the purchase still counts in full.
    store()->setIntegerForKey(kWalletKey, 2147483000);
    PurchaseHandler::purchaseResult(true, "com.tarvenco.zelvar.cr6b");
    EXPECT_EQ(wallet(), 2147483647);
    EXPECT_EQ(purchases(), 1);
}

}  // namespace
