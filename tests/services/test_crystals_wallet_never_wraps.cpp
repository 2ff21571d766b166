// A damaged store can hold a wallet near the ends of the 32-bit range; a credit must not wrap it round to a
// huge negative balance (the other counters of the game saturate the same way).
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "engine/UserDefault.h"
#include "popup_fixture.h"
#include "services/CrystalsAnim.h"

namespace {

class CrystalsWalletTest : public PopupFixture {};

TEST_F(CrystalsWalletTest, ACreditSaturatesAtTheEndsOfTheRange) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    struct Case {
        int32_t before;
        int32_t amount;
        int32_t after;
    };
    const Case cases[] = {
        {kMax - 1, 5, kMax}, {kMax, 1, kMax}, {kMax - 10, 10, kMax}, {kMin, -1, kMin}, {-20, 5, -15},
    };
    eng::UserDefault* store = eng::UserDefault::getInstance();
    for (const Case& c : cases) {
        store->setIntegerForKey(kWalletKey, c.before);
        CrystalsAnim* anim = CrystalsAnim::createCrystalsAnim("+5 Crystals!", c.amount);
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(store->getIntegerForKey(kWalletKey, kWalletDefault), c.after)
            << c.before << " + " << c.amount;
    }
}

}  // namespace
