// The daily login popup: its five tiles, labels and buttons at both window widths, the claim of a crystal
// day (the burst, the counter showing the wallet after the credit, the event), the tap debouncer, and a
// popup without a menu that pays nothing.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "daily_support.h"
#include "engine/Audio.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "services/CrystalsAnim.h"

namespace {

using dailytest::DailyFixture;

// Expected numbers for one window. The tile centres in xs fit a row starting at x = 160 with the
// tiles side by side. At 1136 the width between the margins is 1136 - 320 = 816, and 816 / 5 =
// 163.2 is cut to d = 163. The first centre is 160 plus half a tile, also cut, 160 + 81 = 241, and
// the next is 241 + 163 = 404.
struct PopupWindow {
    const char* name;
    float width;
    float tile;      // d, a tile's width
    float textSize;  // f
    std::vector<float> xs;
};
// Shown by name in test output.
void PrintTo(const PopupWindow& value, std::ostream* os) {
    *os << value.name;
}

const PopupWindow kPopupWindows[] = {
    {"Width960", 960, 128, 14, {224, 352, 480, 608, 736}},
    {"Width1136", 1136, 163, 18, {241, 404, 567, 730, 893}},
};

class DailyPopupLayout : public DailyFixture, public ::testing::WithParamInterface<PopupWindow> {
  protected:
    // The test body creates its popups after this, so they lay themselves out for the width of the
    // parameter.
    void SetUp() override {
        DailyFixture::SetUp();
        setFrameSize(GetParam().width, 640);
    }
};

// Builds the popup directly for days 1, 3 and 5, without the calendar and without adding it to the
// menu. This covers one coloured tile, a half-reached row, and the full row with the box in
// colour.
TEST_P(DailyPopupLayout, FiveTilesTheDaysReachedInColour) {
    const PopupWindow& win = GetParam();
    const float w = win.width;
    const float d = win.tile;
    for (const int day : {1, 3, 5}) {
        SCOPED_TRACE(day);
        DailyLogin* popup = DailyLogin::createDailyLogin(0, day, menu);
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->rewardDay, day);
        EXPECT_FALSE(popup->rewardGiven);
        EXPECT_EQ(popup->menuScene, menu);

        EXPECT_EQ(popup->dimmerItem->getPosition(), eng::Vec2(w / 2, 320));
        EXPECT_EQ(popup->dimmerItem->getContentSize().width, w);
        EXPECT_EQ(popup->dimmerItem->getContentSize().height, 640);
        const eng::Size skin = popup->skin->getContentSize();
        EXPECT_EQ(popup->skin->getSpriteFrameName(), "Daily_Skin.png");
        // Scale times natural size is the drawn size, so the check holds for any size of the frame
        // picture: 680 by 520 at width 960, 856 by 520 at 1136.
        EXPECT_FLOAT_EQ(popup->skin->getScaleX() * skin.width, w - 280);
        EXPECT_FLOAT_EQ(popup->skin->getScaleY() * skin.height, 520);
        EXPECT_EQ(popup->titleLabel->getString(), LocalizedString("0350", "Daily Login Rewards"));
        EXPECT_EQ(popup->titleLabel->getPosition(), eng::Vec2(w / 2, 560));
        EXPECT_EQ(popup->titleLabel->getDimensions().width, w - 320);

        ASSERT_EQ(popup->dayPictures.size(), 5u);
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(i);
            const bool box = i == 4;
            // i counts from 0 and day from 1, so the reward day's own tile is coloured too. Day 3
            // colours tiles 0, 1 and 2 and leaves tile 3 and the box with the "_Grey" frames.
            const bool coloured = static_cast<int>(i) < day;
            eng::Sprite* picture = popup->dayPictures[i];
            const std::string frame =
                std::string(box ? "Daily_MBox" : "Daily_Diamond") + (coloured ? "" : "_Grey") + ".png";
            EXPECT_EQ(picture->getSpriteFrameName(), frame);
            EXPECT_EQ(picture->getPosition(), eng::Vec2(win.xs[i], 320));
            // The box fills its tile while a diamond takes nine tenths of it, 115.2 of 128.
            EXPECT_FLOAT_EQ(picture->getScale() * picture->getContentSize().width, (box ? 1.0f : 0.9f) * d);

            eng::Label* dayLabel = popup->dayLabels[i];
            EXPECT_EQ(dayLabel->getString(), fillText(LocalizedString("0353", "Day %d"), int(i) + 1));
            // Half a tile is not cut to a whole number here: with d = 163 the label sits at 320 -
            // 81.5 = 238.5.
            EXPECT_EQ(dayLabel->getPosition(), eng::Vec2(win.xs[i], 320 - d / 2));
            EXPECT_EQ(dayLabel->getFontSize(), win.textSize + 6);
            EXPECT_EQ(dayLabel->getOutlineWidth(), 1);

            eng::Label* prize = popup->prizeLabels[i];
            EXPECT_EQ(prize->getString(), box ? std::string(LocalizedString("0352", "Mystery Box"))
                                              : fillText(LocalizedString("0351", "%d Crystals"), 10));
            EXPECT_EQ(prize->getPosition(), eng::Vec2(win.xs[i], 320 - d / 2 - 40));
            EXPECT_EQ(prize->getFontSize(), win.textSize);
            EXPECT_EQ(prize->getVerticalAlignment(), eng::TextVAlignment::TOP);
        }
        EXPECT_EQ(popup->okItem->getPosition(), eng::Vec2(w / 2, 40));
        // With the anchor at the bottom middle, the y of 40 checked above is the button's lower
        // edge, not its centre.
        EXPECT_EQ(popup->okItem->getAnchorPoint(), eng::Vec2(0.5f, 0));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, DailyPopupLayout, ::testing::ValuesIn(kPopupWindows),
                         [](const ::testing::TestParamInfo<PopupWindow>& info) {
                             // gtest puts this into the test's name, so the names in the table
                             // must be unique and hold only letters, digits and underscores.
                             return std::string(info.param.name);
                         });

