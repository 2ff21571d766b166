// An activity side that lacks FullActivity and most AppActivity methods: every request it cannot serve is
// a quiet no-op that leaves no Java exception and no local reference behind, and the VM stays usable.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "jvm/JvmHarness.h"
#include "services/WrapperX.h"

namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Collects the log lines and VM output of one test. SetUp first takes calls left over from an
// earlier test, so that each test sees only its own.
class MissingActivityTest : public ::testing::Test {
  protected:
    void SetUp() override {
        jvmtest::takeCalls();
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
        mark = jvmtest::outputMark();
    }
    void TearDown() override {
        // The sink captures `this`, so it must be gone before the fixture is destroyed.
        eng::setLogSink(nullptr);
        const std::string printed = jvmtest::outputSince(mark);
        // Any warning from the VM fails the test, whatever the test itself checked; the message
        // shows at most 2000 characters of it.
        EXPECT_EQ(printed.find("WARNING"), std::string::npos) << "the VM warned:\n"
                                                              << printed.substr(0, 2000);
    }
    std::vector<std::string> logLines;
    size_t mark = 0;
};

struct MissingCase {
    const char* name;
    std::function<void(WrapperX&)> request;
    const char* logged;
};

// Two kinds of failure are covered. AppActivity exists but lacks checkRate and invite, so the
// method lookup fails; FullActivity is absent, so its requests already stop at the class.
TEST_F(MissingActivityTest, RequestsWithoutAMethodOrClassDoNothing) {
    const std::vector<MissingCase> cases = {
        {"checkRate", [](WrapperX& w) { w.checkRate(); },
         "JNI: static method com/tarvenco/zelvar/google/AppActivity.checkRate()V not found"},
        {"invite", [](WrapperX& w) { w.invite(); },
         "JNI: static method com/tarvenco/zelvar/google/AppActivity.invite()V not found"},
        {"fyberInit", [](WrapperX& w) { w.fyberInit(); },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
        {"checkVideo", [](WrapperX& w) { w.checkVideo(); },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
        {"fyberPlay", [](WrapperX& w) { w.fyberPlay(); },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
        {"getPriceList", [](WrapperX& w) { w.getPriceList(); },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
        {"goToMarket", [](WrapperX& w) { w.goToMarket("com.tarvenco.zelvar.cr1"); },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
        {"openUrl", [](WrapperX& w) { w.openUrl("https://example.org"); },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
        {"sendFlurry",
         [](WrapperX& w) {
             w.sendFlurry("QuitEnter", {{"crystals", "250"}});
         },
         "JNI: class com/tarvenco/zelvar/google/FullActivity not found"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture gathers lines for the whole test, so each case has to start with an empty
        // list.
        logLines.clear();
        c.request(*WrapperX::sharedWrapperX());
        // A failed JNI lookup leaves a Java exception pending, which the request must have cleared
        // before it returns.
        EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
        // Exactly one line, so a request that fails at the class does not go on to report the
        // method too.
        EXPECT_THAT(logLines, ElementsAre(c.logged));
        // What the activity does have still works right after.
        WrapperX::sharedWrapperX()->showInterstitial();
        // This one entry also proves that the failed request before it recorded nothing.
        EXPECT_THAT(jvmtest::takeCalls(), ElementsAre("showInterstitial()"));
    }
}

// invite fails with the class reference already in hand, the other two at the class lookup, so
// 15000 requests would expose a reference forgotten on either path.
TEST_F(MissingActivityTest, ThousandsOfFailedRequestsLeaveNoLocalReferencesBehind) {
    for (int i = 0; i < 5000; ++i) {
        WrapperX::sharedWrapperX()->invite();
        WrapperX::sharedWrapperX()->sendFlurry("LevelWin", {{"crystals", "250"}, {"world", "101"}});
        WrapperX::sharedWrapperX()->goToMarket("com.tarvenco.zelvar.cr1");
    }
    EXPECT_FALSE(jvmtest::env()->ExceptionCheck());
    // Confirms that every request in the loop really failed.
    EXPECT_THAT(jvmtest::takeCalls(), IsEmpty());
    EXPECT_THAT(jvmtest::outputSince(mark), ::testing::Not(HasSubstr("JNI local refs")));
}

}  // namespace
