// A paid purchase is kept in the saved game from the activity's report until its credit: on disk before the
// report returns, credited once at the next frame, and, when the process is killed before that frame (in
// the background, say) or in the middle of the credit, credited once by the next start, never twice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "engine/Director.h"
#include "engine/UserDefault.h"
#include "services/GameApplication.h"
#include "services/PurchaseHandler.h"
#include "services/Utils.h"
#include "services_fixture.h"
#include "tests/support/StoreFiles.h"

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class PurchaseKeptTest : public ServicesFixture {
  protected:
    void SetUp() override {
        ServicesFixture::SetUp();
        path = storetest::openStoreFile(tempDir());
        ASSERT_FALSE(path.empty());
    }
    void TearDown() override {
        eng::UserDefault::setWriteObserver(nullptr);
        PurchaseHandler::setResultView(nullptr);
        app.reset();
        ServicesFixture::TearDown();
    }

    // The result as the native callback hands it over, from the activity's own thread.
    static void reportFromActivity(bool success, const std::string& productId) {
        std::thread activity([success, productId] {
            PurchaseHandler::resultFromActivity(success, productId,
                                                *eng::Director::getInstance()->getScheduler());
        });
        activity.join();
    }

    // A new process on the saved game at `file`: a fresh engine and game state, launched as on a device.
    void startAgain(const std::string& file) {
        app.reset();
        eng::Director::resetInstance();
        Utils::resetSharedUtils();
        ASSERT_TRUE(eng::UserDefault::openFile(file));
        app = std::make_unique<GameApplication>();
        ASSERT_EQ(app->run(), 0);
    }

    std::string onDisk(const std::string& key) const { return storetest::readStoreValue(path, key); }
    static int wallet() { return store()->getIntegerForKey(kWalletKey, kWalletDefault); }
    static int purchases() { return store()->getIntegerForKey(kNumPurchasesKey, kNumPurchasesDefault); }

    std::string path;
    std::unique_ptr<GameApplication> app;
};

TEST_F(PurchaseKeptTest, APaidResultIsOnDiskWhenTheReportReturnsAndIsCreditedOnceAtTheNextFrame) {
    reportFromActivity(true, "com.tarvenco.zelvar.cr3");
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "com.tarvenco.zelvar.cr3");
    EXPECT_EQ(onDisk(kKeptPurchasesKey), "1");
    EXPECT_EQ(onDisk(kWalletKey), "<none>") << "credited on the activity's thread";

    step();
    EXPECT_EQ(onDisk(kWalletKey), std::to_string(kWalletDefault + 1000));
    EXPECT_EQ(onDisk(kNumPurchasesKey), "1");
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "");
    EXPECT_EQ(events("CrystalsBuyCompleted").size(), 1u);
    step(3);
    EXPECT_EQ(wallet(), kWalletDefault + 1000);
    EXPECT_EQ(events("CrystalsBuyCompleted").size(), 1u);
}

struct UnpaidCase {
    const char* name;
    bool success;
    const char* productId;
    const char* event;  // sent at the next frame, or nullptr
    const char* log;    // the handler's line, or nullptr
};

void PrintTo(const UnpaidCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultsThatPayNothing : public PurchaseKeptTest, public ::testing::WithParamInterface<UnpaidCase> {};

TEST_P(ResultsThatPayNothing, AreNotKept) {
    const UnpaidCase& c = GetParam();
    reportFromActivity(c.success, c.productId);
    step();
    EXPECT_EQ(onDisk(kKeptPurchasesKey), "<none>");
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "<none>");
    EXPECT_EQ(wallet(), kWalletDefault);
    if (c.event != nullptr) {
        EXPECT_EQ(events(c.event).size(), 1u);
    }
    if (c.log != nullptr) {
        EXPECT_THAT(logLines(), ElementsAre(c.log));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Results, ResultsThatPayNothing,
    ::testing::Values(UnpaidCase{"Failed", false, "com.tarvenco.zelvar.cr2", "CrystalsBuyFailed", nullptr},
                      UnpaidCase{
                          "UnknownProduct", true, "com.tarvenco.zelvar.cr9", nullptr,
                          "purchase: paid result for unknown product \"com.tarvenco.zelvar.cr9\" ignored"},
                      UnpaidCase{"NoProductId", true, "", nullptr,
                                 "purchase: paid result for unknown product \"\" ignored"}),
    [](const ::testing::TestParamInfo<UnpaidCase>& info) { return info.param.name; });

TEST_F(PurchaseKeptTest, ResultsFromTwoThreadsAtOnceGetAnEntryEachAndAreEachCreditedOnce) {
    std::vector<std::thread> activity;
    for (const char* id : {"com.tarvenco.zelvar.cr1", "com.tarvenco.zelvar.cr2"})
        activity.emplace_back([id] {
            PurchaseHandler::resultFromActivity(true, id, *eng::Director::getInstance()->getScheduler());
        });
    for (std::thread& t : activity)
        t.join();
    EXPECT_EQ(onDisk(kKeptPurchasesKey), "2");
    EXPECT_NE(onDisk(PurchaseHandler::keptKey(0)), onDisk(PurchaseHandler::keptKey(1)));
    step(2);
    EXPECT_EQ(wallet(), kWalletDefault + 150 + 500);
    EXPECT_EQ(purchases(), 2);
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "");
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(1)), "");
}

