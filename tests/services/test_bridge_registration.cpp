// The bridge's one registration: a screen that replaced the delegate gives it back only while it still holds
// it and only to a screen that is still alive, whatever order the screens are torn down in.
#include <gtest/gtest.h>

#include <memory>

#include "services/WrapperX.h"
#include "services/WrapperXDelegate.h"

namespace {

// A screen that registers the way the crystal store does.
class Replacing : public WrapperXDelegate {
  public:
    Replacing() { registerReplacing(); }
    ~Replacing() override { restorePrevious(); }
    void again() { registerReplacing(); }
    void leave() { restorePrevious(); }
};

// A screen that registers plainly, as the main menu does.
class Plain : public WrapperXDelegate {
  public:
    Plain() { WrapperX::sharedWrapperX()->setDelegate(this); }
};

class BridgeRegistration : public ::testing::Test {
  protected:
    void TearDown() override { bridge()->setDelegate(nullptr); }
    static WrapperX* bridge() { return WrapperX::sharedWrapperX(); }
};

TEST_F(BridgeRegistration, AStoreGivesTheRegistrationBackToTheScreenBelow) {
    Plain menu;
    {
        Replacing store;
        EXPECT_EQ(bridge()->getDelegate(), &store);
        EXPECT_EQ(store.previousDelegate(), &menu);
        store.again();
        EXPECT_EQ(store.previousDelegate(), &menu) << "registering again keeps what it replaced";
    }
    EXPECT_EQ(bridge()->getDelegate(), &menu);
}

TEST_F(BridgeRegistration, AStoreNoLongerRegisteredLeavesTheNewRegistrationAlone) {
    Plain menu;
    auto store = std::make_unique<Replacing>();
    Plain later;  // registered after the store
    store.reset();
    EXPECT_EQ(bridge()->getDelegate(), &later);
}

TEST_F(BridgeRegistration, AScreenTornDownBeforeTheStoreIsNeverRegisteredAgain) {
    auto menu = std::make_unique<Plain>();
    Replacing store;
    menu.reset();  // out of stack order
    EXPECT_EQ(store.previousDelegate(), nullptr);
    EXPECT_EQ(bridge()->getDelegate(), &store);
    store.leave();
    EXPECT_EQ(bridge()->getDelegate(), nullptr);
}

TEST_F(BridgeRegistration, AChainSkipsALinkThatWentFirst) {
    Plain menu;
    auto lower = std::make_unique<Replacing>();
    Replacing upper;
    lower.reset();
    EXPECT_EQ(upper.previousDelegate(), &menu) << "the gone link's own previous takes its place";
    upper.leave();
    EXPECT_EQ(bridge()->getDelegate(), &menu);
}

TEST_F(BridgeRegistration, ADelegateDestroyedWhileRegisteredUnregistersItself) {
    Plain menu;
    {
        Plain other;
        EXPECT_EQ(bridge()->getDelegate(), &other);
    }
    EXPECT_EQ(bridge()->getDelegate(), nullptr) << "a plain registration falls to nobody";
}

TEST_F(BridgeRegistration, TwoScreensThatReplacedEachOtherNeverNameThemselves) {
    auto a = std::make_unique<Replacing>();
    auto b = std::make_unique<Replacing>();
    a->again();  // a now replaced b, which had replaced a
    EXPECT_EQ(a->previousDelegate(), b.get());
    EXPECT_EQ(b->previousDelegate(), a.get());
    a.reset();
    EXPECT_EQ(b->previousDelegate(), nullptr);
    EXPECT_EQ(bridge()->getDelegate(), b.get());
    b.reset();
    EXPECT_EQ(bridge()->getDelegate(), nullptr);
}

}  // namespace
