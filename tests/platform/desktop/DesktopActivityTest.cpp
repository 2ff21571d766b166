// The desktop stand-in for the activity side: each request is logged once and dropped.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "services/WrapperX.h"

namespace {

using ::testing::ElementsAre;

struct StandInCase {
    std::function<void(WrapperX&)> request;
    const char* logged;
};

// No Java VM takes part here. The log names the activity's method rather than the request, so
// fyberInit shows up as checkVideo and fyberPlay as showVideo.
TEST(DesktopActivityTest, EachRequestIsLoggedOnceAndDropped) {
    const std::vector<StandInCase> cases = {
        {[](WrapperX& w) { w.showInterstitial(); }, "activity: showInterstitial dropped"},
        {[](WrapperX& w) { w.checkRate(); }, "activity: checkRate dropped"},
        {[](WrapperX& w) { w.invite(); }, "activity: invite dropped"},
        {[](WrapperX& w) { w.fyberInit(); }, "activity: checkVideo dropped"},
        {[](WrapperX& w) { w.checkVideo(); }, "activity: checkVideo dropped"},
        {[](WrapperX& w) { w.fyberPlay(); }, "activity: showVideo dropped"},
        {[](WrapperX& w) { w.getPriceList(); }, "activity: getPriceList dropped"},
        {[](WrapperX& w) { w.goToMarket("com.tarvenco.zelvar.cr4"); },
         "activity: goToMarket com.tarvenco.zelvar.cr4 dropped"},
        {[](WrapperX& w) { w.openUrl("https://example.org/policy"); },
         "activity: openUrl https://example.org/policy dropped"},
        {[](WrapperX& w) {
             // Given with pack first but logged with crystals first, as the map sorts its keys.
             w.sendFlurry("CrystalsBuy", {{"pack", "cr2"}, {"crystals", "250"}});
         },
         "activity: sendFlurryMap CrystalsBuy {crystals=250, pack=cr2} dropped"},
        {[](WrapperX& w) { w.sendFlurry("Start", {}); }, "activity: sendFlurryMap Start {} dropped"},
    };
    for (const StandInCase& c : cases) {
        std::vector<std::string> lines;
        // The sink holds a reference to `lines`, which lives for one round of the loop only, so it
        // has to be removed before the round ends.
        eng::setLogSink([&lines](const std::string& line) { lines.push_back(line); });
        c.request(*WrapperX::sharedWrapperX());
        eng::setLogSink(nullptr);
        EXPECT_THAT(lines, ElementsAre(c.logged));
    }
}

// The shared object keeps one delegate pointer: a second registration replaces the first, and null
// clears it.
TEST(DesktopActivityTest, DelegateRegistrationIsKeptAsIs) {
    WrapperXDelegate first;
    WrapperXDelegate second;
    WrapperX* bridge = WrapperX::sharedWrapperX();
    EXPECT_EQ(bridge, WrapperX::sharedWrapperX());
    // Holds only while nothing earlier in this process has left a delegate registered.
    EXPECT_EQ(bridge->getDelegate(), nullptr);
    bridge->setDelegate(&first);
    bridge->setDelegate(&second);
    EXPECT_EQ(bridge->getDelegate(), &second);
    // Also needed as cleanup: both delegates are locals of this test, while the shared object
    // outlives it and would keep a dangling pointer.
    bridge->setDelegate(nullptr);
    EXPECT_EQ(bridge->getDelegate(), nullptr);
}

}  // namespace