class DailyClaim : public DailyFixture {
  protected:
    // A run with `given` days claimed, its next day due now.
    DailyLogin* due(int given) {
        // Plays the earlier days for real: a first visit that starts the run, then one claim per
        // date at nine, moving the clock on a day after each. due(2) claims days 1 and 2 and
        // returns the popup of day 3. The result is null when a visit brings no popup, so callers
        // check it first.
        setLocal(0, 9);
        visit();  // the first show after installing
        setLocal(0, 9, 1);
        for (int i = 0; i < given; ++i) {
            DailyLogin* popup = visit();
            if (popup == nullptr) return nullptr;
            claim(popup);
            setLocal(i + 1, 9);
        }
        // Drops the sounds and events of the claims made above, so a test counts just its own. The
        // crystals those claims paid stay in the wallet.
        eng::Audio::getInstance()->clearCalls();
        clearLog();
        return visit();
    }
};

TEST_F(DailyClaim, ACrystalDayPaysTenAndTheCounterShowsTheWalletAfterTheCredit) {
    DailyLogin* popup = due(0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->rewardDay, 1);
    EXPECT_EQ(popup->getLocalZOrder(), DailyLogin::kPopupZ);
    settle();
    tapMenuItem(popup->okItem);
    // The wallet was never stored: 250 and the day's 10.
    EXPECT_EQ(wallet(), 260);
    EXPECT_EQ(counter(), "260");
    // The event carries the wallet and the day count from before the claim, 250 and 0, although
    // the wallet already reads 260.
    EXPECT_EQ(events("DailyLogin"), std::vector<std::string>{"crystals=250, days=0, value=10"});
    // The burst is a child of the menu, not of the popup, so it can go on after the popup has been
    // removed.
    CrystalsAnim* burst = layerOf<CrystalsAnim>(menu);
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->amountLabel->getString(), "+10 Crystals!");
    EXPECT_EQ(effects("click2.mp3"), 1);
    step();
    EXPECT_EQ(layerOf<DailyLogin>(menu), nullptr);
}

TEST_F(DailyClaim, TheVeilClaimsLikeTheButton) {
    // Stored before due(), whose two claims raise it to 1020. The tap below adds the third 10.
    store()->setIntegerForKey(kWalletKey, 1000);
    DailyLogin* popup = due(2);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->rewardDay, 3);
    settle();
    tap(eng::Vec2(200, 600));  // beside the box
    EXPECT_EQ(wallet(), 1030);
    EXPECT_EQ(counter(), "1030");
    EXPECT_EQ(events("DailyLogin"), std::vector<std::string>{"crystals=1020, days=2, value=10"});
}

TEST_F(DailyClaim, ATapWithinATenthOfASecondOfTheLastDoesNothing) {
    DailyLogin* popup = due(1);
    ASSERT_NE(popup, nullptr);
    settle();
    // Taking the tap here starts the debouncer's wait, so the button's tap three steps later falls
    // inside it. After settle() the same button claims as usual.
    ASSERT_TRUE(utils()->clickDelayer());  // some other button took a tap just now
    step(3);
    tapMenuItem(popup->okItem);
    EXPECT_FALSE(popup->rewardGiven);
    // 260 is the unstored wallet's 250 plus the day that due(1) claimed.
    EXPECT_EQ(wallet(), 260);
    EXPECT_TRUE(events("DailyLogin").empty());
    step();
    EXPECT_EQ(layerOf<DailyLogin>(menu), popup);
    settle();
    tapMenuItem(popup->okItem);
    EXPECT_EQ(wallet(), 270);
}

TEST_F(DailyClaim, WithoutAMenuNothingIsPaidAndThePopupOnlyCloses) {
    DailyLogin* popup = DailyLogin::createDailyLogin(0, 2, nullptr);
    ASSERT_NE(popup, nullptr);
    // With no menu to hang on, the popup needs another parent in the running scene to be shown and
    // touched.
    below->addChild(popup);
    settle();
    tapMenuItem(popup->okItem);
    EXPECT_EQ(wallet(), 250);
    // -1 is the fallback passed in, so reading it back shows that no day count was written.
    EXPECT_EQ(store()->getIntegerForKey(DailyKey::Given, -1), -1);
    EXPECT_TRUE(events("DailyLogin").empty());
    EXPECT_EQ(effects("click2.mp3"), 1);
    step();
    EXPECT_EQ(layerOf<DailyLogin>(below), nullptr);
}

// Days are held to the range 1 to 5 from both ends: 9 becomes 5 and -3 becomes 1.
TEST_F(DailyClaim, AnUnknownDayIsShownAsTheNearestOne) {
    clearLog();
    DailyLogin* popup = DailyLogin::createDailyLogin(0, 9, menu);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(logContains("no reward day 9"));
    EXPECT_EQ(popup->rewardDay, 5);
    EXPECT_EQ(DailyLogin::createDailyLogin(0, -3, menu)->rewardDay, 1);
}

}  // namespace