// The game is launched and in the background (no frame runs) when the activity reports the purchase; the
// process is killed before it comes back. A child process does that, on the test's saved game.
TEST_F(PurchaseKeptTest, AKillBeforeAnyFrameLosesNothingAndTheNextStartCreditsItOnce) {
    eng::UserDefault::close();  // the child opens the file as its own process would
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (!eng::UserDefault::openFile(path)) _exit(3);
        GameApplication game;
        if (game.run() != 0) _exit(4);
        step(5);
        game.enterBackground();
        reportFromActivity(true, "com.tarvenco.zelvar.cr3b");
        raise(SIGKILL);
        _exit(5);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "com.tarvenco.zelvar.cr3b");
    EXPECT_EQ(onDisk(kWalletKey), "<none>");

    startAgain(path);
    EXPECT_EQ(wallet(), kWalletDefault) << "credited at the first frame, not at the launch";
    step();
    EXPECT_EQ(onDisk(kWalletKey), std::to_string(kWalletDefault + 2000));
    EXPECT_EQ(onDisk(kNumPurchasesKey), "1");
    EXPECT_EQ(onDisk(PurchaseHandler::keptKey(0)), "");
    EXPECT_EQ(events("CrystalsBuyCompleted"),
              std::vector<std::string>{"crystals=2250, inapp=com.tarvenco.zelvar.cr3b, value=2000"});
    EXPECT_TRUE(logContains("purchase: 1 paid result(s) kept by an earlier run, credited at the next frame"));

    startAgain(path);
    step(3);
    EXPECT_EQ(wallet(), kWalletDefault + 2000) << "credited twice";
    EXPECT_EQ(purchases(), 1);
}

// A kill after any write of the credit leaves the credit whole or absent: the next start pays exactly what
// is still owed, so the purchase is paid once in all.
TEST_F(PurchaseKeptTest, AKillInTheMiddleOfTheCreditLeavesItPaidExactlyOnceAfterTheNextStart) {
    store()->setIntegerForKey(kWalletKey, 40);
    reportFromActivity(true, "com.tarvenco.zelvar.cr5");
    std::vector<std::string> kills;
    eng::UserDefault::setWriteObserver([this, &kills](const std::string&) {
        kills.push_back(path + ".killed-" + std::to_string(kills.size()));
        storetest::snapshotStore(path, kills.back());
    });
    step();
    eng::UserDefault::setWriteObserver(nullptr);
    ASSERT_EQ(kills.size(), 3u) << "the count, the wallet and the entry";
    EXPECT_EQ(wallet(), 40 + 4000);

    for (size_t i = 0; i < kills.size(); ++i) {
        SCOPED_TRACE("killed after credit write " + std::to_string(i + 1));
        // Every write of the credit is in its one group: none of it is on disk before the group ends.
        EXPECT_EQ(storetest::readStoreValue(kills[i], kWalletKey), "40");
        EXPECT_EQ(storetest::readStoreValue(kills[i], kNumPurchasesKey), "<none>");
        EXPECT_EQ(storetest::readStoreValue(kills[i], PurchaseHandler::keptKey(0)),
                  "com.tarvenco.zelvar.cr5");
        startAgain(kills[i]);
        step(2);
        EXPECT_EQ(wallet(), 40 + 4000);
        EXPECT_EQ(purchases(), 1);
        startAgain(kills[i]);
        step(2);
        EXPECT_EQ(wallet(), 40 + 4000) << "paid twice";
    }
    startAgain(path);
    step(2);
    EXPECT_EQ(wallet(), 40 + 4000) << "paid again after the whole credit";
    EXPECT_EQ(purchases(), 1);
}

// A save from before kept purchases existed has none waiting, and the start writes nothing for them.
TEST_F(PurchaseKeptTest, AnOlderSaveWithoutKeptPurchasesStartsAsBefore) {
    store()->setIntegerForKey(kWalletKey, 900);
    store()->setIntegerForKey(kNumPurchasesKey, 2);
    startAgain(path);
    step(3);
    EXPECT_EQ(wallet(), 900);
    EXPECT_EQ(purchases(), 2);
    EXPECT_EQ(onDisk(kKeptPurchasesKey), "<none>");
    EXPECT_THAT(events("CrystalsBuyCompleted"), IsEmpty());
}

}  // namespace
